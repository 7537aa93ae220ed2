#!/bin/sh
# The manual mode on a terminal without a display: a wrong access code ends
# with status 3 and says so; the right one ends with status 2 and says that
# the start form needs a display. pingfen runs from a copy in a temporary
# folder, where it keeps what it logs.
#   tests/manual_mode_messages_test.sh PINGFEN
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/pingfen-manual.XXXXXX")
trap 'rm -rf "$root"' EXIT
cp "$1" "$root/pingfen"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM PINGFEN_ACCESSCODE
failed=0
check() {  # check CODE STATUS TEXT
  out=$(printf '%s\n' "$1" | "$root/pingfen" 2>&1)
  status=$?
  case $out in *"$3"*) ;; *) echo "code $1: no \"$3\" in: $out"; failed=1 ;; esac
  [ "$status" = "$2" ] || { echo "code $1: status $status, not $2"; failed=1; }
}
check WRONG 3 "wrong access code"
check mt3817 2 "the manual start form cannot be shown: no display"
exit $failed
