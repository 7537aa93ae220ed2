#include "engine/operation_exchange_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/testing/fake_platform.h"
#include "runtime/error.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

class ExchangeFilesTest : public testing::Test {
 protected:
  ExchangeFilesTest() {
    folders_ = {platform_.Root() + "/program", platform_.Root() + "/exam/",
                platform_.Root() + "/exam/UseOutlook"};
    for (const std::string& folder : {folders_.program, folders_.examinee, folders_.staging}) {
      platform_.CreateFolders(folder);
    }
  }

  int ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  }

  FakePlatform platform_;
  ExchangeFolders folders_;
};

TEST_F(ExchangeFilesTest, ScoreIsTakenFromTheFirstPlaceThatHasIt) {
  platform_.WriteFile(folders_.staging + "/score.dat", "3");
  platform_.WriteFile(folders_.examinee + "score.dat", "2");
  platform_.WriteFile(folders_.program + "/SCORE.DAT", " 1.5 \r\nignored\r\n");
  EXPECT_EQ(TakeGraderScore(platform_, folders_), 1.5f);
  EXPECT_EQ(TakeGraderScore(platform_, folders_), 2.0f);
  EXPECT_EQ(TakeGraderScore(platform_, folders_), 3.0f);
  EXPECT_EQ(TakeGraderScore(platform_, folders_), std::nullopt);
}

TEST_F(ExchangeFilesTest, ScoreLineForms) {
  const struct {
    const char* bytes;
    float score;
  } cases[] = {{"7", 7},
               {"\xEF\xBB\xBF"
                "4.5\n",
                4.5f},
               {"\t-2\r\n", -2},
               {"1e1", 10}};
  for (const auto& c : cases) {
    platform_.WriteFile(folders_.examinee + "score.dat", c.bytes);
    EXPECT_EQ(TakeGraderScore(platform_, folders_), c.score) << c.bytes;
  }
}

TEST_F(ExchangeFilesTest, UnreadableScoreIsAnErrorAndTheFileIsGone) {
  const struct {
    const char* bytes;
    int error;
  } cases[] = {{"abc", err::kTypeMismatch},
               {"", err::kTypeMismatch},
               {"\r\n5", err::kTypeMismatch},
               {"5 points", err::kTypeMismatch},
               {"1e300", err::kOverflow}};
  for (const auto& c : cases) {
    platform_.WriteFile(folders_.program + "/score.dat", c.bytes);
    EXPECT_EQ(ErrorOf([&] { TakeGraderScore(platform_, folders_); }), c.error) << c.bytes;
    EXPECT_FALSE(platform_.FileExists(folders_.program + "/score.dat"));
  }
}

TEST_F(ExchangeFilesTest, WithoutStagingFolderOnlyTwoPlacesAreSearched) {
  folders_.staging.clear();
  EXPECT_EQ(TakeGraderScore(platform_, folders_), std::nullopt);
  platform_.WriteFile(folders_.examinee + "score.dat", "1");
  EXPECT_EQ(TakeGraderScore(platform_, folders_), 1.0f);
}

TEST_F(ExchangeFilesTest, NotesAreDecodedLineByLineAndEndInCrLf) {
  const std::string gbk = *textnum::Utf8ToAnsi("字体不对\r\n\r\n段落\n末行", "GB18030");
  platform_.WriteFile(folders_.examinee + "err.dat", gbk);
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "字体不对\r\n\r\n段落\r\n末行\r\n");
  EXPECT_FALSE(platform_.FileExists(folders_.examinee + "err.dat"));
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "");
}

TEST_F(ExchangeFilesTest, NotesFromTheProgramFolderFirstAndNeverFromStaging) {
  platform_.WriteFile(folders_.staging + "/Err.dat", "staged\r\n");
  platform_.WriteFile(folders_.examinee + "Err.dat", "examinee\r\n");
  platform_.WriteFile(folders_.program + "/Err.dat", "program\r\n");
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "program\r\n");
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "examinee\r\n");
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "");
}

TEST_F(ExchangeFilesTest, NotesThatAreNotInTheCodePage) {
  // UTF-8 with a byte-order mark is taken as UTF-8; broken bytes become '?'.
  platform_.WriteFile(folders_.examinee + "Err.dat",
                      "\xEF\xBB\xBF"
                      "标题\r\n");
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "标题\r\n");
  platform_.WriteFile(folders_.examinee + "Err.dat", "ok \x81\r\n");
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "ok ?\r\n");
}

TEST_F(ExchangeFilesTest, ClearRemovesEveryLeftoverInAnyLetterCase) {
  platform_.WriteFile(folders_.program + "/score.dat", "1");
  platform_.WriteFile(folders_.examinee + "Score.Dat", "1");
  platform_.WriteFile(folders_.examinee + "ERR.DAT", "x");
  platform_.WriteFile(folders_.staging + "/score.dat", "1");
  platform_.WriteFile(folders_.examinee + "keep.txt", "x");
  ClearExchangeFiles(platform_, folders_);
  EXPECT_EQ(TakeGraderScore(platform_, folders_), std::nullopt);
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030"), "");
  EXPECT_TRUE(platform_.FileExists(folders_.examinee + "keep.txt"));
}

}  // namespace
}  // namespace pingfen
