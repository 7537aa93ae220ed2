#include "manualstart/start_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "dbengine/database.h"
#include "runcontrol/testing/main_fixture.h"

namespace pingfen::manualstart {
namespace {

class StartFoldersTest : public runcontrol::testing::MainFixture {
 protected:
  std::string Folder(const std::string& name) {
    EXPECT_TRUE(platform_.CreateFolders(exam_ + "/" + name));
    return exam_ + "/" + name;
  }
  void MakeClient(std::initializer_list<const char*> statements) {
    MakeDatabase(exam_ + "/sysdata/client.mdb", statements);
  }
};

TEST_F(StartFoldersTest, DisplayComesFromTheEnvironment) {
  EXPECT_FALSE(DisplayAvailable(platform_));
  platform_.SetEnv("DISPLAY", "");
  EXPECT_FALSE(DisplayAvailable(platform_));
  // DISPLAY is still empty here, so the true result comes from the second variable alone.
  platform_.SetEnv("WAYLAND_DISPLAY", "wayland-0");
  EXPECT_TRUE(DisplayAvailable(platform_));
}

TEST_F(StartFoldersTest, BaseFolderIsAboveTheProgramFolder) {
  EXPECT_EQ(StartBaseFolder(platform_), exam_);
}

TEST_F(StartFoldersTest, ProposalsFollowTheFolderLayout) {
  for (const char* name : {"1001.bak", "1001data", "1001.old", "1002.BAK", "10011", "ab12data",
                           "10[1]x", "101x", "100*y"})
    Folder(name);
  EXPECT_TRUE(platform_.WriteFile(exam_ + "/1001file", "not a folder"));
  struct Case {
    const char* number;
    std::string examinee;
    std::string grading;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {"1001",
       exam_ + "/1001.bak",
       exam_ + "/1001data",  // the last fitting name wins
       {exam_ + "/1001.bak", exam_ + "/1001.old", exam_ + "/10011", exam_ + "/1001data"}},
      {"1002", exam_ + "/1002.BAK", "", {exam_ + "/1002.BAK"}},
      {"AB12", "", exam_ + "/ab12data", {exam_ + "/ab12data"}},
      {"10[1]", "", exam_ + "/10[1]x", {exam_ + "/10[1]x"}},  // "[" is a plain character
      {"100*", "", exam_ + "/100*y", {exam_ + "/100*y"}},
      {"100?", "", "", {}},
      {"9999", "", "", {}},
  };
  for (const Case& c : cases) {
    FolderProposal proposal = ProposeFolders(platform_, exam_, c.number);
    EXPECT_EQ(proposal.examinee_folder, c.examinee) << c.number;
    EXPECT_EQ(proposal.grading_folder, c.grading) << c.number;
    EXPECT_EQ(proposal.folders, c.listed) << c.number;
  }
  // 1001.old has a dot but no ".bak": listed, proposed for neither field.
  FolderProposal only_old = ProposeFolders(platform_, exam_, "1001.o");
  EXPECT_EQ(only_old.folders, std::vector<std::string>{exam_ + "/1001.old"});
  EXPECT_EQ(only_old.examinee_folder, "");
  EXPECT_EQ(only_old.grading_folder, "");
}

TEST_F(StartFoldersTest, ThousandsOfEntriesAreListedQuickly) {
  // None of these names begins with 1001, so the prefix test drops them all and a single name
  // reaches the sort.
  for (int i = 0; i < 3000; ++i) Folder("x" + std::to_string(i));
  Folder("1001.bak");
  EXPECT_EQ(ProposeFolders(platform_, exam_, "1001").examinee_folder, exam_ + "/1001.bak");
}

TEST_F(StartFoldersTest, HiddenFoldersOfTheBaseOnlyAreShown) {
  std::string hidden = Folder("hidden");
  std::string nested = Folder("plain/inner");
  std::string outside = platform_.Root() + "/outside";
  EXPECT_TRUE(platform_.CreateFolders(outside));
  ASSERT_EQ(::symlink(outside.c_str(), (exam_ + "/link").c_str()), 0);
  EXPECT_TRUE(platform_.WriteFile(exam_ + "/file.txt", "x"));
  for (const std::string& path : {hidden, nested, outside, exam_ + "/file.txt"})
    ASSERT_TRUE(platform_.SetAttributes(path, platform::kAttrHidden | platform::kAttrSystem));

  ShowHiddenFolders(platform_, exam_);

  EXPECT_EQ(*platform_.GetAttributes(hidden) & (platform::kAttrHidden | platform::kAttrSystem),
            platform::kAttrSystem);
  EXPECT_TRUE(*platform_.GetAttributes(nested) & platform::kAttrHidden);   // not directly in base
  EXPECT_TRUE(*platform_.GetAttributes(outside) & platform::kAttrHidden);  // behind a link
  EXPECT_TRUE(*platform_.GetAttributes(exam_ + "/file.txt") &
              platform::kAttrHidden);  // not a folder
}

TEST_F(StartFoldersTest, ClientNumbersInTableOrderWithoutNulls) {
  // The rows hold 1002, Null, 1001. The expected list keeps 1002 first, which shows that the
  // numbers are not sorted and that the Null row leaves no empty entry.
  MakeClient({"create table tbl_restore (c_studentid text, other integer)",
              "insert into tbl_restore values ('1002', 1)",
              "insert into tbl_restore values (null, 2)",
              "insert into tbl_restore values ('1001', 3)"});
  EXPECT_EQ(ReadClientAdmissionNumbers(platform_, settings_, exam_),
            (std::vector<std::string>{"1002", "1001"}));
}

TEST_F(StartFoldersTest, ClientNumbersOfAProtectedFileUseTheSetting) {
  MakeClient(
      {"create table tbl_restore (c_studentid text)", "insert into tbl_restore values ('7')"});
  // The password put on the file is the one the settings hold, so the reader's connect string
  // opens it.
  db::SetDatabasePassword(exam_ + "/sysdata/client.mdb", "",
                          settings_.Get(runtime::key::kClientDbPassword));
  EXPECT_EQ(ReadClientAdmissionNumbers(platform_, settings_, exam_), std::vector<std::string>{"7"});
  // The file keeps its password while the setting changes, so opening now fails and the error
  // turns into an empty list.
  settings_.Set(runtime::key::kClientDbPassword, "another");
  EXPECT_TRUE(ReadClientAdmissionNumbers(platform_, settings_, exam_).empty());
}

TEST_F(StartFoldersTest, UnreadableClientDatabasesGiveAnEmptyList) {
  EXPECT_TRUE(ReadClientAdmissionNumbers(platform_, settings_, exam_).empty());  // missing
  MakeClient({"create table other (c_studentid text)"});
  EXPECT_TRUE(ReadClientAdmissionNumbers(platform_, settings_, exam_).empty());  // no tbl_restore
  EXPECT_TRUE(platform_.WriteFile(exam_ + "/sysdata/client.mdb", "not a database at all"));
  EXPECT_TRUE(ReadClientAdmissionNumbers(platform_, settings_, exam_).empty());
}

}  // namespace
}  // namespace pingfen::manualstart
