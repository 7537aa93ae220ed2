// The one door to the operating system. Every service the grading module
// needs from Windows (files, processes, windows and messages, clipboard,
// registry, recycle bin, special folders, system date) goes through this
// interface. LinuxPlatform maps it onto Linux; FakePlatform serves tests.
//
// Paths: a path handed to any method may use '\' or '/' and may carry a
// drive prefix from the drive table; the implementation normalises it at the
// file-system boundary (see NativePath). Methods never throw unless their
// comment says so: failures come back as false / empty / nullopt, the way
// the module's OS helpers swallow their failures.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pingfen {

// A calendar date-time in local time, as the system clock shows it.
struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// DOS file attributes as Windows keeps them.
enum DosAttr : std::uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
};

struct DirEntry {
  std::string name;  // file name only
  bool is_folder = false;
  bool is_symlink = false;
};

struct FileTimes {
  DateTime created;
  DateTime modified;
  DateTime accessed;
};

// A started child process. id 0 means "not started".
struct ProcessHandle {
  int id = 0;
  explicit operator bool() const { return id != 0; }
};

enum class WaitResult { kExited, kTimedOut, kFailed };

struct WaitOutcome {
  WaitResult result = WaitResult::kFailed;
  int exit_code = -1;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- paths -------------------------------------------------------------
  // Data path (either separator, optional drive prefix) -> native path.
  virtual std::string NativePath(const std::string& path) const = 0;
  // Folder that holds the running executable (no trailing separator).
  virtual std::string ProgramFolder() const = 0;
  virtual std::string CurrentFolder() const = 0;
  // Full path of the running executable.
  virtual std::string ProgramPath() const = 0;

  // ---- files and folders -------------------------------------------------
  virtual bool FileExists(const std::string& path) const = 0;    // regular file
  virtual bool FolderExists(const std::string& path) const = 0;  // directory
  virtual bool IsSymlink(const std::string& path) const = 0;
  // Creates every missing folder of the path.
  virtual bool CreateFolders(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual bool RemoveFolder(const std::string& path, bool recursive) = 0;
  virtual std::vector<DirEntry> ListFolder(const std::string& path) const = 0;
  virtual std::optional<std::string> ReadFile(const std::string& path) const = 0;
  // Replaces the file atomically (write to a temporary, then rename).
  virtual bool WriteFile(const std::string& path, const std::string& bytes) = 0;
  virtual bool AppendFile(const std::string& path, const std::string& bytes) = 0;
  virtual bool CopyFile(const std::string& from, const std::string& to, bool overwrite) = 0;
  virtual bool MoveFile(const std::string& from, const std::string& to) = 0;
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) const = 0;
  virtual std::optional<FileTimes> GetFileTimes(const std::string& path) const = 0;
  virtual bool SetFileTimes(const std::string& path, const FileTimes& times) = 0;
  // DOS attributes (user.DOSATTRIB on Linux; a file's R mirrors its write
  // bits). A fresh file reads Archive, a folder Directory.
  virtual std::optional<std::uint32_t> GetAttributes(const std::string& path) const = 0;
  virtual bool SetAttributes(const std::string& path, std::uint32_t attrs) = 0;
  // Real path with every symbolic link resolved; nullopt when it fails.
  // For a path that does not exist yet, its deepest existing ancestor is
  // resolved and the rest appended.
  virtual std::optional<std::string> ResolvePath(const std::string& path) const = 0;

  // ---- recycle bin (freedesktop.org Trash) -------------------------------
  virtual bool MoveToRecycleBin(const std::string& path) = 0;
  virtual bool EmptyRecycleBin() = 0;

  // ---- special folders ---------------------------------------------------
  virtual std::string DesktopFolder() const = 0;
  virtual std::string ProgramsFolder() const = 0;  // Start menu "Programs"
  virtual std::string SystemFolder() const = 0;
  virtual std::string TempFolder() const = 0;  // no trailing separator
  virtual std::string PlatformName() const = 0;
  virtual std::optional<std::string> GetEnv(const std::string& name) const = 0;

  // ---- clock -------------------------------------------------------------
  virtual DateTime Now() const = 0;
  // Milliseconds from an arbitrary start; never goes back.
  virtual std::int64_t MonotonicMs() const = 0;
  virtual void Sleep(std::chrono::milliseconds ms) = 0;
  // Sets the system date (time of day kept). False when refused or failed.
  virtual bool SetSystemDate(int year, int month, int day) = 0;

  // ---- processes ---------------------------------------------------------
  // Starts `program` with the given argument vector (argv[1..]); never
  // through a shell. Returns a handle with id 0 when the start failed.
  virtual ProcessHandle StartProcess(const std::string& program,
                                     const std::vector<std::string>& args, bool hidden,
                                     const std::string& working_folder = {}) = 0;
  // Waits for a child started by StartProcess; timeout < 0 waits forever.
  virtual WaitOutcome WaitProcess(ProcessHandle process, std::chrono::milliseconds timeout) = 0;
  // Kills a child started by StartProcess and reaps it.
  virtual bool TerminateProcess(ProcessHandle process) = 0;
  // Process ids of running processes whose executable name matches one of
  // `names` (case-insensitive).
  virtual std::vector<int> FindProcessesByName(const std::vector<std::string>& names) const = 0;
  // Terminates a process by id (only used for window owners). Refuses
  // pids <= 1 and the calling process.
  virtual bool KillProcess(int pid) = 0;

  // ---- top-level windows and messages ------------------------------------
  // True when a window with exactly this title listens.
  virtual bool WindowExists(const std::string& title) const = 0;
  // Sends message `msg` to the window and waits for its answer (bounded by
  // the message time-out setting). False when no window or no answer in
  // time. PostWindowMessage does not wait: true once the message is handed
  // to the window.
  virtual bool SendWindowMessage(const std::string& title, int msg, long wparam, long lparam) = 0;
  virtual bool PostWindowMessage(const std::string& title, int msg, long wparam, long lparam) = 0;
  // Process id owning the window; 0 when none.
  virtual int WindowOwnerProcess(const std::string& title) const = 0;
  // Process id of the first running instance of the window class (office
  // suite main windows); 0 when none.
  virtual int FindWindowClassProcess(const std::string& window_class) const = 0;

  // ---- clipboard ---------------------------------------------------------
  virtual bool ClearClipboard() = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;
  virtual std::optional<std::string> GetClipboardText() const = 0;

  // ---- thread priority and keyboard --------------------------------------
  virtual int GetThreadPriority() const = 0;
  virtual bool SetThreadPriority(int priority) = 0;
  virtual std::uint32_t CurrentKeyboardLayout() const = 0;
  virtual bool ActivateKeyboardLayout(std::uint32_t layout) = 0;

  // ---- registry / per-user settings store --------------------------------
  // key_path like "HKCU\\Control Panel\\Desktop".
  virtual std::optional<std::string> RegistryGet(const std::string& key_path,
                                                 const std::string& name) const = 0;
  virtual bool RegistrySet(const std::string& key_path, const std::string& name,
                           const std::string& value) = 0;
  virtual bool RegistryDelete(const std::string& key_path, const std::string& name) = 0;
};

// Time-critical thread priority as Windows numbers it.
inline constexpr int kThreadPriorityTimeCritical = 15;
inline constexpr int kThreadPriorityNormal = 0;

}  // namespace pingfen
