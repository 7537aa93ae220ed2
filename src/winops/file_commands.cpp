#include "winops/file_commands.h"

#include <cstdlib>

#include "textnum/textnum.h"
#include "winops/date_text.h"
#include "winops/file_ops.h"
#include "winops/text_helpers.h"

namespace pingfen::winops {
namespace {

// Bytes a file may differ from the asked size and still be kept: for "2K" (2048) that is 2039 to
// 2057.
constexpr long long kSizeTolerance = 9;

// A missing operand reads as empty, so a short line ends at the handlers' own checks instead of
// indexing past the end.
std::string Piece(const std::vector<std::string>& pieces, std::size_t index) {
  return index < pieces.size() ? pieces[index] : std::string();
}

// The file's folder with its last component removed, as "attrib" wants it.
std::string WithoutLastComponent(const std::string& path) { return FolderPart(path); }

}  // namespace

std::optional<long long> SizeOfText(const std::string& size_text) {
  std::string text = textnum::Trim(size_text);
  if (text.empty()) return std::nullopt;
  char unit = text.back();
  double value = 0;
  if (unit == 'K') {
    value = textnum::LeadingNumber(text.substr(0, text.size() - 1)) * 1024;
  } else if (unit == 'B') {
    value = textnum::LeadingNumber(text.substr(0, text.size() - 1));
  } else if (textnum::IsNumeric(text)) {
    value = textnum::ToNumber(text);
  } else {
    return std::nullopt;
  }
  std::int32_t size = textnum::ToInt32(value);  // Error 6 beyond the 32-bit range
  // "-5B" gets this far as -5 and is refused here. The 32-bit type also caps a size at 2147483647
  // bytes, so "2097151K" is the largest whole number of K that fits.
  if (size < 0) return std::nullopt;
  return size;
}

void FileLenCommand(FileOps& ops, const std::string& operands) {
  auto a = SplitAtBlanks(operands);
  std::string path = Piece(a, 1);
  auto size = SizeOfText(Piece(a, 2));
  if (path.empty() || !size) return;
  // A hidden file does not count as plain, so its length is never compared and it goes straight to
  // the rewrite.
  if (ops.Exists(path, SearchMask::kPlain)) {
    auto length = ops.platform().FileSize(path);
    if (length && std::llabs(static_cast<long long>(*length) - *size) <= kSizeTolerance) return;
  }
  ops.WriteSizedFile(path, static_cast<std::uint64_t>(*size));
}

void FileTimeCommand(FileOps& ops, const std::string& operands) {
  auto a = SplitAtBlanks(operands);
  std::string path = Piece(a, 1);
  if (!ops.Exists(path, SearchMask::kPlain)) return;
  auto dates = ops.GetFileDates(path);
  if (!dates) return;
  double kind = textnum::LeadingNumber(Piece(a, 2));
  // Only the creation (1) and last-write (2) dates can be asked for.
  const platform::DateTime* compared = kind == 1   ? &dates->created
                                       : kind == 2 ? &dates->written
                                                   : nullptr;
  if (!compared) return;
  auto wanted = ParseDateText(Piece(a, 3));
  if (!wanted) return;
  // Both sides are bare dates: GetFileDates drops the time of day, and a time in the operands
  // would be split off at its blank. Only the date chosen by `kind` decides, yet SetFileDates then
  // changes the creation, write and access dates together.
  if (*wanted == *compared) return;
  ops.SetFileDates(path, *wanted);
}

void AttribCommand(FileOps& ops, const std::string& operands, bool is_file) {
  std::size_t blank = operands.find(' ');
  std::string path = textnum::Trim(operands.substr(0, blank));
  // Without a blank, npos + 1 would wrap to 0 and the path itself would be taken for the list of
  // changes.
  std::string changes =
      blank == std::string::npos ? std::string() : textnum::Trim(operands.substr(blank + 1));
  if (path.empty()) return;
  if (!is_file) {
    ops.MakePath(path);
    ops.ApplyAttributes(path, changes, false);
    return;
  }
  ops.MakePath(WithoutLastComponent(path));
  // kAny also sees hidden and system files, so an existing file keeps its content and only a
  // missing one is created.
  if (!ops.Exists(path, SearchMask::kAny)) ops.WriteTextFile(path, "s");
  ops.ApplyAttributes(path, changes, true);
}

void RdCommand(FileOps& ops, const std::string& path) {
  // The kFolder mask also matches a plain file, so this test alone does not prove a folder. A
  // folder that still has entries is left alone by RemoveEmptyFolder.
  if (ops.Exists(path, SearchMask::kFolder)) ops.RemoveEmptyFolder(path);
}

void MdCommand(FileOps& ops, const std::string& path) {
  if (path.empty() || ops.Exists(path, SearchMask::kFolder)) return;
  ops.MakePath(path);
}

void DelCommand(FileOps& ops, const std::string& path) {
  if (!ops.Exists(path, SearchMask::kPlain)) return;
  ops.Progress("删除了");
  ops.RemoveFile(path);
}

void ReturnCommand(FileOps& ops, const std::string& path, bool is_file) {
  if (path.empty()) return;
  if (!is_file) {
    if (!ops.Exists(path, SearchMask::kFolderHiddenReadOnly)) ops.MakePath(path);
    return;
  }
  // A hidden or read-only file counts as returned and keeps its content; a recreated one holds its
  // own path as text.
  if (ops.Exists(path, SearchMask::kHiddenOrReadOnly)) return;
  ops.MakePath(FolderPart(path));
  ops.WriteTextFile(path, ops.platform().NativePath(path));
}

void RecycleCommand(FileOps& ops, const std::string& path, bool is_file, bool to_recycle_bin) {
  // The file mask leaves folders out, so a file line naming a folder deletes nothing.
  SearchMask mask = is_file ? SearchMask::kSystemOrHidden : SearchMask::kFolderOrHidden;
  if (ops.Exists(path, mask)) ops.ShellDelete(path, to_recycle_bin);
}

void RenCommand(FileOps& ops, const std::string& operands, bool is_file) {
  auto [old_path, new_path] = SplitAtFirstBlank(operands);
  ops.Progress("正在评改名的操作......");
  if (old_path.empty() || new_path.empty()) return;
  if (!is_file) {
    ops.Progress("正在评改目录名的操作......");
    bool old_exists = ops.Exists(old_path, SearchMask::kFolder);
    bool new_exists = ops.Exists(new_path, SearchMask::kFolder);
    if (!old_exists && new_exists) return;
    // Renaming carries the folder's content along; where that is not
    // possible the new folder is made and an empty old one removed.
    if (!new_exists && old_exists && ops.platform().FolderExists(old_path)) {
      ops.MakePath(ContainingFolder(ops.platform(), new_path));
      if (ops.Rename(old_path, new_path)) return;
    }
    if (!ops.Exists(new_path, SearchMask::kFolder)) ops.MakePath(new_path);
    if (ops.Exists(old_path, SearchMask::kFolder)) ops.RemoveEmptyFolder(old_path);
    return;
  }
  ops.Progress("正在评改文件名的操作......");
  if (!ops.Exists(old_path, SearchMask::kPlain) && ops.Exists(new_path, SearchMask::kPlain)) return;
  bool new_exists = ops.Exists(new_path, SearchMask::kHidden);
  bool old_exists = ops.Exists(old_path, SearchMask::kHidden);
  if (new_exists) {
    if (old_exists) ops.RemoveFile(old_path);
  } else if (old_exists) {
    ops.MakePath(ContainingFolder(ops.platform(), new_path));
    if (ops.CopyFile(old_path, new_path)) ops.RemoveFile(old_path);
  } else {
    ops.MakePath(ContainingFolder(ops.platform(), new_path));
    ops.WriteTextFile(new_path, "dsf");
  }
}

void MoveCommand(FileOps& ops, const std::string& operands, bool is_file) {
  auto [source, destination] = SplitAtFirstBlank(operands);
  ops.Progress("正在评移动文件或文件夹的操作......");
  if (source.empty() || destination.empty()) return;
  if (!is_file) {
    ops.Progress("正在评移动文件夹的操作......");
    if (!ops.Exists(source, SearchMask::kFolder) && ops.Exists(destination, SearchMask::kFolder)) {
      return;
    }
    ops.Progress("正在准备建立文件夹的操作......" + destination);
    if (!ops.Exists(destination, SearchMask::kFolder)) {
      // Moving the folder keeps its content; only when that fails is the
      // destination made empty and the source tree deleted.
      bool moved = false;
      if (ops.platform().FolderExists(source)) {
        ops.MakePath(ContainingFolder(ops.platform(), destination));
        moved = ops.Rename(source, destination);
      }
      if (!moved) ops.MakePath(destination);
    }
    ops.Progress("正在删除文件夹的操作......" + source);
    if (ops.Exists(source, SearchMask::kFolder)) {
      ops.RemoveEmptyFolder(source);
      ops.Delcopy(source);
    }
    return;
  }
  ops.Progress("正在评改移动文件的操作......");
  if (!ops.Exists(source, SearchMask::kPlain) && ops.Exists(destination, SearchMask::kPlain)) {
    return;
  }
  if (!ops.Exists(source, SearchMask::kHidden)) ops.WritePlaceholderFile(source);
  ops.MakePath(ContainingFolder(ops.platform(), destination));
  if (ops.CopyFile(source, destination)) ops.RemoveFile(source);
}

void CopyCommand(FileOps& ops, const std::string& operands, bool is_file) {
  auto [source, destination] = SplitAtFirstBlank(operands);
  ops.Progress("正在评拷贝的操作......");
  if (source.empty() || destination.empty()) return;
  if (!is_file) {
    ops.Progress("正在评拷贝文件夹的操作......");
    if (ops.Exists(source, SearchMask::kFolder) && ops.Exists(destination, SearchMask::kFolder)) {
      return;
    }
    if (!ops.Exists(destination, SearchMask::kFolder)) ops.MakePath(destination);
    if (!ops.Exists(source, SearchMask::kFolder)) ops.MakePath(source);
    return;
  }
  ops.Progress("正在评拷贝文件的操作......");
  if (ops.Exists(source, SearchMask::kPlain) && ops.Exists(destination, SearchMask::kPlain)) return;
  ops.MakePath(ContainingFolder(ops.platform(), source));
  ops.MakePath(ContainingFolder(ops.platform(), destination));
  if (!ops.Exists(source, SearchMask::kHidden)) ops.WritePlaceholderFile(source);
  ops.CopyFile(source, destination);
}

void FileContCommand(FileOps& ops, const std::string& operands) {
  auto [path, text] = SplitAtFirstBlank(operands);
  ops.Progress("正在生成文件内容操作......");
  if (path.empty()) return;
  ops.MakePath(ContainingFolder(ops.platform(), path));
  ops.WriteTextFile(path, text);
}

}  // namespace pingfen::winops
