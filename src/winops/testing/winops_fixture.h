// Test scaffolding shared by the winops tests: a fake platform rooted in a
// temporary folder (real files) whose path holds no "un" (a shortcut target containing
// "un" is refused, so a random folder name must not contain it), an
// examinee folder inside it, and the progress lines kept in a list.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/fake_platform.h"
#include "platform/testing/test_support.h"
#include "textnum/textnum.h"
#include "winops/file_ops.h"
#include "winops/path_guard.h"

namespace pingfen::winops::testing {

// A temporary folder whose path holds no "un".
inline std::unique_ptr<platform::testing::ScopedTempFolder> MakeRootWithoutUn() {
  while (true) {
    auto folder = std::make_unique<platform::testing::ScopedTempFolder>();
    if (folder->path().empty() || textnum::FindNoCase(folder->path(), "un") == std::string::npos) {
      return folder;
    }
  }
}

class WinopsTest : public ::testing::Test {
 protected:
  WinopsTest()
      : root_folder_(MakeRootWithoutUn()),
        root_(root_folder_->path()),
        platform_(std::make_unique<platform::testing::FakePlatform>(root_)),
        examinee_(root_ + "/exam") {
    std::filesystem::create_directories(examinee_);
  }
  // The platform goes first; the folder (read-only entries included) last.
  ~WinopsTest() override { platform_.reset(); }

  platform::testing::FakePlatform& platform() { return *platform_; }
  // The examinee folder + "/" + relative (relative may use '\').
  std::string E(const std::string& relative = "") const {
    std::string path = examinee_ + "/" + relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }
  ProgressWriter Writer() {
    return [this](std::string_view line) { progress_.emplace_back(line); };
  }
  FileOps MakeOps() {
    return FileOps(platform(), Writer(),
                   PathGuard(platform(), {examinee_, platform().DesktopFolder()}), "GB18030");
  }

  void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& path) {
    return platform().ReadFile(path).value_or("<missing>");
  }
  bool IsFile(const std::string& path) { return std::filesystem::is_regular_file(path); }
  bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }
  bool Missing(const std::string& path) {
    return !std::filesystem::exists(std::filesystem::symlink_status(path));
  }
  bool Contains(const std::string& line) const {
    return std::find(progress_.begin(), progress_.end(), line) != progress_.end();
  }

  std::unique_ptr<platform::testing::ScopedTempFolder> root_folder_;
  std::string root_;
  std::unique_ptr<platform::testing::FakePlatform> platform_;
  std::string examinee_;
  std::vector<std::string> progress_;
};

}  // namespace pingfen::winops::testing
