#!/usr/bin/env bash
# Remakes the suite-made fixtures: every flat ODF source of ours (NAME.fodt,
# NAME.fods, NAME.fodp) in the given folders (default: every folder here) is
# saved by LibreOffice headless in both formats of its kind, beside it:
#   NAME.fodt -> NAME.odt NAME.docx    NAME.fods -> NAME.ods NAME.xlsx
#   NAME.fodp -> NAME.odp NAME.pptx
# The outputs are checked in, so the tests need no office suite; run this
# after editing a source (needs libreoffice-writer, -calc and -impress).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
command -v soffice >/dev/null || {
  echo "make.sh: soffice not found (apt-get install libreoffice-writer libreoffice-calc libreoffice-impress)" >&2
  exit 2
}
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
  for d in "$here"/*/; do folders+=("$d"); done
fi
convert() {  # FORMAT FOLDER FILES...
  local format="$1" folder="$2"
  shift 2
  [ $# -gt 0 ] || return 0
  soffice -env:UserInstallation="file://$profile" --headless --norestore \
    --convert-to "$format" --outdir "$folder" "$@" >/dev/null 2> >(grep -v javaldx >&2)
}
for folder in "${folders[@]}"; do
  folder="$(cd "$folder" && pwd)"
  shopt -s nullglob
  texts=("$folder"/*.fodt) sheets=("$folder"/*.fods) slides=("$folder"/*.fodp)
  shopt -u nullglob
  convert odt "$folder" "${texts[@]}"
  convert "docx:MS Word 2007 XML" "$folder" "${texts[@]}"
  convert ods "$folder" "${sheets[@]}"
  convert "xlsx:Calc MS Excel 2007 XML" "$folder" "${sheets[@]}"
  convert odp "$folder" "${slides[@]}"
  convert "pptx:Impress MS PowerPoint 2007 XML" "$folder" "${slides[@]}"
  echo "made $(( (${#texts[@]} + ${#sheets[@]} + ${#slides[@]}) * 2 )) documents in ${folder#"$here"/}"
done
