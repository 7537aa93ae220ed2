// Checks on the design of a show: the theme its slides use (PowerPoint's
// theme name, ODF's master page), and what every slide shows from its
// master: texts and pictures put on the master, the master's title format.
// A show-wide check holds when it holds for every master a slide uses.
#include <set>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/grade_slide_select.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// Theme names compared without case, blanks and the zero-width spaces
// PowerPoint leaves in some ("Office 主题\u200b").
std::string ThemeKey(const std::string& name) {
  std::string key = textnum::ToLowerAscii(name);
  for (const std::string gap : {"\u200b", " ", "_20_"}) {
    for (std::size_t at = key.find(gap); at != std::string::npos; at = key.find(gap))
      key.erase(at, gap.size());
  }
  return key;
}

}  // namespace

std::string GradeSlideMaster(const LoadedDocument& doc, const Words& w) {
  const Presentation& show = doc.presentation;
  if (textnum::EqualsNoCase(w[0], "slide")) {  // slide N theme NAME
    std::string name, note;
    const Slide* slide = SelectSlide(doc, w, &name, &note);
    if (!slide) return note;
    if (slide->master < 0) return name + "没有应用主题";
    if (ThemeKey(show.masters[static_cast<std::size_t>(slide->master)].theme) == ThemeKey(w[3]))
      return "";
    return name + "应用的主题不是" + Quoted(w[3]);
  }
  std::set<int> used;
  for (const Slide& slide : show.slides) {
    if (slide.master >= 0) used.insert(slide.master);
  }
  if (textnum::EqualsNoCase(w[0], "theme")) {
    if (used.empty()) return "演示文稿没有应用主题";
    for (int m : used) {
      if (ThemeKey(show.masters[static_cast<std::size_t>(m)].theme) != ThemeKey(w[1]))
        return "演示文稿应用的主题不是" + Quoted(w[1]);
    }
    return "";
  }
  if (used.empty()) return "演示文稿中没有幻灯片母版";
  const std::string prop = textnum::ToLowerAscii(w[1]);
  for (int m : used) {
    const SlideMaster& master = show.masters[static_cast<std::size_t>(m)];
    if (prop == "text") {
      bool has = false;
      for (const std::string& text : master.texts)
        has = has || text.find(w[2]) != std::string::npos;
      if (!has) return "幻灯片母版中没有文字" + Quoted(w[2]);
    } else if (prop == "picture") {
      if (master.pictures == 0) return "幻灯片母版中没有图片";
    } else {  // title-font NAME, title-size POINTS, title-color RRGGBB, title-bold [yes|no]
      const std::string property = prop.substr(6);
      const std::string value = w.size() > 2 ? w[2] : "";
      if (!FormatHolds(master.title, property, w, 2))
        return FormatNote("幻灯片母版标题", property, value);
    }
  }
  return "";
}

}  // namespace pingfen::office
