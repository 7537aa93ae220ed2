// The driver of --derive: the kind-specific comparisons propose checks, the
// notation's table accepts their words, and grading both documents decides
// what each becomes: a check the answer passes and the original fails, a
// check with a comment that the original passes it already, or a comment
// when the answer does not pass it (a difference the notation cannot say).
#include "office/derive.h"

#include <set>

#include "office/check_kinds.h"
#include "office/checks.h"
#include "office/grade.h"
#include "office/grade_common.h"

namespace pingfen::office {
namespace {

std::string CheckText(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + NotationWord(word);
  return text;
}

// One comment line: a line break in a text must not end the comment.
std::string CommentLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return "# " + text + "\n";
}

}  // namespace

std::string NotationWord(const std::string& word) {
  bool plain = !word.empty() && word[0] != '\'' && !word.starts_with("\xE2\x80\x9C");
  for (char c : word) {
    if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == ';' || c == '\n' || c == '\r')
      plain = false;
  }
  if (plain) return word;
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::variant<std::string, DeriveError> DeriveCheckList(const LoadedDocument& original,
                                                       const std::string& original_name,
                                                       const LoadedDocument& answer,
                                                       const std::string& answer_name,
                                                       const std::string& file) {
  for (const auto& [doc, name] : {std::pair{&original, original_name}, {&answer, answer_name}}) {
    // The author's paths, not the examinee's folder.
    if (doc->problem == Problem::kMissing) return DeriveError{"找不到文件" + name};
    if (doc->problem != Problem::kNone) {
      return DeriveError{ProblemNote(name, doc->problem, ExpectedKind(name))};
    }
    if (doc->kind == Kind::kUnknown) return DeriveError{"文件" + name + "不是Office文档，无法比较"};
  }
  if (original.kind != answer.kind) {
    return DeriveError{"文件" + original_name + "是" +
                       KindName(original.kind, original.format == Format::kOdf) + "，文件" +
                       answer_name + "是" + KindName(answer.kind, answer.format == Format::kOdf) +
                       "，两者不是同一种文档，无法比较"};
  }
  std::vector<Finding> findings;
  if (answer.kind == Kind::kText) findings = DeriveText(original.text, answer.text);
  if (answer.kind == Kind::kSpreadsheet)
    findings = DeriveSheets(original.workbook, answer.workbook);
  if (answer.kind == Kind::kPresentation) {
    findings = DeriveSlides(original.presentation, answer.presentation);
  }

  std::string out =
      "office " + std::to_string(kNotationVersion) + "\n" +
      CommentLine("由 " + original_name + " 与参考答案 " + answer_name + " 的差异生成；每项1分") +
      "file " + NotationWord(file) + "\n";
  std::size_t checks = 0, left_out = 0, repeated = 0;
  // A text made bold in three places is one check of the notation.
  std::set<std::string> written;
  std::string pending_heading, last_heading;
  for (const Finding& finding : findings) {
    if (!finding.heading.empty()) pending_heading = finding.heading;
    if (finding.words.empty() && finding.comment.empty()) continue;
    if (checks >= kMaxDerivedChecks) {
      left_out += finding.words.empty() ? 0 : 1;
      continue;
    }
    std::string lines;
    if (finding.words.empty()) {
      lines = CommentLine("无法用检查项表达：" + finding.comment);
    } else {
      Check check;
      std::vector<std::string> words = finding.words;
      if (!words.empty() && words[0] == kNegation) {
        check.negated = true;
        words.erase(words.begin());
      }
      check.words = std::move(words);
      std::string why;
      check.kind = MatchCheck(&check.words, &why);
      const std::string text = CheckText(finding.words);
      if (!written.insert(text).second) {
        ++repeated;
        continue;
      }
      if (!check.kind) {
        lines = CommentLine("无法用检查项表达：" + text + "（" + why + "）");
      } else if (const std::string note = GradeCheck(answer, check); !note.empty()) {
        lines = CommentLine("无法用检查项表达：" + text + "（参考答案也不满足：" + note + "）");
      } else {
        if (GradeCheck(original, check).empty()) lines = CommentLine("原文档已满足下一项");
        lines += text + "\n";
        ++checks;
      }
    }
    if (!pending_heading.empty() && pending_heading != last_heading) {
      out += "\n" + CommentLine(pending_heading);
      last_heading = pending_heading;
    }
    pending_heading.clear();
    out += lines;
  }
  if (repeated > 0) {
    out += CommentLine(std::to_string(repeated) + "处修改与上面的检查项相同，没有重复列出");
  }
  if (left_out > 0) {
    out += CommentLine("差异过多，另有" + std::to_string(left_out) + "项未列出");
  }
  // A list needs one check: the document handed in at all.
  if (checks == 0) out += CommentLine("两份文档没有可检查的差异") + "exists\n";
  return out;
}

}  // namespace pingfen::office
