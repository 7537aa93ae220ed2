// Checks on the page's marks: its border, the page numbers in headers and
// footers (a field and its format), watermarks, and a paragraph's drop cap.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/page_words.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// Grades marks that belong to the page as a whole (border, page numbers, watermarks) and the drop
// cap of a selected paragraph. GradePageMarks picks the grader by the first word, and the drop cap
// is what remains when no other keyword fits. The alias tables bring the words of a check to the
// names the reader stores; the notes go the other way through ChineseName. Each grader settles
// whether the mark exists before it compares details.
const Aliases kPageBorderAliases = {{"单线", "single"}, {"实线", "single"}, {"双线", "double"},
                                    {"点线", "dotted"}, {"虚线", "dashed"}, {"波浪线", "wavy"},
                                    {"艺术型", "art"}};
const Aliases kPageNumberAliases = {
    {"阿拉伯数字", "decimal"}, {"大写罗马数字", "upper-roman"}, {"小写罗马数字", "lower-roman"},
    {"罗马数字", "roman"},     {"大写字母", "upper-letter"},    {"小写字母", "lower-letter"},
    {"字母", "letter"},        {"中文数字", "chinese"}};
const Aliases kDropCapAliases = {{"下沉", "drop"}, {"悬挂", "margin"}};
const Aliases kHeaderFooterAliases = {{"页眉", "header"}, {"页脚", "footer"}};

namespace {

constexpr const char* kNoBorder = "页面没有设置边框";
constexpr const char* kNoPageNumber = "页眉和页脚中没有插入页码";

std::string GradePageBorder(const PageSetup& page, const Words& w) {
  // A border stored as "none" counts as no border, like an unset one.
  const bool have = page.border && *page.border != "none";
  const std::string what = textnum::ToLowerAscii(w[1]);
  if (what == "border") {
    const bool yes = w.size() < 3 || EqualsNoCase(w[2], "yes");
    if (have == yes) return "";
    return yes ? kNoBorder : "页面不应设置边框";
  }
  // The style and colour checks below read *page.border or its colour, so a page without a border
  // must leave here.
  if (!have) return kNoBorder;
  if (what == "border-style") {
    const std::string want = Canonical(w[2], kPageBorderAliases);
    return *page.border == want ? "" : "页面边框不是" + ChineseName(want, kPageBorderAliases);
  }
  const std::string& want = w.Color(2);
  // A border without a stored colour is taken as black, so a check for 000000 passes on it.
  return page.border_color.value_or("000000") == want ? "" : "页面边框的颜色不是" + want;
}

// "roman" and "letter" leave the case open by matching the ending: "upper-roman" and "lower-roman"
// both end in "-roman". Other names must be equal.
bool FormatMatches(const std::string& have, const std::string& want) {
  if (want == "roman" || want == "letter") return have.ends_with("-" + want);
  return have == want;
}

std::string GradePageNumber(const TextDocument& d, const Words& w) {
  const std::string what = w.size() > 1 ? Canonical(w[1], kHeaderFooterAliases) : "";
  if (what == "header" || what == "footer") {
    const bool header = what == "header";
    for (const PageNumberField& field : d.page_numbers) {
      // One field on the asked side is enough; its format is not looked at.
      if (field.in_header == header) return "";
    }
    return std::string(header ? "页眉" : "页脚") + "中没有插入页码";
  }
  if (d.page_numbers.empty()) return kNoPageNumber;
  if (what.empty()) return "";
  if (what == "start") {
    const int want = w.Count(2);
    // Numbering without a stored start counts as starting at 1.
    return d.page.number_start.value_or(1) == want ? "" : "页码的起始值不是" + w[2];
  }
  // A field's own format wins over the page's (Word's \* switch, ODF's
  // style:num-format on the field).
  const std::string want = Canonical(w[2], kPageNumberAliases);
  for (const PageNumberField& field : d.page_numbers) {
    std::string have = field.format.empty() ? d.page.number_format : field.format;
    // With no format on the field or the page, the number counts as decimal.
    if (have.empty()) have = "decimal";
    // One matching field passes the check, even when others differ.
    if (FormatMatches(have, want)) return "";
  }
  return "页码的格式不是" + ChineseName(want, kPageNumberAliases);
}

std::string GradeWatermark(const TextDocument& d, const Words& w) {
  if (w.size() == 1) return d.watermarks.empty() ? "文档中没有水印" : "";
  // A second word that does not name a picture asks for a text watermark.
  const bool picture = EqualsNoCase(w[1], "picture") || w[1] == "图片";
  bool any = false;
  for (const Watermark& mark : d.watermarks) {
    if (mark.picture != picture) continue;
    any = true;
    // The kind alone decides for a picture, or when no text is given; otherwise the trimmed texts
    // must be equal, not just contained.
    if (picture || w.size() < 3 || textnum::Trim(mark.text) == textnum::Trim(w[2])) return "";
  }
  if (picture) return "文档中没有图片水印";
  // A text watermark was seen but with other words, or there was none of that kind.
  return any ? "水印的文字不是" + Quoted(w[2]) : "文档中没有文字水印";
}

// paragraph SEL drop-cap [yes|no|drop|margin], drop-cap-lines N,
// drop-cap-distance MARGIN, drop-cap-font NAME
std::string GradeDropCap(const LoadedDocument& doc, const Words& w) {
  std::string label;
  const Paragraph* p = SelectParagraph(doc, w[1], &label);
  if (!p) return NoParagraphNote(w[1], label);
  const std::string what = textnum::ToLowerAscii(w[2]);
  const auto& cap = p->drop_cap;
  const bool plain = what == "drop-cap";
  // Only yes, no or nothing asks about mere presence; another word after drop-cap names a position
  // and is handled further down.
  if (plain && (w.size() < 4 || EqualsNoCase(w[3], "yes") || EqualsNoCase(w[3], "no"))) {
    const bool yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
    if (cap.has_value() == yes) return "";
    return label + (yes ? "没有设置首字下沉" : "不应设置首字下沉");
  }
  // Everything below reads the drop cap, so it must exist from here on.
  if (!cap) return label + "没有设置首字下沉";
  if (plain) {
    const std::string want = Canonical(w[3], kDropCapAliases);
    // Only "margin" asks for a cap in the margin; another word expects one set into the text.
    if ((want == "margin") == cap->in_margin) return "";
    return label + "的首字下沉位置不是" + ChineseName(want, kDropCapAliases);
  }
  if (what == "drop-cap-lines") {
    return cap->lines == w.Count(3) ? "" : label + "的首字下沉行数不是" + w[3] + "行";
  }
  if (what == "drop-cap-distance") {
    // A missing distance counts as 0, compared with a tolerance of 0.6 points.
    if (NearlyEqual(cap->distance_pt.value_or(0), w.Length(3), 0.6)) return "";
    return label + "的首字下沉距正文不是" + LengthText(w[3]);
  }
  // A cap without a font of its own fails, whatever the paragraph's font is.
  if (!cap->font.empty() && FontKey(cap->font) == FontKey(w[3])) return "";
  return label + "的下沉首字字体不是" + w[3];
}

}  // namespace

std::string GradePageMarks(const LoadedDocument& doc, const Words& w) {
  const std::string head = textnum::ToLowerAscii(w[0]);
  if (head == "page") return GradePageBorder(doc.text.page, w);
  if (head == "page-number") return GradePageNumber(doc.text, w);
  if (head == "watermark") return GradeWatermark(doc.text, w);
  return GradeDropCap(doc, w);
}

}  // namespace pingfen::office
