/*
 * Names a question's type in the wording of its exam level. The look-up overload fetches one
 * joined row and hands its values to the other overload, which decides. Choice and fill-in types
 * are settled first, then the level picks the name, with the stored style text as the fallback.
 */
#include "engine/operation_type_name.h"

#include "engine/question_types.h"
#include "textnum/error.h"

namespace pingfen::engine {
namespace {

std::string ByPart(std::int16_t part, std::int16_t type, const std::string& style) {
  const bool program = type == qtype::kProgramming;
  switch (part) {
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

std::string TypeDisplayName(std::int32_t level, std::int32_t question_no, db::Database& db) {
  if (level == 0) return "";
  try {
    auto row = db.OpenRecordset(
        "SELECT Acc.I_Distin,Acc.I_Difficult,QT.C_TestStyle,Acc.I_TypeID"
        " From Tbl_Account Acc,Tbl_QuestionType QT"
        " Where Acc.I_TypeId = QT.I_TypeId And Acc.I_QuestionNo = " +
        std::to_string(question_no));
    if (row->Eof()) return "";
    return TypeDisplayName(level, row->Get("I_Distin"), row->Get("I_TypeID"),
                           row->Get("C_TestStyle"));
  } catch (const textnum::Error&) {
    return "";
  }
}

std::string TypeDisplayName(std::int32_t level, const db::Value& distin, const db::Value& type_id,
                            const db::Value& test_style) {
  if (level == 0) return "";
  std::string name;
  try {
    // Read before the numbers, so that a type or part that fails to convert still returns the
    // style text; if this read itself fails, the result is empty.
    name = test_style.ToText();
    const std::int16_t type = type_id.ToInt16();
    if (qtype::IsChoice(type)) return "选择题";
    if (type == qtype::kFillIn) return "填空题";
    switch (level) {
      case 1:
        return type == qtype::kInternet || type == qtype::kInternetMail ? "上网题" : name;
      case 2:
        // The part counts only at level 2: part 2 gives "程序修改" for type 44 and "简单应用" for other
        // types, while part 4 falls back on the style text.
        return ByPart(distin.ToInt16(), type, name);
      case 3:
      case 4:
        return "程序设计";
      default:
        return name;
    }
  } catch (const textnum::Error&) {
    return name;
  }
}

}  // namespace pingfen::engine
