#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/linux_platform.h"
#include "platform/proc_entries.h"
#include "platform/testing/test_support.h"

namespace pingfen::platform {
namespace {

using namespace std::chrono_literals;

class ProcessTest : public ::testing::Test {
 protected:
  testing::ScopedTempFolder temp_;
  LinuxPlatform platform_;

  static std::string ToLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  // A copy of /bin/sleep under another name, to be found by that name.
  std::string SleepNamed(const std::string& name) {
    std::string path = temp_.Sub(name);
    std::filesystem::copy_file("/bin/sleep", path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    return path;
  }
};

TEST_F(ProcessTest, ExitCodesComeBack) {
  struct Case {
    const char* program;
    int exit_code;
  } cases[] = {{"/bin/true", 0}, {"/bin/false", 1}, {"true", 0}};  // "true": found on PATH
  for (const Case& c : cases) {
    ProcessHandle process = platform_.StartProcess(c.program, {}, true);
    ASSERT_TRUE(process) << c.program;
    WaitOutcome outcome = platform_.WaitProcess(process, 10s);
    EXPECT_EQ(outcome.result, WaitResult::kExited) << c.program;
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.program;
    // A second wait reports the same, never another process's status.
    EXPECT_EQ(platform_.WaitProcess(process, 0ms).exit_code, c.exit_code);
    EXPECT_FALSE(platform_.TerminateProcess(process));
  }
}

TEST_F(ProcessTest, AMissingProgramDoesNotStart) {
  EXPECT_FALSE(platform_.StartProcess(temp_.Sub("no-such-grader.exe"), {}, false));
  EXPECT_FALSE(platform_.StartProcess("no-such-program-on-path", {}, false));
  EXPECT_FALSE(platform_.StartProcess(temp_.path(), {}, false));  // a folder
  EXPECT_EQ(platform_.WaitProcess(ProcessHandle{}, 0ms).result, WaitResult::kFailed);
}

TEST_F(ProcessTest, EachArgumentIsOneArgvElementAndNoShellRuns) {
  // touch creates one file per argv element: the names show how they arrived.
  std::vector<std::string> args = {"a b,c d", "$(x);`y`|*", "quote\"s"};
  ProcessHandle process = platform_.StartProcess("/usr/bin/touch", args, true, temp_.path());
  ASSERT_TRUE(process);
  ASSERT_EQ(platform_.WaitProcess(process, 10s).exit_code, 0);
  for (const std::string& name : args) EXPECT_TRUE(platform_.FileExists(temp_.Sub(name))) << name;
  EXPECT_EQ(platform_.ListFolder(temp_.path()).size(), args.size());
}

// Settings given in the environment (passwords, keys, the access code) are
// not handed down to a grader; the shared window folder is.
TEST_F(ProcessTest, StartedProgramsGetNoSettingsFromTheEnvironment) {
  const char* saved_windows = std::getenv("PINGFEN_WINDOWS");
  const std::string windows = saved_windows ? saved_windows : "";
  ::setenv("PINGFEN_ACCESSCODE", "secret-code", 1);
  ::setenv("PINGFEN_QUESTIONBANKPASSWORD", "secret-password", 1);
  ::setenv("PINGFEN_WINDOWS", "/run/test-windows", 1);
  ProcessHandle process =
      platform_.StartProcess("/bin/sh", {"-c", "env > environment.txt"}, true, temp_.path());
  ::unsetenv("PINGFEN_ACCESSCODE");
  ::unsetenv("PINGFEN_QUESTIONBANKPASSWORD");
  if (saved_windows)
    ::setenv("PINGFEN_WINDOWS", windows.c_str(), 1);
  else
    ::unsetenv("PINGFEN_WINDOWS");
  ASSERT_TRUE(process);
  ASSERT_EQ(platform_.WaitProcess(process, 10s).exit_code, 0);
  const std::string environment = platform_.ReadFile(temp_.Sub("environment.txt")).value_or("");
  EXPECT_EQ(environment.find("secret"), std::string::npos) << environment;
  EXPECT_NE(environment.find("PINGFEN_WINDOWS=/run/test-windows\n"), std::string::npos);
  EXPECT_NE(environment.find("PATH="), std::string::npos);  // the rest is inherited
}

// The limits hold for the program and for what it starts (the inner shell
// reads them); a program without limits keeps this process's.
TEST_F(ProcessTest, LimitsHoldForTheProgramAndItsChildren) {
  const std::string script = "sh -c 'ulimit -v; ulimit -t; ulimit -H -t' > limits.txt";
  ProcessHandle limited =
      platform_.StartProcess("/bin/sh", {"-c", script}, true, temp_.path(),
                             ProcessGroupEnd::kWithProgram, ProcessLimits{256u << 20, 7});
  ASSERT_TRUE(limited);
  ASSERT_EQ(platform_.WaitProcess(limited, 10s).exit_code, 0);
  EXPECT_EQ(platform_.ReadFile(temp_.Sub("limits.txt")).value_or(""), "262144\n7\n8\n");

  ProcessHandle free =
      platform_.StartProcess("/bin/sh", {"-c", "ulimit -v > limits.txt"}, true, temp_.path());
  ASSERT_TRUE(free);
  ASSERT_EQ(platform_.WaitProcess(free, 10s).exit_code, 0);
  struct rlimit own = {};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &own), 0);
  EXPECT_EQ(
      platform_.ReadFile(temp_.Sub("limits.txt")).value_or(""),
      own.rlim_cur == RLIM_INFINITY ? "unlimited\n" : std::to_string(own.rlim_cur / 1024) + "\n");
}

TEST_F(ProcessTest, TimeOutThenTerminate) {
  // The second program ignores the polite request and is killed after the grace.
  struct Case {
    const char* script;
    int exit_code;
  } cases[] = {{"exec sleep 30", 128 + SIGTERM}, {"trap '' TERM; exec sleep 30", 128 + SIGKILL}};
  for (const Case& c : cases) {
    ProcessHandle process = platform_.StartProcess("/bin/sh", {"-c", c.script}, true);
    ASSERT_TRUE(process);
    EXPECT_EQ(platform_.WaitProcess(process, 0ms).result, WaitResult::kTimedOut);
    EXPECT_EQ(platform_.WaitProcess(process, 50ms).result, WaitResult::kTimedOut);
    EXPECT_TRUE(platform_.TerminateProcess(process));
    WaitOutcome outcome = platform_.WaitProcess(process, 0ms);
    EXPECT_EQ(outcome.result, WaitResult::kExited);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.script;
    EXPECT_FALSE(platform_.TerminateProcess(process));  // gone: nothing signalled
  }
}

// The input channel: what is sent arrives whole, its end is seen when it is
// closed, and no other child (a grader started later) holds it open.
TEST_F(ProcessTest, AProgramReadsItsPrivateInputChannelToItsEnd) {
  const std::string out = temp_.Sub("received");
  ProcessHandle reader =
      platform_.StartProcessWithInput("/bin/sh", {"-c", "cat > \"$1\"", "sh", out});
  ASSERT_TRUE(reader);
  ProcessHandle later = platform_.StartProcess("/bin/sleep", {"30"}, true);
  ASSERT_TRUE(later);
  const std::string bytes = std::string(300000, 'x') + '\0' + "第1题\n";  // beyond a socket buffer
  EXPECT_TRUE(platform_.WriteProcessInput(reader, bytes, 10s));
  platform_.CloseProcessInput(reader);
  EXPECT_FALSE(platform_.WriteProcessInput(reader, "more", 1s)) << "closed";
  // Ends on the closed channel although the sleeper, started after it, runs.
  const WaitOutcome outcome = platform_.WaitProcess(reader, 20s);
  EXPECT_EQ(outcome.result, WaitResult::kExited);
  EXPECT_EQ(outcome.exit_code, 0);
  std::ifstream file(out, std::ios::binary);
  const std::string received((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(received, bytes);
  platform_.TerminateProcess(later);
}

TEST_F(ProcessTest, WritingToAProgramThatEndedFailsWithoutASignal) {
  ProcessHandle quitter = platform_.StartProcessWithInput("/bin/true", {});
  ASSERT_TRUE(quitter);
  // Not reaped yet: the channel is still open on this side, the reader gone.
  for (auto entry = ReadProcEntry(quitter.id); entry && entry->Running();
       entry = ReadProcEntry(quitter.id))
    std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(platform_.WriteProcessInput(quitter, std::string(1 << 20, 'x'), 2s));
  EXPECT_EQ(platform_.WaitProcess(quitter, 10s).result, WaitResult::kExited);
  EXPECT_FALSE(platform_.WriteProcessInput(quitter, "x", 1s)) << "reaped: the channel is gone";
  EXPECT_FALSE(platform_.StartProcessWithInput("/nonexistent/program", {}));
}

TEST_F(ProcessTest, AnswersComeBackOnTheSameChannel) {
  ProcessHandle echo = platform_.StartProcessWithInput(
      "/bin/sh", {"-c", "read line; sleep 0.2; printf 'got %s\\n' \"$line\" >&0"});
  ASSERT_TRUE(echo);
  std::string answer;
  EXPECT_EQ(platform_.ReadProcessOutput(echo, answer, 0ms), ChannelRead::kTimedOut);
  ASSERT_TRUE(platform_.WriteProcessInput(echo, "第1题\n", 2s));
  while (answer.find('\n') == std::string::npos) {
    ASSERT_NE(platform_.ReadProcessOutput(echo, answer, 10s), ChannelRead::kClosed) << answer;
  }
  EXPECT_EQ(answer, "got 第1题\n");
  // The child ended: its end of the channel is closed.
  ChannelRead read;
  while ((read = platform_.ReadProcessOutput(echo, answer, 10s)) == ChannelRead::kTimedOut) {
  }
  EXPECT_EQ(read, ChannelRead::kClosed);
  EXPECT_EQ(platform_.WaitProcess(echo, 10s).exit_code, 0);
  EXPECT_EQ(platform_.ReadProcessOutput(echo, answer, 0ms), ChannelRead::kClosed) << "reaped";
}

// What a started program starts itself: it shares the program's own process
// group (never this process's), is ended when the program is terminated,
// and, when asked for, as soon as the program exits.
class ProcessGroupTest : public ProcessTest {
 protected:
  ~ProcessGroupTest() override {
    // Whatever a failed test left running was started by this test.
    for (int pid : started_) {
      if (Running(pid)) ::kill(pid, SIGKILL);
    }
  }

  // Starts sh running `script` in the temporary folder; the script writes
  // the pids of what it starts into "pids".
  ProcessHandle StartScript(const std::string& script, ProcessGroupEnd group_end) {
    return platform_.StartProcess("/bin/sh", {"-c", script}, true, temp_.path(), group_end);
  }

  // The pids the script wrote (after waiting a moment for them to appear).
  std::vector<int> ScriptPids(std::size_t count) {
    std::vector<int> pids;
    for (int attempt = 0; attempt < 400 && pids.size() < count; ++attempt) {
      pids.clear();
      std::istringstream text(platform_.ReadFile(temp_.Sub("pids")).value_or(""));
      for (int pid; text >> pid;) pids.push_back(pid);
      if (pids.size() < count) std::this_thread::sleep_for(5ms);
    }
    started_.insert(started_.end(), pids.begin(), pids.end());
    return pids;
  }

  static bool Running(int pid) {
    std::optional<ProcEntry> entry = ReadProcEntry(pid);
    return entry && entry->Running();
  }

  std::vector<int> started_;
};

TEST_F(ProcessGroupTest, AProgramLeadsAGroupOfItsOwn) {
  ProcessHandle process = StartScript("sleep 30 & echo $! > pids; wait", ProcessGroupEnd::kNever);
  ASSERT_TRUE(process);
  std::vector<int> child = ScriptPids(1);
  ASSERT_EQ(child.size(), 1u);
  EXPECT_EQ(::getpgid(process.id), process.id);
  EXPECT_EQ(::getpgid(child[0]), process.id);
  EXPECT_NE(::getpgid(process.id), ::getpgrp());
  // Terminating the program ends what it started too.
  EXPECT_TRUE(platform_.TerminateProcess(process));
  EXPECT_FALSE(Running(child[0]));
}

TEST_F(ProcessGroupTest, WhatAProgramLeftRunningEndsWithItWhenAskedFor) {
  // The program exits at once, leaving a sleeper and one that ignores SIGTERM.
  const std::string script =
      "sleep 30 & echo $! >> pids; (trap '' TERM; exec sleep 30) & echo $! >> pids; exit 3";
  struct Case {
    ProcessGroupEnd group_end;
    bool left_running;
  } cases[] = {{ProcessGroupEnd::kWithProgram, false}, {ProcessGroupEnd::kNever, true}};
  for (const Case& c : cases) {
    // Ignoring errors on purpose: a fresh start; absent after the first case.
    (void)platform_.RemoveFile(temp_.Sub("pids"));
    ProcessHandle process = StartScript(script, c.group_end);
    ASSERT_TRUE(process);
    WaitOutcome outcome = platform_.WaitProcess(process, 10s);
    EXPECT_EQ(outcome.result, WaitResult::kExited);
    EXPECT_EQ(outcome.exit_code, 3);
    std::vector<int> children = ScriptPids(2);
    ASSERT_EQ(children.size(), 2u);
    for (int child : children) {
      EXPECT_EQ(Running(child), c.left_running) << child;
      if (Running(child)) ::kill(child, SIGKILL);
    }
  }
}

TEST_F(ProcessGroupTest, AGroupEndsWithinTheGrace) {
  // A polite group ends at SIGTERM: no waiting out the grace for nothing.
  LinuxPlatformOptions options;
  options.process_group_grace = 5s;
  LinuxPlatform platform(options);
  ProcessHandle process = platform.StartProcess("/bin/sh", {"-c", "sleep 30 & sleep 30"}, true,
                                                temp_.path(), ProcessGroupEnd::kWithProgram);
  ASSERT_TRUE(process);
  std::this_thread::sleep_for(50ms);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(platform.TerminateProcess(process));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 4s);
}

TEST_F(ProcessTest, FindsProcessesByNameAndWindowClass) {
  // A name of this test's own, so that parallel tests cannot interfere.
  std::string name = "WINWORD" + std::to_string(::getpid() % 100000);
  LinuxPlatformOptions options;
  options.office_processes = {{"OpusApp", {name + ".exe"}}};
  LinuxPlatform platform(options);
  ProcessHandle process = platform.StartProcess(SleepNamed(name), {"30"}, true);
  ASSERT_TRUE(process);
  EXPECT_EQ(platform.FindProcessesByName({ToLower(name) + ".EXE"}), std::vector<int>{process.id});
  EXPECT_EQ(platform.FindWindowClassProcess("OpusApp"), process.id);
  EXPECT_EQ(platform.FindWindowClassProcess("opusapp"), process.id);
  EXPECT_EQ(platform.FindWindowClassProcess("XLMAIN"), 0);
  EXPECT_TRUE(platform.AnyWindowClassRuns({"XLMAIN", "opusapp"}));
  EXPECT_FALSE(platform.AnyWindowClassRuns({"XLMAIN", "PP97FrameClass"}));

  EXPECT_TRUE(platform.KillProcess(process.id));
  EXPECT_EQ(platform.WaitProcess(process, 0ms).result, WaitResult::kExited);
  EXPECT_TRUE(platform.FindProcessesByName({name}).empty());
  EXPECT_EQ(platform.FindWindowClassProcess("OpusApp"), 0);
  EXPECT_FALSE(platform.AnyWindowClassRuns({"XLMAIN", "OpusApp"}));
}

TEST_F(ProcessTest, LongNamesMatchTheTruncatedComm) {
  std::string program = SleepNamed("a-very-long-process-name");
  ProcessHandle process = platform_.StartProcess(program, {"30"}, true);
  ASSERT_TRUE(process);
  auto found = platform_.FindProcessesByName({"A-Very-Long-Process-Name.exe"});
  EXPECT_NE(std::find(found.begin(), found.end(), process.id), found.end());
  platform_.TerminateProcess(process);
}

// A forked copy of this test that only sleeps, under `name`; as user
// `uid` when given (which needs root). The caller kills and reaps it.
pid_t SleeperNamed(const std::string& name, std::optional<uid_t> uid) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ::_exit(1);
    ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
    for (;;) ::pause();
  }
  // Until it carries the name (or has died).
  for (int attempt = 0; pid > 0 && attempt < 400; ++attempt) {
    std::optional<ProcEntry> entry = ReadProcEntry(pid);
    if (!entry || !entry->Running() ||
        (entry->comm == name && entry->real_uid == uid.value_or(::getuid())))
      break;
    std::this_thread::sleep_for(5ms);
  }
  return pid;
}

// Closing the office programs must reach only this user's own: another
// user's program of the same name is neither listed nor killed.
TEST_F(ProcessTest, AnotherUsersProcessIsNeitherFoundNorKilled) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting a process as another user needs root";
  constexpr uid_t kNobody = 65534;
  const std::string name = "EXCEL" + std::to_string(::getpid() % 100000);
  const pid_t mine = SleeperNamed(name, std::nullopt);
  const pid_t theirs = SleeperNamed(name, kNobody);
  ASSERT_GT(mine, 0);
  ASSERT_GT(theirs, 0);
  ASSERT_EQ(ReadProcEntry(theirs).value_or(ProcEntry{}).real_uid, kNobody);

  EXPECT_EQ(platform_.FindProcessesByName({name + ".exe"}), std::vector<int>{mine});
  EXPECT_FALSE(platform_.KillProcess(theirs));
  std::optional<ProcEntry> survivor = ReadProcEntry(theirs);
  EXPECT_TRUE(survivor && survivor->Running());
  EXPECT_TRUE(platform_.KillProcess(mine));

  for (pid_t pid : {mine, theirs}) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

TEST_F(ProcessTest, KillProcessRefusesDangerousPids) {
  for (int pid : {0, -1, 1, static_cast<int>(::getpid())}) {
    EXPECT_FALSE(platform_.KillProcess(pid)) << pid;
  }
}

}  // namespace
}  // namespace pingfen::platform
