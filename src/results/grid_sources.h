// What the results grid reads: the open grading database, the question bank
// (when it could be opened), the run log and the few settings and run values
// that change how rows are rendered. Borrowed, never owned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen::runtime {
class RunLog;
}
namespace pingfen::db {
class Database;
}

namespace pingfen::results {

struct GridSources {
  db::Database& grading;
  db::Database* question_bank = nullptr;  // null when it could not be opened
  runtime::RunLog& log;
  std::string decipher_key;     // setting DecipherKey
  std::int32_t exam_level = 0;  // RunContext::exam_level
  std::string edition_comment;  // "广东版" names fill-in questions "有序题"
  bool shuffle_active = false;  // RunContext::shuffle_active
};

// The field groups' cipher, asked again for every value as the stored
// papers may change between reads.
bool GroupEnciphered(const GridSources& sources, std::string_view group);
// `text` deciphered with the deciphering key when `group` is enciphered.
std::string ReadGroupText(const GridSources& sources, std::string text, std::string_view group,
                          std::int32_t mode);

}  // namespace pingfen::results
