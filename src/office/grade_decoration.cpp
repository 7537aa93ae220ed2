// Checks on the decorations of text: underline style, strikethrough,
// superscript and subscript, highlight (or character shading).
#include "office/decoration.h"
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// Each branch prepares a test for one run's format and the note to give if it fails; the shared
// search at the end applies the test where the text occurs.
std::string GradeDecoration(const LoadedDocument& doc, const Words& w) {
  const std::string& text = w[1];
  const std::string prop = textnum::ToLowerAscii(w[2]);
  const bool want_yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
  const std::string q = Quoted(text);
  std::string note;
  std::function<bool(const RunFormat&)> holds;
  if (prop == "underline-style") {
    const std::string want = Canonical(w[3], kUnderlineAliases);
    // The underline must be on, as a style alone does not count; one without a style is taken as
    // single. `want` is captured by value because it goes out of scope before `holds` is called.
    holds = [want](const RunFormat& f) {
      return f.underline.value_or(false) && f.underline_style.value_or("single") == want;
    };
    note = q + "的下划线不是" + ChineseName(want, kUnderlineAliases);
  } else if (prop == "strikethrough") {
    holds = [want_yes](const RunFormat& f) { return f.strikethrough.value_or(false) == want_yes; };
    note = q + (want_yes ? "没有加删除线" : "不应加删除线");
  } else if (prop == "superscript" || prop == "subscript") {
    // The inner comparison asks whether the run has this position, the outer whether that was
    // wanted: a subscript run passes "superscript no".
    holds = [want_yes, prop](const RunFormat& f) {
      return (f.vertical.value_or("baseline") == prop) == want_yes;
    };
    const char* name = prop == "superscript" ? "上标" : "下标";
    note = q + (want_yes ? std::string("没有设置为") + name : std::string("不应设置为") + name);
  } else {  // highlight [RRGGBB]
    const std::optional<std::string> want =
        w.HasValue(3) ? std::optional<std::string>(w.Color(3)) : std::nullopt;
    holds = [want](const RunFormat& f) {
      const std::string have = f.highlight.value_or("none");
      // Without a colour in the check, any highlight other than "none" will do.
      return want ? have == *want : have != "none";
    };
    note = want ? q + "的突出显示颜色不是" + *want : q + "没有设置突出显示";
  }
  const std::optional<bool> some = SomeOccurrence(
      doc.text, text, [&](const Run& run, std::size_t, std::size_t) { return holds(run.format); });
  // Missing text has its own note, whatever was asked, so "strikethrough no" does not pass on text
  // that is absent.
  if (!some) return "文档中没有文字" + q;
  return *some ? "" : note;
}

}  // namespace pingfen::office
