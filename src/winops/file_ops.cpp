/*
 * Carries out the runner's file and folder changes and reports how each one went. A change first
 * passes its path through Writable, which yields the confined native path or nullopt, and then
 * hands the platform's status to Done, which logs a failure and returns a plain bool. Reads such
 * as Exists, GetFileDates and the source of CopyFile do not consult the guard. The larger
 * operations build on the same two steps: the placeholder and sized files call MakePath first,
 * ignore its result and let the write itself report a folder that could not be made.
 */
#include "winops/file_ops.h"

#include <algorithm>
#include <cctype>

#include "textnum/textnum.h"
#include "winops/date_text.h"
#include "winops/text_helpers.h"

namespace pingfen::winops {
namespace {

// The four bits that AttrOfLetter can return. Other bits reported by GetAttributes are masked off
// so that they are not written back.
constexpr std::uint32_t kWritableAttrs = platform::kAttrReadOnly | platform::kAttrHidden |
                                         platform::kAttrSystem | platform::kAttrArchive;
// Upper limit of the buffer in WriteSizedFile, 1,048,576 bytes, so memory use does not grow with
// the file size.
constexpr std::uint64_t kChunkBytes = 1 << 20;

// Expects an upper-case letter; 0 means the letter is unknown, and ApplyAttributes skips such a
// token.
std::uint32_t AttrOfLetter(char letter) {
  switch (letter) {
    case 'H':
      return platform::kAttrHidden;
    case 'S':
      return platform::kAttrSystem;
    case 'A':
      return platform::kAttrArchive;
    case 'R':
      return platform::kAttrReadOnly;
    default:
      return 0;
  }
}

}  // namespace

// The platform is kept by reference, here and in the guard, so it must outlive this object.
FileOps::FileOps(platform::Platform& platform, ProgressWriter progress, PathGuard guard,
                 std::string code_page)
    : platform_(platform),
      progress_(std::move(progress)),
      guard_(std::move(guard)),
      code_page_(std::move(code_page)) {}

FileOps FileOps::ForExaminee(platform::Platform& platform, ProgressWriter progress,
                             const std::string& examinee_folder, std::string code_page) {
  PathGuard guard(platform, {examinee_folder, platform.DesktopFolder()});
  return FileOps(platform, std::move(progress), std::move(guard), std::move(code_page));
}

void FileOps::Progress(std::string_view line) const {
  if (progress_) progress_(line);
}

bool FileOps::Done(const platform::Status& status) const {
  if (!status.ok()) Progress(std::string(kFailedLine) + status.ToString());
  return status.ok();
}

bool FileOps::Exists(const std::string& path, SearchMask mask) const {
  return EntryExists(platform_, path, mask);
}

// An empty path gives nullopt without a progress line; a refusal is logged with the path as the
// caller wrote it.
std::optional<std::string> FileOps::Writable(const std::string& path, bool allow_root) {
  if (path.empty()) return std::nullopt;
  auto confined = guard_.Confine(path, allow_root);
  if (!confined) Progress(std::string(kRefusedLine) + path);
  return confined;
}

bool FileOps::CreateOneFolder(const std::string& path) {
  // Folder creation admits a root itself; the other changes in this file keep the default and
  // refuse one.
  auto target = Writable(path, true);
  return target && Done(platform_.CreateFolders(*target));
}

bool FileOps::RemoveFile(const std::string& path) {
  auto target = Writable(path);
  return target && Done(platform_.RemoveFile(*target));
}

bool FileOps::RemoveEmptyFolder(const std::string& path) {
  auto target = Writable(path);
  return target && Done(platform_.RemoveFolder(*target, false));
}

bool FileOps::CopyFile(const std::string& from, const std::string& to) {
  // Only the destination is confined, since the source is just read.
  auto target = Writable(to);
  return target && Done(platform_.CopyFile(from, *target, true));
}

bool FileOps::Rename(const std::string& from, const std::string& to) {
  // The source is confined as well, because a move removes it from its old place.
  auto source = Writable(from);
  if (!source) return false;
  auto target = Writable(to);
  return target && Done(platform_.MoveFile(*source, *target));
}

bool FileOps::SetAttributes(const std::string& path, std::uint32_t attrs) {
  auto target = Writable(path);
  return target && Done(platform_.SetAttributes(*target, attrs & kWritableAttrs));
}

std::string FileOps::ToAnsi(std::string_view utf8) const {
  // A text the code page cannot hold is written as it stands rather than lost.
  return textnum::Utf8ToAnsi(utf8, code_page_).value_or(std::string(utf8));
}

bool FileOps::WriteTextFile(const std::string& path, std::string_view text) {
  auto target = Writable(path);
  return target && Done(platform_.WriteFile(*target, ToAnsi(text) + "\r\n"));
}

// Walks the path from the top: "C:\exam\sub\" becomes "C:/exam/sub", then "C:/exam" and
// "C:/exam/sub" are created if missing. The result is 0 even after a failure, so callers cannot
// use it as a success test.
std::int16_t FileOps::MakePath(const std::string& folder) {
  Progress("正在正在建立操作......");
  std::string path = folder;
  if (platform::EndsWithSeparator(path)) path.pop_back();
  std::string unified = ReplaceText(path, "\\", "/");
  auto parts = SplitFieldsLimited(unified, "/");
  if (!parts) return 0;
  Progress("正在正在建立操作......1:" + std::to_string(parts->size()));
  std::string so_far = (*parts)[0];  // the drive (empty for "/"): never created
  for (std::size_t i = 1; i < parts->size(); ++i) {
    so_far += "/" + (*parts)[i];
    Progress("正在正在建立操作......2:" + so_far);
    // Existing levels must be skipped before the guard sees them: folders above a root would be
    // refused, and a refusal ends the walk.
    if (Exists(so_far, SearchMask::kFolderOrHidden)) continue;
    if (!CreateOneFolder(so_far)) return 0;
  }
  return 0;
}

void FileOps::WritePlaceholderFile(const std::string& path) {
  if (path.empty()) return;
  MakePath(ContainingFolder(platform_, path));
  // WriteTextFile adds CR LF, so the file is four bytes long.
  WriteTextFile(path, "AA");
}

// Writes the first chunk as a new file and appends the rest. For 2,500,000 bytes the chunks are
// 1,048,576, 1,048,576 and 402,848. Size 0 writes one empty chunk and skips the loop. A failed
// append returns false and leaves the part already written.
bool FileOps::WriteSizedFile(const std::string& path, std::uint64_t size) {
  if (path.empty()) return false;
  MakePath(FolderPart(path));
  auto target = Writable(path);
  if (!target) return false;
  std::string chunk(static_cast<std::size_t>(std::min(size, kChunkBytes)), '\0');
  if (!Done(platform_.WriteFile(*target, chunk))) return false;
  for (std::uint64_t written = chunk.size(); written < size;) {
    std::uint64_t next = std::min(size - written, kChunkBytes);
    chunk.resize(static_cast<std::size_t>(next));
    if (!Done(platform_.AppendFile(*target, chunk))) return false;
    written += next;
  }
  return true;
}

std::optional<FileDates> FileOps::GetFileDates(const std::string& path) const {
  auto times = platform_.GetFileTimesUtc(path);  // dates as stored, not local
  if (!times) return std::nullopt;
  // The initialiser is positional, so its order must follow the fields of FileDates; the modified
  // time fills `written`.
  return FileDates{DateOnly(times->created), DateOnly(times->accessed), DateOnly(times->modified)};
}

bool FileOps::SetFileDates(const std::string& path, const platform::DateTime& date) {
  // A missing file returns false with no progress line, before the guard is asked.
  if (!platform_.FileExists(path)) return false;
  auto target = Writable(path);
  if (!target) return false;
  platform::DateTime midnight = DateOnly(date);
  return Done(
      platform_.SetFileTimesUtc(*target, platform::FileTimes{midnight, midnight, midnight}));
}

void FileOps::ApplyAttributes(const std::string& path, const std::string& changes, bool is_folder) {
  auto target = Writable(path);
  if (!target) return;
  // Starting from no attributes makes the result depend on the tokens alone; with no usable token
  // the attributes stay cleared.
  Done(platform_.SetAttributes(*target, 0));
  auto tokens = SplitFieldsLimited(textnum::Trim(changes), " ");
  if (!tokens) return;
  for (const auto& token : *tokens) {
    // A token needs a sign and a letter; this also drops empty fields.
    if (token.size() < 2) continue;
    char sign = token.front();
    std::uint32_t attr =
        AttrOfLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(token.back()))));
    if (attr == 0) continue;
    // Read again for each token so that changes add up: "+R +H" writes read-only first, then
    // read-only with hidden. Attributes that cannot be read count as none.
    std::uint32_t current = platform_.GetAttributes(*target).value_or(0) & kWritableAttrs;
    if (sign == '+' && !(current & attr)) {
      Done(platform_.SetAttributes(*target, current | attr));
    } else if (sign == '-' && (current & attr)) {
      Done(platform_.SetAttributes(*target, current & ~attr));
    }
  }
}

void FileOps::ShellDelete(const std::string& path, bool to_recycle_bin) {
  auto target = Writable(path);
  if (!target) return;
  if (to_recycle_bin) {
    Done(platform_.MoveToRecycleBin(*target));
  } else if (platform_.FolderExists(*target) && !platform_.IsSymlink(*target)) {
    Done(platform_.RemoveFolder(*target, true));
  } else {
    // A symbolic link to a folder also ends here, so the link is removed and not the tree it
    // points to.
    Done(platform_.RemoveFile(*target));
  }
}

}  // namespace pingfen::winops
