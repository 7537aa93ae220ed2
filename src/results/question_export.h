// The hidden question export "tk.txt": every listed question's text, its
// options and standard answer, in the program folder, in the system's code
// page with CR LF line ends.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace pingfen::platform {
class FileSystem;
}

namespace pingfen::results {

inline constexpr const char* kExportFileName = "tk.txt";

struct ExportEntry {
  std::string title_text;       // plain text of the title pane
  std::string choice_text;      // plain text of the lower pane
  std::string standard_answer;  // grid column "标准答案"
};

// Removes an existing export (before the first entry).
platform::Status StartQuestionExport(platform::FileSystem& platform, const std::string& path);
// Appends entry `number` (1, 2, ...): "题面(n):" + title, the options,
// "答案:" + answer and an empty line. Opened and closed per entry.
platform::Status AppendQuestionExport(platform::FileSystem& platform, const std::string& path,
                                      int number, const ExportEntry& entry,
                                      const std::string& code_page);
// The whole export: started, then every entry numbered from 1; stops at the
// first failure, which it returns.
platform::Status WriteQuestionExport(platform::FileSystem& platform, const std::string& path,
                                     const std::vector<ExportEntry>& entries,
                                     const std::string& code_page);

}  // namespace pingfen::results
