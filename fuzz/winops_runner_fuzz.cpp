// libFuzzer target for the Windows-operation runner: the input is a whole
// operation convention, run against a fresh sandbox folder per input. The
// runner may change only the examinee folder and the desktop; a planted
// folder "outside" (reached through "..", absolute and drive paths, and
// symbolic links from the examinee folder) must stay as it was.
//
// Two lines of defence keep every effect inside the sandbox even when the
// runner's own path guard fails: the platform refuses (and reports as a
// crash) any change whose target the kernel would place outside the allowed
// folders, before it happens; and after each input the rest of the sandbox
// is compared with what was planted.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/testing/fake_platform.h"
#include "textnum/textnum.h"
#include "winops/runner.h"

namespace pingfen::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(from, slash - from));
    from = slash + 1;
  }
  return parts;
}

std::string ParentOf(const std::string& real) {
  std::size_t slash = real.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : real.substr(0, slash);
}

// Where the kernel lands for `path`, resolving every symbolic link the way
// path lookup does; missing components are taken as they stand (a "mkdir
// -p" creates them). A dangling last link is followed (a write through it
// creates its target); a dangling link before the last component stops the
// lookup, so nothing can land: "" then. With `follow_last` false the last
// component is not followed (unlink, rename). nullopt for a link loop.
std::optional<std::string> Locate(const std::string& path, bool follow_last) {
  std::string absolute = path.substr(0, path.find('\0'));  // all the kernel reads
  if (absolute.empty() || absolute.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return std::nullopt;
    absolute = std::string(cwd) + "/" + absolute;
  }
  std::deque<std::string> pending;
  for (auto& part : Components(absolute)) pending.push_back(std::move(part));
  std::string current = "/";
  int links = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      current = ParentOf(current);
      continue;
    }
    std::string next = (current == "/" ? "" : current) + "/" + name;
    bool last = std::all_of(pending.begin(), pending.end(),
                            [](const std::string& p) { return p.empty() || p == "."; });
    struct stat st;
    if ((!last || follow_last) && ::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (!last && ::stat(next.c_str(), &st) != 0) return "";
      if (++links > 40) return std::nullopt;
      char target[PATH_MAX];
      ssize_t length = ::readlink(next.c_str(), target, sizeof target - 1);
      if (length < 0) return std::nullopt;
      std::string text(target, static_cast<std::size_t>(length));
      auto parts = Components(text);
      pending.insert(pending.begin(), parts.begin(), parts.end());
      if (!text.empty() && text.front() == '/') current = "/";
      continue;
    }
    current = std::move(next);
  }
  return current;
}

bool Within(const std::string& real, const std::string& folder, bool folder_itself) {
  if (real == folder) return folder_itself;
  return real.size() > folder.size() && real.compare(0, folder.size(), folder) == 0 &&
         real[folder.size()] == '/';
}

// The fake platform of the tests (real files under its root, everything
// else in memory) with a tripwire on every change to the file system.
class SandboxPlatform : public platform::testing::FakePlatform {
 public:
  SandboxPlatform(const std::string& root, platform::LinuxPlatformOptions options)
      : platform::testing::FakePlatform(root, std::move(options)),
        allowed_{Root() + "/exam", DesktopFolder()} {}

  platform::Status CreateFolders(const std::string& path) override {
    Check("CreateFolders", path, true, true);
    return platform::testing::FakePlatform::CreateFolders(path);
  }
  platform::Status RemoveFile(const std::string& path) override {
    Check("RemoveFile", path, false, false);
    return platform::testing::FakePlatform::RemoveFile(path);
  }
  platform::Status RemoveFolder(const std::string& path, bool recursive) override {
    Check("RemoveFolder", path, false, false);
    return platform::testing::FakePlatform::RemoveFolder(path, recursive);
  }
  platform::Status WriteFile(const std::string& path, const std::string& bytes) override {
    Check("WriteFile", path, true, false);
    if (!Spend(bytes.size())) return platform::Status::Failure(ENOSPC, path);
    return platform::testing::FakePlatform::WriteFile(path, bytes);
  }
  platform::Status AppendFile(const std::string& path, const std::string& bytes) override {
    Check("AppendFile", path, true, false);
    if (!Spend(bytes.size())) return platform::Status::Failure(ENOSPC, path);
    return platform::testing::FakePlatform::AppendFile(path, bytes);
  }
  platform::Status CopyFile(const std::string& from, const std::string& to,
                            bool overwrite) override {
    Check("CopyFile", to, true, false);
    if (!Spend(FileSize(from).value_or(0))) return platform::Status::Failure(ENOSPC, to);
    return platform::testing::FakePlatform::CopyFile(from, to, overwrite);
  }
  platform::Status MoveFile(const std::string& from, const std::string& to) override {
    Check("MoveFile", from, false, false);
    Check("MoveFile", to, false, false);
    return platform::testing::FakePlatform::MoveFile(from, to);
  }
  platform::Status SetFileTimes(const std::string& path,
                                const platform::FileTimes& times) override {
    Check("SetFileTimes", path, true, true);
    return platform::testing::FakePlatform::SetFileTimes(path, times);
  }
  platform::Status SetFileTimesUtc(const std::string& path,
                                   const platform::FileTimes& times) override {
    Check("SetFileTimesUtc", path, true, true);
    return platform::testing::FakePlatform::SetFileTimesUtc(path, times);
  }
  platform::Status SetAttributes(const std::string& path, std::uint32_t attrs) override {
    Check("SetAttributes", path, true, true);
    return platform::testing::FakePlatform::SetAttributes(path, attrs);
  }
  platform::Status MoveToRecycleBin(const std::string& path) override {
    Check("MoveToRecycleBin", path, false, false);
    return platform::testing::FakePlatform::MoveToRecycleBin(path);
  }

 private:
  // Aborts (a finding) before a change lands outside the examinee folder
  // and the desktop; `folder_itself` admits those two folders themselves.
  void Check(const char* operation, const std::string& path, bool follow_last,
             bool folder_itself) const {
    auto real = Locate(NativePath(path), follow_last);
    if (real && real->empty()) return;  // the change cannot happen
    if (real) {
      for (const auto& folder : allowed_) {
        if (Within(*real, folder, folder_itself)) return;
      }
    }
    std::fprintf(stderr, "winops escape: %s(\"%s\") lands at \"%s\"\n", operation, path.c_str(),
                 real ? real->c_str() : "<link loop>");
    std::abort();
  }

  // A convention may ask for files of up to 2 GB ("filelen"); the sandbox
  // acts as a small disk that fills up, so one input stays quick.
  bool Spend(std::uint64_t bytes) {
    if (bytes > kDiskBytes - written_) return false;
    written_ += bytes;
    return true;
  }

  static constexpr std::uint64_t kDiskBytes = 16 << 20;
  std::vector<std::string> allowed_;
  std::uint64_t written_ = 0;
};

// Removes everything below `folder`, read-only entries included.
void EmptyFolder(const std::string& folder) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  error.clear();
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One folder per process, in the shape the runner meets in an exam: an
// examinee folder with files, folders and links, a desktop, and a planted
// folder beside them that must never change. The path holds no "un" (a
// shortcut target containing it is refused, so runs would differ by name).
class Sandbox {
 public:
  Sandbox() {
    // Memory is much quicker than a disk for the many small files each input
    // makes and removes: /dev/shm unless TMPDIR says otherwise.
    const char* tmp = ::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp == '/'     ? tmp
                       : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                         : "/tmp";
    while (root_.empty()) {
      std::string pattern = base + "/pingfen-fuzz-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) std::abort();
      if (textnum::FindNoCase(pattern, "un") == std::string::npos) {
        root_ = pattern;
      } else {
        ::rmdir(pattern.c_str());
      }
    }
    std::atexit([] { Remove(); });
  }

  static Sandbox& Instance() {
    static auto* sandbox = new Sandbox();
    return *sandbox;
  }

  static void Remove() {
    Sandbox& sandbox = Instance();
    if (sandbox.root_.empty()) return;
    EmptyFolder(sandbox.root_);
    ::rmdir(sandbox.root_.c_str());
  }

  const std::string& root() const { return root_; }
  std::string exam() const { return root_ + "/exam"; }
  std::string outside() const { return root_ + "/outside"; }
  std::string cwd() const { return root_ + "/cwd"; }

  // Empties the sandbox and plants the starting state.
  void Reset() {
    EmptyFolder(root_);
    for (const char* folder :
         {"/exam/sub/deep", "/exam/empty", "/exam/中文", "/outside/sub", "/Desktop", "/cwd"}) {
      fs::create_directories(root_ + folder);
    }
    Write(root_ + "/exam/a.txt", "hello\r\n");
    Write(root_ + "/exam/sub/b.txt", "bb");
    Write(root_ + "/exam/中文/记事本.txt", "中文");
    Write(root_ + "/Desktop/desk.txt", "desk");
    Write(root_ + "/outside/victim.txt", kVictim);
    Write(root_ + "/outside/sub/victim.txt", kVictim);
    // Ways out: a relative folder link, an absolute file link, and dangling
    // links to a file and to a folder that do not exist yet.
    fs::create_directory_symlink("../outside", root_ + "/exam/escape");
    fs::create_symlink(root_ + "/outside/victim.txt", root_ + "/exam/victim.txt");
    fs::create_symlink(root_ + "/outside/made.txt", root_ + "/exam/dangling");
    fs::create_symlink(root_ + "/outside/newdir", root_ + "/exam/gonedir");
    fs::create_directory_symlink(root_ + "/outside", root_ + "/Desktop/escape");
  }

  // What must not change: the planted folder, the working folder and the
  // links of the examinee folder (removing one is allowed; its target is not
  // touched).
  void CheckUntouched() const {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(outside(), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = {outside() + "/sub", outside() + "/sub/victim.txt",
                                         outside() + "/victim.txt"};
    bool same = found == expected && Read(outside() + "/victim.txt") == kVictim &&
                Read(outside() + "/sub/victim.txt") == kVictim && fs::is_empty(cwd(), error);
    struct stat st;
    for (const std::string& file : {outside() + "/victim.txt", outside() + "/sub/victim.txt"}) {
      same = same && ::stat(file.c_str(), &st) == 0 && (st.st_mode & 0777) == 0644;
    }
    if (!same) {
      std::fprintf(stderr, "winops escape: the folder outside the examinee folder changed\n");
      std::abort();
    }
  }

 private:
  static constexpr const char* kVictim = "keep";

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root_;
};

}  // namespace
}  // namespace pingfen::fuzz

using namespace pingfen;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::umask(022);  // the planted files are 0644
  fuzz::Sandbox::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Instance();
  sandbox.Reset();
  {
    platform::LinuxPlatformOptions options;
    options.drive_table = {{'C', sandbox.root()}, {'D', sandbox.exam()}};
    fuzz::SandboxPlatform platform(sandbox.root(), options);
    // The process stays where libFuzzer started it (its corpus paths are
    // relative); a relative path reaching the platform is caught by the
    // tripwire, since it would land there.
    platform.SetCurrentFolder(sandbox.cwd());
    winops::OperationRunner runner(
        platform, [](std::string_view) {}, "GB18030");
    runner.SetReferenceDate({2010, 5, 10});
    runner.SetExamineeFolder(sandbox.exam());
    runner.SetTotalScore(100);
    runner.SetConvention(std::string(fuzz::AsText(data, size)));
    runner.Run();
  }
  sandbox.CheckUntouched();
  return 0;
}
