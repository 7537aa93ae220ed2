/*
 * Reads what a demonstration needs from two databases in the grading folder, both opened
 * read-only. ReadDemoRecord gives the record number and type name from which the movie's path is
 * built, and logs its errors. GetQuestionTitle gives the text shown with the movie; it fails
 * silently, since the caller takes "" as a demonstration without a title.
 */
#include "media/demo_records.h"

#include <memory>
#include <optional>

#include "dbengine/database.h"
#include "media/demo_messages.h"
#include "media/demo_paths.h"
#include "platform/file_system.h"
#include "runtime/run_log.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::media {
namespace {

// A file of the grading folder, found without regard to letter case.
std::optional<std::string> GradingFile(const platform::FileSystem& files,
                                       const std::string& grading_folder, const std::string& name) {
  return FindPathNoCase(files, files.NativePath(grading_folder), {name});
}

}  // namespace

// rec_no and type_name are written only once a row is found, so on a missing file or row the
// caller keeps the values it passed in.
bool ReadDemoRecord(const platform::FileSystem& files, runtime::RunLog& log,
                    const std::string& grading_folder, int question_no, std::string& rec_no,
                    std::string& type_name) {
  try {
    const std::optional<std::string> path = GradingFile(files, grading_folder, "Analysis.mdb");
    // Thrown so that a missing file takes the same way out as a database error: one log entry,
    // then false.
    if (!path) throw textnum::Error(textnum::err::kFileNotFoundDb, "找不到文件 Analysis.mdb");
    db::OpenOptions options;
    options.read_only = true;
    std::unique_ptr<db::Database> grading = db::Database::Open(*path, options);
    std::unique_ptr<db::Recordset> row = grading->OpenRecordset(
        "SELECT TA.I_RECNO,TQ.C_TestStyle From Tbl_Account TA,Tbl_QuestionType TQ"
        " Where TA.I_TypeID=TQ.I_TypeID And I_QuestionNo=" +
        std::to_string(question_no));
    // A question without a row is an ordinary answer, so it gives false without a log entry.
    if (row->Eof()) return false;
    rec_no = row->Get("I_RecNo").ToText();
    type_name = row->Get("C_TestStyle").ToText();
    return true;
  } catch (const textnum::Error& error) {
    log.WriteScoreLog(demo_text::kLogCode, std::string(demo_text::kLogRecNo) + error.description());
    return false;
  }
}

std::string GetQuestionTitle(const platform::FileSystem& files, const std::string& grading_folder,
                             const std::string& password, std::string_view question_no) {
  // Tested before the file is looked up, so text that is no number costs no database access.
  if (!textnum::IsNumeric(question_no)) return "";
  // The block also covers the conversion of the number, so a textnum error raised there gives ""
  // as a database error does.
  try {
    const std::optional<std::string> path = GradingFile(files, grading_folder, "pbase.mdb");
    if (!path) return "";
    db::OpenOptions options;
    options.read_only = true;
    options.connect = ";pwd=" + password;
    std::unique_ptr<db::Database> bank = db::Database::Open(*path, options);
    // The number is bound, never pasted into the statement.
    std::unique_ptr<db::Recordset> row =
        bank->Query("Select * From Tbl_Title Where I_QuestionNo=?",
                    {db::Value(textnum::ToInt32(textnum::LeadingNumber(question_no)))});
    if (row->Eof()) return "";
    return row->Get("M_Title").ToText();
  } catch (const textnum::Error&) {
    return "";
  }
}

}  // namespace pingfen::media
