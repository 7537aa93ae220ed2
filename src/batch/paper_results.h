// Reads what a grading run left in the grading database: every question's
// type, level, full score and score, deciphered where the paper enciphers
// its score fields.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "batch/examinee_result.h"
#include "batch/room_results.h"

namespace pingfen::db {
class Database;
}
namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::engine {
struct GradingStore;
}

namespace pingfen::batch {

// The paper table's questions in question-number order, with the type names
// of tbl_QuestionType, the levels of tbl_Account and the grader's notes. A
// Null score reads as 0, as the statistics read it. For choice and
// true/false questions also the examinee's and the standard answer
// (deciphered as the choice grader deciphers them: stored option letters,
// the paper's own, whatever order the examinee saw) and the number of
// options from `option_counts`. Throws pingfen::Error when a table cannot
// be read.
std::vector<QuestionResult> ReadPaperResults(const engine::GradingStore& store,
                                             const std::map<int, int>& option_counts);

// The number of options of each question (tbl_ChoiceVice of the question
// bank). Throws pingfen::Error when the table cannot be read.
std::map<int, int> OptionCounts(db::Database& question_bank);

// Sets the number of options of every paper's choice questions from the
// question bank of the paper's first examinee (one bank opened per paper,
// after grading); a bank that cannot be read leaves them unknown (0) and
// says so on standard error.
void FillOptionCounts(const platform::FileSystem& files, const std::string& password,
                      const std::vector<Examinee>& examinees, RoomResults& room);

}  // namespace pingfen::batch
