/*
 * Exercises how a batch's examinee set is found, read from a list and thinned out. Discovery runs
 * against real folders made in a temporary place, while the other tests work on literal values and
 * touch no disk. Rejections are matched by searching their text for number and reason, so further
 * wording may follow the reason.
 */
#include "batch/examinees.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"
#include "runtime/settings.h"

namespace pingfen::batch {
namespace {

namespace fs = std::filesystem;

// Writes one "number: reason" line for each rejection, so that a test can search for a number
// together with its reason and print the whole list when it fails.
std::string Reasons(const ExamineeSet& set) {
  std::string text;
  for (const RejectedExaminee& r : set.rejected) text += r.admission_no + ": " + r.reason + "\n";
  return text;
}

TEST(DiscoverExamineesTest, FolderPairsWithoutClientDatabase) {
  platform::testing::ScopedTempFolder temp;
  const fs::path base = temp.path();
  // 100 is a prefix of 1001: each number keeps its own folders. 2002 has
  // no grading folder, 3003 two examinee folders, 4004 a link; 5005.old
  // and files are no folders of the layout.
  for (const char* name : {"100.bak", "100", "1001.bak", "1001data", "2002.bak", "3003.bak",
                           "3003.BAK2", "3003", "5005.old", "4004"})
    fs::create_directory(base / name);
  // The link points to a real folder and "4004" exists as well, so being a link is what gets this
  // pair rejected.
  fs::create_directory_symlink(base / "5005.old", base / "4004.bak");
  std::ofstream(base / "6006.bak.txt") << "a file";

  const platform::LinuxPlatform platform;
  const runtime::Settings settings = runtime::Settings::FromText("");
  const ExamineeSet set = DiscoverExaminees(platform, settings, base.string());

  // Stops the test here on a wrong count, since the lines below index the set.
  ASSERT_EQ(set.examinees.size(), 2u) << Reasons(set);
  EXPECT_EQ(set.examinees[0].admission_no, "100");
  EXPECT_EQ(set.examinees[0].examinee_folder, (base / "100.bak").string());
  EXPECT_EQ(set.examinees[0].grading_folder, (base / "100").string());
  // "1001.bak" also begins with 100; the longest matching number has to win for this examinee to
  // exist.
  EXPECT_EQ(set.examinees[1].admission_no, "1001");
  EXPECT_EQ(set.examinees[1].grading_folder, (base / "1001data").string());
  const std::string reasons = Reasons(set);
  EXPECT_NE(reasons.find("2002: 没有评分文件夹"), std::string::npos) << reasons;
  EXPECT_NE(reasons.find("3003: 考生文件夹不唯一"), std::string::npos) << reasons;
  EXPECT_NE(reasons.find("4004: 文件夹是符号链接"), std::string::npos) << reasons;
  // Exactly 2002, 3003 and 4004: "5005.old" and the plain file "6006.bak.txt" give neither an
  // examinee nor a rejection.
  EXPECT_EQ(set.rejected.size(), 3u) << reasons;
}

// Each refused row spoils a single field: a comma in the number, a comma in a folder, a blank in
// front, a blank behind, an empty number.
TEST(CheckCommandLineTest, WhatTheSilentCommandLineCannotCarry) {
  struct Case {
    Examinee examinee;
    bool carried;
  } cases[] = {
      {{"1001", "/room/1001.bak", "/room/1001"}, true},
      {{"1001", "/room/考生 1001.bak", "/room/1001"}, true},  // inner blanks are fine
      {{"1,001", "/room/1001.bak", "/room/1001"}, false},
      {{"1001", "/room/a,b.bak", "/room/1001"}, false},
      {{" 1001", "/room/1001.bak", "/room/1001"}, false},
      {{"1001", "/room/1001.bak", "/room/1001 "}, false},
      {{"", "/room/1001.bak", "/room/1001"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckCommandLine(c.examinee).ok(), c.carried)
        << c.examinee.admission_no << " " << c.examinee.examinee_folder;
  }
}

TEST(ExamineeListTest, HeaderRelativeFoldersAndBadRows) {
  const ExamineeSet set = ReadExamineeList(
      "\xEF\xBB\xBF准考证号,考生文件夹,评分文件夹\r\n1001,1001.bak,/abs/"
      "1001\r\n\r\n1002,only-two\r\n",
      "/lists");
  ASSERT_EQ(set.examinees.size(), 1u);
  EXPECT_EQ(set.examinees[0].examinee_folder, "/lists/1001.bak");
  EXPECT_EQ(set.examinees[0].grading_folder, "/abs/1001");
  ASSERT_EQ(set.rejected.size(), 1u);
  EXPECT_EQ(set.rejected[0].admission_no, "1002");
  EXPECT_NE(set.rejected[0].reason.find("第4行"), std::string::npos) << set.rejected[0].reason;
}

TEST(ExamineeSetTest, DuplicatesAndOnly) {
  ExamineeSet set;
  set.examinees = {
      {"1", "/r/1.bak", "/r/1"},  {"1", "/r/1.bak", "/r/1"},   // same twice
      {"2", "/r/2.bak", "/r/2"},  {"2", "/r/9.bak", "/r/9"},   // same number, other folders
      {"3", "/r/3.bak", "/r/34"}, {"4", "/r/4.bak", "/r/34"},  // one grading folder
      {"5", "/r/5.bak", "/r/5"}};
  // Runs before KeepOnly on purpose: 3 shares a grading folder with 4, and that would go unseen if
  // 4 had been filtered out first.
  RejectDuplicates(set);
  ASSERT_EQ(set.examinees.size(), 2u);
  EXPECT_EQ(set.examinees[0].admission_no, "1");
  EXPECT_EQ(set.examinees[1].admission_no, "5");
  EXPECT_EQ(set.notes.size(), 1u);
  EXPECT_EQ(set.rejected.size(), 4u) << Reasons(set);

  KeepOnly(set, {"5", "3", "77"});
  ASSERT_EQ(set.examinees.size(), 1u);
  EXPECT_EQ(set.examinees[0].admission_no, "5");
  const std::string reasons = Reasons(set);
  EXPECT_NE(reasons.find("3: 文件夹被多个考生共用"), std::string::npos) << reasons;
  EXPECT_NE(reasons.find("77: 没有找到该考生"), std::string::npos) << reasons;
  // Rejections of numbers nobody asked for are dropped too, while 3 keeps the reason it already
  // had.
  EXPECT_EQ(reasons.find("2:"), std::string::npos) << reasons;
}

}  // namespace
}  // namespace pingfen::batch
