/*
 * Tests base64 in both directions on known pairs, and the decoder's refusal of malformed text.
 */
#include "crypto/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace pingfen::crypto {
namespace {

TEST(Base64Test, EncodesAndDecodesTheStandardForm) {
  // RFC 4648 section 10, and bytes that use the last letters of the alphabet.
  const struct {
    // A std::string with an explicit length, since the last case ends in a zero byte.
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf\x00", 4), "+/+/AA=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Test, RefusesTextOfAnotherForm) {
  // Among them: a length of 3, padding before the last group ("AA==AAAA"), the URL alphabet
  // ("Zm-_"), and Chinese text whose 12 bytes pass the length check but not the alphabet.
  for (const char* text : {"Zg=", "Zm9vY", "Zg=A", "AA==AAAA", "=AAA", "A===", "Zm9v!AAA",
                           "Zm9v YmFy", "Zm9v\nYmFy", "Zm-_", "这不是密"}) {
    EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace pingfen::crypto
