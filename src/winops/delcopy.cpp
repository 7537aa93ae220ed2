// Delcopy: deletes a folder tree, children before parents, and writes what
// it could not delete to the progress file.
#include <vector>

#include "textnum/error.h"
#include "winops/date_text.h"
#include "winops/file_ops.h"

namespace pingfen::winops {
namespace {

constexpr std::size_t kMaxSubfolders = 50;

}  // namespace

void FileOps::WriteDelcopyError(int number, const std::string& description_line) {
  platform::DateTime now = platform_.Now();
  std::string stamp = "  " + ShortTimeText(now) + "  " + ShortDateText(now);
  Progress("错误产生于Delcopy函数：" + stamp);
  Progress("错误号为：" + std::to_string(number) + stamp);
  Progress(description_line + stamp);
}

bool FileOps::Delcopy(const std::string& folder) {
  auto root = Writable(folder);
  if (!root) return false;
  // A read-only folder would keep its entries on this system; Windows
  // ignores the flag on folders, so it goes first. Ignoring errors on
  // purpose: a removal that fails because of it is written below.
  (void)platform_.SetAttributes(*root, 0);
  bool failed = false;
  auto entries = platform_.ListFolder(*root);
  for (const auto& entry : entries) {
    if (entry.is_folder && !entry.is_symlink) continue;
    std::string path = *root + "/" + entry.name;
    // A symbolic link is removed itself, never followed.
    if (!entry.is_symlink) {
      std::uint32_t attrs = platform_.GetAttributes(path).value_or(0);
      if (attrs & platform::kAttrSystem) continue;  // system files are not listed
      // Ignoring errors on purpose: the removal says what failed.
      (void)platform_.SetAttributes(path, 0);
    }
    if (const platform::Status removed = platform_.RemoveFile(path); !removed) {
      WriteDelcopyError(
          textnum::err::kPathFileAccess,
          platform::WithReason("错误描述为：删除" + *root + "/" + entry.name + "文件时失败！",
                               removed));
      failed = true;
    }
  }
  std::vector<std::string> subfolders;
  for (const auto& entry : entries) {
    if (!entry.is_folder || entry.is_symlink) continue;
    if (subfolders.size() == kMaxSubfolders) {
      WriteDelcopyError(
          textnum::err::kSubscriptOutOfRange,
          "错误描述为：" + textnum::err::Description(textnum::err::kSubscriptOutOfRange));
      return false;
    }
    subfolders.push_back(*root + "/" + entry.name);
  }
  for (const auto& subfolder : subfolders) {
    if (!Delcopy(subfolder)) failed = true;
  }
  if (Exists(*root, SearchMask::kFolderOrHidden)) {
    // Ignoring errors on purpose: the removal says what failed.
    (void)platform_.SetAttributes(*root, 0);
    if (const platform::Status removed = platform_.RemoveFolder(*root, false); !removed) {
      WriteDelcopyError(
          textnum::err::kPathFileAccess,
          platform::WithReason(
              "错误描述为：" + textnum::err::Description(textnum::err::kPathFileAccess), removed));
      return false;
    }
  }
  return !failed;
}

}  // namespace pingfen::winops
