/*
 * Tests the choice of piece, command and time-out, and the whole run with its log lines, messages
 * and screen-saver changes. Most tests use a fake platform that records starts, waits and
 * terminations and follows a script for how a process behaves. The last group runs real shell
 * scripts in the runtime's place, to show that the argument and the termination reach an actual
 * process. Both fixtures lay out a program folder with xtras first, and the tests then add pieces,
 * settings or a script before the run.
 */
#include "media/media_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "media/testing/demo_fixture.h"
#include "media/testing/recording_screen_saver.h"
#include "platform/linux_platform.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen::media {
namespace {

using ::testing::ElementsAre;
using testing::RecordingDemoSink;
using testing::RecordingScreenSaver;

// A program folder with the runtime and the xtras folder on the fake
// platform; nothing is ever really started.
class MediaRunnerTest : public ::testing::Test {
 protected:
  MediaRunnerTest() : session_(platform_, settings_) {
    // The trailing slash is needed, as GradingLog appends the file name directly.
    session_.context.examinee_folder = platform_.Root() + "/exam/";
    EXPECT_TRUE(platform_.CreateFolders(session_.context.examinee_folder));
    EXPECT_TRUE(platform_.CreateFolders(Program() + "/xtras"));
    // The run looks for this file before it starts anything, so without it the tests would end in
    // kNotStarted.
    EXPECT_TRUE(platform_.WriteFile(Program() + "/runa5w32.exe", "MZ"));
  }

  std::string Program() const { return platform_.ProgramFolder(); }
  // Returns the full path, which is what the started process must receive as its argument.
  std::string AddPiece(const std::string& name) {
    const std::string path = Program() + "/xtras/" + name;
    EXPECT_TRUE(platform_.WriteFile(path, "APPL"));
    return path;
  }
  MediaRunResult Run(std::string_view name) {
    return RunMediaExplanation(session_.platform, session_.settings, session_.log, sink_, saver_,
                               name);
  }
  // A missing log reads as an empty string, so comparing with "" means that nothing was logged.
  // Text that cannot be converted is returned as raw bytes.
  std::string GradingLog() const {
    auto bytes = platform_.ReadFile(session_.context.examinee_folder + "pinglog.log");
    return bytes ? textnum::AnsiToUtf8(*bytes, "GB18030").value_or(*bytes) : "";
  }

  // The platform and the settings must be declared before session_, which is constructed from
  // them.
  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  session::Session session_;
  RecordingDemoSink sink_;
  RecordingScreenSaver saver_;
};

TEST(MediaPieceNameTest, AppendsTheExtensionOnlyWhenTheNameLacksIt) {
  const struct {
    const char* name;
    const char* piece;
  } cases[] = {
      {"intro", "intro.a5r"},
      {"intro.a5r", "intro.a5r"},
      {"  Intro.A5R  ", "Intro.A5R"},
      {"lesson.a5r.old", "lesson.a5r.old"},  // holds ".a5r": taken as it stands
      {"第一课", "第一课.a5r"},
  };
  for (const auto& c : cases) EXPECT_EQ(MediaPieceName(c.name), c.piece) << c.name;
}

TEST_F(MediaRunnerTest, NameWithAndWithoutExtensionRunTheSamePiece) {
  const std::string piece = AddPiece("intro.a5r");
  EXPECT_EQ(Run("intro"), MediaRunResult::kClosed);
  EXPECT_EQ(Run("intro.a5r"), MediaRunResult::kClosed);
  ASSERT_EQ(platform_.Starts().size(), 2u);
  for (const platform::testing::FakeProcessStart& start : platform_.Starts()) {
    EXPECT_EQ(start.program, Program() + "/runa5w32.exe");
    EXPECT_THAT(start.args, ElementsAre(piece));  // one argument: the piece's full path
    EXPECT_FALSE(start.hidden);
  }
  // One true and false pair for each run: the state is reset between the two runs, not just at the
  // end.
  EXPECT_THAT(saver_.states, ElementsAre(true, false, true, false));
  EXPECT_TRUE(sink_.shown.empty());
}

TEST_F(MediaRunnerTest, PieceAndFolderAreFoundWithoutRegardToLetterCase) {
  // The constructor's lower-case folder has to go first, or two folders would match the name.
  EXPECT_TRUE(platform_.RemoveFolder(Program() + "/xtras", true));
  EXPECT_TRUE(platform_.CreateFolders(Program() + "/Xtras"));
  EXPECT_TRUE(platform_.WriteFile(Program() + "/Xtras/INTRO.A5R", "APPL"));
  EXPECT_EQ(Run("intro"), MediaRunResult::kClosed);
  ASSERT_EQ(platform_.Starts().size(), 1u);
  EXPECT_THAT(platform_.Starts()[0].args, ElementsAre(Program() + "/Xtras/INTRO.A5R"));
}

TEST_F(MediaRunnerTest, CommandComesFromTheSettings) {
  const std::string piece = AddPiece("intro.a5r");
  const struct {
    const char* runner;
    const char* launcher;
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {"runa5w32.exe", "wine", "wine", {Program() + "/runa5w32.exe", piece}},
      {"bin/player", "", Program() + "/bin/player", {piece}},
      {"", "", Program() + "/runa5w32.exe", {piece}},  // an empty setting keeps the default
  };
  // Checks the command alone, with fresh settings for each case; the runs below use the fixture's
  // settings.
  for (const auto& c : cases) {
    runtime::Settings settings;
    settings.Set(runtime::key::kMediaRunner, c.runner);
    settings.Set(runtime::key::kMediaLauncher, c.launcher);
    const MediaCommand command = MediaRunnerCommand(settings, Program(), piece);
    EXPECT_EQ(command.program, c.program) << c.runner << " " << c.launcher;
    EXPECT_EQ(command.args, c.args) << c.runner << " " << c.launcher;
  }

  const std::string substitute = platform_.Root() + "/substitute-runner";
  // The runner must exist even when a launcher starts it. No file is made for "wine", because the
  // launcher is not checked beforehand.
  EXPECT_TRUE(platform_.WriteFile(substitute, "#!"));
  settings_.Set(runtime::key::kMediaRunner, substitute);
  settings_.Set(runtime::key::kMediaLauncher, "wine");
  EXPECT_EQ(Run("intro"), MediaRunResult::kClosed);
  ASSERT_EQ(platform_.Starts().size(), 1u);
  EXPECT_EQ(platform_.Starts()[0].program, "wine");
  EXPECT_THAT(platform_.Starts()[0].args, ElementsAre(substitute, piece));
}

TEST_F(MediaRunnerTest, MissingPieceIsLoggedAndStartsNothing) {
  EXPECT_EQ(Run("intro"), MediaRunResult::kNotFound);
  EXPECT_TRUE(platform_.Starts().empty());
  // The path in the log is the one that was looked for, with the extension already appended to
  // "intro".
  EXPECT_EQ(GradingLog(), "文件" + Program() + "/xtras/intro.a5r 未找到！\r\n");
  EXPECT_THAT(saver_.states, ElementsAre(true, false));
  EXPECT_TRUE(sink_.shown.empty());
}

TEST_F(MediaRunnerTest, NamesThatLeaveTheXtrasFolderReachNothing) {
  // Pieces that such names would reach if they were followed.
  EXPECT_TRUE(platform_.WriteFile(Program() + "/secret.a5r", "APPL"));
  // From xtras, "../secret" would lead to the file in the program folder; this copy one level
  // higher is there for names that climb further.
  EXPECT_TRUE(platform_.WriteFile(platform_.Root() + "/secret.a5r", "APPL"));
  EXPECT_TRUE(platform_.CreateFolders(Program() + "/xtras/sub"));
  // This piece lies below xtras, yet "sub/intro" must fail too: a name may not contain a folder at
  // all.
  EXPECT_TRUE(platform_.WriteFile(Program() + "/xtras/sub/intro.a5r", "APPL"));
  // Names with a backslash are refused like those with a slash, although Linux itself allows that
  // character in a file name.
  for (const char* name : {"../secret", "..\\secret.a5r", "../../secret", "sub/intro",
                           "sub\\intro.a5r", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(name), MediaRunResult::kUnsafeName);
    // The log holds the name with its extension appended, so the search is for the part up to the
    // name as given.
    EXPECT_NE(GradingLog().find(std::string("多媒体文件名中含有不允许的名称:") + name),
              std::string::npos);
  }
  EXPECT_TRUE(platform_.Starts().empty());
  EXPECT_EQ(saver_.states.back(), false);
}

TEST_F(MediaRunnerTest, EmptyNameOnlyTellsTheUser) {
  for (const char* name : {"", "   "}) EXPECT_EQ(Run(name), MediaRunResult::kNoName);
  ASSERT_EQ(sink_.shown.size(), 2u);
  EXPECT_EQ(sink_.shown[0].title, "评分");
  EXPECT_EQ(sink_.shown[0].text, "无法确认多媒体文件名，请确认多媒体文件位置是否正确？");
  EXPECT_TRUE(platform_.Starts().empty());
  // The empty name is turned away before the screen-saver guard exists, so there is not even a
  // pair of changes.
  EXPECT_TRUE(saver_.states.empty());
  EXPECT_EQ(GradingLog(), "");
}

TEST_F(MediaRunnerTest, RuntimeThatCannotStartIsReportedAndNotWaitedFor) {
  AddPiece("intro.a5r");
  platform_.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    // The fake still records the attempt, which is why one start is counted at the end of this
    // test.
    script.start_fails = true;
    return script;
  });
  EXPECT_EQ(Run("intro"), MediaRunResult::kNotStarted);
  EXPECT_TRUE(platform_.Waits().empty());

  EXPECT_TRUE(
      platform_.RemoveFile(Program() + "/runa5w32.exe"));  // a missing runtime is not even tried
  EXPECT_EQ(Run("intro"), MediaRunResult::kNotStarted);
  // Still one: the second run found no runtime file and did not try to start it.
  EXPECT_EQ(platform_.Starts().size(), 1u);
  ASSERT_EQ(sink_.shown.size(), 2u);
  // With the file missing the message names the full path of the runner.
  EXPECT_EQ(sink_.shown[1].text, "无法启动多媒体讲解程序：" + Program() + "/runa5w32.exe");
  EXPECT_THAT(saver_.states, ElementsAre(true, false, true, false));
}

TEST_F(MediaRunnerTest, WaitYieldsToTheWindowAndEndsAHangingRuntimeAtTheTimeOut) {
  AddPiece("intro.a5r");
  // 0.05 minutes times 60000 is 3000 ms, which makes about 30 wait steps of 100 ms.
  settings_.Set(runtime::key::kMediaTimeoutMinutes, "0.05");  // 3 s
  platform_.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    script.hangs = true;
    return script;
  });
  const std::int64_t start = platform_.MonotonicMs();
  EXPECT_EQ(Run("intro"), MediaRunResult::kEnded);
  const std::int64_t waited = platform_.MonotonicMs() - start;
  EXPECT_GE(waited, 3000);
  // The upper bound leaves room for a few steps beyond the deadline, since the time is checked
  // only after a step has ended.
  EXPECT_LT(waited, 3300);
  EXPECT_EQ(platform_.Terminated().size(), 1u);
  // With exact steps there are 29 yields, because the thirtieth wait ends the run instead of
  // yielding; 25 leaves some slack.
  EXPECT_GE(sink_.yields, 25);
  EXPECT_NE(GradingLog().find("多媒体讲解运行超时，已被结束："), std::string::npos);
  EXPECT_THAT(saver_.states, ElementsAre(true, false));
}

TEST_F(MediaRunnerTest, RuntimeThatEndsBeforeTheTimeOutIsLeftAlone) {
  AddPiece("intro.a5r");
  platform_.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    // One minute below the default time-out, spent on the fake platform's clock and not in real
    // time.
    script.duration = std::chrono::minutes(99);
    return script;
  });
  EXPECT_EQ(Run("intro"), MediaRunResult::kClosed);
  EXPECT_TRUE(platform_.Terminated().empty());
  EXPECT_EQ(GradingLog(), "");
}

TEST(MediaTimeoutTest, MinutesFromTheSettingWithTheDefaultForNonsense) {
  // "soon" is not numeric and counts as 0, and "-3" is read but is not positive, so both end at
  // 100 minutes, which is 6,000,000 ms.
  const struct {
    const char* text;
    std::int64_t ms;
  } cases[] = {{"100", 6'000'000}, {"0.5", 30'000},   {"2", 120'000},
               {"0", 6'000'000},   {"-3", 6'000'000}, {"soon", 6'000'000}};
  for (const auto& c : cases) {
    runtime::Settings settings;
    settings.Set(runtime::key::kMediaTimeoutMinutes, c.text);
    EXPECT_EQ(MediaTimeout(settings).count(), c.ms) << c.text;
  }
  EXPECT_EQ(MediaTimeout(runtime::Settings()).count(), 6'000'000);
}

// Real processes: a substitute runtime in a temporary program folder.
class MediaRunnerProcessTest : public ::testing::Test {
 protected:
  MediaRunnerProcessTest() {
    // Must be a writable array, since mkdtemp puts the generated name into it.
    char name[] = "/tmp/pingfen-media-XXXXXX";
    root_ = ::mkdtemp(name);
    platform::LinuxPlatformOptions options;
    // Just the folder of this path matters here; no file called pingfen is created.
    options.program_path = root_ + "/Program/pingfen";
    platform_ = std::make_unique<platform::LinuxPlatform>(options);
    session_ = std::make_unique<session::Session>(*platform_, settings_);
    session_->context.examinee_folder = root_ + "/exam/";
    EXPECT_TRUE(platform_->CreateFolders(session_->context.examinee_folder));
    EXPECT_TRUE(platform_->CreateFolders(root_ + "/Program/xtras"));
    EXPECT_TRUE(platform_->WriteFile(root_ + "/Program/xtras/intro.a5r", "APPL"));
  }
  // The body runs before the members are destroyed, so the platform can still remove the whole
  // temporary tree.
  ~MediaRunnerProcessTest() override { EXPECT_TRUE(platform_->RemoveFolder(root_, true)); }

  void WriteRunner(const std::string& script) {
    const std::string path = root_ + "/Program/runa5w32.exe";
    // The first line makes the file a shell script, and the mode set next lets it be started
    // directly like a program.
    EXPECT_TRUE(platform_->WriteFile(path, "#!/bin/sh\n" + script));
    ::chmod(path.c_str(), 0755);
  }

  std::string root_;
  runtime::Settings settings_;
  // Declared before session_, which is built on it, so the session is destroyed first.
  std::unique_ptr<platform::LinuxPlatform> platform_;
  std::unique_ptr<session::Session> session_;
  RecordingDemoSink sink_;
  RecordingScreenSaver saver_;
};

TEST_F(MediaRunnerProcessTest, SubstituteRuntimeGetsThePieceAsItsOnlyArgument) {
  // printf repeats its format for each value, so the file holds the argument count and then each
  // argument, all ended by a bar: "1|", the path and "|".
  WriteRunner("printf '%s|' \"$#\" \"$@\" > \"" + root_ + "/args.txt\"\n");
  EXPECT_EQ(RunMediaExplanation(*platform_, settings_, session_->log, sink_, saver_, "intro"),
            MediaRunResult::kClosed);
  EXPECT_EQ(platform_->ReadFile(root_ + "/args.txt").value_or(""),
            "1|" + root_ + "/Program/xtras/intro.a5r|");
}

TEST_F(MediaRunnerProcessTest, HangingSubstituteRuntimeIsEndedAtTheShortenedTimeOut) {
  // exec replaces the shell with sleep, so terminating the started process ends the sleep itself
  // and leaves no child behind.
  WriteRunner("exec sleep 60\n");
  // 0.005 times 60000 is 300 ms, about three wait steps.
  settings_.Set(runtime::key::kMediaTimeoutMinutes, "0.005");  // 300 ms
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunMediaExplanation(*platform_, settings_, session_->log, sink_, saver_, "intro"),
            MediaRunResult::kEnded);
  // Far below the 60 seconds of the sleep, which proves that it was cut short, yet generous enough
  // for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_GT(sink_.yields, 0);
}

}  // namespace
}  // namespace pingfen::media
