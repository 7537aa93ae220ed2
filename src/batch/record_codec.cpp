/*
 * Turns lists of arbitrary strings into single tab-separated lines and back, escaping control
 * bytes and the percent sign so that a raw tab can only be a separator.
 */
#include "batch/record_codec.h"

#include <cstdio>

namespace pingfen::batch {
namespace {

// Returns -1 for a character that is no hex digit. Lower case is accepted although EscapeField
// writes upper case.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EscapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and pass the test for control bytes
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits. The decoded character is not scanned again, so "%2541" becomes
        // "%41" and stops there.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string JoinRecord(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += EscapeField(fields[i]);
  }
  return line;
}

std::vector<std::string> SplitRecord(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find('\t', start);
    // Splitting comes before unescaping, so a decoded tab stays inside its field. For the last
    // field end is npos and substr clips the length; an empty line gives one empty field.
    fields.push_back(UnescapeField(line.substr(start, end - start)));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

}  // namespace pingfen::batch
