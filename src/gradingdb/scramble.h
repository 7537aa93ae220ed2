// Scramble: the system's one-byte XOR scrambler for explanation and option
// texts. Each character is taken by its code in the ANSI code page (a byte,
// or lead byte * 256 + trail byte); the low byte of the code is XORed with
// the key byte, and the character of the resulting code is written. The
// same routine serves both directions: Scramble(Scramble(x)) == x.
//
// Texts are UTF-8 inside the program, so a resulting code must be written as
// a character. Where the code is no character of the code page (a trail
// byte out of range, a lone byte >= 0x80), it is written as the private-use
// character U+F0000 + code, which the next pass reads back as that code.
// Kept unchanged: a character whose code is the key (as the system does),
// NUL, characters the code page cannot represent in one or two bytes, and a
// private-use character U+F0000 + code whose code is an ordinary character
// (that character itself stands for the code).
#pragma once

#include <string>
#include <string_view>

namespace pingfen::runtime {
class Settings;
}

namespace pingfen::gradingdb {

class Scrambler {
 public:
  // code_page as iconv names it (e.g. "GB18030"); key 0..255.
  Scrambler(const std::string& code_page, unsigned char key);
  // From the settings AnsiCodePage and ScrambleKey.
  explicit Scrambler(const runtime::Settings& settings);
  ~Scrambler();
  Scrambler(const Scrambler&) = delete;
  Scrambler& operator=(const Scrambler&) = delete;

  std::string operator()(std::string_view text) const;
  unsigned char key() const { return key_; }

 private:
  class Impl;
  Impl* impl_;
  unsigned char key_;
};

// One-off forms with the settings' code page and key.
std::string Scramble(std::string_view text, const runtime::Settings& settings);
void ScrambleInPlace(std::string& text, const runtime::Settings& settings);

}  // namespace pingfen::gradingdb
