// Test scaffolding shared by the winops tests: a fake platform rooted in a
// temporary folder whose path holds no "un" (a shortcut target containing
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
#include "textnum/textnum.h"
#include "winops/file_ops.h"
#include "winops/path_guard.h"

namespace pingfen::testing {

inline std::string MakeRootWithoutUn() {
  while (true) {
    std::string pattern = "/tmp/wops-XXXXXX";
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) return {};
    std::string root = made;
    if (textnum::FindNoCase(root, "un") == std::string::npos) return root;
    ::rmdir(made);
  }
}

class WinopsTest : public ::testing::Test {
 protected:
  WinopsTest()
      : root_(MakeRootWithoutUn()),
        platform_(std::make_unique<FakePlatform>(root_)),
        examinee_(root_ + "/exam") {
    std::filesystem::create_directories(examinee_);
  }
  ~WinopsTest() override {
    platform_.reset();
    std::error_code error;
    // Read-only entries left by a test must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(root_, error);
  }

  FakePlatform& platform() { return *platform_; }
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

  std::string root_;
  std::unique_ptr<FakePlatform> platform_;
  std::string examinee_;
  std::vector<std::string> progress_;
};

}  // namespace pingfen::testing
