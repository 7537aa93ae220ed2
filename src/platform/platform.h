// The one door to the operating system. Every service the grading module
// needs from Windows (files, processes, windows and messages, clipboard,
// registry, recycle bin, special folders, system date) goes through this
// interface. LinuxPlatform maps it onto Linux; FakePlatform (in the
// platform_testing library, which the product never links) serves tests.
// The contract of each method is stated below, the way LevelDB's Env does;
// a new implementation must keep every line of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A regular file directly in a folder, as RemoveFilesInFolder offers it.
struct FolderFile {
  std::string name;
  std::uint32_t attributes = kAttrNormal;  // as GetAttributes reads them
};

// Why RemoveFilesInFolder removed nothing.
enum class FolderRefusal {
  kNone,
  kMissing,    // no folder there, or it cannot be opened
  kLink,       // the folder named is itself a symbolic link
  kProtected,  // the root, the home, program, system or temporary folder, an OS folder
};

struct FolderFilesRemoved {
  FolderRefusal refusal = FolderRefusal::kNone;
  int removed = 0;
  int failed = 0;  // picked but still there
};

// An entry found where the platform keeps a file of its own (the registry
// store and its lock) that is no regular file. A symbolic link or a special
// file there is removed (never followed) and the file made anew; a folder
// is left as it is and the write fails.
struct PlantedEntry {
  std::string path;  // native
  bool replaced = false;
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

// Whether the process group of a started program ends with the program.
enum class ProcessGroupEnd {
  kNever,        // what it starts may outlive it (a launcher, a desktop tool)
  kWithProgram,  // ended as soon as the program exits or is terminated
};

enum class WaitResult { kExited, kTimedOut, kFailed };

struct WaitOutcome {
  WaitResult result = WaitResult::kFailed;
  int exit_code = -1;
};

// The hidden file in a folder that Platform::LockFolders locks.
inline constexpr const char* kFolderLockFileName = ".pingfen.lock";

// An exclusive lock on one or more folders, held until the handle is
// destroyed (or the process ends, however it ends).
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

enum class FolderLockFailure {
  kNone,
  kTimedOut,     // another holder kept a lock for the whole wait
  kUnavailable,  // no lock file can be opened there (missing folder, link, no right)
};

struct FolderLockResult {
  std::unique_ptr<FolderLock> lock;  // set exactly when failure is kNone
  FolderLockFailure failure = FolderLockFailure::kNone;
  std::string folder;  // the folder that failed, as given
  std::string detail;  // the system's reason for kUnavailable
};

// Contract of every implementation (LinuxPlatform; FakePlatform in
// platform/testing must keep it too). Unless a method says otherwise:
//   - it never throws; a failure comes back as false, an empty result or
//     nullopt (the caller logs it where the system does);
//   - a path may be a data path (either separator, drive prefix) and goes
//     through NativePath first;
//   - "regular file" and "folder" follow symbolic links; methods that act on
//     a link itself say so.
// Implementations are used from one thread at a time.
class Platform {
 public:
  virtual ~Platform() = default;

  // ---- paths -------------------------------------------------------------
  // Data path -> native path: '\' becomes '/', a drive prefix "X:" found in
  // the drive table becomes its folder ("X:a" reads as "X:\a"); any other
  // text, relative paths included, is returned as it stands. Pure: touches
  // no file. The one path normaliser of the module: every layer that hands a
  // data path to the operating system (the database engine included) takes
  // its native path from here.
  virtual std::string NativePath(const std::string& path) const = 0;
  // Folder that holds the running executable (no trailing separator).
  virtual std::string ProgramFolder() const = 0;
  // The process's working folder; "." when it cannot be read.
  virtual std::string CurrentFolder() const = 0;
  // Full path of the running executable; "" when it cannot be read.
  virtual std::string ProgramPath() const = 0;

  // ---- files and folders -------------------------------------------------
  // True for an existing regular file / folder (links followed); false for
  // anything else, a missing path and an unreadable one alike.
  virtual bool FileExists(const std::string& path) const = 0;
  virtual bool FolderExists(const std::string& path) const = 0;
  // True when the path itself is a symbolic link (dangling ones included).
  virtual bool IsSymlink(const std::string& path) const = 0;
  // Creates every missing folder of the path. True when the folder exists
  // afterwards (also when it existed before).
  virtual bool CreateFolders(const std::string& path) = 0;
  // Removes a file or a link (never its target). False for a folder, a
  // missing path or a refusal.
  virtual bool RemoveFile(const std::string& path) = 0;
  // Removes a folder: only when empty unless `recursive`; a link to a folder
  // is removed as the link, its target untouched. Read-only entries inside
  // are removed too. False when the path is no folder or something remains.
  virtual bool RemoveFolder(const std::string& path, bool recursive) = 0;
  // The entries of a folder without "." and "..", sorted by name (byte
  // order), so every run sees the same order. A link reports is_symlink and
  // is_folder for what it points to (a dangling link: not a folder). Empty
  // for a missing or unreadable folder, the same as for an empty one.
  virtual std::vector<DirEntry> ListFolder(const std::string& path) const = 0;
  // The whole file; nullopt when it is missing, a folder or unreadable.
  virtual std::optional<std::string> ReadFile(const std::string& path) const = 0;
  // Creates or replaces the file atomically (a temporary beside it, then a
  // rename): a reader, or a run killed meanwhile, sees the old or the new
  // contents, never a mix. A replaced file keeps its permission bits, DOS
  // attributes and creation time. A symbolic link at the path is replaced by
  // the new file: no write ever reaches the file a final link names.
  // False (old contents kept) when the folder is missing or not writable.
  virtual bool WriteFile(const std::string& path, const std::string& bytes) = 0;
  // Appends the bytes, creating the file when missing. Not atomic: a run
  // killed meanwhile may leave part of the bytes (log records). False for a
  // symbolic link at the path (dangling or not), which is never followed,
  // and for anything else that is no regular file (a named pipe: at once).
  virtual bool AppendFile(const std::string& path, const std::string& bytes) = 0;
  // Copies a regular file with its mode, DOS attributes and modified time,
  // through a temporary renamed into place. An existing target is replaced
  // only when `overwrite` (never a folder, never the source itself); false
  // otherwise, with the target untouched. A link at the target is replaced
  // like any file, its own target untouched.
  virtual bool CopyFile(const std::string& from, const std::string& to, bool overwrite) = 0;
  // Moves a file, link or whole folder. NEVER replaces: false when `to`
  // exists. Across volumes it copies, then removes the original (a failed
  // copy is removed again and the original kept).
  virtual bool MoveFile(const std::string& from, const std::string& to) = 0;
  // Size of a regular file; nullopt for anything else.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) const = 0;
  // Local times of a file or folder; nullopt when it is missing.
  virtual std::optional<FileTimes> GetFileTimes(const std::string& path) const = 0;
  // Sets all three times; false for a missing path or an invalid DateTime.
  virtual bool SetFileTimes(const std::string& path, const FileTimes& times) = 0;
  // The same times in Coordinated Universal Time, as Windows stores them.
  virtual std::optional<FileTimes> GetFileTimesUtc(const std::string& path) const = 0;
  virtual bool SetFileTimesUtc(const std::string& path, const FileTimes& times) = 0;
  // DOS attributes (user.DOSATTRIB on Linux; a file's R mirrors its write
  // bits). A fresh file reads Archive, a folder Directory. nullopt / false
  // for a missing path.
  virtual std::optional<std::uint32_t> GetAttributes(const std::string& path) const = 0;
  virtual bool SetAttributes(const std::string& path, std::uint32_t attrs) = 0;
  // Deletes the regular files directly in `folder` that `select` picks;
  // subfolders, links and special files stay. Nothing is reached through a
  // link: the folder is opened without following a final link and every
  // entry is examined and removed relative to that descriptor, so a link
  // swapped in meanwhile is at most removed itself. Refuses, removing
  // nothing, a folder that is itself a symbolic link and the protected
  // folders (however spelt): the file-system root, $HOME, the program,
  // system and temporary folders and the operating system's own folders.
  virtual FolderFilesRemoved RemoveFilesInFolder(
      const std::string& folder, const std::function<bool(const FolderFile&)>& select) = 0;
  // Absolute real path with every symbolic link resolved and no trailing
  // separator. For a path that does not exist yet, its deepest existing
  // ancestor is resolved and the rest appended. nullopt when it fails.
  virtual std::optional<std::string> ResolvePath(const std::string& path) const = 0;

  // ---- recycle bin (freedesktop.org Trash) -------------------------------
  // Moves a file, link or folder into the Trash of its volume (restorable,
  // with its .trashinfo). False when the path is missing or has no Trash.
  virtual bool MoveToRecycleBin(const std::string& path) = 0;
  // Empties the recycle bin of the volume that holds `path` (the Trash
  // folders of that volume, the home Trash among them when it lies there):
  // every file and link is deleted and a folder removed only when empty,
  // each with its .trashinfo; hidden and system entries stay. An absent
  // Trash is empty. False when an entry that should go stayed, or a link or
  // another user's folder stands where a Trash folder belongs (not entered).
  virtual bool EmptyRecycleBin(const std::string& path) = 0;

  // ---- locks -------------------------------------------------------------
  // Takes an exclusive lock on every folder of `folders` through the hidden
  // file kFolderLockFileName in it (created when missing; never a symbolic
  // link, which is refused; not inherited by the programs StartProcess
  // starts). The folders are locked in one fixed order whatever the order
  // given, and a folder named twice (or through another path) once, so that
  // two callers never wait on each other in a cycle. A lock held elsewhere,
  // in this process too, is waited for up to `wait` in all (Sleep steps);
  // on any failure nothing stays locked.
  virtual FolderLockResult LockFolders(const std::vector<std::string>& folders,
                                       std::chrono::milliseconds wait) = 0;

  // ---- special folders (native paths, no trailing separator) -------------
  virtual std::string DesktopFolder() const = 0;
  virtual std::string ProgramsFolder() const = 0;  // Start menu "Programs"
  virtual std::string SystemFolder() const = 0;
  virtual std::string TempFolder() const = 0;
  virtual std::string PlatformName() const = 0;
  // An environment variable; nullopt when unset (an empty value is "").
  virtual std::optional<std::string> GetEnv(const std::string& name) const = 0;

  // ---- clock -------------------------------------------------------------
  virtual DateTime Now() const = 0;  // local time, whole seconds
  // Milliseconds from an arbitrary start; never goes back.
  virtual std::int64_t MonotonicMs() const = 0;
  // Returns after at least `ms` (at once for ms <= 0).
  virtual void Sleep(std::chrono::milliseconds ms) = 0;
  // Sets the system date (time of day kept). False when refused (the
  // setting AllowSystemDateChange is off, no right) or for an invalid date.
  virtual bool SetSystemDate(int year, int month, int day) = 0;

  // ---- processes ---------------------------------------------------------
  // Starts `program` with the given argument vector (argv[1..]); never
  // through a shell. The child leads a process group of its own, which
  // whatever it starts joins. With ProcessGroupEnd::kWithProgram that group
  // ends together with the program: once WaitProcess reports kExited (or
  // TerminateProcess returns), nothing of the group runs any more, so that
  // nothing a finished grader left behind can write another grader's files.
  // Returns a handle with id 0 when the start failed (no such program, not
  // executable); nothing else is reported.
  virtual ProcessHandle StartProcess(const std::string& program,
                                     const std::vector<std::string>& args, bool hidden,
                                     const std::string& working_folder = {},
                                     ProcessGroupEnd group_end = ProcessGroupEnd::kNever) = 0;
  // StartProcess with ProcessGroupEnd::kWithProgram, the child's standard
  // input being one end of a private channel (a socket pair) that no other
  // process holds. WriteProcessInput sends on it; the child reads end of
  // file once CloseProcessInput closes it, the child is reaped, or this
  // process ends in any way.
  virtual ProcessHandle StartProcessWithInput(const std::string& program,
                                              const std::vector<std::string>& args) = 0;
  // Sends all of `bytes` within `timeout`; false when the channel is closed,
  // the child no longer reads it or the time ran out.
  virtual bool WriteProcessInput(ProcessHandle process, std::string_view bytes,
                                 std::chrono::milliseconds timeout) = 0;
  virtual void CloseProcessInput(ProcessHandle process) = 0;
  // Waits for a child started by StartProcess; timeout < 0 waits forever.
  // kExited carries the exit code (128 + signal for a killed child), and
  // for kWithProgram the rest of the group has been ended (as by
  // TerminateProcess) before it returns; kTimedOut leaves the child running;
  // kFailed for a handle that is no child of this process (or was reaped
  // already).
  virtual WaitOutcome WaitProcess(ProcessHandle process, std::chrono::milliseconds timeout) = 0;
  // Ends a child started by StartProcess together with its process group:
  // asks them to end, kills what is left after a short grace, and reaps the
  // child. False for a handle that is no running child.
  virtual bool TerminateProcess(ProcessHandle process) = 0;
  // Process ids of running processes whose executable name matches one of
  // `names` (case-insensitive), in ascending order; empty when none. Only
  // processes of the calling user's own desktop are listed: the same real
  // user, and the same login session where that can be told.
  virtual std::vector<int> FindProcessesByName(const std::vector<std::string>& names) const = 0;
  // Terminates a process by id (only used for window owners). Refuses
  // pids <= 1, the calling process and another user's process; false when
  // refused or not allowed.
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
  // Only the hand-in and the return write it; nothing uses it as scratch
  // space. Clearing an absent clipboard succeeds; a write replaces the text
  // atomically. GetClipboardText: nullopt when there is none.
  virtual bool ClearClipboard() = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;
  virtual std::optional<std::string> GetClipboardText() const = 0;

  // ---- thread priority and keyboard --------------------------------------
  // Priorities as Windows numbers them (kThreadPriority*).
  virtual int GetThreadPriority() const = 0;
  virtual bool SetThreadPriority(int priority) = 0;
  // Keyboard layout ids as Windows numbers them (0x0804 Chinese).
  virtual std::uint32_t CurrentKeyboardLayout() const = 0;
  virtual bool ActivateKeyboardLayout(std::uint32_t layout) = 0;

  // ---- registry / per-user settings store --------------------------------
  // key_path like "HKCU\\Control Panel\\Desktop"; key paths and names are
  // compared without letter case. RegistryGet: nullopt when the value is
  // absent. RegistryDelete: false when there was no such value.
  virtual std::optional<std::string> RegistryGet(const std::string& key_path,
                                                 const std::string& name) const = 0;
  virtual bool RegistrySet(const std::string& key_path, const std::string& name,
                           const std::string& value) = 0;
  virtual bool RegistryDelete(const std::string& key_path, const std::string& name) = 0;
  // The store file and its lock are opened without following a link; a
  // planted entry in their place is handled as PlantedEntry says (a link or
  // special file in the store's place reads as an empty store). Nothing is
  // ever read, written or chmodded through a link.
  // The planted entries found since the last call, oldest first; taking
  // them empties the list (the caller logs them).
  virtual std::vector<PlantedEntry> TakePlantedEntries() = 0;
};

// Time-critical thread priority as Windows numbers it.
inline constexpr int kThreadPriorityTimeCritical = 15;
inline constexpr int kThreadPriorityNormal = 0;

}  // namespace pingfen
