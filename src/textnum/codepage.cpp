// The ANSI code page boundary (iconv) and character-counted string
// functions over UTF-8.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::textnum {
namespace {

// One iconv conversion descriptor, closed when destroyed.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // True when every ASCII character converts to itself, as in every ANSI
  // code page: a text of ASCII alone (most log records) then needs no
  // conversion. Found once, by converting all 128 of them.
  bool KeepsAscii() {
    if (!keeps_ascii_) {
      std::string all(128, '\0');
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(i);
      const std::optional<std::string> converted = Convert(all);
      keeps_ascii_ = converted && *converted == all;
    }
    return *keeps_ascii_;
  }

  // Whole-text conversion; nullopt on any unconvertible or invalid input.
  std::optional<std::string> Convert(std::string_view input) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    std::string out;
    out.resize(input.size() * 4 + 16);
    char* in_ptr = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
      std::size_t r = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      if (r == static_cast<std::size_t>(-1)) {
        if (errno != E2BIG) return std::nullopt;
        std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        out_ptr = out.data() + used;
        out_left = out.size() - used;
        continue;
      }
      // glibc counts irreversible conversions in r; with a plain target
      // (no //TRANSLIT) those do not happen for the code pages we use.
    }
    // Flush any shift sequence.
    if (iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1))
      return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
  }

  // Convert, but an ASCII text goes through as it is where the target keeps
  // ASCII.
  std::optional<std::string> ConvertFromUtf8(std::string_view utf8) {
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && KeepsAscii()) return std::string(utf8);
    return Convert(utf8);
  }

  // Whole-text conversion into UTF-8 that never fails: a byte the source code
  // page cannot read, or a truncated sequence at the end, becomes U+FFFD and
  // the conversion goes on with the next byte.
  std::string ConvertToUtf8Lossy(std::string_view input) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(input.size() * 4 + 16, '\0');
    char* in_ptr = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    std::size_t used = 0;
    while (in_left > 0) {
      if (out.size() - used < kReplacement.size() + 16) out.resize(out.size() * 2);
      char* out_ptr = out.data() + used;
      std::size_t out_left = out.size() - used;
      std::size_t r = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      used = out.size() - out_left;
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL: replace one byte and resynchronise after it.
      out.replace(used, kReplacement.size(), kReplacement);
      used += kReplacement.size();
      ++in_ptr;
      --in_left;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
  std::optional<bool> keeps_ascii_;
};

// Byte length of the UTF-8 sequence starting at text[i]; 1 for a byte that
// does not start a valid sequence (it then counts as one character).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  auto byte = static_cast<unsigned char>(text[i]);
  std::size_t length;
  if (byte < 0x80) return 1;
  if (byte >= 0xC2 && byte <= 0xDF) {
    length = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    length = 3;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    length = 4;
  } else {
    return 1;
  }
  if (i + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return length;
}

bool ValidSequence(std::string_view text, std::size_t i, std::size_t length) {
  if (length == 1) return static_cast<unsigned char>(text[i]) < 0x80;
  auto b0 = static_cast<unsigned char>(text[i]);
  auto b1 = static_cast<unsigned char>(text[i + 1]);
  if (b0 == 0xE0 && b1 < 0xA0) return false;   // overlong
  if (b0 == 0xED && b1 >= 0xA0) return false;  // surrogate
  if (b0 == 0xF0 && b1 < 0x90) return false;   // overlong
  if (b0 == 0xF4 && b1 >= 0x90) return false;  // beyond U+10FFFF
  return true;
}

// Byte offset of the 1-based character `start1`; text.size() when beyond.
std::size_t ByteOffset(std::string_view text, std::size_t start1) {
  std::size_t offset = 0;
  for (std::size_t n = 1; n < start1 && offset < text.size(); ++n)
    offset += SequenceLength(text, offset);
  return offset;
}

// The converter between two encodings, opened once per thread: opening one
// costs far more than converting a log record. Every conversion starts from
// the initial shift state, so reuse changes no result. The code page is a
// setting: a few pairs at most are kept, whatever names come and go.
Converter& CachedConverter(const std::string& to, const std::string& from) {
  constexpr std::size_t kMostKept = 8;
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> opened;
  auto found = opened.find({to, from});
  if (found == opened.end()) {
    if (opened.size() >= kMostKept) opened.clear();
    found = opened.emplace(std::pair{to, from}, std::make_unique<Converter>(to, from)).first;
  }
  return *found->second;
}

}  // namespace

std::optional<std::string> Utf8ToAnsi(std::string_view utf8, const std::string& code_page) {
  Converter& converter = CachedConverter(code_page, "UTF-8");
  if (!converter.ok()) return std::nullopt;
  return converter.ConvertFromUtf8(utf8);
}

std::optional<std::string> AnsiToUtf8(std::string_view bytes, const std::string& code_page) {
  Converter& converter = CachedConverter("UTF-8", code_page);
  if (!converter.ok()) return std::nullopt;
  return converter.Convert(bytes);
}

std::optional<std::string> AnsiToUtf8Lossy(std::string_view bytes, const std::string& code_page) {
  Converter& converter = CachedConverter("UTF-8", code_page);
  if (!converter.ok()) return std::nullopt;
  return converter.ConvertToUtf8Lossy(bytes);
}

std::string Utf8ToAnsiLossy(std::string_view utf8, const std::string& code_page) {
  Converter& converter = CachedConverter(code_page, "UTF-8");
  if (!converter.ok()) return std::string(utf8);
  if (auto whole = converter.ConvertFromUtf8(utf8)) return *whole;
  // Character by character: what the code page cannot hold becomes '?'.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = SequenceLength(utf8, i);
    std::optional<std::string> piece;
    if (ValidSequence(utf8, i, length)) piece = converter.Convert(utf8.substr(i, length));
    out += piece ? *piece : std::string("?");
    i += length;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
    code_point = 0xFFFD;
  }
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += SequenceLength(text, i)) ++count;
  return count;
}

std::string Mid(std::string_view text, std::size_t start1, std::size_t length) {
  if (start1 == 0) throw Error(err::kInvalidProcedureCall);
  std::size_t begin = ByteOffset(text, start1);
  std::size_t end = begin;
  for (std::size_t n = 0; n < length && end < text.size(); ++n) end += SequenceLength(text, end);
  return std::string(text.substr(begin, end - begin));
}

std::string Left(std::string_view text, std::size_t length) { return Mid(text, 1, length); }

std::string Right(std::string_view text, std::size_t length) {
  std::size_t total = Utf8Length(text);
  if (length >= total) return std::string(text);
  return Mid(text, total - length + 1);
}

std::size_t InStr(std::string_view text, std::string_view needle, std::size_t start1) {
  if (start1 == 0) throw Error(err::kInvalidProcedureCall);
  std::size_t total = Utf8Length(text);
  if (start1 > total) return 0;
  if (needle.empty()) return start1;
  std::size_t from = ByteOffset(text, start1);
  // Matches must start on a character boundary; the walk over characters
  // goes on from the last candidate.
  std::size_t position = start1;
  std::size_t offset = from;
  for (std::size_t at = text.find(needle, from); at != std::string_view::npos;
       at = text.find(needle, at + 1)) {
    while (offset < at) offset += SequenceLength(text, offset), ++position;
    if (offset == at) return position;
  }
  return 0;
}

}  // namespace pingfen::textnum
