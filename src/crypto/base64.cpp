/*
 * Turns bytes into padded base64 text and back. Nettle does the encoding; decoding is done here,
 * four characters to three bytes at a time, and the first character that does not fit ends it with
 * nullopt, so no partial result gets out.
 */
#include "crypto/base64.h"

#include <nettle/base64.h>

namespace pingfen::crypto {
namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=' && last && j >= 2) {
        ++padding;
        v[j] = 0;
        continue;
      }
      v[j] = Base64Value(c);
      // The second test refuses a character after padding, as in "QQ=A".
      if (v[j] < 0 || padding > 0) return std::nullopt;
    }
    // "TWE=" has the values 19, 22, 4 and 0, which make 0x4D6100; with one padding only the bytes
    // 0x4D and 0x61 go out.
    const unsigned triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<char>(triple >> 16));
    if (padding < 2) out.push_back(static_cast<char>((triple >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(triple & 0xFF));
  }
  return out;
}

}  // namespace pingfen::crypto
