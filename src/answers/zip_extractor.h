// The extractor of result-document packages (libzip), with the operations
// packaging uses: archive path, destination folder, keep-folder-structure,
// extract. Packages come from the paper and are not trusted:
//   - an entry whose name is absolute, carries a drive, or climbs with ".."
//     is refused and logged; so is a symbolic-link entry;
//   - no file is written outside the confinement folder, also not through a
//     symbolic link that already lies in the destination;
//   - the declared sizes of all entries must fit the byte budget before
//     anything is written, and the bytes really written are counted too:
//     an archive that goes over the budget is refused.
// Existing files of the same name are replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::answers {

struct ZipLibrary;

// Results of Extract; 0 (and below) is success, as the zip component says.
enum ZipResult : int {
  kZipOk = 0,
  kZipCannotOpen = 1,
  kZipTooLarge = 2,
  kZipWriteFailed = 3,
  kZipCorrupt = 4,
};

class ZipExtractor {
 public:
  // `code_page`: the ANSI code page that entry names without the UTF-8 flag
  // are stored in (Windows archivers write them so).
  ZipExtractor(platform::FileSystem& files, runtime::RunLog& log, std::string code_page);

  void SetArchivePath(std::string path) { archive_path_ = std::move(path); }
  const std::string& ArchivePath() const { return archive_path_; }
  void SetDestination(std::string folder) { destination_ = std::move(folder); }
  // true keeps the archive's folders; false puts every file directly into
  // the destination folder (entries that are folders are skipped).
  void SetKeepFolders(bool keep) { keep_folders_ = keep; }
  // Nothing is written outside this folder (default: the destination).
  void SetConfinement(std::string folder) { confinement_ = std::move(folder); }
  // Bytes the extractor may still write; each extraction uses some up.
  void SetByteBudget(std::uint64_t bytes) { budget_ = bytes; }
  std::uint64_t ByteBudget() const { return budget_; }

  // Extracts the archive; returns a ZipResult. Refused entries are logged
  // and skipped without failing the extraction.
  int Extract();
  // Description of the last failure; empty after a success.
  const std::string& LastError() const { return last_error_; }

 private:
  struct Entry;
  bool ReadEntries(void* archive, std::vector<Entry>& entries);
  std::string EntryName(void* archive, std::uint64_t index) const;
  int ExtractEntry(void* archive, const Entry& entry);
  int WriteEntry(void* archive, const Entry& entry, const std::string& target);
  void Refuse(const std::string& name, const std::string& reason);

  platform::FileSystem& files_;
  runtime::RunLog& log_;
  std::string code_page_;
  std::string archive_path_;
  std::string destination_;
  std::string confinement_;
  bool keep_folders_ = true;
  std::uint64_t budget_ = 512ull * 1024 * 1024;
  std::string last_error_;
  const ZipLibrary* zip_ = nullptr;  // loaded by the first Extract
};

}  // namespace pingfen::answers
