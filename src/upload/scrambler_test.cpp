#include "upload/scrambler.h"

#include <gtest/gtest.h>

#include <string>

#include "textnum/error.h"

namespace pingfen::upload {
namespace {

TEST(ScramblerTest, RoundTripsTextUnderItsKey) {
  // The empty text seals to nonce and tag alone, the shortest form that is accepted.
  for (const std::string& plain :
       {std::string(), std::string("1001"), std::string("密码 with blanks & <tags>"),
        std::string(1000, 'x')}) {
    std::string enciphered = EncipherString(plain, "KR2026121592930");
    EXPECT_EQ(DecipherString(enciphered, "KR2026121592930"), plain) << plain;
  }
}

TEST(ScramblerTest, EncipheredTextIsPaddedBase64OfNonceCiphertextAndTag) {
  std::string enciphered = EncipherString("abc", "6195");
  // 12 + 3 + 16 = 31 bytes -> 44 characters, one '=' of padding.
  EXPECT_EQ(enciphered.size(), 44u);
  EXPECT_EQ(enciphered.back(), '=');
  EXPECT_EQ(enciphered.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
}

TEST(ScramblerTest, FreshNonceEveryCall) {
  // Key and text are the same in both calls, so the results can differ only through the nonce.
  EXPECT_NE(EncipherString("same", "k"), EncipherString("same", "k"));
}

TEST(ScramblerTest, NumberScramblerWorksOnTheDecimalText) {
  std::string enciphered = ScrambleNumber("87", "3", false);
  EXPECT_EQ(ScrambleNumber(enciphered, "3", true), "87");
  EXPECT_EQ(ScrambleString(enciphered, "3", true), "87");
}

TEST(ScramblerTest, DeciphersWhatAServiceEnciphered) {
  // Made by the score service's scrambler (tools/score-service).
  EXPECT_EQ(
      DecipherString("APbIyzIWtbdX+AT09qrFyHV/NKWkgOEZhCA+wKiVIEaAbm1dUg==", "KR2026121592930"),
      "密码 pw");
}

TEST(ScramblerTest, TextNotOfTheFormGivesACipherError) {
  const std::string good = EncipherString("secret", "6195");
  std::string altered = good;
  // Character 20 starts the sixth group of four, so it holds bits of byte 15. That lies behind the
  // 12-byte nonce, in the ciphertext of "secret" (bytes 12 to 17). The result is still valid
  // base64, which leaves the tag check to notice the change.
  altered[20] = altered[20] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text;
    std::string key;
  };
  const Case cases[] = {
      {"empty", "", "6195"},
      {"not base64", "这不是密文", "6195"},
      {"length not a multiple of four", good.substr(1), "6195"},
      {"padding inside", "AA==AAAA", "6195"},
      {"shorter than nonce and tag", "QUJDRA==", "6195"},
      {"wrong key", good, "6196"},
      {"altered", altered, "6195"},
  };
  for (const Case& c : cases) {
    try {
      DecipherString(c.text, c.key);
      // Reached only when nothing was thrown; without it such a row would pass unnoticed.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const textnum::Error& error) {
      EXPECT_EQ(error.number(), textnum::err::kCipherFailed) << c.what;
      EXPECT_FALSE(error.description().empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace pingfen::upload
