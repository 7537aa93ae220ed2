/*
 * XORs the low byte of each character's code in the ANSI code page and writes the result back as
 * UTF-8. A text is walked character by character: decode UTF-8, find the code, XOR it, then look
 * up the character of the new code or write an escape. Each choice must be undone by a second
 * pass, so Encode and Decode accept only exact round trips. The iconv descriptors carry state
 * between calls, so one Scrambler must not be used by two threads at once.
 */
#include "gradingdb/scramble.h"

#include <iconv.h>

#include <cstdint>
#include <optional>

#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::gradingdb {
namespace {

constexpr char32_t kEscapeBase = 0xF0000;  // U+F0000 + code: a code with no character

// Decodes one UTF-8 character at `pos` (advancing it); invalid bytes come
// back as nullopt after consuming one byte.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  unsigned char c = text[pos];
  // The leading bits give the length: 0xE8 >> 4 is 14, so three bytes. A stray continuation byte
  // gives 0 and counts as invalid.
  int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return std::nullopt;
  }
  // The mask keeps the lead byte's payload: for three bytes 0x7F >> 3 = 0x0F, so 0xE8 gives 8.
  char32_t cp = length == 1 ? c : c & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = text[pos + i];
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is tried again as a
      // start.
      ++pos;
      return std::nullopt;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += length;
  return cp;
}

bool IsEscape(char32_t cp) { return cp >= kEscapeBase && cp <= kEscapeBase + 0xFFFF; }

}  // namespace

class Scrambler::Impl {
 public:
  explicit Impl(const std::string& code_page)
      : to_ansi_(iconv_open(code_page.c_str(), "UTF-8")),
        from_ansi_(iconv_open("UTF-8", code_page.c_str())) {
    if (to_ansi_ == Invalid() || from_ansi_ == Invalid()) {
      // The destructor does not run when the constructor throws, so whichever descriptor did open
      // is closed here.
      Close();
      throw textnum::Error(textnum::err::kInvalidProcedureCall, "未知的代码页 '" + code_page + "'");
    }
  }
  ~Impl() { Close(); }

  // Code of one UTF-8 character in the code page; nullopt when it takes
  // more than two bytes or none.
  std::optional<std::uint16_t> Encode(std::string_view utf8) const {
    std::string bytes = Convert(to_ansi_, utf8);
    if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 2) {
      return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                        static_cast<unsigned char>(bytes[1]));
    }
    return std::nullopt;
  }

  // The one character whose code this is (UTF-8), or "" when there is none.
  std::string Decode(std::uint16_t code) const {
    std::string bytes;
    // Codes below 0x100 are a single byte; a zero lead byte would be converted as a character of
    // its own.
    if (code >= 0x100) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    std::string utf8 = Convert(from_ansi_, bytes);
    std::size_t pos = 0;
    if (utf8.empty()) return {};
    auto cp = NextCodePoint(utf8, pos);
    // Exactly one character, which encodes back to the same code.
    if (!cp || pos != utf8.size() || IsEscape(*cp) || Encode(utf8) != code) return {};
    return utf8;
  }

 private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
  void Close() {
    if (to_ansi_ != Invalid()) iconv_close(to_ansi_);
    if (from_ansi_ != Invalid()) iconv_close(from_ansi_);
    to_ansi_ = from_ansi_ = Invalid();
  }
  // Whole conversion of a short input; "" when any part fails.
  static std::string Convert(iconv_t cd, std::string_view input) {
    // Resets the shift state, so an earlier failed conversion cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* in_ptr = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    // A positive result counts inexact conversions. These are refused as well, since a substitute
    // character would not convert back.
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != 0 || in_left != 0) return {};
    // Writes out what a stateful code page still holds at the end of the input.
    if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return {};
    return std::string(out, out_ptr - out);
  }

  iconv_t to_ansi_;
  iconv_t from_ansi_;
};

Scrambler::Scrambler(const std::string& code_page, unsigned char key)
    : impl_(new Impl(code_page)), key_(key) {}

// Only the low byte of the setting is used: 271 gives the key 15.
Scrambler::Scrambler(const runtime::Settings& settings)
    : Scrambler(settings.Get(runtime::key::kAnsiCodePage),
                static_cast<unsigned char>(settings.GetInt(runtime::key::kScrambleKey) & 0xFF)) {}

Scrambler::~Scrambler() { delete impl_; }

std::string Scrambler::operator()(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    std::optional<char32_t> cp = NextCodePoint(text, pos);
    std::string_view character = text.substr(start, pos - start);
    std::optional<std::uint16_t> code;
    if (cp && IsEscape(*cp)) {
      auto escaped = static_cast<std::uint16_t>(*cp - kEscapeBase);
      // An escape counts as a code only if that code has no character; otherwise it stays as it
      // is, because the first pass would never have written it.
      if (impl_->Decode(escaped).empty()) code = escaped;
    } else if (cp && *cp != 0) {
      code = impl_->Encode(character);
    }
    // A code equal to the key would become 0, and NUL is itself left alone, so the second pass
    // could not restore it.
    if (!code || *code == key_ || *code == 0) {
      out += character;  // kept as it is
      continue;
    }
    // The key is one byte, so a lead byte survives: 0xBCC6 ^ 0x0F = 0xBCC9.
    auto scrambled = static_cast<std::uint16_t>(*code ^ key_);
    std::string decoded = impl_->Decode(scrambled);
    if (decoded.empty()) {
      // With key 0xC1, 'B' (0x42) gives 0x83, no character by itself in GB18030, and is written as
      // U+F0083.
      textnum::AppendUtf8(out, kEscapeBase + scrambled);
    } else {
      out += decoded;
    }
  }
  return out;
}

// Opens and closes both converters on each call; for many texts, keep one Scrambler.
std::string Scramble(std::string_view text, const runtime::Settings& settings) {
  return Scrambler(settings)(text);
}

void ScrambleInPlace(std::string& text, const runtime::Settings& settings) {
  text = Scramble(text, settings);
}

}  // namespace pingfen::gradingdb
