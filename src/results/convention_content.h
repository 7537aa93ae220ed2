// What the question-and-convention window (frmLiLun) shows of one question
// and how it stores an edited standard answer, without Qt: the record
// number, the question text, the standard answer (the convention), the
// explanation, the multimedia name and the result-document package written
// to the examinee folder as krxydoc.zip.
//
// The standard answer is shown as it is stored, deciphered ("m_answer",
// field cipher mode 0) and descrambled ("m_topicans"), and saved back through
// the same two steps in reverse, so that an unedited save stores what was
// there. Texts are shown with '\n' line ends and stored with CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pingfen::engine {
struct GradingContext;
}
namespace pingfen::db {
class Database;
}

namespace pingfen::results {

// The scratch archives of the examinee folder.
inline constexpr const char* kMediaArchive = "krmedi.zip";
inline constexpr const char* kDocumentArchive = "krxydoc.zip";
inline constexpr const char* kConventionErrorPrefix = "错误来自frmlilun";

struct ConventionContent {
  std::optional<std::string> record_no;  // tbl_Account.I_RecNo; unset: no row
  std::optional<std::string> title;      // tbl_Title.M_Title as stored; unset keeps the pane
  bool paper_row = false;                // tbl_AnalysisPaper has the question
  std::string standard_answer;           // the convention, '\n' line ends
  std::string explanation;               // m_analysis, '\n' line ends
  std::string media_name;                // C_Media; empty when none
  bool complete = false;                 // false: an error ended the loading (logged)
};

// "1/12": the running number (Format "#") and the number of questions.
std::string ConventionPosition(std::int32_t running_no, std::int32_t question_count);

// The grid row a navigation button leads to from `current` among `count`
// rows (0-based): 0 上一题, 1 下一题, 2 第一题, 3 最后一题. The first and the
// last row stay where they are.
int ConventionTargetRow(int button, int current, int count);

// Loads question `question_no`: the record number and the paper row from
// the run's grading database, the title from `question_bank` (none:
// no title). Removes krmedi.zip and krxydoc.zip from the examinee folder and
// writes the paper row's O_Aimcont there as krxydoc.zip, byte for byte. An
// error ends the loading at once: logged with "错误来自frmlilun", and what
// was loaded so far is returned.
ConventionContent LoadConventionContent(const engine::GradingContext& context,
                                        db::Database* question_bank, std::int32_t question_no);

enum class SaveResult { kSaved, kEmpty, kNoPaperRow, kFailed };

// Stores `edited` ('\n' line ends) as M_TopicAns of the question's paper row.
// An empty text changes nothing. Failures are logged.
SaveResult SaveStandardAnswer(const engine::GradingContext& grading, std::int32_t question_no,
                              std::string_view edited);

// Line ends between the stored form (CR LF) and the shown form ('\n').
std::string ShownLineEnds(std::string_view stored);
std::string StoredLineEnds(std::string_view shown);

}  // namespace pingfen::results
