// Checks on a text document's layout and notes: columns, a paragraph's
// border and shading, footnotes and endnotes.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// Grades columns, footnotes and endnotes from document-wide data, and treats other keywords as a
// check on one paragraph, which SelectParagraph must find before its border or shading is read.
std::string GradeLayout(const LoadedDocument& doc, const Words& w) {
  const TextDocument& d = doc.text;
  const std::string head = textnum::ToLowerAscii(w[0]);
  if (head == "columns") {
    if (d.page.columns != w.Count(1)) return "文档没有分为" + w[1] + "栏";
    // The condition groups as (no third word, or a line is present), so the separator matters only
    // when a third word asks for it.
    return w.size() < 3 || d.page.column_line ? "" : "分栏没有加分隔线";
  }
  if (head == "footnote" || head == "endnote") {
    const bool foot = head == "footnote";
    const auto& notes = foot ? d.footnotes : d.endnotes;
    const char* name = foot ? "脚注" : "尾注";
    if (notes.empty()) return std::string("文档中没有") + name;
    if (w.size() < 2) return "";
    for (const std::string& note : notes) {
      // The text may be just a part of one note.
      if (note.find(w[1]) != std::string::npos) return "";
    }
    return std::string(name) + "中没有" + Quoted(w[1]);
  }
  // paragraph SEL border [yes|no] / paragraph SEL shading RRGGBB
  std::string label;
  const Paragraph* p = SelectParagraph(doc, w[1], &label);
  if (!p) return NoParagraphNote(w[1], label);
  if (EqualsNoCase(w[2], "border")) {
    // Without a fourth word a border is expected; a word other than yes asks for none.
    const bool yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
    if (p->format.border.value_or(false) == yes) return "";
    return label + (yes ? "没有加边框" : "不应加边框");
  }
  // Unset shading and a stored "none" get the same note.
  const std::string have = p->format.shading.value_or("none");
  if (have == "none") return label + "没有设置底纹";
  return have == w.Color(3) ? "" : label + "的底纹颜色不是" + w.Color(3);
}

}  // namespace pingfen::office
