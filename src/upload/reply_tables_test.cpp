/*
 * Checks both reply interpreters against tables of replies and expected actions. Each row is
 * passed through the function and compared field by field, with the reply printed on failure so
 * that the row can be found. A new reply word needs a row here as well as an entry in the
 * interpreter.
 */
#include "upload/reply_tables.h"

#include <gtest/gtest.h>

namespace pingfen::upload {
namespace {

TEST(ReplyTablesTest, UploadReplies) {
  struct Case {
    std::string reply;
    ReplyKind kind;
    std::string message;
    // Stays 0 for the kinds other than kFinished, which shows that no other branch fills it in.
    int remaining;
  };
  // The near misses matter as much as the hits: a changed case or a trailing blank must fall
  // through to kNothing.
  const Case cases[] = {
      {"Exception: timeout", ReplyKind::kShowReply, "Exception: timeout", 0},
      {"FinishException", ReplyKind::kShowReply, "FinishException", 0},  // Exception comes first
      {"ErrorKey", ReplyKind::kShowMessage, "卡号、密码或证件号错误!", 0},
      {"RegNotBegin", ReplyKind::kShowMessage, "报名未开始！", 0},
      {"RegEnd", ReplyKind::kShowMessage, "报名结束！", 0},
      {"NoHeader", ReplyKind::kShowMessage, "头文件不存在！", 0},
      {"NotReg", ReplyKind::kShowMessage, "未报名！", 0},
      {"ErrorCodeNum", ReplyKind::kShowMessage, "错误的科目号或证件号！", 0},
      {"LessTestTime", ReplyKind::kShowMessage, "上传时间间隔过短!", 0},
      {"errorkey", ReplyKind::kNothing, "", 0},   // case-sensitive
      {"ErrorKey ", ReplyKind::kNothing, "", 0},  // exact
      {"Finish2", ReplyKind::kFinished, "", 2},
      {"Finish0", ReplyKind::kFinished, "", 0},
      {"Finish", ReplyKind::kFinished, "", 0},  // last character not a digit
      {"OK", ReplyKind::kNothing, "", 0},
      {"", ReplyKind::kNothing, "", 0},
  };
  for (const Case& c : cases) {
    ReplyAction action = InterpretUploadReply(c.reply);
    EXPECT_EQ(action.kind, c.kind) << c.reply;
    EXPECT_EQ(action.message, c.message) << c.reply;
    EXPECT_EQ(action.remaining, c.remaining) << c.reply;
  }
}

TEST(ReplyTablesTest, CheckRepliesAndThePassMark) {
  struct Case {
    std::string reply;
    float score;
    ReplyKind kind;
    std::string message;
  };
  // The scores 60 and 59.5 lie on and just below kPassMark. The other rows use 90, so a low score
  // cannot be the reason for their outcome. "Finish2" belongs to the upload call and means nothing
  // here.
  const Case cases[] = {
      {"Exception: down", 90, ReplyKind::kShowReply, "Exception: down"},
      {"RegNotBegin", 90, ReplyKind::kShowMessage, "活动未开始，请等待！"},
      {"LessTestTime", 90, ReplyKind::kShowMessage, "答题时间过短！"},
      {"Checked", 60, ReplyKind::kOpenLogin, ""},
      {"Checked", 59.5f, ReplyKind::kShowMessage, "成绩不及格，不符合上传条件，加油！"},
      {"checked", 90, ReplyKind::kNothing, ""},
      {"Finish2", 90, ReplyKind::kNothing, ""},
  };
  for (const Case& c : cases) {
    ReplyAction action = InterpretCheckReply(c.reply, c.score);
    EXPECT_EQ(action.kind, c.kind) << c.reply << " " << c.score;
    EXPECT_EQ(action.message, c.message) << c.reply;
  }
}

}  // namespace
}  // namespace pingfen::upload
