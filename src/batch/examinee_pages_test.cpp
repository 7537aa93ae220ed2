/*
 * Checks the pages by writing them into a temporary folder and searching the HTML for expected
 * pieces. Two made-up results go through the same path as real ones: Keep for each, CollectRoom,
 * then Write. A second test checks the file names alone.
 */
#include "batch/examinee_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/testing/question_result.h"
#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::batch {
namespace {

using testing::Question;

// A file that can't be opened gives an empty text, so a missing page fails the checks that expect
// some text to be found.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Three questions worth 2, 4 and 10 points. The third loses 4 points exactly when there are notes,
// and the total is summed from the scores: Result(1, 4, notes) gives 1 + 4 + 6 = 11, Result(2, 4,
// "") gives 2 + 4 + 10 = 16.
ExamineeResult Result(double choice, double fill, const std::string& notes) {
  ExamineeResult result;
  result.graded = true;
  QuestionResult q1 = Question(1, 1, "选择题", 1, 2, choice);
  q1.objective_choice = true;
  q1.standard = 5;                  // AC
  // Full points go with the standard bits 5 (A = 1 plus C = 4), any other score with A alone.
  q1.chosen = choice == 2 ? 5 : 1;  // A
  QuestionResult q2 = Question(2, 26, "填空题", 1, 4, fill);
  q2.answer_text = "CPU@<硬盘>";
  q2.standard_text = "CPU@内存";
  QuestionResult q3 = Question(3, 4, "Windows操作题", 2, 10, notes.empty() ? 10 : 6);
  q3.notes = notes;
  result.questions = {q1, q2, q3};
  for (const QuestionResult& q : result.questions) result.total += q.score;
  return result;
}

TEST(ExamineePagesTest, LostQuestionsWithAnswersNotesAndRank) {
  platform::testing::ScopedTempFolder temp;
  platform::LinuxPlatform platform;
  // The second number holds a path and markup, to test both the file name and the escaping.
  const std::vector<Examinee> examinees = {{"1001", "", ""}, {"../<evil>", "", ""}};
  const std::vector<ExamineeResult> results = {Result(1, 4, "没有文件b.txt\r\n“报告”没有加粗\r\n"),
                                               Result(2, 4, "")};
  ExamineePages pages(temp.Sub("spool"), examinees.size());
  for (std::size_t i = 0; i < results.size(); ++i) pages.Keep(i, results[i]);
  const RoomResults room = CollectRoom(examinees, results, {});
  ASSERT_TRUE(pages.Write(platform, room, temp.Sub("pages"), "2026-12-15 09:00"));

  const std::string first = Read(temp.Sub("pages/1001.html"));
  EXPECT_NE(first.find("2 / 2"), std::string::npos);  // rank: 11 against 16
  // The standard answer's cell comes before the examinee's.
  EXPECT_NE(first.find("<td class=\"text\">AC</td><td class=\"text\">A</td>"), std::string::npos);
  EXPECT_EQ(first.find("CPU@&lt;硬盘&gt;"), std::string::npos);  // full marks: not lost
  EXPECT_NE(first.find("没有文件b.txt<br>“报告”没有加粗"), std::string::npos);
  EXPECT_EQ(first.find("<script"), std::string::npos);
  // A name that is no plain file name: the page goes by its place.
  const std::string second = Read(temp.Sub("pages/考生2.html"));
  EXPECT_NE(second.find("&lt;evil&gt;"), std::string::npos);
  EXPECT_NE(second.find("全部得满分"), std::string::npos);
  EXPECT_NE(second.find("1 / 2"), std::string::npos);
  // Exactly two entries: one page per examinee, and the spool lies outside this folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Sub("pages")),
                          std::filesystem::directory_iterator()),
            2);
}

// A plain number is kept whatever its index; a path, an empty text and non-ASCII text fall back to
// index + 1.
TEST(ExamineePagesTest, FileNames) {
  EXPECT_EQ(PageFileName("2026121500001", 0), "2026121500001.html");
  EXPECT_EQ(PageFileName("A-1_b", 3), "A-1_b.html");
  EXPECT_EQ(PageFileName("../x", 3), "考生4.html");
  EXPECT_EQ(PageFileName("", 0), "考生1.html");
  EXPECT_EQ(PageFileName("中文", 1), "考生2.html");
}

}  // namespace
}  // namespace pingfen::batch
