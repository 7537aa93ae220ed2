/*
 * Collects what the detail panes show for one grid row: the title, then the analysis paper row,
 * then the options, all written into one QuestionDetail. The type read with the title steers the
 * later steps, so LoadTitle has to run first. LoadOptions comes last because it fills the lower
 * pane that LoadPaperRow empties for choice questions. A textnum::Error in any step ends the
 * loading, and the fields set by then are still returned.
 */
#include "results/question_detail.h"

#include <memory>

#include "dbengine/database.h"
#include "gradingdb/field_group_cipher_mode.h"
#include "gradingdb/scramble.h"
#include "platform/file_system.h"
#include "results/answer_rendering.h"
#include "runtime/failure_note.h"
#include "runtime/run_log.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::results {
namespace {

constexpr const char* kDisplayErrorPrefix = "错误来自showtestti";

// Outside review mode, subjects 1, 8, 9 and 11 hide the answers unless exam_kind is 1: subject 8
// with kind 0 hides them, with kind 1 it does not. Hiding skips LoadPaperRow entirely, so its
// removal of the scratch archives is skipped too.
bool AnswersHidden(const DetailSources& sources) {
  const std::int16_t subject = sources.subject_no;
  return !sources.review_mode && (subject == 1 || subject == 8 || subject == 9 || subject == 11) &&
         sources.exam_kind != 1;
}

void LoadTitle(const DetailSources& sources, QuestionDetail& detail) {
  if (sources.question_bank == nullptr) throw textnum::Error(textnum::err::kObjectRequired);
  auto title = sources.question_bank->Query("select * from tbl_title where i_questionno=?",
                                            {detail.question_no});
  if (title->Eof()) return;
  detail.title = title->Get("m_title").ToText();
  // Converted after the title is stored, so a type that cannot be converted ends the loading but
  // leaves the title for display.
  detail.type_id = title->Get("I_TypeID").ToInt32();
}

// The type sets the pane first, then `correct` overrides parts of it. Without a paper row nothing
// changes and the scratch archives stay.
void LoadPaperRow(const DetailSources& sources, bool correct, QuestionDetail& detail) {
  auto paper = sources.grading.Query("select * from tbl_analysispaper where i_questionno=?",
                                     {detail.question_no});
  if (paper->Eof()) return;
  const std::int32_t t = detail.type_id;
  const bool answer_text = t == kFillInType || t == kTrueFalseType;
  if (IsChoiceType(t) || t == 2 || t == 3) {
    detail.lower = LowerPane::kEmpty;
    detail.demo_enabled = false;
  } else if (answer_text) {
    // LoadQuestionDetail has already put the answer text into the lower pane, so only the button
    // is set here.
    detail.demo_enabled = false;
  } else {
    detail.lower_caption = kErrorCaption;
    detail.menu_caption = kErrorMenu;
    // The first operand guards the call: invoking an empty std::function would throw
    // std::bad_function_call, which the caller's catch does not cover.
    detail.demo_enabled = sources.demo_available && sources.demo_available(detail.question_no);
    detail.lower = LowerPane::kStoredText;
    detail.lower_text = ErrorNotesShown(paper->Get("m_error").ToText());
  }
  if (correct) {
    if (answer_text) {
      detail.lower_caption = kAnswerCaption;
      detail.menu_caption = kAnswerMenu;
    } else {
      detail.lower = LowerPane::kEmpty;  // a fully correct question shows no notes
      detail.lower_text.clear();
    }
  } else if (answer_text) {
    detail.lower_caption = kErrorCaption;
    detail.menu_caption = kErrorMenu;
  }
  // Done for every type once a paper row was found. The folder brings its own separator, so the
  // names are simply appended.
  for (const char* scratch : {"krmedi.zip", "krxydoc.zip"}) {
    const std::string path = sources.examinee_folder + scratch;
    if (sources.files.FileExists(path)) {
      runtime::NoteFailure(sources.log, sources.files.RemoveFile(path), "ShowTestTi");
    }
  }
}

// Letters come from the row order, not from a stored letter, so the sort column decides which
// option is A. With shuffling active the other table and its c_newanswer order apply.
void LoadOptions(const DetailSources& sources, const GridRow& row, QuestionDetail& detail) {
  if (sources.question_bank == nullptr) throw textnum::Error(textnum::err::kObjectRequired);
  db::Database& bank = *sources.question_bank;
  auto options =
      sources.shuffle_active
          ? bank.Query("select * from ls_choicevice where i_questionno=? order by c_newanswer",
                       {detail.question_no})
          : bank.Query("select * from tbl_choicevice where i_questionno=? order by C_ChoiceAnswer",
                       {detail.question_no});
  // Without option rows the lower pane stays as the earlier steps left it.
  if (options->Eof()) return;
  const bool scrambled =
      gradingdb::FieldGroupCipherMode(bank, sources.log, gradingdb::group::kAnswerCont) != 0;
  const std::string standard = textnum::ToUpperAscii(row.cells[kStandardAnswer]);
  std::vector<OptionEntry> entries;
  bool large = false;
  for (int i = 0; !options->Eof(); options->MoveNext(), ++i) {
    OptionEntry entry;
    // Rows 0, 1 and 2 get A, B and C; row 26 starts at A again.
    const char letter = static_cast<char>('A' + (i % 26));
    entry.label = std::string(1, letter) + "、";
    entry.content = options->Get("M_AnswerCont").ToText();
    // Measured on the stored bytes, before descrambling.
    if (entry.content.size() > kLargeOptionBytes) large = true;
    if (scrambled) entry.content = gradingdb::Scramble(entry.content, sources.settings);
    // A standard answer of "AC" marks rows 0 and 2.
    entry.marked = standard.find(letter) != std::string::npos;
    entries.push_back(std::move(entry));
  }
  // The detail is touched only after the whole loop, so an error while reading a row leaves no
  // partial option list.
  detail.options = std::move(entries);
  detail.large_options = large;
  detail.lower = LowerPane::kOptions;
  detail.lower_text.clear();
  detail.lower_caption = kOptionsCaption;
  detail.menu_caption = kOptionsMenu;
  detail.demo_enabled = false;
}

}  // namespace

std::string AnswerPaneText(std::int32_t type_id, const std::string& standard,
                           const std::string& examinee) {
  std::string text = "标准答案为：" + standard + "\r\n\r\n考生答案为：" + examinee + "\r\n";
  // The verdict compares the two displayed texts exactly; fill-in answers get none.
  if (type_id == kTrueFalseType) text += standard == examinee ? "此题正确!" : "此题不正确!";
  return text;
}

std::string ErrorNotesShown(std::string_view stored) {
  if (stored.starts_with("{\\rtf")) return std::string(stored);
  constexpr std::string_view kBlank = " \t\r\n";
  // From the start of the first line that holds a note to the end of the
  // last such line.
  const std::size_t first_ink = stored.find_first_not_of(kBlank);
  if (first_ink == std::string_view::npos) return {};
  // For "\n\n  x\n" the first ink is at 4 and the break before it at 1, so the text begins at 2
  // and keeps the indentation. The break after the ink is at 5, which gives "  x".
  const std::size_t line_before = stored.find_last_of("\r\n", first_ink);
  const std::size_t begin = line_before == std::string_view::npos ? 0 : line_before + 1;
  const std::size_t last_ink = stored.find_last_not_of(kBlank);
  const std::size_t line_end = stored.find_first_of("\r\n", last_ink);
  const std::size_t end = line_end == std::string_view::npos ? stored.size() : line_end;
  return std::string(stored.substr(begin, end - begin));
}

QuestionDetail LoadQuestionDetail(const DetailSources& sources, const GridRow& row) {
  QuestionDetail detail;
  try {
    // Inside the try, so a number outside the 16-bit range is logged like any other loading error.
    detail.question_no = textnum::ToInt16(textnum::ToNumber(textnum::Trim(row.cells[kQuestionNo])));
    const bool correct = textnum::LeadingNumber(row.cells[kEarnedScore]) ==
                         textnum::LeadingNumber(row.cells[kFullScore]);
    LoadTitle(sources, detail);
    const std::int32_t t = detail.type_id;
    // Set ahead of the gate, so the caption is there even when the paper row is skipped or absent.
    if (!IsAnswerType(t)) detail.lower_caption = kErrorCaption;
    if (!AnswersHidden(sources)) {
      if (t == kFillInType || t == kTrueFalseType) {
        detail.lower = LowerPane::kPlainText;
        detail.lower_text =
            AnswerPaneText(t, row.cells[kStandardAnswer], row.cells[kExamineeAnswer]);
      }
      LoadPaperRow(sources, correct, detail);
    }
    // Outside the gate: choice questions list their options even when the answers are hidden.
    if (IsChoiceType(t)) LoadOptions(sources, row, detail);
  } catch (const textnum::Error& error) {
    sources.log.LogError(error, kDisplayErrorPrefix);
  }
  return detail;
}

}  // namespace pingfen::results
