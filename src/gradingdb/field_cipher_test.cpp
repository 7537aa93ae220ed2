/*
 * Checks the field cipher as a contract between two keys: what the enciphering key writes, the
 * deciphering key must restore, for both modes and for values already stored in databases. Round
 * trips and fixed stored values cover success. The last test gathers the failing inputs and
 * expects one error number from them all.
 */
#include "gradingdb/field_cipher.h"

#include <gtest/gtest.h>

#include <functional>

#include "textnum/error.h"
#include "textnum/testing/error_number.h"
#include "textnum/textnum.h"

namespace pingfen::gradingdb {
namespace {

constexpr const char* kEncipherKey = "PelkaSorVi";
constexpr const char* kDecipherKey = "PelkaSorVu";

// The empty text is enciphered too: its value still carries nonce and tag, so the first character
// can be read.
TEST(FieldCipherTest, DecipherKeyRestoresWhatTheEncipherKeyEnciphered) {
  for (const char* text : {"", "0", "-1", "2.5", "12", "A", "对", "abc\r\nDEF|选择题"}) {
    for (std::int32_t mode : {kAnswerMode, kScoreMode}) {
      std::string enciphered = FieldEncipher(text, kEncipherKey, mode);
      EXPECT_EQ(enciphered[0], kCipherMarker);
      EXPECT_TRUE(LooksEnciphered(enciphered));
      // Never reads as a number, so a reader can tell it from a plain value.
      EXPECT_FALSE(textnum::IsNumeric(enciphered)) << enciphered;
      EXPECT_EQ(textnum::LeadingNumber(enciphered), 0);
      EXPECT_EQ(FieldDecipher(enciphered, kDecipherKey, mode), text);
    }
  }
}

// Guards the stored format: a change to the key derivation, the layout or the authenticated data
// can pass the round trip above yet fail here.
TEST(FieldCipherTest, DeciphersValuesStoredByEarlierRuns) {
  // Stored values (nonce 00 01 .. 0b) as databases already hold them.
  EXPECT_EQ(
      FieldDecipher("~AAECAwQFBgcICQoLAObjmisDWxYHP8FCIFCqzOevFlw=", kDecipherKey, kScoreMode),
      "87.5");
  EXPECT_EQ(FieldDecipher("~AAECAwQFBgcICQoL3X50j1UpxgIM8M2Johf8eN2xiyIoXMY8lZQopUtHgMi7",
                          kDecipherKey, kAnswerMode),
            "对 abc|选择题");
}

TEST(FieldCipherTest, EqualTextsEncipherDifferently) {
  EXPECT_NE(FieldEncipher("5", kEncipherKey, kScoreMode),
            FieldEncipher("5", kEncipherKey, kScoreMode));
}

TEST(FieldCipherTest, EmptyTextDeciphersToEmpty) {
  EXPECT_EQ(FieldDecipher("", kDecipherKey, kAnswerMode), "");
}

TEST(FieldCipherTest, WrongKeyModeOrDamageFails) {
  std::string enciphered = FieldEncipher("2.5", kEncipherKey, kScoreMode);
  std::string damaged = enciphered;
  // Index 5 lies among the nonce characters. Swapping one base64 letter for another keeps the text
  // decodable, so the authentication tag has to catch the damage.
  damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
  // The last case decodes to 3 bytes, fewer than the 28 that nonce and tag need.
  const std::function<void()> failing[] = {
      [&] { FieldDecipher(enciphered, "OtherKeyVu", kScoreMode); },
      [&] { FieldDecipher(enciphered, kDecipherKey, kAnswerMode); },
      [&] { FieldDecipher(damaged, kDecipherKey, kScoreMode); },
      [&] { FieldDecipher("2.5", kDecipherKey, kScoreMode); },
      [&] { FieldDecipher("~not base64!", kDecipherKey, kScoreMode); },
      [&] { FieldDecipher("~QUJD", kDecipherKey, kScoreMode); },  // too short
  };
  for (const auto& f : failing)
    EXPECT_EQ(textnum::testing::ErrorNumberOf(f), textnum::err::kCipherFailed);
}

}  // namespace
}  // namespace pingfen::gradingdb
