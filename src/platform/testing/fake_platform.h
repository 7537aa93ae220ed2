// FakePlatform: the platform for unit tests (library platform_testing, which
// the product never links).
//
// This fake WRITES REAL FILES: files and folders are the Linux
// implementation's (NativePath with the drive table, attributes in xattrs,
// file times, atomic writes), so keep every path inside the fake's root
// folder. File times therefore come from
// the real clock, not from the fake Now(); set them with SetFileTimes when
// a test compares them. Everything else is faked, in memory, observable:
//
//   clock        Now() starts at 2024-05-06 09:00:00 (SetNow to change);
//                Sleep() returns at once, advances Now/MonotonicMs and adds
//                to TotalSlept(); SetSystemDate changes the fake date and is
//                recorded (RefuseDateChange(true) makes it fail).
//   processes    nothing is ever started. A script callback decides what a
//                start does (exit code, hang, simulated run time, an effect
//                run at start such as writing score.dat). Starts, waits and
//                terminations are recorded. WaitProcess advances the clock
//                by the time it "waited".
//   process list SetRunningProcess(name, pid) feeds FindProcessesByName and
//                FindWindowClassProcess (through the office table of the
//                options). KillProcess is recorded and removes the pid from
//                the list and its windows; it never signals anything.
//   windows      AddWindow(title, pid, handler). Every sent or posted message
//                is recorded with the clipboard text at that moment.
//   clipboard    in memory; LockClipboard(true) makes writes fail.
//   registry     an in-memory map (key path and name compared without case).
//   special      Desktop, Programs, System, Temp, Program and RecycleBin
//   folders      folders under the root, created by the constructor.
//   recycle bin  one flat folder (RecycleBinFolder) for every volume; what
//                went in is listed by Trashed(), what emptied it by
//                RecycleBinEmptiedFor().
//   environment  an in-memory map (SetEnv); the real environment is not read.
//   locks        LockFolders is the Linux implementation's (real flock on
//                lock files under the root); its waits run on the fake clock.
//   failures     FailNext(operation, path, errno) makes the next such call
//                fail with that error, touching nothing: a full disk, a
//                refused right, without a real one.
//   volumes      SetFreeSpace (the real figure until set); SetMountedDiscs
//                (none until set: the machine's discs are never seen).
//   network      SetHttpScript answers every exchange and records it
//                (HttpRequests); without a script the options' transport.
//
// Typical use:
//
//   FakePlatform platform;                      // own temporary root
//   platform.SetProcessScript([&](const std::string& program,
//                                 const std::vector<std::string>& args) {
//     FakeProcessScript script;
//     script.effect = [&] { platform.WriteFile(folder + "/score.dat", "5"); };
//     return script;
//   });
//   ... code under test ...
//   ASSERT_EQ(platform.Starts().size(), 1u);
//   EXPECT_EQ(platform.Starts()[0].args[0], "...");
//
// Not thread-safe: use it from one thread, as the module does.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux_platform.h"
#include "platform/platform.h"

namespace pingfen::platform::testing {

// What a scripted process does. The defaults: starts, exits at once with 0.
struct FakeProcessScript {
  bool start_fails = false;  // StartProcess returns a null handle
  int exit_code = 0;
  bool hangs = false;                     // never exits by itself
  std::chrono::milliseconds duration{0};  // simulated run time
  std::function<void()> effect;           // run at start (not run if start_fails)
};

using FakeProcessScriptFn = std::function<FakeProcessScript(const std::string& program,
                                                            const std::vector<std::string>& args)>;

// The operations FailNext can make fail.
enum class FakeOperation {
  kCreateFolders,
  kRemoveFile,
  kRemoveFolder,
  kWriteFile,
  kAppendFile,  // also an append through an OpenAppendFile handle
  kOpenAppendFile,
  kCopyFile,  // matched against the source and the target
  kMoveFile,  // matched against the source and the target
  kStartProcess,
  kRegistrySet,       // matched against the key path
  kMoveToRecycleBin,  // the path moved
};

using FakeHttpScriptFn = std::function<HttpResult(const HttpRequest& request)>;

struct FakeProcessStart {
  std::string program;
  std::vector<std::string> args;
  bool hidden = false;
  std::string working_folder;
  int pid = 0;  // 0 when the start failed
  ProcessGroupEnd group_end = ProcessGroupEnd::kNever;
  ProcessLimits limits = {};
};

struct FakeProcessWait {
  int pid = 0;
  std::chrono::milliseconds timeout{0};  // negative: forever
  WaitResult result = WaitResult::kFailed;
};

struct FakeWindowMessage {
  std::string title;
  int msg = 0;
  long wparam = 0;
  long lparam = 0;
  bool posted = false;                   // PostWindowMessage rather than SendWindowMessage
  bool delivered = false;                // a window with the title existed
  std::optional<std::string> clipboard;  // clipboard text when it was sent
};

// Handler of a fake window: returns the answer of SendWindowMessage.
using FakeWindowHandler = std::function<bool(int msg, long wparam, long lparam)>;

struct FakeTrashed {
  std::string original;  // native absolute path that was removed
  std::string trashed;   // where it now lies under RecycleBinFolder()
};

struct FakeDate {
  int year = 0, month = 0, day = 0;
  friend bool operator==(const FakeDate&, const FakeDate&) = default;
};

class FakePlatform : public LinuxPlatform {
 public:
  // Creates its own temporary root folder, removed again by the destructor.
  explicit FakePlatform(LinuxPlatformOptions options = {});
  // Uses `root` (created when missing, kept at destruction).
  explicit FakePlatform(std::string root, LinuxPlatformOptions options = {});
  ~FakePlatform() override;
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  const std::string& Root() const { return root_; }
  std::string RecycleBinFolder() const { return root_ + "/RecycleBin"; }

  // ---- set-up --------------------------------------------------------------
  void SetProgramFolder(std::string folder) { program_folder_ = std::move(folder); }
  void SetProgramPath(std::string path) { program_path_ = std::move(path); }
  void SetCurrentFolder(std::string folder) { current_folder_ = std::move(folder); }
  void SetPlatformName(std::string name) { platform_name_ = std::move(name); }
  void SetEnv(const std::string& name, std::string value) { env_[name] = std::move(value); }
  void UnsetEnv(const std::string& name) { env_.erase(name); }

  void SetNow(const DateTime& now);
  void AdvanceClock(std::chrono::milliseconds ms);
  void RefuseDateChange(bool refuse) { refuse_date_change_ = refuse; }

  // No script: every start succeeds and exits at once with 0.
  void SetProcessScript(FakeProcessScriptFn script) { script_ = std::move(script); }
  void SetRunningProcess(const std::string& name, int pid);

  void AddWindow(const std::string& title, int owner_pid, FakeWindowHandler handler = {});
  void RemoveWindow(const std::string& title);

  void LockClipboard(bool locked) { clipboard_locked_ = locked; }
  void SetKeyboardLayout(std::uint32_t layout) { layout_ = layout; }

  // The next call of `operation` on `path` (any path when empty; compared
  // as native paths) fails with `error_number` and does nothing. Failures
  // armed for the same call are used in the order they were armed.
  void FailNext(FakeOperation operation, std::string path, int error_number);

  void SetFreeSpace(std::optional<std::uint64_t> bytes) { free_space_.emplace(bytes); }
  void SetMountedDiscs(std::vector<std::string> mount_points) {
    mounted_discs_ = std::move(mount_points);
  }
  void SetHttpScript(FakeHttpScriptFn script) { http_script_ = std::move(script); }

  // ---- observation ---------------------------------------------------------
  std::chrono::milliseconds TotalSlept() const { return total_slept_; }
  const std::vector<std::chrono::milliseconds>& Sleeps() const { return sleeps_; }
  const std::vector<FakeDate>& DateChanges() const { return date_changes_; }
  const std::vector<FakeProcessStart>& Starts() const { return starts_; }
  const std::vector<FakeProcessWait>& Waits() const { return waits_; }
  const std::vector<int>& Terminated() const { return terminated_; }
  const std::vector<int>& Killed() const { return killed_; }
  // True while a started process has neither exited nor been terminated.
  bool ProcessRunning(int pid) const;
  // What was sent on the input channel of a StartProcessWithInput child, and
  // whether that channel was closed.
  std::string ProcessInput(int pid) const;
  bool ProcessInputClosed(int pid) const;
  const std::vector<FakeWindowMessage>& Messages() const { return messages_; }
  const std::vector<FakeTrashed>& Trashed() const { return trashed_; }
  int RecycleBinEmptied() const { return static_cast<int>(recycle_bin_emptied_for_.size()); }
  // The path of each EmptyRecycleBin call, in order.
  const std::vector<std::string>& RecycleBinEmptiedFor() const { return recycle_bin_emptied_for_; }
  const std::vector<int>& PriorityChanges() const { return priority_changes_; }
  const std::vector<std::uint32_t>& LayoutActivations() const { return layout_activations_; }
  const std::vector<HttpRequest>& HttpRequests() const { return http_requests_; }
  // Every registry value: key path (as first written) -> name -> value.
  std::map<std::string, std::map<std::string, std::string>> RegistryValues() const;

  // ---- Platform --------------------------------------------------------------
  std::string ProgramFolder() const override { return program_folder_; }
  std::string CurrentFolder() const override { return current_folder_; }
  std::string ProgramPath() const override { return program_path_; }

  Status CreateFolders(const std::string& path) override;
  Status RemoveFile(const std::string& path) override;
  Status RemoveFolder(const std::string& path, bool recursive) override;
  Status WriteFile(const std::string& path, const std::string& bytes) override;
  Status AppendFile(const std::string& path, const std::string& bytes) override;
  Status OpenAppendFile(const std::string& path, std::unique_ptr<AppendHandle>* handle) override;
  Status CopyFile(const std::string& from, const std::string& to, bool overwrite) override;
  Status MoveFile(const std::string& from, const std::string& to) override;

  Status MoveToRecycleBin(const std::string& path) override;
  // Empties RecycleBinFolder() by the platform's rules (files deleted,
  // folders only when empty, hidden and system entries kept), whatever the
  // path's volume; the path is recorded.
  Status EmptyRecycleBin(const std::string& path) override;

  std::string DesktopFolder() const override { return root_ + "/Desktop"; }
  std::string ProgramsFolder() const override { return root_ + "/Programs"; }
  std::string SystemFolder() const override { return root_ + "/System"; }
  std::string TempFolder() const override { return root_ + "/Temp"; }
  std::string PlatformName() const override { return platform_name_; }
  std::optional<std::string> GetEnv(const std::string& name) const override;

  DateTime Now() const override;
  std::int64_t MonotonicMs() const override { return monotonic_ms_; }
  void Sleep(std::chrono::milliseconds ms) override;
  bool SetSystemDate(int year, int month, int day) override;

  ProcessHandle StartProcess(const std::string& program, const std::vector<std::string>& args,
                             bool hidden, const std::string& working_folder = {},
                             ProcessGroupEnd group_end = ProcessGroupEnd::kNever,
                             const ProcessLimits& limits = {}) override;
  ProcessHandle StartProcessWithInput(const std::string& program,
                                      const std::vector<std::string>& args) override;
  bool WriteProcessInput(ProcessHandle process, std::string_view bytes,
                         std::chrono::milliseconds timeout) override;
  void CloseProcessInput(ProcessHandle process) override;
  ChannelRead ReadProcessOutput(ProcessHandle process, std::string& bytes,
                                std::chrono::milliseconds timeout) override;
  WaitOutcome WaitProcess(ProcessHandle process, std::chrono::milliseconds timeout) override;
  bool TerminateProcess(ProcessHandle process) override;
  std::vector<int> FindProcessesByName(const std::vector<std::string>& names) const override;
  bool KillProcess(int pid) override;

  bool WindowExists(const std::string& title) const override;
  bool SendWindowMessage(const std::string& title, int msg, long wparam, long lparam) override;
  bool PostWindowMessage(const std::string& title, int msg, long wparam, long lparam) override;
  int WindowOwnerProcess(const std::string& title) const override;

  bool ClearClipboard() override;
  bool SetClipboardText(const std::string& utf8) override;
  std::optional<std::string> GetClipboardText() const override { return clipboard_; }

  int GetThreadPriority() const override { return priority_; }
  bool SetThreadPriority(int priority) override;
  std::uint32_t CurrentKeyboardLayout() const override { return layout_; }
  bool ActivateKeyboardLayout(std::uint32_t layout) override;

  std::optional<std::string> RegistryGet(const std::string& key_path,
                                         const std::string& name) const override;
  Status RegistrySet(const std::string& key_path, const std::string& name,
                     const std::string& value) override;
  Status RegistryDelete(const std::string& key_path, const std::string& name) override;

  std::optional<std::uint64_t> FreeSpaceBytes(const std::string& folder) const override;
  std::vector<std::string> MountedDiscs() const override { return mounted_discs_; }

  HttpResult HttpExchange(const HttpRequest& request, const HttpLimits& limits) override;

 private:
  struct Process {
    FakeProcessScript script;
    std::int64_t started_ms = 0;
    bool finished = false;   // exited or terminated
    bool has_input = false;  // started with an input channel
    bool input_closed = false;
    std::string input;
  };
  struct Window {
    int owner_pid = 0;
    FakeWindowHandler handler;
  };
  struct RegistryValue {
    std::string key_path;
    std::string name;
    std::string value;
  };

  class FailingAppendHandle;

  struct Failure {
    FakeOperation operation;
    std::string path;  // native; empty: any
    int error_number = 0;
  };

  void CreateLayout();
  // The failure armed for this call, taken from the list; nullopt when none.
  std::optional<Status> TakeFailure(FakeOperation operation, const std::string& path,
                                    const std::string& other_path = {});
  bool Deliver(const std::string& title, int msg, long wparam, long lparam, bool posted);

  std::string root_;
  bool own_root_ = false;
  std::string program_folder_, program_path_, current_folder_;
  std::string platform_name_ = "Fake";
  std::map<std::string, std::string> env_;

  std::int64_t clock_seconds_ = 0;  // fake local time, seconds since 1970-01-01
  std::int64_t clock_ms_ = 0;       // sub-second part, 0..999
  std::int64_t monotonic_ms_ = 0;
  std::chrono::milliseconds total_slept_{0};
  std::vector<std::chrono::milliseconds> sleeps_;
  bool refuse_date_change_ = false;
  std::vector<FakeDate> date_changes_;

  FakeProcessScriptFn script_;
  int next_pid_ = 40000;
  std::map<int, Process> processes_;
  std::vector<FakeProcessStart> starts_;
  std::vector<FakeProcessWait> waits_;
  std::vector<int> terminated_;
  std::vector<std::pair<std::string, int>> running_;  // scripted process list
  std::vector<int> killed_;

  std::map<std::string, Window> windows_;
  std::vector<FakeWindowMessage> messages_;

  std::optional<std::string> clipboard_;
  bool clipboard_locked_ = false;

  int priority_ = kThreadPriorityNormal;
  std::vector<int> priority_changes_;
  std::uint32_t layout_ = 0x04090409;
  std::vector<std::uint32_t> layout_activations_;

  std::map<std::string, RegistryValue> registry_;  // lower-case "key\nname" -> value

  std::vector<Failure> failures_;
  std::optional<std::optional<std::uint64_t>> free_space_;  // unset: the real figure
  std::vector<std::string> mounted_discs_;
  FakeHttpScriptFn http_script_;
  std::vector<HttpRequest> http_requests_;

  std::vector<FakeTrashed> trashed_;
  std::vector<std::string> recycle_bin_emptied_for_;
};

}  // namespace pingfen::platform::testing
