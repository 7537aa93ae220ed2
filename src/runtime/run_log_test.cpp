#include "runtime/run_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/fake_platform.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runtime {
namespace {

class RunLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = platform_.Root() + "/prog";
    examinee_ = platform_.Root() + "/ks";
    ASSERT_TRUE(platform_.CreateFolders(program_));
    ASSERT_TRUE(platform_.CreateFolders(examinee_));
    platform_.SetProgramFolder(program_);
  }

  // File content read back as UTF-8.
  std::string Read(const std::string& path) {
    auto bytes = platform_.ReadFile(path);
    if (!bytes) return "<missing>";
    return textnum::AnsiToUtf8(*bytes, "GB18030").value_or("<not GB18030>");
  }

  platform::testing::FakePlatform platform_;
  Settings settings_;
  RunContext context_;
  RunLog log_{platform_, context_, settings_};
  std::string program_, examinee_;
};

TEST_F(RunLogTest, CreatelogWritesInsideTheFolderAndQuotesWithoutEscaping) {
  context_.examinee_folder = examinee_;  // no trailing separator
  log_.WriteScoreLog(9007, "没有用于评分的数据库");
  log_.WriteScoreLog(4, "say \"hi\"");
  EXPECT_EQ(context_.examinee_folder, examinee_);  // the log leaves the context alone
  EXPECT_EQ(Read(examinee_ + "/KRScore.log"),
            "9007,\"没有用于评分的数据库\"\r\n4,\"say \"hi\"\"\r\n");
  EXPECT_FALSE(platform_.FileExists(platform_.Root() + "/ksKRScore.log"));
  // Written in the code page, not UTF-8.
  auto raw = platform_.ReadFile(examinee_ + "/KRScore.log");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->find("没有"), std::string::npos);
}

TEST_F(RunLogTest, BackslashEndedFolderIsKept) {
  context_.examinee_folder = examinee_ + "\\";
  log_.WriteGradingLog("考生路径:x");
  EXPECT_EQ(context_.examinee_folder, examinee_ + "\\");
  EXPECT_EQ(Read(examinee_ + "/pinglog.log"), "考生路径:x\r\n");
}

TEST_F(RunLogTest, LargeAndNegativeNumbersInFullDecimal) {
  context_.examinee_folder = examinee_ + "/";
  log_.WriteScoreLog(-2147217900, "a");
  log_.WriteScoreLog(0, "b");
  log_.LogError(textnum::Error(13), "错误来自评分程序main()中");
  EXPECT_EQ(Read(examinee_ + "/KRScore.log"),
            "-2147217900,\"a\"\r\n0,\"b\"\r\n13,\"错误来自评分程序main()中类型不匹配\"\r\n");
}

TEST_F(RunLogTest, MissingExamineeFolderIsReportedToTheCaller) {
  context_.examinee_folder = platform_.Root() + "/absent";
  try {
    log_.WriteScoreLog(1, "x");
    FAIL() << "createlog returned";
  } catch (const RunLogFailure& failure) {
    EXPECT_EQ(failure.number(), textnum::err::kPathNotFound);
    log_.WriteFatalNote(failure);
  }
  EXPECT_EQ(Read(program_ + "/tping.log"), "错误号76错误内容路径未找到错误来自createlog()\r\n");
  EXPECT_FALSE(platform_.FolderExists(platform_.Root() + "/absent"));
}

// A link planted in the examinee folder under a log's name must not make the
// run write to the file it names (the run may have rights the examinee has
// not), nor may a named pipe there hold the run. The entry is taken away,
// the record goes into a log file of the run's own, and the run log says
// what happened.
TEST_F(RunLogTest, PlantedLinksAndPipesInTheExamineeFolderAreReplaced) {
  const std::string victim = platform_.Root() + "/victim.txt";
  ASSERT_TRUE(platform_.WriteFile(victim, "precious"));
  ASSERT_EQ(::symlink(victim.c_str(), (examinee_ + "/KRScore.log").c_str()), 0);
  ASSERT_EQ(::mkfifo((examinee_ + "/pinglog.log").c_str(), 0600), 0);
  context_.examinee_folder = examinee_;

  log_.WriteGradingLog("考生路径:ks");
  log_.WriteScoreLog(9007, "没有用于评分的数据库");

  EXPECT_EQ(platform_.ReadFile(victim), "precious");
  EXPECT_FALSE(platform_.IsSymlink(examinee_ + "/KRScore.log"));
  EXPECT_EQ(Read(examinee_ + "/pinglog.log"), "考生路径:ks\r\n");
  const std::string run_log = Read(examinee_ + "/KRScore.log");
  EXPECT_NE(run_log.find("9007,\"没有用于评分的数据库\"\r\n"), std::string::npos) << run_log;
  EXPECT_NE(run_log.find("75,\"" + std::string(kLogEntryReplaced) + examinee_ + "/KRScore.log\""),
            std::string::npos)
      << run_log;
  EXPECT_NE(run_log.find("75,\"" + std::string(kLogEntryReplaced) + examinee_ + "/pinglog.log\""),
            std::string::npos)
      << run_log;
}

// A folder standing where a log file belongs is no log: the record cannot be
// written, and the folder is left alone.
TEST_F(RunLogTest, AFolderInPlaceOfTheRunLogIsAFailure) {
  ASSERT_TRUE(platform_.CreateFolders(examinee_ + "/KRScore.log/inside"));
  context_.examinee_folder = examinee_;
  EXPECT_THROW(log_.WriteScoreLog(1, "x"), RunLogFailure);
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "/KRScore.log/inside"));
}

// A full disk under the run log: the run ends, and the note beside the
// program says why, not only "75".
TEST_F(RunLogTest, ARunLogWriteOnAFullDiskNamesTheReason) {
  context_.examinee_folder = examinee_;
  log_.WriteScoreLog(1, "first");
  platform_.FailNext(platform::testing::FakeOperation::kAppendFile, examinee_ + "/KRScore.log",
                     ENOSPC);
  try {
    log_.WriteScoreLog(2, "second");
    FAIL() << "createlog returned";
  } catch (const RunLogFailure& failure) {
    EXPECT_EQ(failure.number(), textnum::err::kPathFileAccess);
    EXPECT_EQ(failure.reason().error_number(), ENOSPC);
    log_.WriteFatalNote(failure);
  }
  EXPECT_EQ(Read(program_ + "/tping.log"),
            "错误号75错误内容路径/文件访问错误错误来自createlog() (" + examinee_ +
                "/KRScore.log: No space left on device (ENOSPC))\r\n");
  EXPECT_EQ(Read(examinee_ + "/KRScore.log"), "1,\"first\"\r\n");
}

TEST_F(RunLogTest, OtherWritersSwallowFailures) {
  context_.examinee_folder = platform_.Root() + "/absent/";
  EXPECT_NO_THROW(log_.WriteGradingLog("lost"));
  platform_.SetProgramFolder(platform_.Root() + "/absent-program");
  EXPECT_NO_THROW(log_.WriteProgress("lost"));
  EXPECT_NO_THROW(log_.WriteReturnLog(2, "lost"));
  // Nothing is created on the way.
  EXPECT_FALSE(platform_.FolderExists(platform_.Root() + "/absent"));
  EXPECT_FALSE(platform_.FolderExists(platform_.Root() + "/absent-program"));
}

// The writers whose failures are ignored, on a full disk and with a refused
// right: the record is lost, the run goes on, and the next record is written.
TEST_F(RunLogTest, IgnoredWritersLoseOnlyTheRecordThatFailed) {
  using platform::testing::FakeOperation;
  context_.examinee_folder = examinee_;
  struct Case {
    std::string file;
    std::function<void(RunLog&, const char*)> write;
  };
  const Case cases[] = {
      {examinee_ + "/pinglog.log",
       [](RunLog& log, const char* text) { log.WriteGradingLog(text); }},
      {program_ + "/quendalog.dat", [](RunLog& log, const char* text) { log.WriteProgress(text); }},
      {program_ + "/sReturn.Log",
       [](RunLog& log, const char* text) { log.WriteReturnLog(2, text); }},
  };
  for (const Case& c : cases) {
    for (int error_number : {ENOSPC, EACCES}) {
      SCOPED_TRACE(c.file + " " + std::to_string(error_number));
      // Ignoring errors on purpose: a fresh file; absent at first.
      (void)platform_.RemoveFile(c.file);
      platform_.FailNext(FakeOperation::kAppendFile, c.file, error_number);
      EXPECT_NO_THROW(c.write(log_, "lost"));
      EXPECT_NO_THROW(c.write(log_, "kept"));
      const std::string text = Read(c.file);
      EXPECT_EQ(text.find("lost"), std::string::npos) << text;
      EXPECT_NE(text.find("kept"), std::string::npos) << text;
    }
  }
}

TEST_F(RunLogTest, ProgressAndReturnLogBesideTheProgram) {
  platform_.SetNow(platform::DateTime{2024, 5, 6, 9, 3, 4});
  log_.WriteProgress("0,C:\\ks,C:\\pf,123,0");
  log_.WriteProgress("第二行");
  log_.WriteReturnLog(2, "0,C:\\ks");
  EXPECT_EQ(Read(program_ + "/quendalog.dat"), "0,C:\\ks,C:\\pf,123,0\r\n第二行\r\n");
  EXPECT_EQ(Read(program_ + "/sReturn.Log"), "[2024-05-06 09:03:04]\r\n2 0,C:\\ks\r\n");
}

// One of several runs beside one program folder (a batch) keeps its
// program-side files in its own exchange folder.
TEST_F(RunLogTest, ARunWithItsOwnExchangeFolderKeepsItsProgramFilesThere) {
  const std::string own = platform_.Root() + "/job-1";
  ASSERT_TRUE(platform_.CreateFolders(own));
  context_.exchange_folder = own;
  log_.WriteProgress("进度");
  log_.WriteReturnLog(2, "0,ks");
  log_.WriteFatalNote(RunLogFailure(76));
  log_.WriteScoreLog(5, "held");
  log_.WriteHeldRecordsBesideProgram();
  for (const char* name : {"quendalog.dat", "sReturn.Log", "tping.log", "KRScore.log"}) {
    EXPECT_NE(Read(own + "/" + name), "<missing>") << name;
    EXPECT_EQ(Read(program_ + "/" + name), "<missing>") << name;
  }
}

TEST_F(RunLogTest, UnrepresentableTextStillLogged) {
  settings_.Set(key::kAnsiCodePage, "ISO-8859-1");
  log_.WriteProgress("level 三 ok");
  EXPECT_EQ(platform_.ReadFile(program_ + "/quendalog.dat"), "level ? ok\r\n");
}

TEST_F(RunLogTest, RecordsBeforeTheFolderIsKnownGoIntoItsFilesInOrder) {
  log_.WriteScoreLog(4, "[InitXParasObject]early");
  log_.WriteGradingLog("早");
  EXPECT_EQ(log_.HeldRecordCount(), 2u);
  EXPECT_EQ(Read(program_ + "/KRScore.log"), "<missing>");

  context_.examinee_folder = examinee_;
  log_.WriteGradingLog("考生路径:ks");
  log_.WriteScoreLog(9007, "late");
  EXPECT_EQ(log_.HeldRecordCount(), 0u);
  EXPECT_EQ(Read(examinee_ + "/KRScore.log"), "4,\"[InitXParasObject]early\"\r\n9007,\"late\"\r\n");
  EXPECT_EQ(Read(examinee_ + "/pinglog.log"), "早\r\n考生路径:ks\r\n");
  EXPECT_EQ(Read(program_ + "/KRScore.log"), "<missing>");
}

TEST_F(RunLogTest, HeldRecordsGoBesideTheProgramWhenNoFolderComes) {
  log_.WriteScoreLog(5, "early");
  log_.WriteGradingLog("早");
  log_.WriteHeldRecordsBesideProgram();
  EXPECT_EQ(Read(program_ + "/KRScore.log"), "5,\"early\"\r\n");
  EXPECT_EQ(Read(program_ + "/pinglog.log"), "早\r\n");
  EXPECT_EQ(log_.HeldRecordCount(), 0u);
}

TEST_F(RunLogTest, HeldRecordsThatCannotBeWrittenAreKeptAndReported) {
  log_.WriteScoreLog(5, "early");
  context_.examinee_folder = platform_.Root() + "/absent/";
  log_.WriteGradingLog("lost here");  // cannot write: the early record stays held
  EXPECT_EQ(log_.HeldRecordCount(), 1u);
  EXPECT_THROW(log_.WriteScoreLog(6, "x"), RunLogFailure);
  log_.WriteHeldRecordsBesideProgram();
  EXPECT_EQ(Read(program_ + "/KRScore.log"), "5,\"early\"\r\n");
}

// A burst of records with KRScore.log kept open writes the same bytes as
// record by record, planted entries and held records included, and each
// record is in the file before the next call.
TEST_F(RunLogTest, KeptOpenRunLogWritesTheSameRecords) {
  const std::string victim = platform_.Root() + "/victim.txt";
  ASSERT_TRUE(platform_.WriteFile(victim, "precious"));
  using Script = std::function<void(RunLog&, RunContext&, const std::string& folder)>;
  const struct {
    const char* name;
    Script before;  // before the burst
  } cases[] = {
      {"plain", [](RunLog&, RunContext& c, const std::string& f) { c.examinee_folder = f; }},
      {"held records",
       [](RunLog& log, RunContext& c, const std::string& f) {
         log.WriteScoreLog(4, "[InitXParasObject]早");
         log.WriteGradingLog("早");
         c.examinee_folder = f + "\\";
       }},
      {"planted link",
       [&](RunLog&, RunContext& c, const std::string& f) {
         ASSERT_EQ(::symlink(victim.c_str(), (f + "/KRScore.log").c_str()), 0);
         ASSERT_EQ(::mkfifo((f + "/pinglog.log").c_str(), 0600), 0);
         c.examinee_folder = f;
       }},
  };
  const auto burst = [](RunLog& log, const std::function<void(int)>& after_each) {
    log.WriteScoreLog(300, "Select TA.*");
    for (int n = 1; n <= 4; ++n) {
      log.WriteScoreLog(1117, std::to_string(n));
      if (n == 2) log.WriteGradingLog("第2题");
      if (n == 3) log.LogError(textnum::Error(13), "错误来自");
      after_each(n);
    }
  };
  for (const auto& c : cases) {
    std::string logs[2];
    for (bool kept : {false, true}) {
      const std::string folder = platform_.Root() + "/" + c.name + (kept ? "-kept" : "-each");
      ASSERT_TRUE(platform_.CreateFolders(folder));
      RunContext context;
      RunLog log(platform_, context, settings_);
      c.before(log, context, folder);
      const std::string run_log = folder + "/KRScore.log";
      if (kept) {
        const RunLog::KeptOpen kept_open = log.KeepScoreLogOpen();
        burst(log, [&](int n) {
          const std::string text = Read(run_log);
          EXPECT_NE(text.find("1117,\"" + std::to_string(n) + "\"\r\n"), std::string::npos)
              << c.name << " " << n << ": " << text;
        });
      } else {
        burst(log, [](int) {});
      }
      logs[kept] = Read(run_log) + "|" + Read(folder + "/pinglog.log");
      // Notes name the folder of their own run: compare them without it.
      for (std::size_t at; (at = logs[kept].find(folder)) != std::string::npos;) {
        logs[kept].replace(at, folder.size(), "<folder>");
      }
    }
    EXPECT_EQ(logs[1], logs[0]) << c.name;
    EXPECT_NE(logs[1].find("1117,\"4\"\r\n"), std::string::npos) << c.name << ": " << logs[1];
  }
  EXPECT_EQ(platform_.ReadFile(victim), "precious");
}

// A record that cannot be written while the run log is kept open ends the
// run as any other; the records after the burst go the usual way again (a
// link planted meanwhile is replaced, not written through).
TEST_F(RunLogTest, KeptOpenRunLogFailsAsUsualAndClosesAfterTheBurst) {
  context_.examinee_folder = examinee_;
  const std::string run_log = examinee_ + "/KRScore.log";
  {
    const RunLog::KeptOpen kept_open = log_.KeepScoreLogOpen();
    log_.WriteScoreLog(1117, "1");
    log_.WriteScoreLog(1117, "2");
    platform_.FailNext(platform::testing::FakeOperation::kAppendFile, run_log, ENOSPC);
    try {
      log_.WriteScoreLog(1117, "3");
      FAIL() << "createlog returned";
    } catch (const RunLogFailure& failure) {
      EXPECT_EQ(failure.number(), textnum::err::kPathFileAccess);
      EXPECT_EQ(failure.reason().error_number(), ENOSPC);
    }
    log_.WriteScoreLog(1117, "4");
  }
  EXPECT_EQ(Read(run_log), "1117,\"1\"\r\n1117,\"2\"\r\n1117,\"4\"\r\n");

  const std::string moved = examinee_ + "/moved.log";
  const std::string victim = platform_.Root() + "/victim.txt";
  ASSERT_TRUE(platform_.WriteFile(victim, "precious"));
  ASSERT_TRUE(platform_.MoveFile(run_log, moved));
  ASSERT_EQ(::symlink(victim.c_str(), run_log.c_str()), 0);
  log_.WriteScoreLog(5, "after");
  EXPECT_EQ(platform_.ReadFile(victim), "precious");
  EXPECT_FALSE(platform_.IsSymlink(run_log));
  EXPECT_NE(Read(run_log).find("5,\"after\"\r\n"), std::string::npos);
  EXPECT_EQ(Read(moved), "1117,\"1\"\r\n1117,\"2\"\r\n1117,\"4\"\r\n");
}

// The folder named by the run context can change during a burst: the
// records follow it.
TEST_F(RunLogTest, KeptOpenRunLogFollowsTheExamineeFolder) {
  const std::string other = platform_.Root() + "/other";
  ASSERT_TRUE(platform_.CreateFolders(other));
  context_.examinee_folder = examinee_;
  const RunLog::KeptOpen kept_open = log_.KeepScoreLogOpen();
  log_.WriteScoreLog(1117, "1");
  log_.WriteScoreLog(1117, "2");
  context_.examinee_folder = other + "/";
  log_.WriteScoreLog(1117, "3");
  context_.examinee_folder = examinee_;
  log_.WriteScoreLog(1117, "4");
  EXPECT_EQ(Read(examinee_ + "/KRScore.log"), "1117,\"1\"\r\n1117,\"2\"\r\n1117,\"4\"\r\n");
  EXPECT_EQ(Read(other + "/KRScore.log"), "1117,\"3\"\r\n");
}

}  // namespace
}  // namespace pingfen::runtime
