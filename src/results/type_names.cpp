#include "results/type_names.h"

#include <array>

#include "gradingdb/database.h"
#include "runtime/error.h"

namespace pingfen::results {
namespace {

std::string LevelTwoName(std::int64_t type_id, std::int64_t distin, const std::string& style) {
  const bool program = type_id == 44;
  switch (distin) {
    case 1:
      return program ? "程序填空" : "基本操作";
    case 2:
      return program ? "程序修改" : "简单应用";
    case 3:
      return program ? "程序设计" : "综合应用";
    default:
      return style;
  }
}

}  // namespace

std::string TypeDisplayName(std::int32_t level, std::int32_t question_no, db::Database& grading) {
  if (level == 0) return "";
  std::string result;
  try {
    auto row = grading.Query(
        "SELECT Acc.I_Distin,Acc.I_Difficult,QT.C_TestStyle,Acc.I_TypeID"
        " From Tbl_Account Acc,Tbl_QuestionType QT"
        " Where Acc.I_TypeId = QT.I_TypeId And Acc.I_QuestionNo = ?",
        {question_no});
    if (row->Eof()) return "";
    const std::string style = row->Get("C_TestStyle").ToText();  // Null gives ""
    result = style;
    const std::int64_t type_id = row->Get("I_TypeID").ToInt64();
    if (type_id == 1 || type_id == 11) return "选择题";
    if (type_id == 26) return "填空题";
    switch (level) {
      case 1:
        return (type_id == 7 || type_id == 8) ? "上网题" : style;
      case 2: {
        const db::Value& distin = row->Get("I_Distin");
        return LevelTwoName(type_id, distin.IsNull() ? 0 : distin.ToInt64(), style);
      }
      case 3:
      case 4:
        return "程序设计";
      default:
        return style;
    }
  } catch (const Error&) {
    return result;  // what was found so far
  }
}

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
