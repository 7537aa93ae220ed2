/*
 * Executes an operation convention line by line. Run normalises and splits the text, checks the
 * total on the first line, then strips the score from each further line and passes the rest to
 * RunOperation, which chooses the date, shortcut or keyword route. One FileOps, confined to the
 * examinee and desktop folders, serves the whole run, so the examinee folder and the convention
 * must be set before Run, and the reference date too if there are date lines. Exceptions derived
 * from std::exception or textnum::Error end only the step that threw them.
 */
#include "winops/runner.h"

#include <exception>
#include <functional>
#include <string_view>
#include <vector>

#include "textnum/error.h"
#include "textnum/textnum.h"
#include "winops/date_text.h"
#include "winops/file_commands.h"
#include "winops/file_ops.h"
#include "winops/shortcut_ops.h"
#include "winops/text_helpers.h"

namespace pingfen::winops {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// The handlers are lambdas without captures, which convert to plain function pointers and let the
// table be constexpr. Those that take no file flag leave that parameter unnamed.
struct Keyword {
  std::string_view name;
  void (*run)(FileOps& ops, const std::string& operands, bool is_file);
};

// The keyword table; a keyword matches exactly after lower-casing.
constexpr Keyword kKeywords[] = {
    {"filelen", [](FileOps& ops, const std::string& a, bool) { FileLenCommand(ops, a); }},
    {"filetime", [](FileOps& ops, const std::string& a, bool) { FileTimeCommand(ops, a); }},
    {"screensafe", [](FileOps& ops, const std::string& a, bool) { ScreenSaverCommand(ops, a); }},
    {"attrib", [](FileOps& ops, const std::string& a, bool f) { AttribCommand(ops, a, f); }},
    {"rd", [](FileOps& ops, const std::string& a, bool) { RdCommand(ops, a); }},
    {"md", [](FileOps& ops, const std::string& a, bool) { MdCommand(ops, a); }},
    {"del", [](FileOps& ops, const std::string& a, bool) { DelCommand(ops, a); }},
    {"return", [](FileOps& ops, const std::string& a, bool f) { ReturnCommand(ops, a, f); }},
    {"norecycled",
     [](FileOps& ops, const std::string& a, bool f) { RecycleCommand(ops, a, f, false); }},
    {"recycled",
     [](FileOps& ops, const std::string& a, bool f) { RecycleCommand(ops, a, f, true); }},
    {"ren", [](FileOps& ops, const std::string& a, bool f) { RenCommand(ops, a, f); }},
    {"move", [](FileOps& ops, const std::string& a, bool f) { MoveCommand(ops, a, f); }},
    {"copy", [](FileOps& ops, const std::string& a, bool f) { CopyCommand(ops, a, f); }},
    {"filecont", [](FileOps& ops, const std::string& a, bool) { FileContCommand(ops, a); }},
};

bool EndsWithCrLf(const std::string& text) { return text.ends_with(kCrLf); }

// Returns at least one element, even for empty text, so Run can read lines[0] and subtract 1 from
// the size.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (true) {
    std::size_t at = text.find(kCrLf, from);
    // On the last line `at` is npos; the count is then larger than what is left, and substr stops
    // at the end of the text.
    lines.push_back(textnum::Trim(std::string_view(text).substr(from, at - from)));
    if (at == std::string::npos) break;
    from = at + kCrLf.size();
  }
  return lines;
}

// A score read as the system reads it: leading number, rounded half to even.
double ScoreOf(std::string_view text) {
  // Half to even matters for the tests against 1: "0.5" becomes 0 and counts as no score, while
  // "0.6" becomes 1.
  return textnum::RoundHalfEven(textnum::LeadingNumber(textnum::Trim(text)));
}

// Runs one step; a failing step leaves the state it reached and the run goes on.
void IgnoringFailure(const std::function<void()>& step) {
  try {
    step();
  } catch (const textnum::Error&) {
  } catch (const std::exception&) {
  }
}

}  // namespace

// Trimming after each removed pair uncovers the next one: "#10", CR LF, two blanks, CR LF shrinks
// to "#10" in two rounds. A pair left at the front would push the total line out of first place.
std::string NormaliseConvention(std::string text) {
  while (EndsWithCrLf(text)) {
    text.resize(text.size() - kCrLf.size());
    text = textnum::Trim(text);
  }
  while (text.starts_with(kCrLf)) {
    text.erase(0, kCrLf.size());
    text = textnum::Trim(text);
  }
  return text;
}

OperationRunner::OperationRunner(platform::Platform& platform, ProgressWriter progress,
                                 std::string code_page)
    : platform_(platform), progress_(std::move(progress)), code_page_(std::move(code_page)) {}

void OperationRunner::SetReferenceDate(const platform::DateTime& date) {
  reference_date_ = DateOnly(date);
}

// RunCommand puts this path in place of "#\", so without the separator "#\sub" would run together
// with the folder name.
void OperationRunner::SetExamineeFolder(const std::string& path) {
  examinee_folder_ = platform::WithTrailingSeparator(path);
}

void OperationRunner::Progress(std::string_view line) const {
  if (progress_) progress_(line);
}

std::int16_t OperationRunner::Run() {
  Progress("6");
  // The normalised text is stored back, so Convention() returns it after a run.
  convention_ = NormaliseConvention(convention_);
  Progress("现在正在处理分解约定......");
  std::vector<std::string> lines = SplitLines(convention_);
  Progress("分解完约定后,将对约定进行评分......");
  Progress("7--->" + std::to_string(lines.size() - 1));
  Progress("现在正在获得约定内总分......");
  // Mid skips the "#", so "#10" gives 10. A total below 1 ends the run before anything is changed.
  if (ScoreOf(textnum::Mid(lines[0], 2)) < 1) return 0;

  FileOps ops = FileOps::ForExaminee(platform_, progress_, examinee_folder_, code_page_);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    Progress("8");
    Progress("现在正在获得约定内每小题的分数......");
    // The last blank is used because operands contain blanks too: "copy #\a.txt* #\sub\a.txt 5"
    // splits into the copy operation and the score "5".
    std::size_t blank = line.rfind(' ');
    std::string_view score_text = blank == std::string::npos
                                      ? std::string_view(line)
                                      : std::string_view(line).substr(blank + 1);
    // A score below 1 ends the whole run, not just this line; the lines after it are not executed.
    if (ScoreOf(score_text) < 1) break;
    Progress("9");
    std::string operation =
        blank == std::string::npos ? std::string() : textnum::Trim(line.substr(0, blank));
    Progress("现在正在评分天数的题.....");
    IgnoringFailure([&] { RunOperation(ops, operation); });
  }
  return 0;
}

// The shortcut prefixes are tested on the raw text, since "#\" is replaced only in RunCommand; the
// shortcut handlers receive the examinee folder separately.
void OperationRunner::RunOperation(FileOps& ops, const std::string& operation) {
  if (textnum::ToLowerAscii(textnum::Left(operation, 3)) == "day") {
    RunDateLine(operation);
  } else if (operation.starts_with("^\\")) {
    DesktopShortcutLine(ops, operation, examinee_folder_);
  } else if (operation.starts_with("^#\\")) {
    FolderShortcutLine(ops, operation, examinee_folder_);
  } else {
    RunCommand(ops, operation);
  }
}

// For "day\5" the operand is "5", and the clock is set to the reference date plus five days.
// Counting from the reference date, not from the current clock, keeps several date lines from
// adding up.
void OperationRunner::RunDateLine(const std::string& operation) {
  std::size_t slash = operation.find('\\');
  std::string operand = slash == std::string::npos ? operation : operation.substr(slash + 1);
  IgnoringFailure([&] {
    std::int32_t days = textnum::ToInt32(textnum::ToNumber(operand));
    if (auto date = AddDays(reference_date_, days)) {
      platform_.SetSystemDate(date->year, date->month, date->day);
    }
  });
  // Outside the guarded step, so the date is read back even when the conversion or the change
  // failed.
  read_back_date_ = DateOnly(platform_.Now());
}

void OperationRunner::RunCommand(FileOps& ops, const std::string& operation) {
  Progress("正在处理约定对操作进行何种判断......");
  Progress(operation);
  // Must be read from the original operation, because the next statement removes the "*".
  bool is_file = operation.find('*') != std::string::npos;
  // The stars go first, so one in the examinee folder's own path would survive. With the folder
  // "/exam/", "md #\sub" becomes "md /exam/sub".
  std::string text = ReplaceText(ReplaceText(operation, "*", ""), "#\\", examinee_folder_);
  std::size_t blank = text.find(' ');
  std::string keyword, operands;
  // Without a blank the keyword stays empty, matches no table entry, and nothing is run.
  if (blank != std::string::npos) {
    keyword = textnum::ToLowerAscii(textnum::Trim(text.substr(0, blank)));
    operands = textnum::Trim(text.substr(blank + 1));
  }
  Progress(operands);
  Progress("10");
  IgnoringFailure([&] {
    for (const auto& entry : kKeywords) {
      // The names in the table are distinct, so at most one handler runs; an unknown keyword is
      // passed over silently.
      if (entry.name == keyword) entry.run(ops, operands, is_file);
    }
  });
  Progress("11");
}

}  // namespace pingfen::winops
