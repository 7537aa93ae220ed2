/*
 * Cuts an RTF byte string into tokens in one forward pass. Next looks at the first byte that is
 * not a line break and returns a brace, a run of text or, through ReadControl, a control word,
 * symbol or hex byte. The only state is the read position, which TakeBytes moves as well, so raw
 * data must be taken straight after its \bin word.
 */
#include "richtext/rtf_lexer.h"

#include <limits>

namespace pingfen::richtext {
namespace {

// Compared by ASCII range, so a byte above 0x7F ends a control word.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RtfToken RtfLexer::Next() {
  RtfToken token;
  // CR and LF outside control words carry no meaning in RTF.
  while (pos_ < input_.size() && (input_[pos_] == '\r' || input_[pos_] == '\n')) ++pos_;
  if (pos_ >= input_.size()) return token;
  char c = input_[pos_];
  if (c == '{') {
    ++pos_;
    token.kind = RtfTokenKind::kGroupStart;
    return token;
  }
  if (c == '}') {
    ++pos_;
    token.kind = RtfTokenKind::kGroupEnd;
    return token;
  }
  if (c == '\\') return ReadControl();
  std::size_t start = pos_;
  while (pos_ < input_.size()) {
    char d = input_[pos_];
    if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n') break;
    ++pos_;
  }
  token.kind = RtfTokenKind::kText;
  token.text = input_.substr(start, pos_ - start);
  return token;
}

RtfToken RtfLexer::ReadControl() {
  RtfToken token;
  ++pos_;                                   // the backslash
  if (pos_ >= input_.size()) return token;  // a lone backslash at the end: kEnd
  char c = input_[pos_];
  if (!IsLetter(c)) {
    ++pos_;
    if (c == '\'') {
      // The position is already past the quote here. \'4g gives symbol 0, and 4g then lexes as
      // text.
      int high = pos_ < input_.size() ? HexValue(input_[pos_]) : -1;
      int low = pos_ + 1 < input_.size() ? HexValue(input_[pos_ + 1]) : -1;
      if (high < 0 || low < 0) {
        // A broken escape yields nothing; what follows lexes as usual.
        token.kind = RtfTokenKind::kControlSymbol;
        token.symbol = 0;
        return token;
      }
      pos_ += 2;
      token.kind = RtfTokenKind::kHexByte;
      token.byte = static_cast<unsigned char>(high * 16 + low);
      return token;
    }
    token.kind = RtfTokenKind::kControlSymbol;
    // After a backslash and CR LF, the LF is left for Next to skip, so the pair gives one
    // paragraph.
    token.symbol = c == '\r' ? '\n' : c;  // \<CR> and \<LF> both mean \par
    return token;
  }
  std::size_t start = pos_;
  while (pos_ < input_.size() && IsLetter(input_[pos_])) ++pos_;
  token.kind = RtfTokenKind::kControlWord;
  token.word = input_.substr(start, pos_ - start);
  if (token.word.size() > kMaxWordLength) token.word = "?";  // known to no reader
  // A minus sign belongs to the word only when a digit follows; in \b-x it stays text.
  bool negative = pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1]);
  if (negative) ++pos_;
  if (pos_ < input_.size() && IsDigit(input_[pos_])) {
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    while (pos_ < input_.size() && IsDigit(input_[pos_])) {
      // Growth stops once the limit 2147483648 is reached, so the value cannot overflow 64 bits,
      // while the remaining digits are still consumed. The limit is one above the largest positive
      // value so that its negative is exactly the smallest one.
      if (value < kLimit) value = value * 10 + (input_[pos_] - '0');
      ++pos_;
    }
    if (value > kLimit) value = kLimit;
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
      value = std::numeric_limits<std::int32_t>::max();
    token.has_param = true;
    token.param = static_cast<std::int32_t>(value);
  }
  if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
  return token;
}

std::string_view RtfLexer::TakeBytes(std::size_t n) {
  std::size_t available = input_.size() - pos_;
  if (n > available) n = available;
  std::string_view bytes = input_.substr(pos_, n);
  pos_ += n;
  return bytes;
}

}  // namespace pingfen::richtext
