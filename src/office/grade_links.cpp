// Checks on a text document's hyperlinks and table of contents.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "textnum/textnum.h"

namespace pingfen::office {

// Passes a table of contents by its mere presence, and a hyperlink when one link holds the wanted
// text and, if a target is given, leads there.
std::string GradeLinks(const LoadedDocument& doc, const Words& w) {
  const TextDocument& d = doc.text;
  if (textnum::EqualsNoCase(w[0], "toc")) return d.table_of_contents ? "" : "文档中没有插入目录";
  bool found = false;
  for (const auto& link : d.hyperlinks) {
    if (link.text.find(w[1]) == std::string::npos) continue;
    // Remembered so the note can tell a missing link from a wrong target.
    found = true;
    if (w.size() < 3 || LinkTargetKey(link.target) == LinkTargetKey(w[2])) return "";
  }
  if (!found) return "文档中没有文字为" + Quoted(w[1]) + "的超链接";
  return Quoted(w[1]) + "的超链接没有指向" + w[2];
}

}  // namespace pingfen::office
