// Letter case as the system's text functions see it: every letter has one
// upper-case form, its simple (one code point to one) Unicode mapping. ICU's
// u_toupper gives it from the Unicode data built into the library, the same
// on every machine and in every locale (towupper would follow the process's
// locale and the locale files installed). Texts that are ASCII, nearly all
// of them, never leave the byte loop, and Chinese characters have no case:
// ICU is opened by the first letter that may have one, not linked, so that
// a run that meets none never maps it (its relocations alone cost a small
// paper's silent run a few percent).
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <cstring>

#include "textnum/icu_functions.h"
#include "textnum/textnum.h"

namespace pingfen::textnum {
namespace {

using ToUpperFunction = UChar32 (*)(UChar32);

// Without ICU every character is its own upper case; said once on the
// standard error, as this bottom layer has no log of its own.
UChar32 Unchanged(UChar32 code_point) { return code_point; }

ToUpperFunction LoadToUpper() {
  void* function = IcuFunction(PINGFEN_ICU_LIBRARY("uc"), PINGFEN_ICU_NAME(u_toupper),
                               "letters outside ASCII keep their case");
  return function ? reinterpret_cast<ToUpperFunction>(function) : Unchanged;
}

// Code points of scripts without letter case: CJK symbols and punctuation,
// kana, bopomofo, the CJK ideographs (U+3000..U+9FFF) and Hangul syllables.
bool WithoutCase(UChar32 code_point) {
  return (code_point >= 0x3000 && code_point <= 0x9FFF) ||
         (code_point >= 0xAC00 && code_point <= 0xD7A3);
}

UChar32 UpperCodePoint(UChar32 code_point) {
  if (WithoutCase(code_point)) return code_point;
  static const ToUpperFunction to_upper = LoadToUpper();  // once, thread-safe
  return to_upper(code_point);
}

bool IsAscii(unsigned char c) { return c < 0x80; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The upper-case code point of the character at `pos`, advancing `pos`
// past it. A byte that is not valid UTF-8 stands for itself, as a value no
// code point has, so it equals only the same byte.
std::int32_t NextUpper(std::string_view text, std::size_t& pos) {
  const auto c = static_cast<unsigned char>(text[pos]);
  if (IsAscii(c)) {
    ++pos;
    return static_cast<unsigned char>(UpperAscii(static_cast<char>(c)));
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto i = static_cast<std::int32_t>(pos);
  UChar32 code_point;
  U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), code_point);
  if (code_point < 0) {
    ++pos;
    return -static_cast<std::int32_t>(c);
  }
  pos = static_cast<std::size_t>(i);
  return UpperCodePoint(code_point);
}

bool AllAscii(std::string_view text) {
  // Eight bytes at a time: a name is read in a few steps.
  std::size_t i = 0;
  std::uint64_t bits = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    bits |= word;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & 0x8080808080808080u) == 0;
}

// EqualsNoCase character by character, for texts with letters outside ASCII.
[[gnu::noinline]] bool EqualsNoCaseBeyondAscii(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (NextUpper(a, i) != NextUpper(b, j)) return false;
  }
  return i == a.size() && j == b.size();
}

// Length in `text` of a match of `needle` at `pos` ignoring letter case, or
// npos. The lengths may differ: "ı" (2 bytes) matches "I".
std::size_t MatchAt(std::string_view text, std::size_t pos, std::string_view needle) {
  std::size_t t = pos, n = 0;
  while (n < needle.size()) {
    if (t >= text.size()) return std::string_view::npos;
    const char x = text[t], y = needle[n];
    if (IsAscii(static_cast<unsigned char>(x | y))) {
      if (UpperAscii(x) != UpperAscii(y)) return std::string_view::npos;
      ++t, ++n;
    } else if (NextUpper(text, t) != NextUpper(needle, n)) {
      return std::string_view::npos;
    }
  }
  return t - pos;
}

}  // namespace

std::string ToUpper(std::string_view text) {
  // In place: a letter and its upper case nearly always have the same
  // number of bytes ("é" and "É", "ｄ" and "Ｄ"); only a few do not ("ı").
  std::string out(text);
  for (std::size_t pos = 0; pos < out.size();) {
    if (IsAscii(static_cast<unsigned char>(out[pos]))) {
      out[pos] = UpperAscii(out[pos]);
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    const std::int32_t upper = NextUpper(out, pos);
    if (upper < 0) continue;  // not UTF-8: the byte as it was
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, upper);
    const auto size = static_cast<std::size_t>(length);
    if (size == pos - start) {
      std::memcpy(out.data() + start, bytes, size);
    } else {
      out.replace(start, pos - start, reinterpret_cast<const char*>(bytes), size);
      pos = start + size;
    }
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Field names are compared for every value read: no copies, and a byte
  // loop while both texts are ASCII, which decides nearly every pair.
  if (a.size() == b.size()) {
    if (a == b) return true;  // the usual hit: the name as it was written
    for (std::size_t i = 0; i < a.size(); ++i) {
      const char x = a[i], y = b[i];
      if (!IsAscii(static_cast<unsigned char>(x | y)))
        return EqualsNoCaseBeyondAscii(a.substr(i), b.substr(i));
      if (UpperAscii(x) != UpperAscii(y)) return false;
    }
    return true;
  }
  // Upper-casing keeps the number of characters, so texts of different
  // lengths can be equal only when the longer one holds a character
  // outside ASCII (the 2 bytes of "ı" against "I"). Most names differ in
  // their first letter already.
  if (a.empty() || b.empty()) return false;
  if (IsAscii(static_cast<unsigned char>(a[0] | b[0])) && UpperAscii(a[0]) != UpperAscii(b[0]))
    return false;
  if (AllAscii(a.size() > b.size() ? a : b)) return false;
  return EqualsNoCaseBeyondAscii(a, b);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from,
                       std::size_t* match_length) {
  if (from > text.size()) return std::string_view::npos;
  if (needle.empty()) {
    if (match_length != nullptr) *match_length = 0;
    return from;
  }
  const bool ascii_needle = AllAscii(needle);
  const char first = UpperAscii(needle[0]);
  for (std::size_t pos = from; pos < text.size(); ++pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if ((c & 0xC0) == 0x80) continue;  // inside a character
    // An ASCII needle can start only at its own first letter, in either
    // case, or at a character outside ASCII ("ı" for "I").
    if (ascii_needle && IsAscii(c) && UpperAscii(static_cast<char>(c)) != first) continue;
    const std::size_t length = MatchAt(text, pos, needle);
    if (length != std::string_view::npos) {
      if (match_length != nullptr) *match_length = length;
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace pingfen::textnum
