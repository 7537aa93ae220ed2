#include "media/demo_file_check.h"

#include "textnum/textnum.h"

namespace pingfen {
namespace {

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         textnum::EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

std::uint32_t LittleEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

DemoFileCheck CheckDemoFile(std::string_view file_name, std::string_view head, std::uint64_t size) {
  const std::string name(file_name);
  if (size == 0) return {DemoKind::kInvalid, player_text::kEmptyFile + name};
  if (size > kMaxDemoBytes) return {DemoKind::kInvalid, player_text::kTooLarge + name};
  const std::string_view signature = head.substr(0, 3);
  if (signature == "FWS" || signature == "CWS" || signature == "ZWS") {
    if (head.size() < 8 || size < 8) return {DemoKind::kInvalid, player_text::kTruncated + name};
    // The header's length is the whole file, uncompressed.
    if (signature == "FWS" && LittleEndian32(head.substr(4, 4)) > size)
      return {DemoKind::kInvalid, player_text::kTruncated + name};
    return {DemoKind::kFlash, ""};
  }
  if (EndsWithNoCase(file_name, ".mp4") || EndsWithNoCase(file_name, ".webm"))
    return {DemoKind::kVideo, ""};
  return {DemoKind::kInvalid, player_text::kNotAMovie + name};
}

}  // namespace pingfen
