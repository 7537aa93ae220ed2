#include "upload/eligibility_check.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/test_support.h"
#include "upload/login_form.h"
#include "upload/testing/score_service_test_base.h"
#include "upload/testing/soap_stub.h"

namespace pingfen::upload {
namespace {

using testing::ShownMessage;

class CheckTest : public testing::ScoreServiceTest<CheckTest> {
 public:
  static std::vector<std::string> ServiceArguments() {
    return {"--campaign", "C2026", "--card", "A100:pwA:ID-A"};
  }

 protected:
  CheckOutcome Check() {
    UploadServices services = Services();
    return CheckCurrentCampaign(run, services, ui, [this] { ++prepared_for_login; });
  }

  int prepared_for_login = 0;
};

TEST_F(CheckTest, CheckedWithThePassMarkOpensTheLoginForm) {
  run.earned_score_total = 60.0f;
  EXPECT_EQ(Check(), CheckOutcome::kEndProcess);
  EXPECT_EQ(prepared_for_login, 1);
  EXPECT_EQ(ui.login_forms_shown, 1);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(config_reads, std::vector<std::string>{"ws/LoadTime"});
  EXPECT_EQ(ReturnLog(), (std::vector<std::string>{"3 soap", "2 1,ks,pf,2026001", "3 soap finish",
                                                   "3 ", "8 C2026", "1 Checked"}));
}

TEST_F(CheckTest, FromTheCheckThroughTheLoginFormToACountedUpload) {
  run.earned_score_total = 92.0f;
  UploadAttempt attempt;
  ui.on_login = [&](LoginForm& form) {
    EXPECT_EQ(prepared_for_login, 1);  // databases closed before the form opens
    attempt = form.Upload({"A100", "pwA", "ID-A"});
  };
  EXPECT_EQ(Check(), CheckOutcome::kEndProcess);
  EXPECT_EQ(attempt.reply, "Finish2");
  EXPECT_TRUE(attempt.end_process);
  EXPECT_FALSE(ExamineeFile("answer.doc"));
  EXPECT_EQ(config_reads, (std::vector<std::string>{"ws/LoadTime", "ws/Services"}));
}

TEST_F(CheckTest, CheckedBelowThePassMarkShowsTheFailMessage) {
  run.earned_score_total = 59.5f;
  EXPECT_EQ(Check(), CheckOutcome::kStay);
  EXPECT_EQ(prepared_for_login, 0);
  EXPECT_EQ(ui.login_forms_shown, 0);
  EXPECT_EQ(ui.messages,
            (std::vector<ShownMessage>{{"成绩不及格，不符合上传条件，加油！", "验证"}}));
}

TEST_F(CheckTest, ACampaignThatIsNotOpenShowsItsMessage) {
  run.campaign_id = "C1999";
  EXPECT_EQ(Check(), CheckOutcome::kStay);
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{"活动未开始，请等待！", "验证"}}));
}

TEST_F(CheckTest, AnEmptyCampaignMakesNoCall) {
  run.campaign_id.clear();
  EXPECT_EQ(Check(), CheckOutcome::kStay);
  EXPECT_TRUE(config_reads.empty());
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{"答题时间过短！", "验证"}}));
  EXPECT_FALSE(LoggedWithCode(8));
}

TEST_F(CheckTest, RetriesAConnectionUntilCancelledAndThenMakesNoCall) {
  {
    testing::HttpStub gone([](const testing::StubRequest&) { return testing::HttpReply(200, ""); });
    wsdl_location = gone.Url("/?wsdl");
  }
  ui.retry_answers = {true, true, true};
  EXPECT_EQ(Check(), CheckOutcome::kStay);
  EXPECT_EQ(ui.retry_questions.size(), 4u);
  EXPECT_EQ(ui.retry_questions[0], (ShownMessage{"连接服务器失败", "连接服务器"}));
  EXPECT_EQ(config_reads.size(), 4u);  // the location is read anew for every attempt
  EXPECT_FALSE(LoggedWithCode(8));
  EXPECT_FALSE(LoggedWithCode(1));
  EXPECT_EQ(ui.login_forms_shown, 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CheckTest, ADescriptionThatIsNotAWsdlIsAFailedConnection) {
  testing::HttpStub broken(
      [](const testing::StubRequest&) { return testing::HttpReply(200, "<html/>", "text/html"); });
  wsdl_location = broken.Url("/?wsdl");
  ui.retry_answers = {false};
  EXPECT_EQ(Check(), CheckOutcome::kStay);
  EXPECT_EQ(ui.retry_questions.size(), 1u);
  EXPECT_EQ(broken.Requests().size(), 1u);
}

TEST_F(CheckTest, AServiceFaultIsShownVerbatim) {
  testing::SoapStub service([](const testing::StubRequest&) {
    return testing::HttpReply(
        500, testing::StubEnvelope("<s:Fault><faultcode>s:Server</faultcode>"
                                   "<faultstring>campaign table locked</faultstring></s:Fault>"));
  });
  wsdl_location = service.WsdlUrl();
  EXPECT_EQ(Check(), CheckOutcome::kStay);
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{
                             {"Exception: SOAP Fault s:Server: campaign table locked", "验证"}}));
  EXPECT_EQ(ui.login_forms_shown, 0);
}

TEST(UploadButtonTest, ShownOnlyInAWindowRunWithACampaign) {
  UploadRun run;
  run.window_run = true;
  EXPECT_FALSE(UploadButtonVisible(run));
  run.campaign_id = "C1";
  EXPECT_TRUE(UploadButtonVisible(run));
  run.window_run = false;
  EXPECT_FALSE(UploadButtonVisible(run));
}

}  // namespace
}  // namespace pingfen::upload
