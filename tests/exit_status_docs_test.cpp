// Every exit status pingfen can end with is documented where an operator
// looks: `pingfen --help` and the README's table. The wrong access code's
// status is the one that once was nowhere.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/exit_codes.h"

namespace {

constexpr int kStatuses[] = {
    pingfen::runtime::exitcode::kOk,           pingfen::runtime::exitcode::kFatal,
    pingfen::runtime::exitcode::kNotAvailable, pingfen::runtime::exitcode::kAccessDenied,
    pingfen::runtime::exitcode::kFolderBusy,   pingfen::runtime::exitcode::kUsage};

// Standard output of a shell command, and its exit status.
std::pair<std::string, int> Output(const std::string& command) {
  const pingfen::platform::testing::CommandOutput output =
      pingfen::platform::testing::RunShellCommand(command);
  return {output.text, output.exit_status};
}

class ExitStatusDocsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("PINGFEN_TEST_BIN");
    if (bin == nullptr) GTEST_SKIP() << "PINGFEN_TEST_BIN is not set (run through ctest)";
    pingfen_ = std::string(bin) + "/app/pingfen";
  }
  std::string pingfen_;
};

TEST_F(ExitStatusDocsTest, HelpAndReadmeListEveryStatus) {
  const auto [help, help_status] = Output("'" + pingfen_ + "' --help");
  EXPECT_EQ(help_status, 0);
  std::ifstream readme_file(PINGFEN_SOURCE_DIR "/README.md");
  std::stringstream readme;
  readme << readme_file.rdbuf();
  ASSERT_FALSE(readme.str().empty());
  for (const int status : kStatuses) {
    char help_line[16], readme_row[16];
    std::snprintf(help_line, sizeof help_line, "\n%4d  ", status);
    std::snprintf(readme_row, sizeof readme_row, "\n| %d | ", status);
    EXPECT_NE(help.find(help_line), std::string::npos) << "--help lacks status " << status;
    EXPECT_NE(readme.str().find(readme_row), std::string::npos) << "README lacks status " << status;
  }
  EXPECT_NE(help.find("AccessCode"), std::string::npos);
}

// The documented status of a wrong access code is the one the program ends
// with (on a terminal without a display: the prompt). A copy of the program
// runs in a temporary folder, where its logs beside the program go.
TEST_F(ExitStatusDocsTest, WrongAccessCodeEndsWithItsStatus) {
  const std::string folder = ::testing::TempDir() + "pingfen-access-" + std::to_string(::getpid());
  const auto [out, status] = Output(
      "mkdir -p '" + folder + "/bin' && cp '" + pingfen_ + "' '" + folder + "/bin/' && cd '" +
      folder + "' && echo WRONG | env -u DISPLAY -u WAYLAND_DISPLAY PINGFEN_WINDOWS='" + folder +
      "' HOME='" + folder + "' XDG_CONFIG_HOME='" + folder + "/config' bin/pingfen 2>&1");
  EXPECT_EQ(status, pingfen::runtime::exitcode::kAccessDenied) << out;
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
