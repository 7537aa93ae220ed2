#include "answers/browser_items.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "answers/testing/answers_fixture.h"
#include "winops/file_ops.h"

namespace pingfen::answers {
namespace {

using testing::AnswersTest;

class BrowserItemsTest : public AnswersTest {};

TEST_F(BrowserItemsTest, FavouriteFileIsCreatedAndRemoved) {
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckiefile|FAVR\\新闻.url");
  EXPECT_EQ(Read(examinee_ + "Favorites/新闻.url"), "sfdsf\r\n");
  // An existing favourite counts as done and must keep its content; only a missing one gets the
  // placeholder line.
  Write(examinee_ + "Favorites/新闻.url", "the examinee's own");
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckiefile|FAVR\\新闻.url");
  EXPECT_EQ(Read(examinee_ + "Favorites/新闻.url"), "the examinee's own");
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckiefile|*FAVR\\新闻.url");
  EXPECT_FALSE(platform_.FileExists(examinee_ + "Favorites/新闻.url"));
}

// Each item's write on a full disk and with a refused right: logged with
// its reason; the other items are still made.
TEST_F(BrowserItemsTest, EveryFailedWriteIsLoggedWithItsReason) {
  using platform::testing::FakeOperation;
  struct Case {
    const char* item;
    FakeOperation operation;
    std::string armed;
    const char* step;
  };
  const Case cases[] = {
      {"#Bcheckiefile|FAVR\\a.url", FakeOperation::kWriteFile, examinee_ + "Favorites/a.url",
       "WriteAnsiLines"},
      {"#Bcheckiedir|FAVR\\学习", FakeOperation::kCreateFolders, examinee_ + "Favorites/学习",
       "checkiedir"},
      {"#Bstartpage|about:blank", FakeOperation::kRegistrySet, kStartPageKey, "startpage"},
  };
  for (const Case& c : cases) {
    for (const auto& [error_number, reason] :
         {std::pair{ENOSPC, "(ENOSPC)"}, std::pair{EACCES, "(EACCES)"}}) {
      SCOPED_TRACE(std::string(c.item) + " " + reason);
      // Ignoring errors on purpose: a fresh start; absent at first.
      (void)platform_.RemoveFile(examinee_ + "KRScore.log");
      (void)platform_.RemoveFolder(examinee_ + "Favorites", true);
      EXPECT_TRUE(platform_.CreateFolders(examinee_ + "Favorites"));
      platform_.FailNext(c.operation, c.armed, error_number);
      MakeBrowserItems(session_.Grading(), examinee_,
                       std::string(c.item) + "#Bcheckiefile|FAVR\\z.url");
      const std::string log = Read(examinee_ + "KRScore.log");
      EXPECT_NE(log.find(Ansi(std::string("错误来自") + c.step)), std::string::npos) << log;
      EXPECT_NE(log.find(reason), std::string::npos) << log;
      EXPECT_TRUE(platform_.FileExists(examinee_ + "Favorites/z.url"));
    }
  }
}

TEST_F(BrowserItemsTest, PathWordsNameTheExamineeFolderFavouritesAndDesktop) {
  // The text before the first "#B" is dropped. The first item still begins with "B", which does no
  // harm because item words are searched for inside the text, letter case ignored.
  MakeBrowserItems(session_.Grading(), examinee_,
                   "x#Bcheckiefile|exam\\a.url#BCheckIEFile|desk\\b.url#Bcheckiefile|Favr\\c.url");
  EXPECT_TRUE(platform_.FileExists(examinee_ + "a.url"));
  EXPECT_TRUE(platform_.FileExists(platform_.DesktopFolder() + "/b.url"));
  EXPECT_TRUE(platform_.FileExists(examinee_ + "Favorites/c.url"));
}

TEST_F(BrowserItemsTest, FavouriteFolderIsRemovedOnlyWhenEmpty) {
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckiedir|FAVR\\学习");
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "Favorites/学习"));
  // The "*" may stand anywhere in the field; it is erased before the path is used.
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckiedir|FAVR\\学习*");
  EXPECT_FALSE(platform_.FolderExists(examinee_ + "Favorites/学习"));

  Write(examinee_ + "Favorites/满/x.url", "x");
  // The removal is not recursive, so the folder and its file stay.
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckiedir|*FAVR\\满");
  EXPECT_TRUE(platform_.FileExists(examinee_ + "Favorites/满/x.url"));
}

TEST_F(BrowserItemsTest, MailFileLinesAreAppendedInTheAnsiCodePage) {
  // Splitting at the line ends gives the item line, two mail lines and an empty rest; the rest is
  // dropped, so exactly two lines are written.
  MakeBrowserItems(session_.Grading(), examinee_,
                   "#Bcheckoefile|mail\\a.txt\r\n收件人:张三\r\n主题:test\r\n");
  EXPECT_EQ(Read(examinee_ + "mail/a.txt"),
            "\xca\xd5\xbc\xfe\xc8\xcb:\xd5\xc5\xc8\xfd\r\n"
            "\xd6\xf7\xcc\xe2:test\r\n");
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckoefile|mail\\a.txt\r\nmore");
  EXPECT_NE(Read(examinee_ + "mail/a.txt").find("test\r\nmore\r\n"), std::string::npos);
  // An item without further lines creates the folder and writes nothing.
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckoefile|box\\b.txt");
  // The parent folder is made before the number of lines is checked.
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "box"));
  EXPECT_FALSE(platform_.FileExists(examinee_ + "box/b.txt"));
  // A mail file outside the examinee folder is not written.
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckoefile|..\\escaped.txt\r\nline");
  EXPECT_FALSE(platform_.FileExists(root_ + "/escaped.txt"));
  EXPECT_NE(Read(program_ + "/quendalog.dat").find(Ansi(std::string(winops::kRefusedLine))),
            std::string::npos);
}

TEST_F(BrowserItemsTest, StartPageGoesToTheRegistryStore) {
  MakeBrowserItems(session_.Grading(), examinee_,
                   "#Bcheckiefile|FAVR\\a.url#Bstartpage|about:blank");
  EXPECT_EQ(platform_.RegistryGet(kStartPageKey, kStartPageValue), "about:blank");
}

TEST_F(BrowserItemsTest, ItemsBeyondThirtyTwoAreMadeToo) {
  // The first and last of 40 items are looked at, so a fixed limit below 40 would show.
  std::string convention;
  for (int i = 0; i < 40; ++i) convention += "#Bcheckiefile|FAVR\\" + std::to_string(i) + ".url";
  MakeBrowserItems(session_.Grading(), examinee_, convention);
  EXPECT_TRUE(platform_.FileExists(examinee_ + "Favorites/0.url"));
  EXPECT_TRUE(platform_.FileExists(examinee_ + "Favorites/39.url"));
}

// Favourites are confined like the Windows-operation runner's paths: only
// the examinee folder and the desktop may change. Every refusal is logged.
TEST_F(BrowserItemsTest, FavouritesOutsideTheExamineeFolderAndDesktopAreRefused) {
  const std::string outside = root_ + "/outside";
  struct Case {
    std::string convention;
    std::string path;  // what the item would create or delete
    bool exists_before;
  } cases[] = {
      {"#Bcheckiefile|" + outside + "/new.url", outside + "/new.url", false},
      {"#Bcheckiefile|EXAM\\..\\outside\\new.url", outside + "/new.url", false},
      {"#Bcheckiefile|*" + outside + "/kept.url", outside + "/kept.url", true},
      {"#Bcheckiefile|*EXAM\\..\\outside\\kept.url", outside + "/kept.url", true},
      {"#Bcheckiedir|EXAM\\..\\outside\\newdir", outside + "/newdir", false},
      {"#Bcheckiedir|*" + outside + "/emptydir", outside + "/emptydir", true},
      // Through a link in the examinee folder that leads out of it.
      {"#Bcheckiefile|EXAM\\escape\\new.url", outside + "/new.url", false},
      {"#Bcheckiedir|*EXAM\\escape\\emptydir", outside + "/emptydir", true},
  };
  ASSERT_TRUE(platform_.CreateFolders(outside));
  ASSERT_EQ(::symlink(outside.c_str(), (examinee_ + "escape").c_str()), 0);
  for (const Case& c : cases) {
    // Ignoring errors on purpose: a fresh start; absent after the first case.
    (void)platform_.RemoveFile(outside + "/new.url");
    (void)platform_.RemoveFolder(outside + "/newdir", true);
    Write(outside + "/kept.url", "the user's own");
    EXPECT_TRUE(platform_.CreateFolders(outside + "/emptydir"));
    (void)platform_.RemoveFile(program_ + "/quendalog.dat");

    MakeBrowserItems(session_.Grading(), examinee_, c.convention);
    struct stat st;
    EXPECT_EQ(::lstat(c.path.c_str(), &st) == 0, c.exists_before) << c.convention;
    EXPECT_NE(Read(program_ + "/quendalog.dat").find(Ansi(std::string(winops::kRefusedLine))),
              std::string::npos)
        << c.convention;
  }
  EXPECT_EQ(Read(outside + "/kept.url"), "the user's own");
}

// A Favorites folder that is a link out of the examinee folder is not used.
TEST_F(BrowserItemsTest, AFavoritesLinkLeadingOutIsNotFollowed) {
  const std::string outside = root_ + "/outside";
  ASSERT_TRUE(platform_.CreateFolders(outside));
  ASSERT_EQ(::symlink(outside.c_str(), (examinee_ + "Favorites").c_str()), 0);
  // Both items reach the link through FAVR, one as a file and one as a folder, so an empty target
  // folder shows that neither was made.
  MakeBrowserItems(session_.Grading(), examinee_, "#Bcheckiefile|FAVR\\a.url#Bcheckiedir|FAVR\\d");
  EXPECT_TRUE(platform_.ListFolder(outside).empty());
}

struct DeltableCase {
  const char* convention;
  bool deleted;
};

TEST_F(BrowserItemsTest, CheckDeltableDeletesMarkedTables) {
  // "#E" and line ends are removed before the fields are split, so "1\r\n#E" reads as "1". The
  // ending ".dbf" is added only when missing, letter case ignored. The item that ends in "stu" has
  // five fields and deletes nothing.
  const DeltableCase cases[] = {
      {"#Bcheckdeltable|a|b|c|stu|1", true},       {"#BCheckDelTable|a|b|c|STU.DBF|1#E", true},
      {"#Bcheckdeltable|a|b|c|stu|1\r\n#E", true}, {"#Bcheckdeltable|a|b|c|stu|0", false},
      {"#Bcheckdeltable|a|b|c|stu", false},        {"#Bcheckiefile|a|b|c|stu|1", false},
  };
  for (const DeltableCase& c : cases) {
    Write(examinee_ + "stu.dbf", "table");
    EXPECT_EQ(CheckDeltable(session_.Grading(), c.convention), 0);
    EXPECT_EQ(platform_.FileExists(examinee_ + "stu.dbf"), !c.deleted) << c.convention;
  }
  // The name on disk may differ in letter case; a missing file is no failure.
  Write(examinee_ + "SCORE.DBF", "table");
  // The first item gives score.dbf, which is matched to SCORE.DBF by going through the folder's
  // entries.
  CheckDeltable(session_.Grading(), "#Bcheckdeltable|a|b|c|score|1#Bcheckdeltable|a|b|c|none|1");
  EXPECT_FALSE(platform_.FileExists(examinee_ + "SCORE.DBF"));
  // Tables live in the examinee folder: a name that climbs out deletes nothing.
  Write(root_ + "/outside.dbf", "not the examinee's");
  CheckDeltable(session_.Grading(), "#Bcheckdeltable|a|b|c|../outside|1");
  EXPECT_TRUE(platform_.FileExists(root_ + "/outside.dbf"));
  EXPECT_NE(Read(program_ + "/quendalog.dat").find(Ansi(std::string(winops::kRefusedLine))),
            std::string::npos);
}

}  // namespace
}  // namespace pingfen::answers
