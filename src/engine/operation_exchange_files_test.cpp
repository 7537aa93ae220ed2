#include "engine/operation_exchange_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/testing/fake_platform.h"
#include "textnum/error.h"
#include "textnum/testing/error_number.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// Large enough that only the test with its own caps ever cuts the notes.
constexpr std::uint64_t kCap = 1 << 20;

class ExchangeFilesTest : public ::testing::Test {
 protected:
  ExchangeFilesTest() {
    folders_ = {platform_.Root() + "/program", platform_.Root() + "/exam/",
                platform_.Root() + "/exam/UseOutlook"};
    for (const std::string& folder : {folders_.program, folders_.examinee, folders_.staging}) {
      EXPECT_TRUE(platform_.CreateFolders(folder));
    }
  }

  platform::testing::FakePlatform platform_;
  ExchangeFolders folders_;
};

TEST_F(ExchangeFilesTest, ScoreIsTakenFromTheFirstPlaceThatHasIt) {
  EXPECT_TRUE(platform_.WriteFile(folders_.staging + "/score.dat", "3"));
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "score.dat", "2"));
  EXPECT_TRUE(platform_.WriteFile(folders_.program + "/SCORE.DAT", " 1.5 \r\nignored\r\n"));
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
    EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "score.dat", c.bytes));
    EXPECT_EQ(TakeGraderScore(platform_, folders_), c.score) << c.bytes;
  }
}

TEST_F(ExchangeFilesTest, UnreadableScoreIsAnErrorAndTheFileIsGone) {
  const struct {
    const char* bytes;
    int error;
  } cases[] = {{"abc", textnum::err::kTypeMismatch},
               {"", textnum::err::kTypeMismatch},
               {"\r\n5", textnum::err::kTypeMismatch},
               {"5 points", textnum::err::kTypeMismatch},
               {"1e300", textnum::err::kOverflow}};
  for (const auto& c : cases) {
    EXPECT_TRUE(platform_.WriteFile(folders_.program + "/score.dat", c.bytes));
    EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { TakeGraderScore(platform_, folders_); }),
              c.error)
        << c.bytes;
    EXPECT_FALSE(platform_.FileExists(folders_.program + "/score.dat"));
  }
}

TEST_F(ExchangeFilesTest, WithoutStagingFolderOnlyTwoPlacesAreSearched) {
  folders_.staging.clear();
  EXPECT_EQ(TakeGraderScore(platform_, folders_), std::nullopt);
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "score.dat", "1"));
  EXPECT_EQ(TakeGraderScore(platform_, folders_), 1.0f);
}

TEST_F(ExchangeFilesTest, NotesAreDecodedLineByLineAndEndInCrLf) {
  const std::string gbk = *textnum::Utf8ToAnsi("字体不对\r\n\r\n段落\n末行", "GB18030");
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "err.dat", gbk));
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap),
            "字体不对\r\n\r\n段落\r\n末行\r\n");
  EXPECT_FALSE(platform_.FileExists(folders_.examinee + "err.dat"));
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap), "");
}

TEST_F(ExchangeFilesTest, NotesFromTheProgramFolderFirstAndNeverFromStaging) {
  EXPECT_TRUE(platform_.WriteFile(folders_.staging + "/Err.dat", "staged\r\n"));
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "Err.dat", "examinee\r\n"));
  EXPECT_TRUE(platform_.WriteFile(folders_.program + "/Err.dat", "program\r\n"));
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap), "program\r\n");
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap), "examinee\r\n");
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap), "");
}

TEST_F(ExchangeFilesTest, NotesThatAreNotInTheCodePage) {
  // UTF-8 with a byte-order mark is taken as UTF-8; broken bytes become '?'.
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "Err.dat",
                                  "\xEF\xBB\xBF"
                                  "标题\r\n"));
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap), "标题\r\n");
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "Err.dat", "ok \x81\r\n"));
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap), "ok ?\r\n");
}

// A runaway grader's notes are cut at the cap: back to the last whole line,
// or, in one long line, back to the last whole character; the notes say so.
TEST_F(ExchangeFilesTest, LongNotesAreCutAndSaySo) {
  const auto gbk = [](const char* utf8) { return *textnum::Utf8ToAnsi(utf8, "GB18030"); };
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t cap;
    std::string notes;  // "" + the cut line when cut
  } cases[] = {
      {"fits exactly", gbk("字体\r\n"), 6, "字体\r\n"},
      {"back to the last line", gbk("第一行\r\n第二行\r\n"), 12,
       "第一行\r\n*注意：评分说明文件Err.dat过长(16字节)，只保留了前8字节。\r\n"},
      {"half a character", gbk("字体不对"), 5,
       "字体\r\n*注意：评分说明文件Err.dat过长(8字节)，只保留了前4字节。\r\n"},
      {"utf-8, half a character",
       "\xEF\xBB\xBF"
       "字体",
       5, "字\r\n*注意：评分说明文件Err.dat过长(9字节)，只保留了前3字节。\r\n"},
      {"nothing kept", "abc", 0, "*注意：评分说明文件Err.dat过长(3字节)，只保留了前0字节。\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "Err.dat", c.bytes));
    EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", c.cap), c.notes) << c.name;
    EXPECT_FALSE(platform_.FileExists(folders_.examinee + "Err.dat")) << c.name;
  }
}

// A link planted in place of an exchange file: its target is neither read
// (the notes reach the examinee) nor written through by the next grader.
TEST_F(ExchangeFilesTest, PlantedLinksAreNeverFollowed) {
  const std::string secret = platform_.Root() + "/secret.txt";
  EXPECT_TRUE(platform_.WriteFile(secret, "5\r\nsecret line\r\n"));
  for (const char* name : {"score.dat", "Err.dat"}) {
    std::filesystem::create_symlink(secret, folders_.examinee + name);
  }
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { TakeGraderScore(platform_, folders_); }),
            textnum::err::kPathFileAccess);
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { TakeGraderNotes(platform_, folders_, "GB18030", kCap); }),
            textnum::err::kPathFileAccess);
  EXPECT_EQ(platform_.ListFolder(folders_.examinee).size(), 1u);  // UseOutlook only
  // The error says which file was a link.
  std::filesystem::create_symlink(secret, folders_.examinee + "score.dat");
  try {
    TakeGraderScore(platform_, folders_);
    ADD_FAILURE() << "a link was read";
  } catch (const textnum::Error& error) {
    EXPECT_NE(error.description().find("score.dat: Too many levels of symbolic links (ELOOP)"),
              std::string::npos)
        << error.description();
  }

  std::filesystem::create_symlink(platform_.Root() + "/nowhere", folders_.examinee + "SCORE.DAT");
  std::filesystem::create_symlink(secret, folders_.staging + "/err.dat");
  ClearExchangeFiles(platform_, folders_);
  EXPECT_FALSE(platform_.IsSymlink(folders_.examinee + "SCORE.DAT"));
  EXPECT_FALSE(platform_.IsSymlink(folders_.staging + "/err.dat"));
  EXPECT_EQ(platform_.ReadFile(secret), "5\r\nsecret line\r\n");
}

TEST_F(ExchangeFilesTest, ClearRemovesEveryLeftoverInAnyLetterCase) {
  EXPECT_TRUE(platform_.WriteFile(folders_.program + "/score.dat", "1"));
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "Score.Dat", "1"));
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "ERR.DAT", "x"));
  EXPECT_TRUE(platform_.WriteFile(folders_.staging + "/score.dat", "1"));
  EXPECT_TRUE(platform_.WriteFile(folders_.examinee + "keep.txt", "x"));
  ClearExchangeFiles(platform_, folders_);
  EXPECT_EQ(TakeGraderScore(platform_, folders_), std::nullopt);
  EXPECT_EQ(TakeGraderNotes(platform_, folders_, "GB18030", kCap), "");
  EXPECT_TRUE(platform_.FileExists(folders_.examinee + "keep.txt"));
}

// A leftover that cannot be removed must not pass for the next result.
TEST_F(ExchangeFilesTest, ClearReportsALeftoverThatStays) {
  const std::string stale = folders_.examinee + "score.dat";
  EXPECT_TRUE(platform_.WriteFile(stale, "9"));
  EXPECT_TRUE(platform_.WriteFile(folders_.program + "/err.dat", "x"));
  platform_.FailNext(platform::testing::FakeOperation::kRemoveFile, stale, EACCES);
  try {
    ClearExchangeFiles(platform_, folders_);
    ADD_FAILURE() << "no error";
  } catch (const textnum::Error& error) {
    EXPECT_EQ(error.number(), textnum::err::kPathFileAccess);
    EXPECT_NE(error.description().find("score.dat: Permission denied (EACCES)"), std::string::npos)
        << error.description();
  }
  EXPECT_FALSE(platform_.FileExists(folders_.program + "/err.dat"));  // the others still go
}

}  // namespace
}  // namespace pingfen::engine
