/*
 * Builds the bytes of a .lnk file in memory, in the order the format prescribes: header, LinkInfo,
 * optional strings, terminal block. The Put helpers append little-endian values to a string, and
 * LinkInfo assembles its parts first because its header holds their offsets. Paths arrive as UTF-8
 * and leave as UTF-16, the target also in the ANSI code page. Nothing is written to disk here.
 */
#include "winops/shell_link.h"

#include "textnum/textnum.h"

namespace pingfen::winops {
namespace {

// LinkFlags
constexpr std::uint32_t kHasLinkInfo = 0x00000002;
constexpr std::uint32_t kHasArguments = 0x00000020;
constexpr std::uint32_t kHasWorkingDir = 0x00000010;
constexpr std::uint32_t kIsUnicode = 0x00000080;
// LinkInfoFlags
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x00000001;
constexpr std::uint32_t kDriveFixed = 3;
// 76 bytes, the sum of what BuildShellLink writes before LinkInfo; a field added or dropped there
// breaks the format.
constexpr std::uint32_t kHeaderSize = 0x4C;
// 36 bytes: the nine 32-bit fields at the head of LinkInfo.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x24;  // with the Unicode offsets
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void Put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void PutZeros(std::string& out, std::size_t count) { out.append(count, '\0'); }

// UTF-8 -> UTF-16LE code units (invalid bytes become U+FFFD).
std::u16string ToUtf16(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0xFFFD;
    // The leading bits of the first byte give the sequence length; 0 marks a byte that cannot
    // start one.
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    if (len == 0 || i + len > utf8.size()) {
      ++i;
    } else {
      // Keeps the payload bits of the first byte: the mask is 0x1F for two bytes, 0x0F for three
      // and 0x07 for four.
      cp = len == 1 ? c : c & (0xFF >> (len + 1));
      bool valid = true;
      for (std::size_t k = 1; k < len; ++k) {
        unsigned char next = static_cast<unsigned char>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) valid = false;
        cp = (cp << 6) | (next & 0x3F);
      }
      if (!valid) cp = 0xFFFD;
      // After a bad sequence only its first byte is consumed, so a valid character right behind it
      // is still found.
      i += valid ? len : 1;
    }
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and
      // 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void PutUtf16(std::string& out, const std::u16string& text) {
  for (char16_t unit : text) Put16(out, static_cast<std::uint16_t>(unit));
}

// StringData entry: character count, then the UTF-16 characters (no NUL).
void PutCountedString(std::string& out, const std::string& utf8) {
  std::u16string text = ToUtf16(utf8);
  // The count field has 16 bits, so longer text is cut to what it can express.
  if (text.size() > 0xFFFF) text.resize(0xFFFF);
  Put16(out, static_cast<std::uint16_t>(text.size()));
  PutUtf16(out, text);
}

std::string LinkInfo(const std::string& target, const std::string& code_page) {
  std::string volume_id;
  Put32(volume_id, 0x11);         // VolumeIDSize
  Put32(volume_id, kDriveFixed);  // DriveType
  Put32(volume_id, 0);            // DriveSerialNumber
  Put32(volume_id, 0x10);         // VolumeLabelOffset
  // This is byte 16, where the label offset 0x10 points, and it brings the block to its stated
  // size of 0x11.
  volume_id.push_back('\0');      // empty label

  std::string ansi_path = textnum::Utf8ToAnsi(target, code_page).value_or(std::string());
  std::string base_path = ansi_path + '\0';
  std::string suffix(1, '\0');
  std::string unicode_path;
  PutUtf16(unicode_path, ToUtf16(target));
  Put16(unicode_path, 0);
  std::string unicode_suffix;
  Put16(unicode_suffix, 0);

  // Offsets count from the start of LinkInfo and each adds the size of the part before it, so this
  // order must match the concatenation below. The volume block starts at 36 and the base path at
  // 36 + 17 = 53; a path of 10 ANSI bytes plus its NUL puts the suffix at 64.
  std::uint32_t volume_offset = kLinkInfoHeaderSize;
  std::uint32_t base_offset = volume_offset + static_cast<std::uint32_t>(volume_id.size());
  std::uint32_t suffix_offset = base_offset + static_cast<std::uint32_t>(base_path.size());
  std::uint32_t unicode_offset = suffix_offset + static_cast<std::uint32_t>(suffix.size());
  std::uint32_t unicode_suffix_offset =
      unicode_offset + static_cast<std::uint32_t>(unicode_path.size());
  std::uint32_t total = unicode_suffix_offset + static_cast<std::uint32_t>(unicode_suffix.size());

  std::string out;
  Put32(out, total);
  Put32(out, kLinkInfoHeaderSize);
  Put32(out, kVolumeIdAndLocalBasePath);
  Put32(out, volume_offset);
  Put32(out, base_offset);
  Put32(out, 0);  // CommonNetworkRelativeLinkOffset
  Put32(out, suffix_offset);
  Put32(out, unicode_offset);
  Put32(out, unicode_suffix_offset);
  out += volume_id + base_path + suffix + unicode_path + unicode_suffix;
  return out;
}

}  // namespace

std::string BuildShellLink(const ShellLinkFields& link, const std::string& code_page) {
  std::uint32_t flags = kHasLinkInfo | kIsUnicode;
  // The flags tell a reader which strings follow, so these conditions must stay the same as those
  // around PutCountedString below, where the working folder has to come before the arguments.
  if (!link.working_folder.empty()) flags |= kHasWorkingDir;
  if (!link.arguments.empty()) flags |= kHasArguments;

  std::string out;
  Put32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
  Put32(out, flags);
  Put32(out, link.target_attributes);
  PutZeros(out, 24);  // creation, access and write times: unknown
  Put32(out, link.target_size);
  Put32(out, static_cast<std::uint32_t>(link.icon_index));
  Put32(out, link.show_command);
  Put16(out, 0);      // HotKey
  PutZeros(out, 10);  // Reserved1..3

  out += LinkInfo(link.target, code_page);
  if (!link.working_folder.empty()) PutCountedString(out, link.working_folder);
  if (!link.arguments.empty()) PutCountedString(out, link.arguments);
  Put32(out, 0);  // TerminalBlock
  return out;
}

}  // namespace pingfen::winops
