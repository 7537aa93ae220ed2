/*
 * Prepares text for output cells: one function makes invalid UTF-8 visible as escapes, the other
 * keeps a spreadsheet from reading text as a formula.
 */
#include "batch/cell_text.h"

#include <cstdio>

namespace pingfen::batch {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF);
// 0 when there is none.
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The text must not be empty; ValidUtf8 calls this only while bytes remain.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would be U+07FF, which fits two bytes; ED A0 80 would be the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so a cut-off sequence is never read past its end.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text, bool* was_valid) {
  std::string out;
  out.reserve(text.size());
  bool valid = true;
  while (!text.empty()) {
    const std::size_t length = SequenceLength(text);
    if (length > 0) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    // Four characters and the terminator. Only one byte is consumed, so the bytes E4 41 give
    // "\xE4A" and the valid A survives.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[0]));
    out += escaped;
    text.remove_prefix(1);
    valid = false;
  }
  if (was_valid != nullptr) *was_valid = valid;
  return out;
}

// Only the first byte decides: "-5" becomes "'-5", while "3-5" stays as it is.
std::string NeutralCell(std::string_view text) {
  if (!text.empty()) {
    switch (text[0]) {
      case '=':
      case '+':
      case '-':
      case '@':
      case '\t':
      case '\r':
        return "'" + std::string(text);
      default:
        break;
    }
  }
  return std::string(text);
}

}  // namespace pingfen::batch
