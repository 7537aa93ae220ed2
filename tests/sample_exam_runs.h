// Helpers of the end-to-end tests that run the built pingfen on copies of the
// sample exam: making and copying the exam, starting pingfen, reading what
// it stored and checking every database file.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "gtest/gtest.h"
#include "platform/linux_platform.h"
#include "platform/platform.h"
#include "textnum/textnum.h"

namespace pingfen::e2e {

namespace fs = std::filesystem;

inline constexpr const char* kAdmissionNo = "2026121500001";

// The built tree (PINGFEN_TEST_BIN, set by ctest); "" when unset.
inline std::string BuildFolder() {
  const char* bin = std::getenv("PINGFEN_TEST_BIN");
  return bin == nullptr ? "" : bin;
}

// A private scratch root for one test, with the environment every child
// inherits pointing into it (windows folder, home, settings store).
inline fs::path PrivateRoot() {
  fs::path root =
      fs::temp_directory_path() / ("pingfen-e2e-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root);
  fs::create_directories(root / "windows");
  setenv("PINGFEN_WINDOWS", (root / "windows").c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  return root;
}

// One sample exam on disk: program, sysdata, grading and examinee folders.
struct Exam {
  fs::path root;
  fs::path Program() const { return root / "program"; }
  fs::path Grading() const { return root / "grading"; }
  fs::path Examinee() const { return root / "examinee"; }

  std::string CommandLine() const {
    return "0," + Examinee().string() + "/," + Grading().string() + "," + kAdmissionNo + ",0";
  }

  // Question number -> S_GetScore of `table` in the grading database.
  std::map<int, std::string> Scores(const char* table) const {
    std::map<int, std::string> scores;
    auto db = db::Database::Open((Grading() / "analysis.mdb").string());
    auto rows = db->OpenRecordset(std::string("select * from ") + table);
    for (; !rows->Eof(); rows->MoveNext()) {
      scores[rows->Get("I_QuestionNo").ToInt32()] = rows->Get("S_GetScore").ToText();
    }
    return scores;
  }

  // The examinee's log file as UTF-8.
  std::string ExamineeLog(const char* name) const {
    std::ifstream in(Examinee() / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return textnum::AnsiToUtf8(bytes.str(), "GB18030").value_or("<not GB18030>");
  }

  // Every database file of the exam (grading databases, sysdata\info.mdb,
  // the program folder's), each with its "pragma integrity_check" verdict.
  // A database is opened for writing, as the next run would, so that a
  // journal left by a killed writer is rolled back first.
  std::map<std::string, std::string> IntegrityVerdicts() const {
    std::map<std::string, std::string> verdicts;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".mdb") continue;
      const std::string path = entry.path().string();
      std::string verdict = "cannot open";
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &statement, nullptr) !=
            SQLITE_OK) {
          verdict = sqlite3_errmsg(db);
        } else if (sqlite3_step(statement) == SQLITE_ROW) {
          verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
          verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
      }
      sqlite3_close(db);
      verdicts[fs::relative(entry.path(), root).string()] = verdict;
    }
    return verdicts;
  }
};

// Copies an exam tree. Executables are hard-linked (they are never written),
// everything else is copied.
inline void CopyExam(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path target = to / fs::relative(it->path(), from);
    if (it->is_symlink()) {
      fs::copy_symlink(it->path(), target);
    } else if (it->is_directory()) {
      fs::create_directories(target);
    } else if ((it->status().permissions() & fs::perms::owner_exec) != fs::perms::none) {
      fs::create_hard_link(it->path(), target);
    } else {
      fs::copy_file(it->path(), target);
    }
  }
}

// Writes an executable shell script.
inline void WriteScript(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// Makes every operation question's grader take `seconds` longer: the
// program folder's checkfile-grader becomes a script that sleeps first.
inline void SlowDownGraders(const Exam& exam, const std::string& seconds) {
  const fs::path grader = exam.Program() / "checkfile-grader";
  fs::rename(grader, exam.Program() / "checkfile-grader.real");
  WriteScript(grader, "#!/bin/sh\nsleep " + seconds +
                          "\nexec \"$(dirname \"$0\")/checkfile-grader.real\" \"$@\"\n");
}

// Base of the tests that run the built pingfen on sample exams: skipped
// without a build tree, each test in a private root that is kept when the
// test fails, so that its folders can be looked at.
class SampleExamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = BuildFolder();
    if (bin_.empty()) GTEST_SKIP() << "PINGFEN_TEST_BIN is not set (run through ctest)";
    root_ = PrivateRoot();
  }

  void TearDown() override {
    if (!root_.empty() && !HasFailure()) fs::remove_all(root_);
  }

  // A fresh sample exam in root_/name, built by the sample-exam tool.
  Exam MakeSample(const std::string& name) {
    Exam exam{root_ / name};
    platform::ProcessHandle maker =
        platform_.StartProcess(bin_ + "/tools/sample-exam/pingfen-sample-exam",
                               {exam.root.string(), "--build", bin_}, true);
    EXPECT_TRUE(maker);
    platform::WaitOutcome made = platform_.WaitProcess(maker, std::chrono::seconds(60));
    if (made.result != platform::WaitResult::kExited) platform_.TerminateProcess(maker);
    EXPECT_EQ(made.result, platform::WaitResult::kExited);
    EXPECT_EQ(made.exit_code, 0);
    return exam;
  }

  // A silent run of the exam's own pingfen on its command line.
  platform::ProcessHandle StartPingfen(const Exam& exam) {
    platform::ProcessHandle process =
        platform_.StartProcess((exam.Program() / "pingfen").string(), {exam.CommandLine()}, true);
    EXPECT_TRUE(process);
    return process;
  }

  platform::LinuxPlatform platform_;
  std::string bin_;
  fs::path root_;
};

}  // namespace pingfen::e2e
