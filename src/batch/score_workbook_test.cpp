/*
 * Writes a small workbook into a temporary folder, reads it back as a zip and searches the XML
 * inside for the expected cells, sheet names and formats. Member does the unpacking and returns an
 * empty string for whatever it can't open, so a search for expected text then fails.
 */
#include "batch/score_workbook.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/testing/question_result.h"
#include "platform/testing/test_support.h"

namespace pingfen::batch {
namespace {

using testing::Question;

// One member of the workbook's zip, as text.
std::string Member(const std::string& bytes, const std::string& name) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller, so bytes must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    // The archive takes over the source only when opening succeeds; after a failure it is still
    // ours to free. On success zip_close releases it.
    zip_source_free(source);
    return "";
  }
  std::string text;
  if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
    char chunk[4096];
    zip_int64_t n;
    // zip_fread gives 0 at the end and a negative value on error, and both end the loop.
    while ((n = zip_fread(file, chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(n));
    zip_fclose(file);
  }
  zip_close(archive);
  return text;
}

TEST(ScoreWorkbookTest, NumbersAsTextFrozenHeaderAndTheFailedSheet) {
  ExamineeResult graded;
  graded.graded = true;
  graded.total = 1.5;
  graded.level_scores[0] = 1.5;
  graded.questions = {Question(1, 1, "选择题", 1, 2, 1.5)};
  // The two graded examinees share a question set and so form one paper on sheet1; the third
  // failed and lands on sheet2. Its number carries an invalid byte as well as a leading equals
  // sign.
  const RoomResults room = CollectRoom(
      {{"0012026121500001", "", ""}, {"1234567890123456789", "", ""}, {"=1+1\xFF", "", ""}},
      {graded, graded, FailedResult("没有评分文件夹")}, {});
  platform::testing::ScopedTempFolder scratch;
  const platform::StatusOr<std::string> path = WriteScoreWorkbook(room, scratch.path());
  ASSERT_TRUE(path) << path.status().ToString();
  std::ifstream in(*path, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const std::optional<std::string> bytes = read.str();
  const std::string book = Member(*bytes, "xl/workbook.xml");
  EXPECT_NE(book.find("name=\"成绩\""), std::string::npos) << book;
  EXPECT_NE(book.find("name=\"未能评分\""), std::string::npos);
  // Constant-memory mode stores strings inside the sheet rather than in a shared table, so the
  // admission numbers can be searched for here.
  const std::string sheet = Member(*bytes, "xl/worksheets/sheet1.xml");
  // Text cells: the leading zeros and all 19 digits stay.
  EXPECT_NE(sheet.find("<t>0012026121500001</t>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<t>1234567890123456789</t>"), std::string::npos);
  EXPECT_NE(sheet.find("<pane xSplit=\"1\" ySplit=\"1\""), std::string::npos);
  EXPECT_NE(sheet.find("<v>1.5</v>"), std::string::npos);
  EXPECT_NE(Member(*bytes, "xl/styles.xml").find("formatCode=\"0.00%\""), std::string::npos);
  const std::string failed = Member(*bytes, "xl/worksheets/sheet2.xml");
  EXPECT_NE(failed.find("<t>=1+1\\xFF</t>"), std::string::npos) << failed;  // text, never a formula
  // An empty member would pass this too; the check before it proves that the sheet was read.
  EXPECT_EQ(failed.find("<f>"), std::string::npos);
  // The reason itself is valid UTF-8; the note after it comes from the byte in the admission
  // number.
  EXPECT_NE(failed.find("没有评分文件夹; 名称不是有效的 UTF-8"), std::string::npos);
  // Nothing but the workbook left in the scratch folder.
  std::filesystem::remove(*path);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace
}  // namespace pingfen::batch
