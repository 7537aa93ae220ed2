// Checks on a text document's hyperlinks and table of contents.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "textnum/textnum.h"

namespace pingfen::office {

namespace {

// Targets as users write them: "http://example.com/" and
// "HTTP://example.com" are one place.
std::string TargetKey(std::string target) {
  target = textnum::Trim(target);
  while (!target.empty() && target.back() == '/') target.pop_back();
  const std::size_t scheme = target.find("://");
  const std::size_t host_end = scheme == std::string::npos ? 0 : target.find('/', scheme + 3);
  const std::size_t lower_end = scheme == std::string::npos     ? 0
                                : host_end == std::string::npos ? target.size()
                                                                : host_end;
  return textnum::ToLowerAscii(target.substr(0, lower_end)) + target.substr(lower_end);
}

}  // namespace

std::string GradeLinks(const LoadedDocument& doc, const Words& w) {
  const TextDocument& d = doc.text;
  if (textnum::EqualsNoCase(w[0], "toc")) return d.table_of_contents ? "" : "文档中没有插入目录";
  bool found = false;
  for (const auto& link : d.hyperlinks) {
    if (link.text.find(w[1]) == std::string::npos) continue;
    found = true;
    if (w.size() < 3 || TargetKey(link.target) == TargetKey(w[2])) return "";
  }
  if (!found) return "文档中没有文字为" + Quoted(w[1]) + "的超链接";
  return Quoted(w[1]) + "的超链接没有指向" + w[2];
}

}  // namespace pingfen::office
