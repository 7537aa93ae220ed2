/*
 * Converts between UTF-8 lines in memory and text files in the code page named by the run's
 * settings. The writers build the whole text in one string and hand it to the platform in a single
 * call, passing the outcome through NoteFailure. The reader cuts the bytes into lines first and
 * converts each line by itself.
 */
#include "answers/text_files.h"

#include "engine/grading_context.h"
#include "runtime/failure_note.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::answers {

namespace {

std::string AnsiText(const engine::GradingContext& run, const std::vector<std::string>& lines) {
  const std::string code_page = run.settings.Get(runtime::key::kAnsiCodePage);
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += textnum::Utf8ToAnsiLossy(line, code_page);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

bool WriteAnsiLines(const engine::GradingContext& run, const std::string& path,
                    const std::vector<std::string>& lines) {
  return runtime::NoteFailure(run.log, run.platform.WriteFile(path, AnsiText(run, lines)),
                              "WriteAnsiLines");
}

bool AppendAnsiLines(const engine::GradingContext& run, const std::string& path,
                     const std::vector<std::string>& lines) {
  return runtime::NoteFailure(run.log, run.platform.AppendFile(path, AnsiText(run, lines)),
                              "AppendAnsiLines");
}

std::vector<std::string> SplitRawLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a line feed runs to the end of the bytes; start then becomes size + 1,
    // which ends the loop. "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a".
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadAnsiLines(const engine::GradingContext& run,
                                                      const std::string& path) {
  auto bytes = run.platform.ReadFile(path);
  if (!bytes) return std::nullopt;
  const std::string code_page = run.settings.Get(runtime::key::kAnsiCodePage);
  std::vector<std::string> lines = SplitRawLines(*bytes);
  for (std::string& line : lines) {
    // A line that does not convert keeps its raw bytes, so one bad line does not cost the rest of
    // the file.
    if (auto utf8 = textnum::AnsiToUtf8(line, code_page)) line = std::move(*utf8);
  }
  return lines;
}

}  // namespace pingfen::answers
