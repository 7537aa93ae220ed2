#include "media/demo_paths.h"

#include <cstring>
#include <filesystem>

#include "media/demo_messages.h"
#include "platform/platform.h"
#include "runtime/run_log.h"
#include "textnum/textnum.h"

namespace pingfen::media {

std::string DemoLocalRoot(const std::string& program_folder) {
  // Normalising works on the text and follows no links. "/opt/exam/bin" gives "/opt/exam/", whose
  // last slash is then removed; the size test keeps a bare "/".
  std::string root = (std::filesystem::path(program_folder) / "..").lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string DemoLevelFolder(std::string_view grade_desc, bool demo_variant) {
  std::string level(grade_desc);
  // Must come before the variant step, so that "1B" with the variant also ends as "1AJH".
  if (level == "1B") level = "1A";
  if (demo_variant && level == "1A") level = "1AJH";
  return level;
}

std::string DemoTypeFolder(std::string_view type_name, int subject_no) {
  return subject_no == 5 ? std::string("PC技术") : std::string(type_name);
}

std::vector<std::string> DemoFileNames(std::string_view rec_no) {
  const std::string base(rec_no);
  return {base + ".Swf", base + ".mp4", base + ".webm"};
}

std::optional<std::string> FindPathNoCase(const platform::FileSystem& platform,
                                          const std::string& base,
                                          const std::vector<std::string>& names) {
  std::string path = base;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!platform::IsPlainName(name) || !platform.FolderExists(path)) return std::nullopt;
    std::string exact = path + "/" + name;
    if (platform.FileExists(exact) || platform.FolderExists(exact)) {
      path = std::move(exact);
      continue;
    }
    std::optional<std::string> match;
    for (const platform::DirEntry& entry : platform.ListFolder(path)) {
      if (textnum::EqualsNoCase(entry.name, name)) {
        match = entry.name;
        break;
      }
    }
    if (!match) return std::nullopt;
    path += "/" + *match;
  }
  return path;
}

bool MakePath(platform::FileSystem& platform, runtime::RunLog& log, const std::string& path) {
  const std::string native = platform.NativePath(path);
  // Every prefix that ends before a separator, then the whole path.
  for (std::size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
    const std::string prefix = end == std::string::npos ? native : native.substr(0, end);
    if (!prefix.empty() && !platform.FolderExists(prefix)) {
      const platform::Status made = platform.CreateFolders(prefix);
      if (!made && !platform.FolderExists(prefix)) {  // not lost to a concurrent maker
        log.WriteScoreLog(demo_text::kLogCode, std::string(demo_text::kLogMakePath) + prefix +
                                                   ": " + std::strerror(made.error_number()));
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  return true;
}

}  // namespace pingfen::media
