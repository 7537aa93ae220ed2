/*
 * Recognizes objective type names by exact match with a fixed list, so a longer or padded name
 * counts as an operation question.
 */
#include "results/type_names.h"

#include <array>

namespace pingfen::results {

bool IsObjectiveTypeName(std::string_view type_name) {
  static constexpr std::array<std::string_view, 10> kObjective = {
      "填空题", "有序题",   "是非题",   "选择题",     "单选题",
      "多选题", "单项选择", "多项选择", "单项选择题", "多项选择题"};
  for (std::string_view name : kObjective) {
    if (name == type_name) return true;
  }
  return false;
}

}  // namespace pingfen::results
