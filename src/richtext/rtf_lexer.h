// Tokens of an RTF byte string. Qt-free and allocation-free: every token
// points into the input, and any byte string lexes to a finite token stream
// that ends with kEnd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pingfen::richtext {

enum class RtfTokenKind {
  kGroupStart,     // {
  kGroupEnd,       // }
  kControlWord,    // \word or \wordN (word: letters only, at most kMaxWordLength)
  kControlSymbol,  // \ followed by one non-letter, other than \' (symbol)
  kHexByte,        // \'hh (byte)
  kText,           // a run of plain bytes, never holding CR or LF (text)
  kEnd,
};

struct RtfToken {
  RtfTokenKind kind = RtfTokenKind::kEnd;
  std::string_view word;  // control word, without backslash
  bool has_param = false;
  std::int32_t param = 0;  // clamped to the 32-bit range
  char symbol = 0;
  unsigned char byte = 0;
  std::string_view text;
};

class RtfLexer {
 public:
  // Longer control words are not RTF; they lex as one word that no reader knows.
  static constexpr std::size_t kMaxWordLength = 32;

  explicit RtfLexer(std::string_view input) : input_(input) {}

  RtfToken Next();
  // The raw bytes of a \binN: at most n, fewer when the input ends.
  std::string_view TakeBytes(std::size_t n);
  bool AtEnd() const { return pos_ >= input_.size(); }

 private:
  RtfToken ReadControl();

  std::string_view input_;
  std::size_t pos_ = 0;
};

}  // namespace pingfen::richtext
