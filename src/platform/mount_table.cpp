/*
 * Turns the text of /proc/self/mountinfo into the mount points of disc file systems. ListCdDrives
 * walks the text line by line, splits each line at blanks, reads the type behind the "-" field and
 * decodes the mount point of a match. ReadMountTable only fetches the text, so the parsing can run
 * on any string.
 */
#include "platform/mount_table.h"

#include <fstream>
#include <sstream>

namespace pingfen::platform {
namespace {

// mountinfo writes blank, tab, newline and backslash as \ooo.
std::string DecodeOctalEscapes(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      bool octal = true;
      for (char c : digits) octal = octal && c >= '0' && c <= '7';
      if (octal) {
        // "\040" gives 0*64 + 4*8 + 0 = 32, the blank.
        out +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The fields are views into the text behind `line` and are valid only while that text lives.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) break;
    std::size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

}  // namespace

std::vector<std::string> ListCdDrives(std::string_view mountinfo) {
  // id parent major:minor root mount-point options [optional...] - type source super-options
  std::vector<std::string> drives;
  std::size_t pos = 0;
  while (pos < mountinfo.size()) {
    std::size_t end = mountinfo.find('\n', pos);
    if (end == std::string_view::npos) end = mountinfo.size();
    const std::vector<std::string_view> fields = SplitBlanks(mountinfo.substr(pos, end - pos));
    // Moves on before the checks below, whose `continue` would otherwise repeat this line for
    // ever.
    pos = end + 1;
    // Six fields are fixed and the number of optional ones varies, so the "-" is searched from
    // index 6.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 7 || dash + 1 >= fields.size()) continue;
    const std::string_view type = fields[dash + 1];
    if (type == "iso9660" || type == "udf") drives.push_back(DecodeOctalEscapes(fields[4]));
  }
  return drives;
}

std::string ReadMountTable() {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace pingfen::platform
