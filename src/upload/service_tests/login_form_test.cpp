#include "upload/login_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "platform/testing/test_support.h"
#include "textnum/textnum.h"
#include "upload/login_store.h"
#include "upload/testing/score_service.h"
#include "upload/testing/score_service_test_base.h"
#include "upload/testing/soap_stub.h"
#include "upload/testing/upload_fixture.h"

namespace pingfen::upload {
namespace {

using testing::ShownMessage;

constexpr int kExamShellPid = 4321;

class UploadTest : public testing::ScoreServiceTest<UploadTest> {
 public:
  static std::vector<std::string> ServiceArguments() {
    return {"--campaign",
            "C2026",
            "--card",
            "A100:pwA:ID-A",
            "--card",
            "B200:pwB:ID-B:3",
            "--card",
            "C300:pwC:ID-C:9",
            "--required-written",
            "3",
            "--required-machine",
            "1",
            "--min-interval",
            "0"};
  }

 protected:
  UploadAttempt Upload(const LoginEntries& entries) {
    UploadServices services = Services();
    LoginForm form(run, services, ui);
    return form.Upload(entries);
  }

  void ExpectNothingDeleted() {
    EXPECT_TRUE(ExamineeFile("answer.doc"));
    EXPECT_TRUE(ExamineeFile("noext"));
    EXPECT_TRUE(GradingFile("analysis.mdb"));
  }
};

TEST_F(UploadTest, WrittenPartWithUploadsToGoEmptiesTheExamineeFolder) {
  run.exam_kind = 1;
  UploadAttempt attempt = Upload({"A100", "pwA", "ID-A"});
  EXPECT_EQ(attempt.reply, "Finish2");
  EXPECT_TRUE(attempt.end_process);
  EXPECT_FALSE(ExamineeFile("answer.doc"));
  EXPECT_FALSE(ExamineeFile("KRScore.log"));
  EXPECT_FALSE(ExamineeFile("noext"));
  EXPECT_TRUE(ExamineeFile("sub/kept.txt"));  // subfolders stay
  EXPECT_TRUE(GradingFile("analysis.mdb"));   // no exam window: the grading folder stays
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{"上传成功，还需上传2次笔试分数!", "验证"}}));
  EXPECT_EQ(ReturnLog(), std::vector<std::string>{"2 Finish2"});
  EXPECT_EQ(config_reads, std::vector<std::string>{"ws/Services"});
}

TEST_F(UploadTest, MachinePartFinalUploadResetsAttributesEmptiesAndClosesTheExamWindow) {
  run.exam_kind = 2;
  EXPECT_TRUE(platform.SetAttributes(run.examinee_folder + "answer.doc",
                                     platform::kAttrHidden | platform::kAttrReadOnly));
  platform.AddWindow("VIDU", kExamShellPid);
  UploadAttempt attempt = Upload({"B200", "pwB", "ID-B"});
  EXPECT_EQ(attempt.reply, "Finish0");
  EXPECT_TRUE(attempt.end_process);
  EXPECT_FALSE(ExamineeFile("answer.doc"));
  EXPECT_FALSE(ExamineeFile("noext"));
  EXPECT_TRUE(ExamineeFile("sub/kept.txt"));
  EXPECT_EQ(platform.Killed(), std::vector<int>{kExamShellPid});
  EXPECT_EQ(platform.TotalSlept(), std::chrono::milliseconds(5000));
  EXPECT_FALSE(GradingFile("analysis.mdb"));
  EXPECT_EQ(ReturnLog(), (std::vector<std::string>{"2 Finish0", "74 " + run.examinee_folder}));
  EXPECT_EQ(ui.messages,
            (std::vector<ShownMessage>{{"上机分数上传成功，已达到上机上传次数要求！", "验证"}}));
}

TEST_F(UploadTest, ServiceRefusalsKeepTheFormOpenAndDeleteNothing) {
  struct Case {
    LoginEntries entries;
    std::int16_t subject;
    const char* message;
  };
  const Case cases[] = {
      {{"A100", "wrong", "ID-A"}, 3, "卡号、密码或证件号错误!"},
      {{"A100", "pwA", "ID-X"}, 3, "卡号、密码或证件号错误!"},
      {{"C300", "pwC", "ID-C"}, 3, "未报名！"},
      {{"A100", "pwA", "ID-A"}, 0, "错误的科目号或证件号！"},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    run.subject_no = c.subject;
    UploadAttempt attempt = Upload(c.entries);
    EXPECT_FALSE(attempt.end_process) << c.message;
    EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{c.message, "验证"}})) << attempt.reply;
  }
  ExpectNothingDeleted();
}

TEST_F(UploadTest, AStoppedServiceShowsTheExceptionAndDeletesNothing) {
  platform::testing::ScopedTempFolder folder;
  testing::ScoreService stopped(folder.path(), {});
  wsdl_location = stopped.WsdlUrl();
  stopped.Stop();
  UploadAttempt attempt = Upload({"A100", "pwA", "ID-A"});
  EXPECT_FALSE(attempt.end_process);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("Exception"), std::string::npos);
  EXPECT_EQ(ui.messages[0].title, "");
  ExpectNothingDeleted();
}

TEST_F(UploadTest, AnUnknownReplyDoesNothing) {
  testing::SoapStub ok([](const testing::StubRequest&) { return testing::StubResult("OK"); });
  wsdl_location = ok.WsdlUrl();
  UploadAttempt attempt = Upload({"A100", "pwA", "ID-A"});
  EXPECT_EQ(attempt.reply, "OK");
  EXPECT_FALSE(attempt.end_process);
  EXPECT_TRUE(ui.messages.empty());
  ExpectNothingDeleted();
}

TEST_F(UploadTest, EmptyFieldsAreRefusedBeforeAnythingIsStoredOrSent) {
  struct Case {
    LoginEntries entries;
    ShownMessage message;
    LoginField focus;
  };
  const Case cases[] = {
      {{"", "pw", "ID"}, {"卡号不能为空", "验证"}, LoginField::kCard},
      {{"A100", "", "ID"}, {"密码不能为空", "验证"}, LoginField::kPassword},
      {{"A100", "pw", ""}, {"身份证号不能为空", "验证"}, LoginField::kId},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    UploadAttempt attempt = Upload(c.entries);
    EXPECT_EQ(attempt.focus, c.focus);
    EXPECT_EQ(ui.messages, std::vector<ShownMessage>{c.message});
  }
  EXPECT_TRUE(platform.RegistryValues().empty());
  EXPECT_TRUE(config_reads.empty());
  EXPECT_TRUE(ReturnLog().empty());
}

TEST_F(UploadTest, TheLoginIsRememberedWithThePasswordEnciphered) {
  Upload({"A100", "wrong-but-remembered", "ID-A"});
  std::string stored = platform.RegistryGet(kLoginStoreKey, "pwd").value_or("");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find("wrong-but-remembered"), std::string::npos);
  UploadServices services = Services();
  LoginForm form(run, services, ui);
  LoginEntries loaded = form.Load();
  EXPECT_EQ(loaded.card, "A100");
  EXPECT_EQ(loaded.password, "wrong-but-remembered");
  EXPECT_EQ(loaded.id, "");
  // The password never reaches the return log.
  for (const std::string& record : ReturnLog())
    EXPECT_EQ(record.find("wrong-but-remembered"), std::string::npos);
}

class UnloadTest : public testing::UploadFixture {
 protected:
  void Unload() {
    UploadServices services = Services();
    LoginForm(run, services, ui).Unload();
  }
};

TEST_F(UnloadTest, AFullScoreEmptiesTheFoldersOnClosing) {
  run.earned_score_total = 100.0f;
  platform.AddWindow("VIDU", kExamShellPid);
  Unload();
  EXPECT_FALSE(ExamineeFile("answer.doc"));
  EXPECT_FALSE(GradingFile("analysis.mdb"));
  EXPECT_EQ(platform.TotalSlept(), std::chrono::milliseconds(5000));
}

TEST_F(UnloadTest, WithoutTheExamWindowTheGradingFolderStays) {
  run.earned_score_total = 100.0f;
  Unload();
  EXPECT_FALSE(ExamineeFile("answer.doc"));
  EXPECT_TRUE(GradingFile("analysis.mdb"));
}

TEST_F(UnloadTest, LinkedFoldersAreRefusedNotEmptied) {
  // The folders handed over are links to the real ones: emptying them would
  // delete the files of the links' targets.
  context.examinee_folder = platform.Root() + "/logs/";
  EXPECT_TRUE(platform.CreateFolders(context.examinee_folder));
  const std::string examinee_link = platform.Root() + "/ks-link";
  const std::string grading_link = platform.Root() + "/pf-link";
  ASSERT_EQ(::symlink(run.examinee_folder.c_str(), examinee_link.c_str()), 0);
  ASSERT_EQ(::symlink(run.grading_folder.c_str(), grading_link.c_str()), 0);
  const std::string examinee = run.examinee_folder;
  run.examinee_folder = examinee_link + "/";
  run.grading_folder = grading_link;
  run.earned_score_total = 100.0f;
  platform.AddWindow("VIDU", kExamShellPid);
  Unload();
  EXPECT_TRUE(platform.FileExists(examinee + "answer.doc"));
  EXPECT_TRUE(platform.FileExists(platform.Root() + "/exam/pf/analysis.mdb"));
  const std::string log_text =
      textnum::AnsiToUtf8Lossy(
          platform.ReadFile(context.examinee_folder + "KRScore.log").value_or(""), "GB18030")
          .value_or("");
  EXPECT_NE(log_text.find(examinee_link), std::string::npos) << log_text;
  EXPECT_NE(log_text.find(grading_link), std::string::npos) << log_text;
}

TEST_F(UnloadTest, AnyOtherScoreLeavesEverything) {
  run.earned_score_total = 99.9f;
  platform.AddWindow("VIDU", kExamShellPid);
  Unload();
  EXPECT_TRUE(ExamineeFile("answer.doc"));
  EXPECT_TRUE(GradingFile("analysis.mdb"));
  EXPECT_TRUE(platform.Killed().empty());
}

}  // namespace
}  // namespace pingfen::upload
