// Every change the Windows-operation runner writes, tried with a full disk
// and with a refused right: the change reports failure, and the progress
// file says why (the runner swallows failures, but never silently).
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "platform/testing/fake_platform.h"
#include "winops/file_ops.h"
#include "winops/shortcut_ops.h"
#include "winops/testing/winops_fixture.h"
#include "winops/windows_operations.h"

namespace pingfen::winops {
namespace {

using platform::testing::FakeOperation;

// A full disk and a refused right, with the errno name the reason shows.
constexpr std::pair<int, const char*> kFaults[] = {{ENOSPC, "(ENOSPC)"}, {EACCES, "(EACCES)"}};

class WriteFaultsTest : public testing::WinopsTest {
 protected:
  // Arms the fault for `path` on a fresh progress record and a source file.
  void Arm(FakeOperation operation, const std::string& path, int error_number) {
    WriteFile(E("source.txt"), "x");
    WriteFile(E("a.txt"), "x");
    progress_.clear();
    platform().FailNext(operation, path, error_number);
  }
  // The one progress line that reports the failure, naming `reason`.
  std::string OneFailure(const char* reason) {
    const std::vector<std::string> failures = Failures();
    EXPECT_EQ(failures.size(), 1u) << ::testing::PrintToString(progress_);
    if (failures.empty()) return "";
    EXPECT_NE(failures[0].find(reason), std::string::npos) << failures[0];
    return failures[0];
  }
  // The progress lines that report a failure.
  std::vector<std::string> Failures() const {
    std::vector<std::string> lines;
    for (const std::string& line : progress_) {
      if (line.starts_with(kFailedLine)) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(WriteFaultsTest, EveryGuardedChangeReportsItsFailureWithTheReason) {
  struct Case {
    const char* what;
    FakeOperation operation;
    std::string armed;  // the path the failure is armed for
    std::function<bool(FileOps&)> change;
  };
  const std::string text = E("a.txt");
  const Case cases[] = {
      {"text file", FakeOperation::kWriteFile, text,
       [&](FileOps& ops) { return ops.WriteTextFile(text, "内容"); }},
      {"sized file", FakeOperation::kWriteFile, E("big.dat"),
       [&](FileOps& ops) { return ops.WriteSizedFile(E("big.dat"), 10); }},
      {"copy", FakeOperation::kCopyFile, E("copy.txt"),
       [&](FileOps& ops) { return ops.CopyFile(E("source.txt"), E("copy.txt")); }},
      {"rename", FakeOperation::kMoveFile, E("renamed.txt"),
       [&](FileOps& ops) { return ops.Rename(E("source.txt"), E("renamed.txt")); }},
      {"folder", FakeOperation::kCreateFolders, E("sub"),
       [&](FileOps& ops) { return ops.CreateOneFolder(E("sub")); }},
      {"remove", FakeOperation::kRemoveFile, E("source.txt"),
       [&](FileOps& ops) { return ops.RemoveFile(E("source.txt")); }},
      {"recycle", FakeOperation::kMoveToRecycleBin, E("source.txt"),
       [&](FileOps& ops) {
         ops.ShellDelete(E("source.txt"), true);
         return !platform().FileExists(E("source.txt"));
       }},
  };
  for (const Case& c : cases) {
    for (const auto& [error_number, reason] : kFaults) {
      SCOPED_TRACE(std::string(c.what) + " " + reason);
      Arm(c.operation, c.armed, error_number);
      FileOps ops = MakeOps();
      EXPECT_FALSE(c.change(ops));
      EXPECT_NE(OneFailure(reason).find(platform().NativePath(c.armed)), std::string::npos);
    }
  }
}

// A shortcut and the screensaver through the runner itself.
TEST_F(WriteFaultsTest, ShortcutAndScreenSaverFailuresReachTheProgressFile) {
  struct Case {
    const char* convention;
    FakeOperation operation;
    std::string armed;
  };
  const Case cases[] = {
      {"#10\r\n^\\note.lnk|x#\\a.txt 5", FakeOperation::kWriteFile,
       platform().DesktopFolder() + "/note.lnk"},
      {"#10\r\nscreensafe ssstars 300 5", FakeOperation::kRegistrySet, kDesktopKey},
  };
  for (const Case& c : cases) {
    for (const auto& [error_number, reason] : kFaults) {
      SCOPED_TRACE(std::string(c.convention) + " " + reason);
      Arm(c.operation, c.armed, error_number);
      WindowsOperations operations(platform(), Writer(), "GB18030");
      operations.RunOperationConvention(examinee_, c.convention, 100, {2010, 5, 10});
      OneFailure(reason);
    }
  }
}

}  // namespace
}  // namespace pingfen::winops
