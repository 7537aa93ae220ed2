// The platform on Linux. Each Windows service maps onto a Linux one:
//
//   paths            '\' -> '/', a drive prefix "X:" through the drive table
//   DOS attributes   xattr user.DOSATTRIB ("0x22"); R mirrors the write bits
//   creation time    statx birth time, overridden by xattr user.pingfen.btime
//   recycle bin      freedesktop.org Trash of the volume holding the path
//   processes        posix_spawn with an argv (never a shell), a process
//                    group per child, pidfd waits; office programs looked
//                    for among this user's login session (proc_entries.h)
//   windows          Unix-domain stream sockets in the windows folder, one
//                    per title (see window_socket.h and window_listener.h)
//   clipboard        the file "clipboard" in the windows folder
//   registry         an INI file under $XDG_CONFIG_HOME/pingfen/
//   volumes          statvfs(2); discs from /proc/self/mountinfo
//   network          the transport given in the options (libcurl in the
//                    window program), so the silent run maps no libcurl
//
// The implementation is split by concept over the linux_*.cpp files.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pingfen::platform {

class RegistryIni;

struct LinuxPlatformOptions {
  // Drive letter (any case) -> native folder, e.g. {'C', "/srv/exam/c"}.
  // A drive without an entry is left in the path as it stands.
  std::map<char, std::string> drive_table;

  // How long SendWindowMessage waits for the window's answer.
  std::chrono::milliseconds message_timeout{30000};

  // Setting the real system date needs this switch (and the privilege).
  bool allow_system_date_change = false;

  // Running `setxkbmap` for ActivateKeyboardLayout needs this switch and a
  // $DISPLAY; otherwise the layout is only remembered.
  bool allow_keyboard_change = false;

  // Window class -> process names that own such a main window.
  std::map<std::string, std::vector<std::string>> office_processes = DefaultOfficeProcesses();

  // The program that starts a program under resource limits (ProcessLimits):
  // util-linux's prlimit, which sets them on itself and then executes it.
  std::string limit_helper = "/usr/bin/prlimit";

  // Folder that SystemFolder reports.
  std::string system_folder = "/usr/lib";

  // Overrides of the running executable's path (tests); empty = /proc/self/exe.
  std::string program_path;

  // Overrides of the windows folder; empty = $PINGFEN_WINDOWS, else
  // $XDG_RUNTIME_DIR/pingfen-windows, else /tmp/pingfen-windows-<uid>,
  // looked up at every call.
  std::string windows_folder;

  // How long a process group asked to end may take before it is killed.
  std::chrono::milliseconds process_group_grace{300};

  // The transport of HTTP exchanges. It lives in a library of its own
  // (network::CurlNetwork) that only the programs which upload link, so
  // that a silent run never maps libcurl. None: every exchange fails.
  std::shared_ptr<Network> network;

  // Layout reported before any ActivateKeyboardLayout (English (US)).
  std::uint32_t initial_keyboard_layout = 0x04090409;

  static std::map<std::string, std::vector<std::string>> DefaultOfficeProcesses() {
    return {{"OpusApp", {"winword", "lowriter"}},
            {"XLMAIN", {"excel", "localc"}},
            {"PP97FrameClass", {"powerpnt", "loimpress"}}};
  }
};

class LinuxPlatform : public Platform {
 public:
  explicit LinuxPlatform(LinuxPlatformOptions options = {});
  ~LinuxPlatform() override;

  const LinuxPlatformOptions& options() const { return options_; }

  // ---- paths (linux_paths.cpp) ---------------------------------------------
  std::string NativePath(const std::string& path) const override;
  std::string ProgramFolder() const override;
  std::string CurrentFolder() const override;
  std::string ProgramPath() const override;

  // ---- files and folders (linux_files.cpp, linux_attributes.cpp) ----------
  bool FileExists(const std::string& path) const override;
  bool FolderExists(const std::string& path) const override;
  bool FolderWritable(const std::string& path) const override;
  bool IsSymlink(const std::string& path) const override;
  Status CreateFolders(const std::string& path) override;
  Status RemoveFile(const std::string& path) override;
  Status RemoveFolder(const std::string& path, bool recursive) override;
  std::vector<DirEntry> ListFolder(const std::string& path) const override;
  std::optional<std::string> ReadFile(const std::string& path) const override;
  Status WriteFile(const std::string& path, const std::string& bytes) override;
  Status AppendFile(const std::string& path, const std::string& bytes) override;
  Status OpenAppendFile(const std::string& path, std::unique_ptr<AppendHandle>* handle) override;
  Status CopyFile(const std::string& from, const std::string& to, bool overwrite) override;
  Status MoveFile(const std::string& from, const std::string& to) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) const override;
  std::optional<FileTimes> GetFileTimes(const std::string& path) const override;
  Status SetFileTimes(const std::string& path, const FileTimes& times) override;
  std::optional<FileTimes> GetFileTimesUtc(const std::string& path) const override;
  Status SetFileTimesUtc(const std::string& path, const FileTimes& times) override;
  std::optional<std::uint32_t> GetAttributes(const std::string& path) const override;
  Status SetAttributes(const std::string& path, std::uint32_t attrs) override;
  std::optional<std::string> ResolvePath(const std::string& path) const override;
  // (linux_folder_files.cpp)
  FolderFilesRemoved RemoveFilesInFolder(
      const std::string& folder, const std::function<bool(const FolderFile&)>& select) override;

  // ---- recycle bin (linux_trash.cpp) ---------------------------------------
  Status MoveToRecycleBin(const std::string& path) override;
  Status EmptyRecycleBin(const std::string& path) override;
  // The Trash folders of the volume holding `path` (native), existing or
  // not: the home Trash when it lies on that volume, then the volume's
  // "$topdir/.Trash/$uid" (when ".Trash" is a sticky folder) and
  // "$topdir/.Trash-$uid". Empty when the path cannot be resolved.
  std::vector<std::string> VolumeTrashFolders(const std::string& path) const;

  // ---- locks (linux_locks.cpp) ---------------------------------------------
  // flock(2) on the lock files, polled every kFolderLockPollMs while waiting
  // through Sleep and MonotonicMs (so a subclass's clock applies).
  FolderLockResult LockFolders(const std::vector<std::string>& folders,
                               std::chrono::milliseconds wait) override;
  static constexpr int kFolderLockPollMs = 50;

  // ---- special folders (linux_paths.cpp) -----------------------------------
  std::string DesktopFolder() const override;
  std::string ProgramsFolder() const override;
  std::string SystemFolder() const override;
  std::string TempFolder() const override;
  std::string PlatformName() const override;
  std::optional<std::string> GetEnv(const std::string& name) const override;

  // ---- clock (linux_clock.cpp) -----------------------------------------------
  DateTime Now() const override;
  std::int64_t MonotonicMs() const override;
  void Sleep(std::chrono::milliseconds ms) override;
  bool SetSystemDate(int year, int month, int day) override;

  // ---- processes (linux_processes.cpp) ---------------------------------------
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
  // Refuses pids <= 1, this process itself and another real user's process.
  bool KillProcess(int pid) override;

  // ---- windows and messages (linux_windows.cpp) ------------------------------
  bool WindowExists(const std::string& title) const override;
  bool SendWindowMessage(const std::string& title, int msg, long wparam, long lparam) override;
  bool PostWindowMessage(const std::string& title, int msg, long wparam, long lparam) override;
  int WindowOwnerProcess(const std::string& title) const override;
  // First (lowest) pid among the processes the office table names for the
  // class; uses FindProcessesByName, so a subclass's process list applies.
  int FindWindowClassProcess(const std::string& window_class) const override;
  bool AnyWindowClassRuns(const std::vector<std::string>& window_classes) const override;
  // The folder holding the window sockets and the clipboard file.
  std::string WindowsFolder() const;

  // ---- clipboard (linux_clipboard.cpp) ---------------------------------------
  bool ClearClipboard() override;
  bool SetClipboardText(const std::string& utf8) override;
  std::optional<std::string> GetClipboardText() const override;

  // ---- thread priority and keyboard (linux_clock.cpp) ------------------------
  int GetThreadPriority() const override;
  bool SetThreadPriority(int priority) override;
  std::uint32_t CurrentKeyboardLayout() const override;
  bool ActivateKeyboardLayout(std::uint32_t layout) override;

  // ---- registry (linux_registry.cpp) -----------------------------------------
  std::optional<std::string> RegistryGet(const std::string& key_path,
                                         const std::string& name) const override;
  Status RegistrySet(const std::string& key_path, const std::string& name,
                     const std::string& value) override;
  Status RegistryDelete(const std::string& key_path, const std::string& name) override;
  std::vector<PlantedEntry> TakePlantedEntries() override;
  // The INI file of the registry store.
  std::string RegistryFile() const;

  // ---- volumes (linux_volumes.cpp) -------------------------------------------
  std::optional<std::uint64_t> FreeSpaceBytes(const std::string& folder) const override;
  std::vector<std::string> MountedDiscs() const override;

  // ---- network (linux_network.cpp) -------------------------------------------
  // Hands the exchange to options().network.
  HttpResult HttpExchange(const HttpRequest& request, const HttpLimits& limits) override;

 protected:
  // Home folder: $HOME, else the password database.
  std::string HomeFolder() const;
  // $XDG_DATA_HOME, else ~/.local/share.
  std::string DataHome() const;
  // $XDG_CONFIG_HOME, else ~/.config.
  std::string ConfigHome() const;

 private:
  // What is known about a child started by StartProcess.
  struct Child {
    bool reaped = false;
    int exit_code = -1;
    ProcessGroupEnd group_end = ProcessGroupEnd::kNever;
    int input = -1;  // this end of its input channel (StartProcessWithInput)
  };
  // StartProcess; `input`, when not -1, becomes the child's standard input.
  ProcessHandle Spawn(const std::string& program, const std::vector<std::string>& args,
                      const std::string& working_folder, ProcessGroupEnd group_end, int input,
                      const ProcessLimits& limits = {});
  // Records a reaped child's status; caller holds children_mutex_.
  void RecordExit(int pid, int wait_status);

  // Applies `change` to the registry store under its lock.
  Status UpdateRegistry(const std::function<Status(RegistryIni&)>& change);

  LinuxPlatformOptions options_;
  std::vector<PlantedEntry> planted_entries_;
  std::mutex children_mutex_;
  std::map<int, Child> children_;
  std::atomic<int> thread_priority_{kThreadPriorityNormal};
  std::atomic<std::uint32_t> keyboard_layout_;
};

}  // namespace pingfen::platform
