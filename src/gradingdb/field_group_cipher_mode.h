// Which field groups of a database are enciphered (table tbl_encrypt).
#pragma once

#include <cstdint>
#include <string_view>

namespace pingfen::runtime {
class RunLog;
}
namespace pingfen::db {
class Database;
}

namespace pingfen::gradingdb {

// The field groups the system names in tbl_encrypt.
namespace group {
inline constexpr const char* kScore = "s_score";
inline constexpr const char* kAnswer = "m_answer";
inline constexpr const char* kTopicAns = "m_topicans";
inline constexpr const char* kAnalysis = "m_analysis";
inline constexpr const char* kAnswerCont = "m_answercont";
}  // namespace group

// i_encryptno of the group's first row; 0 when there is none. The table is
// asked again at every call outside a transaction; inside one (a question
// type's grading) it cannot change, so each group is read once per
// transaction. Errors are logged through WriteScoreLog as
// "错误来自GetJiaMiMode  " + description and give 0 (the group counts as plain).
std::int16_t FieldGroupCipherMode(db::Database& db, runtime::RunLog& log,
                                  std::string_view group_name);

}  // namespace pingfen::gradingdb
