#!/usr/bin/env bash
# Whole-process benchmark of pingfen-office-grader: grading a 100-page text
# document and a 10,000-cell workbook with a realistic check list, against
# the floor measured in the same run: `unzip -p` extracting the same parts
# of the same files. Prints both and the ratio (target: at most 2x). Then
# --derive on the 100-page document, against reading both documents once
# (target: at most 3x).
# The documents are the test fixtures grown with python3's zipfile (the
# parts are what python-docx and openpyxl wrote, repeated).
# With BASELINE=PATH (another build of the grader, say of the main branch)
# it is timed too, alternating in the same run, and the bounds section
# grades hostile documents with both: wall time and peak memory of each.
#   bench/office_grader.sh [BUILD_FOLDER]     (RUNS=N for hyperfine's runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work folder $work"
cmake --build "$build" --target pingfen-office-grader >/dev/null
grader=$build/tools/office-grader/pingfen-office-grader

python3 - "$work" <<'PY'
import re, sys, zipfile
work = sys.argv[1]

def grow(source, target, change):
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for item in src.infolist():
            data = src.read(item.filename)
            out.writestr(item.filename, change(item.filename, data))

# 100 pages: about 30 paragraphs of 60 characters a page, the body's own
# formatted paragraphs repeated.
def document(name, data):
    if name != "word/document.xml":
        return data
    text = data.decode()
    body = re.search(r"<w:body>(.*?)<w:tbl>", text, re.S).group(1)
    paragraphs = re.findall(r"<w:p>.*?</w:p>|<w:p .*?</w:p>", body, re.S)
    filler = "".join(paragraphs[1:3]).replace("利润创历史新高", "利润创历史新高" * 6)
    grown = body + filler * 1500
    return text.replace(body, grown, 1).encode()

# 10,000 cells: 1,000 rows of 10 columns, numbers, texts and formulas.
def workbook(name, data):
    if name != "xl/worksheets/sheet1.xml":
        return data
    text = data.decode()
    rows = []
    for r in range(1, 1001):
        cells = []
        for c, col in enumerate("ABCDEFGHIJ"):
            ref = "%s%d" % (col, r)
            if c == 9:
                cells.append('<c r="%s"><f>SUM(A%d:I%d)</f><v>%d</v></c>' % (ref, r, r, 45 * r))
            elif c == 0:
                cells.append('<c r="%s" t="inlineStr"><is><t>项目%d</t></is></c>' % (ref, r))
            else:
                cells.append('<c r="%s"><v>%d</v></c>' % (ref, r * c))
        rows.append('<row r="%d">%s</row>' % (r, "".join(cells)))
    return re.sub(r"<sheetData>.*</sheetData>", "<sheetData>%s</sheetData>" % "".join(rows),
                  text, flags=re.S).encode()

grow("tests/office/report.docx", work + "/long.docx", document)

# The model answer of --derive: the 100-page document with 20 edits spread
# through it (words changed, a paragraph centred, a run made bold).
def edited(name, data):
    if name != "word/document.xml":
        return data
    text = data.decode()
    starts = [m.start() for m in re.finditer(r"<w:p>", text)]
    step = len(starts) // 21
    for k in range(20, 0, -1):
        at = starts[k * step]
        end = text.index("</w:p>", at)
        paragraph = text[at:end]
        if k % 3 == 0:
            paragraph = paragraph.replace("本年度", "今年", 1)
        elif k % 3 == 1:
            paragraph = paragraph.replace("<w:pPr>", '<w:pPr><w:jc w:val="center"/>', 1)
        else:
            paragraph = paragraph.replace("<w:r><w:t>", "<w:r><w:rPr><w:b/></w:rPr><w:t>", 1)
        text = text[:at] + paragraph + text[end:]
    return text.encode()

grow(work + "/long.docx", work + "/long-edited.docx", edited)
grow("tests/office/budget.xlsx", work + "/big.xlsx", workbook)
PY

cat >"$work/doc.checks" <<'CHECKS'
paragraph 1 text 年度工作报告
text 年度工作报告 bold
text 年度工作报告 font 黑体
text 年度工作报告 size 16
paragraph 1 align center
paragraph 1 style "Heading 1"
text 稳步增长 italic
paragraph 2 indent-first 2ch
paragraph 2 line-spacing 1.5
contains 下一年度的计划如下
page size A4
page margin-top 2.5cm
header 公司内部资料
footer 机密文件
table 1 rows 3
picture
CHECKS
cat >"$work/xls.checks" <<'CHECKS'
sheet 1 name 预算
cell A500 value 项目500
cell B1000 value 1000
cell J1000 formula =SUM(A1000:I1000)
cell J2 formula =sum($A$2:$I$2)
range B1:B1000 sorted B ascending
merged A1:C1
column A width 20
chart column A2:B6
CHECKS

doc_parts="_rels/.rels word/document.xml word/_rels/document.xml.rels word/styles.xml"
doc_parts+=" $(unzip -Z1 "$work/long.docx" | grep -E '^word/(header|footer)[0-9]*\.xml$' | tr '\n' ' ')"
xls_parts="_rels/.rels xl/workbook.xml xl/_rels/workbook.xml.rels xl/styles.xml"
xls_parts+=" $(unzip -Z1 "$work/big.xlsx" | grep -E '^xl/(sharedStrings\.xml|worksheets/.*\.xml|worksheets/_rels/.*|drawings/.*\.xml|drawings/_rels/.*|charts/.*\.xml)$' | tr '\n' ' ')"
ls -l "$work/long.docx" "$work/big.xlsx" | awk '{print $5, $9}'

baseline=()
if [ -n "${BASELINE:-}" ]; then
  baseline=(-n "baseline, 100-page document" "$BASELINE --try $work/long.docx @$work/doc.checks"
            -n "baseline, 10,000-cell workbook" "$BASELINE --try $work/big.xlsx @$work/xls.checks")
fi
hyperfine --warmup 3 --runs "${RUNS:-30}" -N -i --export-json "$work/result.json" \
  -n "unzip -p, the document's parts (floor)" "unzip -p $work/long.docx $doc_parts" \
  -n "pingfen-office-grader, 100-page document" "$grader --try $work/long.docx @$work/doc.checks" \
  -n "unzip -p, the workbook's parts (floor)" "unzip -p $work/big.xlsx $xls_parts" \
  -n "pingfen-office-grader, 10,000-cell workbook" "$grader --try $work/big.xlsx @$work/xls.checks" \
  "${baseline[@]}"

# The grader must also have passed the checks it was timed on.
"$grader" --try "$work/long.docx" "@$work/doc.checks" | tail -1
"$grader" --try "$work/big.xlsx" "@$work/xls.checks" | tail -1

python3 - "$work/result.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
mean = [r["mean"] * 1000 for r in results]
for floor, grader, what in ((0, 1, "100-page document"), (2, 3, "10,000-cell workbook")):
    print("%-22s grader %7.2f ms, unzip -p floor %7.2f ms, ratio %.2fx (target <= 2x)"
          % (what, mean[grader], mean[floor], mean[grader] / mean[floor]))
    if len(mean) > 4:
        base = mean[4 + grader // 2]
        print("%-22s baseline %5.2f ms, ratio %.2fx" % ("", base, base / mean[floor]))
PY

# --derive: the 100-page document against itself and against the copy with
# 20 edits, against reading both documents once (target: at most 3x).
hyperfine --warmup 2 --runs "${RUNS:-30}" -N -i --export-json "$work/derive.json" \
  -n "read the 100-page document" "$grader --try $work/long.docx exists" \
  -n "read the edited copy" "$grader --try $work/long-edited.docx exists" \
  -n "derive, the document against itself" "$grader --derive $work/long.docx $work/long.docx" \
  -n "derive, against the copy with 20 edits" "$grader --derive $work/long.docx $work/long-edited.docx"
echo "checks derived from the 20 edits: $("$grader" --derive "$work/long.docx" "$work/long-edited.docx" |
  grep -cv '^#\|^$\|^office \|^file ')"
python3 - "$work/derive.json" <<'PY'
import json, sys
mean = [r["mean"] * 1000 for r in json.load(open(sys.argv[1]))["results"]]
both = mean[0] + mean[1]
for i, what in ((2, "against itself"), (3, "against 20 edits")):
    print("--derive %-17s %7.2f ms, reading both %7.2f ms, ratio %.2fx (target <= 3x)"
          % (what, mean[i], both, mean[i] / both))
PY

# Bounds: documents a hostile examinee could hand in, within the limits.
python3 - "$work" <<'PY'
import sys, zipfile
work = sys.argv[1]
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
def docx(name, body):
    with zipfile.ZipFile(work + "/" + name, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument" Target="word/document.xml"/></Relationships>' % R)
        z.writestr("word/document.xml", '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
                   "<w:body>%s</w:body></w:document>" % body)
def ods(name, row):
    with zipfile.ZipFile(work + "/" + name, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet", compress_type=zipfile.ZIP_STORED)
        z.writestr("content.xml", '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                   'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
                   '<office:body><office:spreadsheet><table:table table:name="S"><table:table-row table:number-rows-repeated="1048576">'
                   "%s</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>" % row)
part = 63 * 1024 * 1024
docx("empty-paragraphs.docx", "<w:p/>" * (part // 6))
run = "<w:p><w:r><w:t>x</w:t></w:r></w:p>"
docx("runs.docx", run * (part // len(run)))
docx("3m-paragraphs.docx", "<w:p/>" * 3000000)
ods("past-last-column.ods", '<table:table-cell table:number-columns-repeated="16384"/>' +
    '<table:table-cell office:value-type="float" office:value="1"/>' * 1000)
ods("repeated-numbers.ods", '<table:table-cell table:number-columns-repeated="16384" office:value-type="float" office:value="1"/>')
def xlsx(name, rows):
    with zipfile.ZipFile(work + "/" + name, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument" Target="xl/workbook.xml"/></Relationships>' % R)
        z.writestr("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>' % R[:-1])
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sworksheet" Target="worksheets/sheet1.xml"/></Relationships>' % R)
        z.writestr("xl/worksheets/sheet1.xml", '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                   "<sheetData>%s</sheetData></worksheet>" % rows)
xlsx("empty-cells.xlsx", ("<row>" + "<c/>" * 1000 + "</row>") * (part // 4010))
PY
echo "bounds (target: at most 512 MB and 5 s each):"
for document in empty-paragraphs.docx runs.docx 3m-paragraphs.docx past-last-column.ods repeated-numbers.ods \
    empty-cells.xlsx; do
  for program in "$grader" ${BASELINE:+"$BASELINE"}; do
    label=grader; [ "$program" = "$grader" ] || label=baseline
    /usr/bin/env time -f "%e %M" -o "$work/time" timeout 300 "$program" --try "$work/$document" exists >/dev/null || true
    read -r seconds kilobytes < <(tail -1 "$work/time")
    printf '%-24s %-8s %6s s %6d MB (%s bytes)\n' "$document" "$label" "$seconds" $((kilobytes / 1024)) \
      "$(stat -c %s "$work/$document")"
  done
done
