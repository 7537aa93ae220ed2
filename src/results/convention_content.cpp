/*
 * Reads one question's texts from the grading database and the question bank, and writes an edited
 * standard answer back. Loading takes the account row, the title, the paper row and then the
 * scratch archives, filling one ConventionContent on the way, so an error part way keeps the
 * earlier fields. Saving runs the answer's text steps in the opposite order: line ends, scramble,
 * encipher. Both turn a textnum::Error into a log entry and a result value.
 */
#include "results/convention_content.h"

#include <vector>

#include "dbengine/database.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "gradingdb/field_group_cipher_mode.h"
#include "gradingdb/scramble.h"
#include "runtime/failure_note.h"
#include "textnum/error.h"

namespace pingfen::results {
namespace {

// Dereferences grading_db unchecked: both public callers throw kObjectRequired on a null one
// before they get here.
bool GroupOn(const engine::GradingContext& grading, const char* group_name) {
  return gradingdb::FieldGroupCipherMode(*grading.grading_db, grading.log, group_name) != 0;
}

std::string QuestionQuery(const char* table, std::int32_t question_no) {
  return std::string("select * from ") + table +
         " where i_questionno=" + std::to_string(question_no);
}

void RemoveIfPresent(const engine::GradingContext& context, const std::string& path) {
  if (context.platform.FileExists(path)) {
    runtime::NoteFailure(context.log, context.platform.RemoveFile(path), "LoadConventionContent");
  }
}

// The convention as the window shows it: deciphered, then descrambled.
std::string ShownStandardAnswer(const engine::GradingContext& grading, const db::Recordset& row) {
  std::string text = engine::ReadAnswerField(grading, row, "m_topicans");
  // Scrambling twice gives the text back, so the same call descrambles here and scrambles in
  // SaveStandardAnswer. It has to see the deciphered text, since saving enciphers last.
  if (GroupOn(grading, gradingdb::group::kTopicAns))
    gradingdb::ScrambleInPlace(text, grading.settings);
  // Line ends change last: the scramble was applied to the CR LF text, so converting earlier would
  // hand it different characters.
  return ShownLineEnds(text);
}

void WriteDocumentArchive(const engine::GradingContext& grading, const db::Value& stored,
                          const std::string& path) {
  std::string bytes;
  if (stored.IsBlob()) {
    const db::Value::Blob& blob = stored.ToBlob();
    bytes.assign(blob.begin(), blob.end());
  } else {
    bytes = stored.ToText();
  }
  // A failed write is logged and not thrown, so loading goes on and can still end with `complete`
  // true.
  if (const platform::Status written = grading.platform.WriteFile(path, bytes); !written) {
    grading.log.WriteScoreLog(
        textnum::err::kPathFileAccess,
        platform::WithReason(
            textnum::err::Description(textnum::err::kPathFileAccess) + "错误来自binarytofile",
            written));
  }
}

}  // namespace

std::string ConventionPosition(std::int32_t running_no, std::int32_t question_count) {
  // Format(n, "#") shows nothing for 0.
  return (running_no == 0 ? std::string() : std::to_string(running_no)) + "/" +
         std::to_string(question_count);
}

// Buttons 2 and 3 ignore `current` and count on at least one row. With 12 rows, button 1 leads
// from 10 to 11 and then stays, as 11 >= 12 - 1.
int ConventionTargetRow(int button, int current, int count) {
  switch (button) {
    case 0:
      return current <= 0 ? current : current - 1;
    case 1:
      return current >= count - 1 ? current : current + 1;
    case 2:
      return 0;
    case 3:
      return count - 1;
    default:
      return current;
  }
}

std::string ShownLineEnds(std::string_view stored) {
  std::string shown;
  shown.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '\r') {
      // Skips the LF of a CR LF pair so that the pair gives one '\n'; a lone CR, also as the last
      // character, gives one too.
      if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
      shown += '\n';
    } else {
      shown += stored[i];
    }
  }
  return shown;
}

std::string StoredLineEnds(std::string_view shown) {
  // Reduces every line end to '\n' first, so text that already has CR LF does not gain a second
  // CR: "a\r\nb\rc" is stored as "a\r\nb\r\nc".
  const std::string plain = ShownLineEnds(shown);
  std::string stored;
  stored.reserve(plain.size() + plain.size() / 16);
  for (char c : plain) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  return stored;
}

ConventionContent LoadConventionContent(const engine::GradingContext& context,
                                        db::Database* question_bank, std::int32_t question_no) {
  ConventionContent content;
  try {
    if (!context.grading_db) throw textnum::Error(textnum::err::kObjectRequired);
    db::Database& grading = *context.grading_db;
    auto account = grading.OpenRecordset(QuestionQuery("tbl_account", question_no));
    if (!account->Eof()) content.record_no = account->Get("i_recno").ToText();
    account->Close();

    if (question_bank != nullptr) {
      auto title = question_bank->OpenRecordset(QuestionQuery("tbl_title", question_no));
      if (!title->Eof()) content.title = title->Get("m_title").ToText();
      title->Close();
    }

    auto paper = grading.OpenRecordset(QuestionQuery("tbl_analysispaper", question_no));
    // No paper row is a finished load, not an error. It returns before the archive steps, so the
    // examinee folder is left as it is.
    if (paper->Eof()) {
      content.complete = true;
      return content;
    }
    content.paper_row = true;
    if (!paper->Get("m_topicans").IsNull()) {
      content.standard_answer = ShownStandardAnswer(context, *paper);
    }
    const db::Value& analysis = paper->Get("m_analysis");
    if (!analysis.IsNull()) {
      std::string text = analysis.ToText();
      // The explanation has only the scramble to undo; no cipher step is applied to it.
      if (GroupOn(context, gradingdb::group::kAnalysis))
        gradingdb::ScrambleInPlace(text, context.settings);
      content.explanation = ShownLineEnds(text);
    }

    const std::string& folder = context.examinee_folder;
    RemoveIfPresent(context, folder + kMediaArchive);
    const db::Value& media = paper->Get("c_media");
    if (!media.IsNull()) content.media_name = media.ToText();
    // Removed even when this question has no package, or the one of a question loaded before would
    // remain.
    RemoveIfPresent(context, folder + kDocumentArchive);
    const db::Value& package = paper->Get("o_aimcont");
    if (!package.IsNull()) WriteDocumentArchive(context, package, folder + kDocumentArchive);
    paper->Close();
    content.complete = true;
  } catch (const textnum::Error& error) {
    context.log.LogError(error, kConventionErrorPrefix);
  }
  return content;
}

SaveResult SaveStandardAnswer(const engine::GradingContext& grading, std::int32_t question_no,
                              std::string_view edited) {
  try {
    if (!grading.grading_db) throw textnum::Error(textnum::err::kObjectRequired);
    auto paper = grading.grading_db->OpenRecordset(QuestionQuery("tbl_analysispaper", question_no),
                                                   db::RecordsetType::kDynaset);
    // The row is checked before the text: an empty text for a missing question gives kNoPaperRow,
    // not kEmpty.
    if (paper->Eof()) return SaveResult::kNoPaperRow;
    if (edited.empty()) return SaveResult::kEmpty;
    std::string text = StoredLineEnds(edited);
    if (GroupOn(grading, gradingdb::group::kTopicAns))
      gradingdb::ScrambleInPlace(text, grading.settings);
    paper->Edit();
    engine::SetGroupField(grading, *paper, "m_topicans", std::move(text), engine::group::kAnswer,
                          engine::CipherMode::kAnswer);
    paper->Update();
    paper->Close();
    return SaveResult::kSaved;
  } catch (const textnum::Error& error) {
    grading.log.LogError(error, kConventionErrorPrefix);
    return SaveResult::kFailed;
  }
}

}  // namespace pingfen::results
