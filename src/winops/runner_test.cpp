#include "winops/runner.h"

#include <gtest/gtest.h>

#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "winops/testing/winops_fixture.h"
#include "winops/windows_operations.h"

namespace pingfen::winops {
namespace {

class RunnerTest : public testing::WinopsTest {
 protected:
  // Built on first use and then kept, so state such as the read-back date carries over from one
  // Run to the next.
  WindowsOperations& Operations() {
    if (!cls_) cls_ = std::make_unique<WindowsOperations>(platform(), Writer(), "GB18030");
    return *cls_;
  }
  void Run(const std::string& convention, platform::DateTime date = {2010, 5, 10}) {
    Operations().RunOperationConvention(examinee_, convention, 100, date);
  }
  // The progress lines between "10" and "11" of the first command.
  std::vector<std::string> HandlerLines() const {
    // Gives an empty list both when no command ran and when its handler wrote nothing; without an
    // "11" everything after the "10" is returned.
    auto begin = std::find(progress_.begin(), progress_.end(), "10");
    auto end = std::find(begin, progress_.end(), "11");
    if (begin == progress_.end()) return {};
    return std::vector<std::string>(begin + 1, end);
  }

  std::unique_ptr<WindowsOperations> cls_;
};

TEST_F(RunnerTest, WritesEveryProgressLineInOrder) {
  Run("#5\r\nmd #\\a 5");
  std::vector<std::string> expected = {
      "6",
      "现在正在处理分解约定......",
      "分解完约定后,将对约定进行评分......",
      "7--->1",
      "现在正在获得约定内总分......",
      "8",
      "现在正在获得约定内每小题的分数......",
      "9",
      "现在正在评分天数的题.....",
      "正在处理约定对操作进行何种判断......",
      "md #\\a",
      E("a"),
      "10",
      "正在正在建立操作......",
  };
  // MakePath counts the components of the path, the empty one before the
  // leading "/" included, and writes every level it walks.
  std::string path = E("a");
  // "/tmp/x/a" has three slashes and so four components: the empty one, "tmp", "x" and "a".
  std::size_t components = std::count(path.begin(), path.end(), '/') + 1;
  expected.push_back("正在正在建立操作......1:" + std::to_string(components));
  // The search starts at 1 to pass over the leading slash. For "/tmp/x/a" it adds "/tmp" and
  // "/tmp/x"; the full path follows after the loop.
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    expected.push_back("正在正在建立操作......2:" + path.substr(0, at));
  }
  expected.push_back("正在正在建立操作......2:" + path);
  expected.push_back("11");
  EXPECT_EQ(progress_, expected);
  EXPECT_TRUE(IsFolder(E("a")));
}

TEST_F(RunnerTest, ASatisfiedLineChangesNothing) {
  Run("#5\r\nmd #\\a 5");
  // HandlerLines looks at the first "10" it finds, which would otherwise belong to the first run.
  progress_.clear();
  Run("#5\r\nmd #\\a 5");
  EXPECT_TRUE(HandlerLines().empty());
  EXPECT_TRUE(IsFolder(E("a")));
}

TEST_F(RunnerTest, LineBreaksAndBlanksAtTheEndsAreDropped) {
  Run("#5\r\nmd #\\a 5");
  auto clean = progress_;
  // The folder has to go, or the second run would find the line satisfied and write fewer progress
  // lines than the first.
  std::filesystem::remove(E("a"));
  progress_.clear();
  Run("\r\n\r\n #5\r\nmd #\\a 5\r\n  \r\n\r\n");
  EXPECT_EQ(progress_, clean);
  // Here a blank also precedes the last line break; it goes with the trim that follows the cut,
  // leaving "5" as the final character.
  EXPECT_EQ(NormaliseConvention("\r\n \r\n#5\r\nmd #\\a 5 \r\n \r\n"), "#5\r\nmd #\\a 5");
}

TEST_F(RunnerTest, TotalOrLineScoreBelowOneStopsTheRun) {
  // Each case lists the folders that must exist after the run and those that must not. In "md #\b"
  // the last blank stands before "#\b", which is then read as the score, holds no leading number
  // and ends the run.
  struct Case {
    const char* convention;
    std::vector<const char*> created;
    std::vector<const char*> not_created;
  } cases[] = {
      {"#0\r\nmd #\\a 5", {}, {"a"}},
      {"", {}, {}},
      {"#0.4\r\nmd #\\a 5", {}, {"a"}},
      {"#15\r\nmd #\\a 5\r\nmd #\\b 0\r\nmd #\\c 5", {"a"}, {"b", "c"}},
      // A line without a score, a blank line in the middle: the run ends there.
      {"#15\r\nmd #\\a 5\r\nmd #\\b\r\nmd #\\c 5", {"a"}, {"b", "c"}},
      {"#15\r\nmd #\\a 5\r\n\r\nmd #\\c 5", {"a"}, {"c"}},
      {"#15\r\nmd #\\a 0.6", {"a"}, {}},  // rounds to 1
  };
  for (const auto& c : cases) {
    // Starts each case with an empty folder, since an "a" left by an earlier case would make the
    // checks meaningless.
    std::filesystem::remove_all(examinee_);
    std::filesystem::create_directories(examinee_);
    Run(c.convention);
    for (auto name : c.created) EXPECT_TRUE(IsFolder(E(name))) << c.convention << " " << name;
    for (auto name : c.not_created) EXPECT_TRUE(Missing(E(name))) << c.convention << " " << name;
  }
}

TEST_F(RunnerTest, TotalLineSkipsItsFirstCharacterWhateverItIs) {
  // The first character takes several bytes in UTF-8, so this also shows that a character is
  // skipped and not a byte.
  Run("总5\r\nmd #\\a 5");
  EXPECT_TRUE(IsFolder(E("a")));
}

TEST_F(RunnerTest, DateLineSetsTheReferenceDatePlusDays) {
  // The time of day in the reference date must not show up in the result, which is compared with a
  // bare date.
  Run("#5\r\nday\\-1 5", {2010, 5, 10, 15, 30, 0});
  ASSERT_EQ(platform().DateChanges().size(), 1u);
  EXPECT_EQ(platform().DateChanges()[0], (platform::testing::FakeDate{2010, 5, 9}));
  EXPECT_EQ(Operations().ReadBackDate(), (platform::DateTime{2010, 5, 9}));
  // No further progress line after the date step.
  EXPECT_EQ(progress_.back(), "现在正在评分天数的题.....");

  // Crosses the year end: 30 December plus 3 days is 2 January. The upper-case keyword is accepted
  // too.
  Run("#5\r\nDAY\\3 5", {2010, 12, 30});
  EXPECT_EQ(Operations().ReadBackDate(), (platform::DateTime{2011, 1, 2}));
}

TEST_F(RunnerTest, RefusedOrBadDateLeavesTheSystemDateAndReadsItBack) {
  EXPECT_EQ(Operations().ReadBackDate(), platform::DateTime{});  // zero date before any date line
  platform().SetNow({2024, 5, 6, 9, 0, 0});
  platform().RefuseDateChange(true);
  Run("#5\r\nday\\-1 5");
  // The date read back is the platform's own, without its 9:00, and not the one the line asked
  // for.
  EXPECT_EQ(Operations().ReadBackDate(), (platform::DateTime{2024, 5, 6}));

  platform().RefuseDateChange(false);
  // One operand is no number and the other lies too many days ahead; neither reaches the platform,
  // and the second line still runs after the first has failed.
  Run("#5\r\nday\\abc 5\r\nday\\99999999 5");
  EXPECT_TRUE(platform().DateChanges().empty());
  EXPECT_EQ(Operations().ReadBackDate(), (platform::DateTime{2024, 5, 6}));
}

TEST_F(RunnerTest, StarMakesAFileCommandAndIsRemoved) {
  // Neither file exists beforehand: the command creates the source, with "AA" as its content, and
  // then copies it.
  Run("#5\r\ncopy #\\a.txt #\\b.txt* 5");
  EXPECT_TRUE(IsFile(E("a.txt")));
  EXPECT_EQ(ReadFile(E("b.txt")), "AA\r\n");
  EXPECT_TRUE(Contains("copy #\\a.txt #\\b.txt*"));  // the line as written
  // The operands as the handler gets them, with the star gone and both "#\" replaced by the
  // examinee folder.
  EXPECT_TRUE(Contains(E("a.txt") + " " + E("b.txt")));

  std::filesystem::remove_all(examinee_);
  std::filesystem::create_directories(examinee_);
  // The same line without the star treats both names as folders.
  Run("#5\r\ncopy #\\a.txt #\\b.txt 5");
  EXPECT_TRUE(IsFolder(E("a.txt")));
  EXPECT_TRUE(IsFolder(E("b.txt")));
}

TEST_F(RunnerTest, KeywordIsLowerCasedAndMustMatchExactly) {
  // The last line loses its "5" as the score, which leaves the bare operation "md".
  Run("#10\r\nMD #\\a 5\r\nmkdir #\\b 5\r\nmd 5");
  EXPECT_TRUE(IsFolder(E("a")));
  EXPECT_TRUE(Missing(E("b")));
  // "md" alone has no blank, so no keyword: it too writes "10" and "11".
  EXPECT_EQ(std::count(progress_.begin(), progress_.end(), "10"), 3);
  EXPECT_EQ(std::count(progress_.begin(), progress_.end(), "11"), 3);
}

TEST_F(RunnerTest, ExamineeFolderGetsItsTrailingSeparator) {
  // One call passes the folder with a separator and the other without; both must end up with
  // exactly one.
  Operations().RunOperationConvention(examinee_ + "/", "#5\r\nmd #\\a 5", 100, {2010, 5, 10});
  Operations().RunOperationConvention(examinee_, "#5\r\nmd #\\b 5", 100, {2010, 5, 10});
  EXPECT_EQ(Operations().runner().ExamineeFolder(), examinee_ + "/");
  EXPECT_TRUE(IsFolder(E("a")));
  EXPECT_TRUE(IsFolder(E("b")));
}

TEST_F(RunnerTest, FacadeTexts) {
  EXPECT_EQ(Operations().ErrorReport(), "windows基础操作评分信息\r\n");
  // The result is 0 even though the line is carried out.
  EXPECT_EQ(Operations().RunOperationConvention(examinee_, "#5\r\nmd #\\a 5", 100, {2010, 5, 10}),
            0.0f);
}

// The four names mark the limits of the pattern: "ping" must open the name and ".log" must close
// it, both in any case. The total of 0 shows that the deletion does not depend on any operation
// being run.
TEST_F(RunnerTest, PingLogsBesideTheProgramAreDeletedFirst) {
  std::string program = platform().ProgramFolder();
  WriteFile(program + "/ping1.log", "x");
  WriteFile(program + "/PINGlog.LOG", "x");
  WriteFile(program + "/tping.log", "x");
  WriteFile(program + "/ping.txt", "x");
  Run("#0");
  EXPECT_TRUE(Missing(program + "/ping1.log"));
  EXPECT_TRUE(Missing(program + "/PINGlog.LOG"));
  EXPECT_TRUE(IsFile(program + "/tping.log"));
  EXPECT_TRUE(IsFile(program + "/ping.txt"));
}

TEST_F(RunnerTest, LaterLinesSeeEarlierEffects) {
  // Each line needs the one before it: the first creates the file inside sub, the second moves it
  // out, and the third removes sub.
  Run("#15\r\nfilecont #\\sub\\a.txt hello 5\r\nmove #\\sub\\a.txt* #\\b.txt 5\r\nrd #\\sub 5");
  EXPECT_EQ(ReadFile(E("b.txt")), "hello\r\n");
  EXPECT_TRUE(Missing(E("sub")));
}

TEST_F(RunnerTest, InARunTheLinesGoToTheProgressFile) {
  runtime::RunContext context;
  context.examinee_folder = examinee_;
  runtime::Settings settings;
  runtime::RunLog log(platform(), context, settings);
  // Built from a run log and settings instead of a line writer and a code page, so the lines end
  // up in a file beside the program.
  WindowsOperations operations(platform(), log, settings);
  operations.RunOperationConvention(examinee_, "#5\r\nfilecont #\\a.txt 中文 5", 100,
                                    {2010, 5, 10});
  std::string progress = ReadFile(platform().ProgramFolder() + "/quendalog.dat");
  EXPECT_TRUE(progress.starts_with("6\r\n")) << progress;
  // The four bytes are the two Chinese characters in GBK, two bytes each, so the progress file is
  // not UTF-8.
  EXPECT_NE(progress.find("filecont #\\a.txt \xD6\xD0\xCE\xC4\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(E("a.txt")), "\xD6\xD0\xCE\xC4\r\n");  // the default code page
}

}  // namespace
}  // namespace pingfen::winops
