/*
 * Unpacks a zip archive through libzip functions looked up at run time. Extract first turns the
 * archive's directory into Entry records, each with a verdict on its name, then weighs the
 * declared sizes against the byte budget. Only after that do the accepted entries go one by one to
 * ExtractEntry, which builds and checks the target path, and on to WriteEntry, which streams the
 * bytes. Archive path and destination must be set before Extract; the budget shrinks with each
 * file written and carries over to the next call.
 */
#include "answers/zip_extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "answers/examinee_paths.h"
#include "answers/zip_library.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/write_all.h"
#include "runtime/run_log.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::answers {

// An accepted entry has its path parts in `components`; a refused one has nullopt there and the
// reason in `refusal`.
struct ZipExtractor::Entry {
  std::uint64_t index = 0;
  std::string name;  // UTF-8, as stored
  std::optional<std::vector<std::string>> components;
  std::string refusal;
  bool is_folder = false;
  bool is_symlink = false;
  // Stays 0 when the archive gives no size; WriteEntry then stops at the first data it reads.
  std::uint64_t declared_size = 0;
};

ZipExtractor::ZipExtractor(platform::FileSystem& files, runtime::RunLog& log, std::string code_page)
    : files_(files), log_(log), code_page_(std::move(code_page)) {}

// Only logs. last_error_ and the result code stay as they are, so a refused entry does not fail
// the extraction.
void ZipExtractor::Refuse(const std::string& name, const std::string& reason) {
  log_.WriteScoreLog(textnum::logcode::kGenerationTrace,
                     "拒绝解压程序包条目[" + name + "]:" + reason + " 来自" + archive_path_);
}

std::string ZipExtractor::EntryName(void* handle, std::uint64_t index) const {
  auto* archive = static_cast<zip_t*>(handle);
  const char* raw = zip_->get_name(archive, index, ZIP_FL_ENC_RAW);
  if (!raw) return {};
  std::string bytes(raw);
  // Names without the UTF-8 flag are in the archiver's code page; a name
  // that already reads as UTF-8 (plain ASCII among them) is kept as it is.
  if (textnum::AnsiToUtf8(bytes, "UTF-8")) return bytes;
  // Bytes that do not convert from the code page either are returned as stored.
  if (auto utf8 = textnum::AnsiToUtf8(bytes, code_page_)) return *utf8;
  return bytes;
}

bool ZipExtractor::ReadEntries(void* handle, std::vector<Entry>& entries) {
  auto* archive = static_cast<zip_t*>(handle);
  zip_int64_t count = zip_->get_num_entries(archive, 0);
  if (count < 0) return false;
  for (zip_int64_t i = 0; i < count; ++i) {
    Entry entry;
    entry.index = static_cast<std::uint64_t>(i);
    zip_stat_t stat;
    zip_->stat_init(&stat);
    if (zip_->stat_index(archive, entry.index, 0, &stat) != 0) return false;
    entry.name = EntryName(archive, entry.index);
    if (stat.valid & ZIP_STAT_SIZE) entry.declared_size = stat.size;
    // The copy serves only the folder test, so that "sub\" counts as a folder like "sub/";
    // entry.name keeps its own separators for the name check and the log.
    std::string normalised = entry.name;
    for (char& c : normalised) {
      if (c == '\\') c = '/';
    }
    entry.is_folder = !normalised.empty() && normalised.back() == '/';
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_->file_get_external_attributes(archive, entry.index, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF,
      // whose type bits 0xA000 mean a symbolic link. For other systems the bits are not read this
      // way, hence the opsys test.
      unsigned mode = attributes >> 16;
      entry.is_symlink = (mode & S_IFMT) == S_IFLNK;
      if ((mode & S_IFMT) == S_IFDIR) entry.is_folder = true;
    }
    if (platform::StatusOr<std::vector<std::string>> names =
            platform::NamesInsideFolder(entry.name)) {
      entry.components = std::move(*names);
    } else {
      entry.refusal = names.status().message();
    }
    // Comes after the name check so that a link is refused even when its name is acceptable.
    if (entry.is_symlink) {
      entry.components.reset();
      entry.refusal = "符号链接";
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

int ZipExtractor::Extract() {
  last_error_.clear();
  std::string load_error;
  zip_ = LoadZipLibrary(load_error);
  if (!zip_) {
    last_error_ = "无法打开压缩文件:无法载入libzip(" + load_error + ")";
    return kZipCannotOpen;
  }
  const std::string archive_path = files_.NativePath(archive_path_);
  int open_error = 0;
  zip_t* archive = zip_->open(archive_path.c_str(), ZIP_RDONLY, &open_error);
  if (!archive) {
    zip_error_t error;
    zip_->error_init_with_code(&error, open_error);
    last_error_ = std::string("无法打开压缩文件:") + zip_->error_strerror(&error);
    zip_->error_fini(&error);
    return kZipCannotOpen;
  }
  std::vector<Entry> entries;
  if (!ReadEntries(archive, entries)) {
    // The message is copied before discard, because the text belongs to the archive handle.
    last_error_ = std::string("压缩文件已损坏:") + zip_->strerror(archive);
    zip_->discard(archive);
    return kZipCorrupt;
  }
  // The declared sizes must fit before a single byte is written.
  std::uint64_t declared = 0;
  bool too_large = false;
  for (const Entry& entry : entries) {
    if (!entry.components || entry.is_folder) continue;
    // Subtracting avoids the overflow that adding huge declared sizes could cause. With a budget
    // of 10 and sizes 8 and 11, 8 fits, then 11 > 10 - 8 stops the loop.
    if (entry.declared_size > budget_ - declared) {  // declared <= budget_ holds
      too_large = true;
      break;
    }
    declared += entry.declared_size;
  }
  if (too_large) {
    last_error_ = "程序包解开后超过允许的大小(" + std::to_string(budget_) + "字节)";
    log_.WriteScoreLog(textnum::logcode::kGenerationTrace,
                       "拒绝解压程序包:" + last_error_ + " 来自" + archive_path_);
    zip_->discard(archive);
    return kZipTooLarge;
  }
  int result = kZipOk;
  for (const Entry& entry : entries) {
    if (!entry.components) {
      Refuse(entry.name, entry.refusal);
      continue;
    }
    int entry_result = ExtractEntry(archive, entry);
    // Going over a size limit ends the run. After other failures the remaining entries are still
    // tried, and the last failure's code is returned; files already extracted stay in place.
    if (entry_result == kZipTooLarge) {
      result = entry_result;
      break;
    }
    if (entry_result != kZipOk) result = entry_result;
  }
  zip_->discard(archive);
  return result;
}

int ZipExtractor::ExtractEntry(void* archive, const Entry& entry) {
  const std::vector<std::string>& parts = *entry.components;
  const std::string destination = platform::WithTrailingSeparator(files_.NativePath(destination_));
  const std::string confinement =
      files_.NativePath(confinement_.empty() ? destination_ : confinement_);
  // Must precede parts.back() below, which needs at least one part.
  if (parts.empty()) return kZipOk;  // the archive's root folder
  if (entry.is_folder) {
    if (!keep_folders_) return kZipOk;
    std::string folder = destination;
    for (const std::string& part : parts) folder += part + "/";
    if (!IsInsideFolder(files_, confinement, folder)) {
      Refuse(entry.name, "目标在考生文件夹之外");
      return kZipOk;
    }
    if (!files_.CreateFolders(folder)) {
      last_error_ = "无法建立文件夹" + folder;
      return kZipWriteFailed;
    }
    return kZipOk;
  }
  std::string parent = destination;
  // "sub/b.txt" goes to sub/b.txt under the destination with folders kept, and to b.txt without.
  // In the flat case entries with the same last part share one target, and the later one replaces
  // the earlier.
  if (keep_folders_) {
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent += parts[i] + "/";
  }
  const std::string target = parent + parts.back();
  // Checked before CreateFolders, so that no folder is made outside. The target is checked as well
  // as its parent, since the last part may itself exist already.
  if (!IsInsideFolder(files_, confinement, parent) ||
      !IsInsideFolder(files_, confinement, target)) {
    Refuse(entry.name, "目标在考生文件夹之外");
    return kZipOk;
  }
  if (!files_.FolderExists(parent) && !files_.CreateFolders(parent)) {
    last_error_ = "无法建立文件夹" + parent;
    return kZipWriteFailed;
  }
  // The folders just made must not have led outside either.
  if (!IsInsideFolder(files_, confinement, parent)) {
    Refuse(entry.name, "目标在考生文件夹之外");
    return kZipOk;
  }
  return WriteEntry(archive, entry, target);
}

int ZipExtractor::WriteEntry(void* handle, const Entry& entry, const std::string& target) {
  auto* archive = static_cast<zip_t*>(handle);
  zip_file_t* file = zip_->fopen_index(archive, entry.index, 0);
  if (!file) {
    last_error_ = "无法读取压缩文件条目" + entry.name + ":" + zip_->strerror(archive);
    return kZipCorrupt;
  }
  // Written beside the target and renamed over it: a symbolic link that
  // lies at the target is replaced, never followed. Direct calls rather than
  // the Platform: a streamed O_NOFOLLOW write is what keeps the entry inside.
  const std::string temporary = target + ".pingfen-part";
  // O_TRUNC reuses a leftover part file from an earlier run; O_NOFOLLOW makes the open fail if a
  // symbolic link lies at the temporary name.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    zip_->fclose(file);
    last_error_ = "无法写入文件" + target;
    return kZipWriteFailed;
  }
  int result = kZipOk;
  std::uint64_t written = 0;
  char buffer[64 * 1024];
  for (;;) {
    zip_int64_t n = zip_->fread(file, buffer, sizeof buffer);
    if (n < 0) {
      last_error_ = "压缩文件条目已损坏:" + entry.name;
      result = kZipCorrupt;
      break;
    }
    if (n == 0) break;
    written += static_cast<std::uint64_t>(n);
    // Tested before the write, so the chunk that crosses a limit never reaches the disk. Both
    // limits matter: the declared size was what Extract added up, and the budget is what is left
    // now.
    if (written > entry.declared_size || written > budget_) {
      last_error_ = "程序包条目" + entry.name + "解开后超过声明或允许的大小";
      log_.WriteScoreLog(textnum::logcode::kGenerationTrace,
                         "拒绝解压程序包:" + last_error_ + " 来自" + archive_path_);
      result = kZipTooLarge;
      break;
    }
    if (!platform::WriteAll(fd, buffer, static_cast<std::size_t>(n))) {
      last_error_ = "无法写入文件" + target;
      result = kZipWriteFailed;
      break;
    }
  }
  zip_->fclose(file);
  // close can report a write error that came late, so it counts as a failure, but it does not hide
  // an earlier one.
  if (::close(fd) != 0 && result == kZipOk) {
    last_error_ = "无法写入文件" + target;
    result = kZipWriteFailed;
  }
  // The rename waits until everything is written and closed; on any failure before it, an existing
  // file at the target keeps its old content.
  if (result == kZipOk && std::rename(temporary.c_str(), target.c_str()) != 0) {
    last_error_ = "无法写入文件" + target;
    result = kZipWriteFailed;
  }
  if (result != kZipOk) {
    ::unlink(temporary.c_str());
    return result;
  }
  // Charged only on success. It cannot wrap below zero, because the loop stopped any entry with
  // written > budget_.
  budget_ -= written;
  return kZipOk;
}

}  // namespace pingfen::answers
