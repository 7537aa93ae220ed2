// The examinee's documents are read only when they are the examinee's own
// regular files: a link (to another examinee's file, or a folder anywhere)
// and anything that is not a regular file get their own note at once.
#include "office/document_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "office/grade.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

namespace fs = std::filesystem;

class DocumentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pingfen-office-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    examinee_ = root_ / "examinee";
    fs::create_directories(examinee_ / "sub");
    fs::create_directories(root_ / "other");
    Write(examinee_ / "report.docx");
    Write(examinee_ / "sub" / "Inner.docx");
    Write(root_ / "other" / "report.docx");
    fs::create_symlink(root_ / "other" / "report.docx", examinee_ / "link.docx");
    fs::create_symlink(root_ / "other", examinee_ / "away");
    fs::create_directory(examinee_ / "folder.docx");
    ASSERT_EQ(::mkfifo((examinee_ / "fifo.docx").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << testing::FixtureBytes("report.docx");
  }

  fs::path root_, examinee_;
};

TEST_F(DocumentFileTest, OnlyTheExamineesOwnRegularFilesAreRead) {
  const struct {
    const char* name;
    Problem problem;
  } cases[] = {
      {"report.docx", Problem::kNone},
      {"REPORT.DOCX", Problem::kNone},  // Windows names: letter case ignored
      {"sub\\inner.docx", Problem::kNone},
      {"sub/Inner.docx", Problem::kNone},
      {"link.docx", Problem::kLink},
      {"away/report.docx", Problem::kLink},
      {"fifo.docx", Problem::kNotRegular},  // at once: the open never waits for a writer
      {"folder.docx", Problem::kNotRegular},
      {"missing.docx", Problem::kMissing},
      {"sub/missing/x.docx", Problem::kMissing},
      {"../other/report.docx", Problem::kMissing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadDocumentInFolder(examinee_.string(), c.name, Limits{}).problem, c.problem)
        << c.name;
  }
  // An author's own path (--try) may be a link, but not a FIFO.
  EXPECT_EQ(LoadDocumentFile((examinee_ / "link.docx").string(), Limits{}).problem, Problem::kNone);
  EXPECT_EQ(LoadDocumentFile((examinee_ / "fifo.docx").string(), Limits{}).problem,
            Problem::kNotRegular);
}

TEST_F(DocumentFileTest, ALinkOrAFifoHasItsOwnNote) {
  const struct {
    const char* name;
    const char* note;
  } cases[] = {
      {"link.docx", "文件link.docx是指向别处的链接，不是考生文件夹中的文件，无法评分"},
      {"fifo.docx", "文件fifo.docx不是普通文件，无法评分"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseChecks(std::string("file ") + c.name + "\ncontains 年度");
    const auto result = GradeChecks(
        std::get<CheckList>(parsed),
        [&](const std::string& file) {
          return LoadDocumentInFolder(examinee_.string(), file, Limits{});
        },
        10);
    EXPECT_EQ(result.score, 0) << c.name;
    EXPECT_EQ(result.notes, std::vector<std::string>{c.note}) << c.name;
  }
}

}  // namespace
}  // namespace pingfen::office
