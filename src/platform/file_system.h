// Files and folders: the platform role every reader and writer of the
// module's files uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/status.h"

namespace pingfen::platform {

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

// A file kept open for appending (FileSystem::OpenAppendFile).
class AppendHandle {
 public:
  virtual ~AppendHandle() = default;
  // Appends the bytes to the file that was opened. They have reached the
  // kernel (not necessarily the disk) when it returns, so a crash of the
  // process right after loses none of them. Fails when not all could be
  // written; later appends may still succeed.
  virtual Status Append(const std::string& bytes) = 0;
};

struct FileTimes {
  DateTime created;
  DateTime modified;
  DateTime accessed;
};

// Contract, unless a method says otherwise:
//   - it never throws; a failure comes back as a failed Status (which
//     carries the system's error number and the path), false, an empty
//     result or nullopt (the caller logs it where the system does);
//   - a path may be a data path (either separator, drive prefix) and goes
//     through NativePath first;
//   - "regular file" and "folder" follow symbolic links; methods that act on
//     a link itself say so.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Data path -> native path: '\' becomes '/', a drive prefix "X:" found in
  // the drive table becomes its folder ("X:a" reads as "X:\a"); any other
  // text, relative paths included, is returned as it stands. Pure: touches
  // no file. The one path normaliser of the module: every layer that hands a
  // data path to the operating system (the database engine included) takes
  // its native path from here.
  virtual std::string NativePath(const std::string& path) const = 0;

  // True for an existing regular file / folder (links followed); false for
  // anything else, a missing path and an unreadable one alike.
  virtual bool FileExists(const std::string& path) const = 0;
  virtual bool FolderExists(const std::string& path) const = 0;
  // True for an existing folder in which this process may create and remove
  // entries (access(2) with W_OK and X_OK).
  virtual bool FolderWritable(const std::string& path) const = 0;
  // True when the path itself is a symbolic link (dangling ones included).
  virtual bool IsSymlink(const std::string& path) const = 0;
  // Creates every missing folder of the path. Success when the folder
  // exists afterwards (also when it existed before).
  virtual Status CreateFolders(const std::string& path) = 0;
  // Removes a file or a link (never its target). Fails for a folder, a
  // missing path or a refusal.
  virtual Status RemoveFile(const std::string& path) = 0;
  // Removes a folder: only when empty unless `recursive`; a link to a folder
  // is removed as the link, its target untouched. Read-only entries inside
  // are removed too. Fails when the path is no folder or something remains.
  virtual Status RemoveFolder(const std::string& path, bool recursive) = 0;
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
  // Fails (old contents kept) when the folder is missing or not writable.
  virtual Status WriteFile(const std::string& path, const std::string& bytes) = 0;
  // Appends the bytes, creating the file when missing. Not atomic: a run
  // killed meanwhile may leave part of the bytes (log records). Fails for a
  // symbolic link at the path (dangling or not), which is never followed,
  // and for anything else that is no regular file (a named pipe: at once).
  virtual Status AppendFile(const std::string& path, const std::string& bytes) = 0;
  // AppendFile for many records without opening the file each time: opens
  // (creating when missing) and refuses exactly as AppendFile does, once; on
  // success `*handle` holds the open file, untouched on failure. Its appends
  // go to the file opened even when the path is later removed, renamed or
  // replaced (a link planted there afterwards is never followed).
  virtual Status OpenAppendFile(const std::string& path, std::unique_ptr<AppendHandle>* handle) = 0;
  // Copies a regular file with its mode, DOS attributes and modified time,
  // through a temporary renamed into place. An existing target is replaced
  // only when `overwrite` (never a folder, never the source itself); fails
  // otherwise, with the target untouched. A link at the target is replaced
  // like any file, its own target untouched.
  virtual Status CopyFile(const std::string& from, const std::string& to, bool overwrite) = 0;
  // Moves a file, link or whole folder. NEVER replaces: fails when `to`
  // exists. Across volumes it copies, then removes the original (a failed
  // copy is removed again and the original kept).
  virtual Status MoveFile(const std::string& from, const std::string& to) = 0;
  // Size of a regular file; nullopt for anything else.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) const = 0;
  // Local times of a file or folder; nullopt when it is missing.
  virtual std::optional<FileTimes> GetFileTimes(const std::string& path) const = 0;
  // Sets all three times; fails for a missing path or (EINVAL) an invalid
  // DateTime.
  virtual Status SetFileTimes(const std::string& path, const FileTimes& times) = 0;
  // The same times in Coordinated Universal Time, as Windows stores them.
  virtual std::optional<FileTimes> GetFileTimesUtc(const std::string& path) const = 0;
  virtual Status SetFileTimesUtc(const std::string& path, const FileTimes& times) = 0;
  // DOS attributes (user.DOSATTRIB on Linux; a file's R mirrors its write
  // bits). A fresh file reads Archive, a folder Directory. nullopt / a
  // failure for a missing path.
  virtual std::optional<std::uint32_t> GetAttributes(const std::string& path) const = 0;
  virtual Status SetAttributes(const std::string& path, std::uint32_t attrs) = 0;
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
};

}  // namespace pingfen::platform
