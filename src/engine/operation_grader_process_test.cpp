// The operation grader on the real Linux platform: real grader processes
// (tools/graders), real waits and kills. The graders are found in the build
// folder named by PINGFEN_TEST_BIN (set by CTest); without it the tests are
// skipped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/operation_grader.h"
#include "engine/testing/grader_process_support.h"
#include "engine/testing/run_state.h"
#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Tests check this number again as the last field of the hang line in pinglog.log, after the
// record number.
constexpr std::int16_t kWordType = 30;

// Yields an empty string when the variable is unset; the fixture is still constructed with it, and
// SetUp then skips the test.
std::string GradersFolder() {
  const char* bin = std::getenv("PINGFEN_TEST_BIN");
  return bin ? (fs::path(bin) / "tools" / "graders").string() : "";
}

// Decodes the GB18030 bytes of the log files so they compare with the UTF-8 literals here. Bytes
// that do not decode come back raw, and a missing file reads as empty text, so a comparison fails
// instead of throwing.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return textnum::AnsiToUtf8(text.str(), "GB18030").value_or(text.str());
}

class OperationGraderProcessTest : public ::testing::Test {
 protected:
  // The program folder is the build's grader folder, while the examinee folder and the grading
  // database live in a temporary folder, so a run writes its results outside the build.
  OperationGraderProcessTest()
      : graders_(GradersFolder()),
        platform_(testing::GraderProcessOptions(graders_)),
        session_(platform_, settings_),
        examinee_(folder_.Sub("exam")) {
    fs::create_directories(examinee_);
    session_.context.examinee_folder = examinee_.string() + "/";
    session_.grading_db = testing::MakeOperationGradingDatabase(folder_.Sub("analysis.mdb"));
    // A generous bound for graders that end by themselves; the hang test shortens it to keep its
    // two waits brief.
    settings_.Set(runtime::key::kGraderTimeoutSeconds, "30");
  }

  // Skips rather than fails when a grader is absent. The name no-such-grader is left out of the
  // list because its case needs a program that does not exist.
  void SetUp() override {
    if (graders_.empty()) GTEST_SKIP() << "PINGFEN_TEST_BIN is not set";
    for (const char* grader : {"checkfile-grader", "hang-grader", "noscore-grader",
                               "garbage-grader", "errlines-grader", "hog-grader"}) {
      if (!fs::exists(fs::path(graders_) / grader)) GTEST_SKIP() << grader << " is not built";
    }
  }

  // The record number is 2000 plus the question number, so question 7 is logged as 2007.
  void AddQuestion(int number, std::int16_t type, const char* full_score,
                   const std::string& convention) {
    testing::AddOperationQuestion(*session_.grading_db, number, type, full_score, convention,
                                  2000 + number);
  }

  std::string Field(int number, const char* field) {
    return testing::PaperField(*session_.grading_db, number, field);
  }

  void Touch(const std::string& name) { std::ofstream(examinee_ / name) << "x"; }

  // Members are built in this order, whatever the initializer list says: platform_ needs graders_,
  // session_ needs platform_ and settings_, and examinee_ needs folder_. Moving one above what it
  // uses would hand over an unconstructed object.
  platform::testing::ScopedTempFolder folder_;
  std::string graders_;
  platform::LinuxPlatform platform_;
  runtime::Settings settings_;
  testing::RunState session_;
  fs::path examinee_;
  ExternalOperationGrader grader_;
};

// The program and convention go in; the score and notes are what the paper row must hold
// afterwards, for a question worth 10.
struct GraderCase {
  const char* program;
  const char* convention;
  const char* score;
  std::string notes;
};

class RealGraderTest : public OperationGraderProcessTest,
                       public ::testing::WithParamInterface<GraderCase> {};

TEST_P(RealGraderTest, ScoreAndNotesComeBackThroughTheExchangeFiles) {
  const GraderCase& c = GetParam();
  Touch("report.txt");
  AddQuestion(1, kWordType, "10", c.convention);
  grader_.GradeOperationType(session_.Grading(), kWordType, c.program, "Word操作题");
  EXPECT_EQ(Field(1, "S_GetScore"), c.score);
  EXPECT_EQ(Field(1, "m_error"), c.notes);
  // Both exchange files must be gone in every case, including the one where no grader could be
  // started.
  EXPECT_FALSE(fs::exists(examinee_ / "score.dat"));
  EXPECT_FALSE(fs::exists(examinee_ / "Err.dat"));
}

// With one of two named files present the score is 10 / 2 = 5. The ../analysis.mdb case names a
// path outside the examinee folder and must earn nothing. For noscore-grader, the engine's own
// message comes first and the grader's notes follow it directly.
INSTANTIATE_TEST_SUITE_P(
    Graders, RealGraderTest,
    ::testing::Values(
        GraderCase{"checkfile-grader", "report.txt", "10", ""},
        GraderCase{"checkfile-grader", "report.txt\r\nbudget.xls", "5",
                   "考生文件夹中没有文件budget.xls\r\n"},
        GraderCase{"checkfile-grader", "../analysis.mdb", "0",
                   "考生文件夹中没有文件../analysis.mdb\r\n"},
        GraderCase{"errlines-grader", "x", "5", "第1处操作不正确\r\n第2处操作不正确\r\n"},
        GraderCase{"noscore-grader", "x", "0", "错误：没有生成评分文件！评分程序未能完成评分\r\n"},
        GraderCase{"garbage-grader", "x", "0",
                   "*错误：评分时出现错误！错误号为13错误内容：类型不匹配"},
        GraderCase{"no-such-grader", "x", "0", "*错误：无法调用no-such-grader评分程序！"}));

// One of the two files exists, so 6 points become 3. Type 4 arguments carry two date fields after
// the share, and the real grader has to cope with them.
TEST_F(OperationGraderProcessTest, WindowsOperationGraderGetsTheDates) {
  Touch("a.txt");
  AddQuestion(1, 4, "6", "a.txt;b.txt");
  grader_.GradeOperationType(session_.Grading(), 4, "checkfile-grader", "Windows操作题");
  EXPECT_EQ(Field(1, "S_GetScore"), "3");
  EXPECT_EQ(Field(1, "m_error"), "考生文件夹中没有文件b.txt\r\n");
}

// The weights 2 and 3 split 10 points into shares of 4 and 6. A CR LF stands before the notes of
// each part, so the silent first part still leaves an empty line in front of the second part's
// notes.
TEST_F(OperationGraderProcessTest, MultiPartQuestionRunsOneGraderPerPart) {
  session_.grader_table = {{"doc", "checkfile-grader"}, {"xls", "errlines-grader"}};
  Touch("report.txt");
  AddQuestion(1, kWordType, "10", "[*doc$2*] report.txt[*xls$3*] budget.xls");
  grader_.GradeOperationType(session_.Grading(), kWordType, "", "Word操作题");
  EXPECT_EQ(Field(1, "S_GetScore"), "7");  // 4 + 6 / 2
  EXPECT_EQ(Field(1, "m_error"), "\r\n\r\n第1处操作不正确\r\n第2处操作不正确\r\n");
}

// The log's two "started" lines prove one restart and no third attempt. The reported hang leaves
// the counter at 0.
TEST_F(OperationGraderProcessTest, HungGraderIsKilledRestartedOnceAndReported) {
  settings_.Set(runtime::key::kGraderTimeoutSeconds, "0.3");
  AddQuestion(7, kWordType, "10", "report.txt");
  grader_.GradeOperationType(session_.Grading(), kWordType, "hang-grader", "Word操作题");

  EXPECT_EQ(Field(7, "S_GetScore"), "0");
  EXPECT_EQ(Field(7, "m_error"), "*严重错误：评分时出现死机！此题约定为report.txt\r\n");
  EXPECT_EQ(ReadText(examinee_ / "hang-grader.log"), "started\nstarted\n");
  EXPECT_THAT(ReadText(examinee_ / "pinglog.log"), HasSubstr("死机|2007|30\r\n"));
  EXPECT_EQ(grader_.HangCount(), 0);
}

// A grader that a document drives into endless memory or work is ended by
// its own limits, long before its time-out: no score, and the machine keeps
// its memory and processors.
TEST_F(OperationGraderProcessTest, AGraderBeyondItsLimitsIsEndedWithoutAScore) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's graders need more address space than any limit";
#endif
  // The 30-second time-out from the constructor stays in force. Had it ended the graders, the
  // notes would hold the hang message, so the missing-score message shows that the limits acted
  // first. The second question also shows that the type goes on after a grader was cut off.
  settings_.Set(runtime::key::kGraderMaxAddressSpaceMiB, "256");
  settings_.Set(runtime::key::kGraderMaxCpuSeconds, "1");
  AddQuestion(1, kWordType, "10", "memory");
  AddQuestion(2, kWordType, "10", "cpu");
  grader_.GradeOperationType(session_.Grading(), kWordType, "hog-grader", "Word操作题");
  for (int question : {1, 2}) {
    EXPECT_EQ(Field(question, "S_GetScore"), "0") << question;
    EXPECT_EQ(Field(question, "m_error"), "错误：没有生成评分文件！") << question;
  }
}

}  // namespace
}  // namespace pingfen::engine
