// What the detail panes show for one question: the question text, the
// caption and content of the lower pane (options, answer text or the
// grader's error notes) and the demonstration button's state. Texts stay as
// stored (RTF or plain); the window turns them into documents.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/grid_rows.h"

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::runtime {
class RunLog;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::results {

inline constexpr const char* kTitleCaption = "题  面:";
inline constexpr const char* kOptionsCaption = "选择项:";
inline constexpr const char* kErrorCaption = "错误信息：";
inline constexpr const char* kAnswerCaption = "答题信息：";
inline constexpr const char* kOptionsMenu = "显示选择项";
inline constexpr const char* kErrorMenu = "显示错误信息";
inline constexpr const char* kAnswerMenu = "显示答题信息";
// An option larger than this is loaded behind the mask with a progress bar.
inline constexpr std::size_t kLargeOptionBytes = 5120;

struct OptionEntry {
  std::string label;    // letter + "、"
  std::string content;  // M_AnswerCont as stored (descrambled)
  bool marked = false;  // a standard answer: shown in blue
};

enum class LowerPane {
  kKeep,  // what the previous display left
  kEmpty,
  kPlainText,   // the answer text of a fill-in or true/false question
  kStoredText,  // m_error as stored (RTF or plain)
  kOptions,
};

struct QuestionDetail {
  std::int32_t question_no = 0;
  std::int32_t type_id = 0;          // 0 when the question bank has no title row
  std::optional<std::string> title;  // M_Title as stored; unset keeps the pane
  std::optional<std::string> lower_caption;
  std::optional<std::string> menu_caption;  // the view menu's third item
  LowerPane lower = LowerPane::kKeep;
  std::string lower_text;
  std::vector<OptionEntry> options;
  bool large_options = false;  // some option exceeds kLargeOptionBytes
  std::optional<bool> demo_enabled;
};

struct DetailSources {
  db::Database& grading;
  db::Database* question_bank = nullptr;
  runtime::RunLog& log;
  const runtime::Settings& settings;  // code page and scrambler key of option texts
  platform::FileSystem& files;        // the scratch archives
  std::string examinee_folder;        // with its trailing separator
  bool review_mode = true;
  std::int16_t subject_no = 0;
  std::int16_t exam_kind = 0;
  bool shuffle_active = false;
  std::function<bool(std::int32_t)> demo_available;  // unset: no demonstrations
};

// The detail of the grid row `row`. Removes the scratch archives krmedi.zip
// and krxydoc.zip of the previous question from the examinee folder. An
// error ends the loading: it is logged as "错误来自showtestti" + description
// and what was loaded so far is returned.
QuestionDetail LoadQuestionDetail(const DetailSources& sources, const GridRow& row);

// The answer text of a fill-in (26) or true/false (27) question, CR LF
// line ends.
std::string AnswerPaneText(std::int32_t type_id, const std::string& standard,
                           const std::string& examinee);

// A grader's stored notes as the error pane shows them: the notes of each
// part are joined with a line break before them, so the stored text starts
// (and often ends) with empty lines; shown, it starts with the first note and
// ends with the last. The empty lines between two parts' notes stay. Rich
// text is shown as stored.
std::string ErrorNotesShown(std::string_view stored);

}  // namespace pingfen::results
