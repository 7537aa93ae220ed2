// A program folder, an examinee folder and a grading folder under a fake
// platform's root, with a session over them; for the tests of main's start
// and the settings sources.
//
//   <root>/exam/bin      program folder (pingfen.ini, RunTorvex.xml, ...)
//   <root>/exam/sysdata  info.mdb
//   <root>/exam          QX.EXE
//   <root>/ks            examinee folder
//   <root>/pf            grading folder (analysis.mdb)
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "dbengine/database.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol::testing {

class MainFixture : public ::testing::Test {
 protected:
  MainFixture()
      : exam_(platform_.Root() + "/exam"),
        program_(exam_ + "/bin"),
        examinee_(platform_.Root() + "/ks"),
        grading_(platform_.Root() + "/pf") {
    for (const std::string& folder : {program_, exam_ + "/sysdata", examinee_, grading_})
      EXPECT_TRUE(platform_.CreateFolders(folder));
    platform_.SetProgramFolder(program_);
    platform_.SetProgramPath(program_ + "/pingfen");
    platform_.SetCurrentFolder(platform_.Root());
  }

  // Creates a database file with the statements run on it.
  void MakeDatabase(const std::string& path, std::initializer_list<const char*> statements) {
    auto database = db::Database::Create(path);
    for (const char* sql : statements) database->Execute(sql);
    database->Close();
  }

  // The grading folder's analysis.mdb with the shell's tables, all empty.
  void MakeGradingDatabase() {
    auto database = db::Database::Create(grading_ + "/analysis.mdb");
    gradingdb::CreateGradingTables(*database);
    database->Close();
  }

  // A file's content read back from the code page as UTF-8.
  std::string Read(const std::string& path) const {
    auto bytes = platform_.ReadFile(path);
    if (!bytes) return "<missing>";
    return textnum::AnsiToUtf8(*bytes, "GB18030").value_or("<not GB18030>");
  }
  std::string RunLogText() const { return Read(examinee_ + "/KRScore.log"); }
  std::string ProgressText() const { return Read(program_ + "/quendalog.dat"); }

  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  session::Session session_{platform_, settings_};
  std::string exam_, program_, examinee_, grading_;
};

}  // namespace pingfen::runcontrol::testing
