/*
 * Maps error numbers to the Chinese texts that Error's one-argument constructor stores as its
 * description.
 */
#include "textnum/error.h"

namespace pingfen::textnum::err {

// Works from the number alone and keeps no state, so equal numbers give equal texts. Each case
// label needs a distinct value, or the switch does not compile.
std::string Description(int number) {
  switch (number) {
    case kInvalidProcedureCall:
      return "无效的过程调用或参数";
    case kOverflow:
      return "溢出";
    case kSubscriptOutOfRange:
      return "下标越界";
    case kDivisionByZero:
      return "除数为零";
    case kTypeMismatch:
      return "类型不匹配";
    case kInternalError:
      return "内部错误";
    case kFileNotFound:
      return "文件未找到";
    case kBadFileMode:
      return "文件模式不对";
    case kInputPastEndOfFile:
      return "输入超出文件尾";
    case kPathFileAccess:
      return "路径/文件访问错误";
    case kPathNotFound:
      return "路径未找到";
    case kInvalidUseOfNull:
      return "无效使用 Null";
    case kObjectRequired:
      return "要求对象";
    case kUpdateWithoutEdit:
      return "没有使用 AddNew 或 Edit 的更新或取消更新。";
    case kNoCurrentRecord:
      return "无当前记录。";
    case kFileNotFoundDb:
      return "找不到文件。";
    case kNotAValidPassword:
      return "不是有效的密码。";
    case kCannotOpenDatabase:
      return "不能打开数据库。";
    case kTableExists:
      return "表已存在。";
    case kSyntaxError:
      return "查询表达式中有语法错误。";
    case kTableNotFound:
      return "找不到输入表或查询。";
    case kDatabaseEngine:
      return "ODBC--调用失败。";
    case kFieldExists:
      return "字段已存在。";
    case kItemNotFound:
      return "在此集合中找不到项目。";
    case kCipherFailed:
      return "加密组件出错";
    default:
      // Also reached by named constants without a case above, such as kDuplicateValue: 3022 gives
      // the generic text ending in "(3022)". Keeping the number in the text lets such errors still
      // be told apart.
      return "应用程序定义的错误或对象定义的错误 (" + std::to_string(number) + ")";
  }
}

}  // namespace pingfen::textnum::err
