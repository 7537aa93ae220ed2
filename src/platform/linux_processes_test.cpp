#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen {
namespace {

using namespace std::chrono_literals;

class ProcessTest : public ::testing::Test {
 protected:
  ScopedTempFolder temp_;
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

TEST_F(ProcessTest, TimeOutThenTerminate) {
  ProcessHandle process = platform_.StartProcess("/bin/sleep", {"30"}, true);
  ASSERT_TRUE(process);
  EXPECT_EQ(platform_.WaitProcess(process, 0ms).result, WaitResult::kTimedOut);
  EXPECT_EQ(platform_.WaitProcess(process, 50ms).result, WaitResult::kTimedOut);
  EXPECT_TRUE(platform_.TerminateProcess(process));
  WaitOutcome outcome = platform_.WaitProcess(process, 0ms);
  EXPECT_EQ(outcome.result, WaitResult::kExited);
  EXPECT_EQ(outcome.exit_code, 128 + 9);
  EXPECT_FALSE(platform_.TerminateProcess(process));  // gone: nothing signalled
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

  EXPECT_TRUE(platform.KillProcess(process.id));
  EXPECT_EQ(platform.WaitProcess(process, 0ms).result, WaitResult::kExited);
  EXPECT_TRUE(platform.FindProcessesByName({name}).empty());
  EXPECT_EQ(platform.FindWindowClassProcess("OpusApp"), 0);
}

TEST_F(ProcessTest, LongNamesMatchTheTruncatedComm) {
  std::string program = SleepNamed("a-very-long-process-name");
  ProcessHandle process = platform_.StartProcess(program, {"30"}, true);
  ASSERT_TRUE(process);
  auto found = platform_.FindProcessesByName({"A-Very-Long-Process-Name.exe"});
  EXPECT_NE(std::find(found.begin(), found.end(), process.id), found.end());
  platform_.TerminateProcess(process);
}

TEST_F(ProcessTest, KillProcessRefusesDangerousPids) {
  for (int pid : {0, -1, 1, static_cast<int>(::getpid())}) {
    EXPECT_FALSE(platform_.KillProcess(pid)) << pid;
  }
}

}  // namespace
}  // namespace pingfen
