// Checks on where clicks go on a slide: a hyperlink on a text, an action
// set on a shape (an action button, a linked picture). Targets are a URL
// or file (compared without the scheme, the trailing "/" and letter case),
// a slide of the show by its number, or one of the show's moves: next,
// previous, first, last, end.
#include <algorithm>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/grade_slide_select.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

const Aliases kMoveAliases = {
    {"下一张幻灯片", "next"},   {"下一张", "next"},        {"上一张幻灯片", "previous"},
    {"上一张", "previous"},     {"第一张幻灯片", "first"}, {"第一张", "first"},
    {"最后一张幻灯片", "last"}, {"最后一张", "last"},      {"结束放映", "end"}};

// The show's moves and slides by one name; a URL as LinkTargetKey has it,
// with the link's scheme when the check names none (PowerPoint puts
// "http://" before "www.example.com").
bool SameTarget(const std::string& have, const std::string& want) {
  if (Canonical(want, kMoveAliases) == have) return true;
  const std::size_t scheme = have.find("://");
  if (scheme == std::string::npos || want.find("://") != std::string::npos)
    return LinkTargetKey(have) == LinkTargetKey(want);
  return LinkTargetKey(have) == LinkTargetKey(have.substr(0, scheme + 3) + want);
}

// A target as notes say it: "第3张幻灯片", "下一张幻灯片", or as written.
std::string TargetText(const std::string& target) {
  if (!target.empty() && target.find_first_not_of("0123456789") == std::string::npos)
    return "第" + target + "张幻灯片";
  const std::string move = Canonical(target, kMoveAliases);
  const std::string chinese = ChineseName(move, kMoveAliases);
  return chinese != move ? chinese : target;
}

}  // namespace

std::string GradeSlideLinks(const LoadedDocument& doc, const Words& w) {
  std::string name, note;
  const Slide* slide = SelectSlide(doc, w, &name, &note);
  if (!slide) return note;
  const bool button = textnum::EqualsNoCase(w[2], "action-button");
  const std::string text = button ? "" : w[3];
  const std::string target = button ? (w.size() > 3 ? w[3] : "") : (w.size() > 4 ? w[4] : "");
  bool found = false;
  for (const SlideLink& link : slide->links) {
    if (button && !link.on_shape) continue;
    if (!button && link.text.find(text) == std::string::npos) continue;
    found = true;
    if (target.empty() || SameTarget(link.target, target)) return "";
  }
  if (button) {
    return found ? name + "中的动作按钮不是链接到" + TargetText(target) : name + "中没有动作按钮";
  }
  return found ? name + "中" + Quoted(text) + "的超链接没有指向" + TargetText(target)
               : name + "中没有文字为" + Quoted(text) + "的超链接";
}

}  // namespace pingfen::office
