/*
 * Turns the reply text of a score service into a ReplyAction, with one function per service call
 * and no state kept. Both functions look for "Exception" anywhere in the reply before they compare
 * whole words, so an error text cannot pass for a result. A reply that matches nothing gives the
 * default action, kNothing.
 */
#include "upload/reply_tables.h"

#include <utility>

namespace pingfen::upload {
namespace {

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

ReplyAction InterpretCheckReply(const std::string& reply, float earned_score_total) {
  if (Contains(reply, "Exception")) return {ReplyKind::kShowReply, reply};
  if (reply == "RegNotBegin") return {ReplyKind::kShowMessage, "活动未开始，请等待！"};
  if (reply == "LessTestTime") return {ReplyKind::kShowMessage, "答题时间过短！"};
  if (reply == "Checked") {
    // The mark itself passes: 60 opens the login form, 59.5 gets the message.
    if (earned_score_total >= kPassMark) return {ReplyKind::kOpenLogin, ""};
    return {ReplyKind::kShowMessage, "成绩不及格，不符合上传条件，加油！"};
  }
  return {};
}

ReplyAction InterpretUploadReply(const std::string& reply) {
  static const std::pair<const char*, const char*> kWords[] = {
      {"ErrorKey", "卡号、密码或证件号错误!"},
      {"RegNotBegin", "报名未开始！"},
      {"RegEnd", "报名结束！"},
      {"NoHeader", "头文件不存在！"},
      {"NotReg", "未报名！"},
      {"ErrorCodeNum", "错误的科目号或证件号！"},
      {"LessTestTime", "上传时间间隔过短!"},
  };
  if (Contains(reply, "Exception")) return {ReplyKind::kShowReply, reply};
  for (const auto& [word, message] : kWords)
    if (reply == word) return {ReplyKind::kShowMessage, message};
  if (Contains(reply, "Finish")) {
    // A reply that holds "Finish" is not empty, so back() is valid.
    char last = reply.back();
    return {ReplyKind::kFinished, "", last >= '0' && last <= '9' ? last - '0' : 0};
  }
  return {};
}

}  // namespace pingfen::upload
