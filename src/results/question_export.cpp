/*
 * Writes the listed questions as numbered text blocks into one file. WriteQuestionExport first
 * removes any earlier file, then appends entry after entry, passing the status along so that the
 * first failure ends the run. Entries are assembled in UTF-8 and converted to the code page just
 * before they are appended.
 */
#include "results/question_export.h"

#include "platform/platform.h"
#include "textnum/textnum.h"

namespace pingfen::results {
namespace {

// Any line break of a pane's text becomes CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // Skips the second half of a CR LF pair, so "a\r\nb" and "a\rb" both become "a\r\nb" with a
      // single break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

platform::Status StartQuestionExport(platform::FileSystem& platform, const std::string& path) {
  // A link in its place is removed too, never followed.
  if (platform.FileExists(path) || platform.IsSymlink(path)) return platform.RemoveFile(path);
  return {};
}

platform::Status AppendQuestionExport(platform::FileSystem& platform, const std::string& path,
                                      int number, const ExportEntry& entry,
                                      const std::string& code_page) {
  const std::string text = "题面(" + std::to_string(number) + "):" + WithCrLf(entry.title_text) +
                           "\r\n" + WithCrLf(entry.choice_text) + "\r\n" +
                           "答案:" + entry.standard_answer + "\r\n" + "\r\n";
  // The conversion is lossy: a character the code page lacks does not stop the export.
  return platform.AppendFile(path, textnum::Utf8ToAnsiLossy(text, code_page));
}

platform::Status WriteQuestionExport(platform::FileSystem& platform, const std::string& path,
                                     const std::vector<ExportEntry>& entries,
                                     const std::string& code_page) {
  platform::Status written = StartQuestionExport(platform, path);
  int number = 0;
  for (const ExportEntry& entry : entries) {
    // Tested before each append, so a failed removal never leads to new entries behind the old
    // content.
    if (!written) break;
    written = AppendQuestionExport(platform, path, ++number, entry, code_page);
  }
  return written;
}

}  // namespace pingfen::results
