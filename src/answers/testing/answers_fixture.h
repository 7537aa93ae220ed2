// A session on the fake platform with an examinee folder, a grading folder
// holding a paper table, and a program folder, all in the fake's root.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "answers/message_sink.h"
#include "dbengine/database.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen::answers::testing {

// Remembers the message boxes and counts the yields.
class RecordingSink : public MessageSink {
 public:
  void ShowInformation(std::string_view title, std::string_view text) override {
    shown.emplace_back(std::string(title), std::string(text));
  }
  void YieldToMessages() override { ++yields; }
  std::vector<std::pair<std::string, std::string>> shown;
  int yields = 0;
};

inline bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Single-quoted for the shell.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class AnswersTest : public ::testing::Test {
 protected:
  AnswersTest() : session_(platform_, settings_) {
    root_ = platform_.Root();
    examinee_ = root_ + "/exam/";
    grading_ = root_ + "/grading";
    program_ = root_ + "/system/program";
    for (const std::string& folder : {examinee_, grading_, program_})
      EXPECT_TRUE(platform_.CreateFolders(folder));
    platform_.SetProgramFolder(program_);
    session_.context.examinee_folder = examinee_;
    session_.context.grading_folder = grading_;
    session_.context.admission_no = "2024001";
  }

  // The grading database with the shell's tables, all empty.
  void CreatePaper() {
    session_.grading_db = db::Database::Create(grading_ + "/analysis.mdb");
    gradingdb::CreateGradingTables(*session_.grading_db);
  }

  void AddQuestion(int number, int type, const db::Value& convention,
                   const db::Value& answer = db::Value(), const db::Value& package = db::Value()) {
    session_.grading_db->Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, "
        "M_StudentAnswer, O_Aimcont) values (?, ?, '5', ?, ?, ?)",
        {db::Value(number), db::Value(type), convention, answer, package});
  }

  db::Value PaperField(int number, const std::string& field) {
    auto rows = session_.grading_db->Query(
        "select " + field + " from tbl_AnalysisPaper where I_QuestionNo=?", {db::Value(number)});
    EXPECT_FALSE(rows->Eof()) << "question " << number;
    return rows->Eof() ? db::Value() : rows->Get(field);
  }

  // "data/total.mdb" beside the program folder, with or without contract 45.
  void CreateTotalDb(bool contract_45) {
    EXPECT_TRUE(platform_.CreateFolders(root_ + "/system/data"));
    auto total = db::Database::Create(root_ + "/system/data/total.mdb");
    total->Execute("create table tbl_contract (C_datacode TEXT)");
    total->Execute("insert into tbl_contract values ('12')");
    if (contract_45) total->Execute("insert into tbl_contract values ('45')");
    total->Close();
  }

  void Write(const std::string& path, const std::string& content) {
    ASSERT_TRUE(platform_.CreateFolders(path.substr(0, path.find_last_of('/'))));
    ASSERT_TRUE(platform_.WriteFile(path, content)) << path;
  }

  // A log text as the log files hold it (the ANSI code page).
  static std::string Ansi(const std::string& utf8) {
    return textnum::Utf8ToAnsi(utf8, "GB18030").value_or("<not representable>");
  }

  std::string Read(const std::string& path) {
    return platform_.ReadFile(path).value_or("<missing>");
  }

  // Zips the content of `folder` (recursively, folders included) into `archive`.
  void Zip(const std::string& folder, const std::string& archive) {
    int rc = std::system(
        ("cd " + ShellQuote(folder) + " && zip -qry " + ShellQuote(archive) + " .").c_str());
    ASSERT_EQ(rc, 0) << "zip failed for " << folder;
  }

  std::vector<unsigned char> Bytes(const std::string& path) {
    std::string content = Read(path);
    return {content.begin(), content.end()};
  }

  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  session::Session session_;
  RecordingSink sink_;
  std::string root_, examinee_, grading_, program_;
};

}  // namespace pingfen::answers::testing
