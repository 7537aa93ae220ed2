/*
 * Tests sealing and opening against fixed bytes, by round trips and with input that must be
 * refused, and the key derivation against a known hash. FromHex and CountingKey supply the fixed
 * inputs.
 */
#include "crypto/aes_gcm.h"

#include <gtest/gtest.h>

#include <string>

namespace pingfen::crypto {
namespace {

// Takes two digits at a time; an odd last digit is dropped, so "0a1" gives the one byte 0x0a.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

Aes256Key CountingKey() {
  Aes256Key key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i);
  return key;
}

TEST(AesGcmTest, OpensWhatAnotherImplementationSealed) {
  // Key 00 01 .. 1f, nonce cafebabefacedbaddecaf888 (Python's cryptography).
  EXPECT_EQ(OpenAes256Gcm(CountingKey(), FromHex("cafebabefacedbaddecaf8886c2b30c111d36f237125684a"
                                                 "3a119bb697353a4b6484e23a4af1ec")),
            "成绩 87.5");
  // Same key, nonce and ciphertext as above: 12 + 11 + 16 = 39 bytes. Just the tag differs,
  // because associated data is authenticated but not enciphered.
  EXPECT_EQ(OpenAes256Gcm(CountingKey(),
                          FromHex("cafebabefacedbaddecaf8886c2b30c111d36f23712568f4a181fc0248a0349"
                                  "c15613774b39a33"),
                          "mode 1"),
            "成绩 87.5");
}

TEST(AesGcmTest, SealsUnderAFreshNonceWhatOpenGivesBack) {
  const Aes256Key key = Sha256Key("key text");
  // An empty text, one shorter than a 16-byte block, and one of 312 and a half blocks.
  for (const std::string& plain : {std::string(), std::string("87"), std::string(5000, 'x')}) {
    const auto sealed = SealAes256Gcm(key, plain, "bound");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), kNonceBytes + plain.size() + kTagBytes);
    EXPECT_EQ(OpenAes256Gcm(key, *sealed, "bound"), plain);
  }
  // Key and text are equal, so a difference can come only from the nonce.
  EXPECT_NE(SealAes256Gcm(key, "same"), SealAes256Gcm(key, "same"));
}

TEST(AesGcmTest, RefusesWhatDoesNotMatch) {
  const Aes256Key key = Sha256Key("key text");
  const std::string sealed = *SealAes256Gcm(key, "secret", "mode 1");
  EXPECT_EQ(OpenAes256Gcm(key, sealed, "mode 1"), "secret");
  EXPECT_EQ(OpenAes256Gcm(Sha256Key("key texu"), sealed, "mode 1"), std::nullopt);
  EXPECT_EQ(OpenAes256Gcm(key, sealed, "mode 0"), std::nullopt);
  EXPECT_EQ(OpenAes256Gcm(key, sealed), std::nullopt);
  // 27 bytes, one short of nonce and tag: the length check refuses it before any decryption.
  EXPECT_EQ(OpenAes256Gcm(key, sealed.substr(0, kNonceBytes + kTagBytes - 1)), std::nullopt);
  EXPECT_EQ(OpenAes256Gcm(key, ""), std::nullopt);
  // Every byte counts: nonce, cipher text and tag.
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::string altered = sealed;
    // Flipping a bit changes the byte whatever its value; setting a fixed value could leave it as
    // it was.
    altered[i] = static_cast<char>(altered[i] ^ 0x01);
    EXPECT_EQ(OpenAes256Gcm(key, altered, "mode 1"), std::nullopt) << "byte " << i;
  }
}

TEST(AesGcmTest, KeyIsTheSha256OfTheText) {
  // SHA-256("abc"), FIPS 180-2.
  const Aes256Key key = Sha256Key("abc");
  EXPECT_EQ(std::string(key.begin(), key.end()),
            FromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

}  // namespace
}  // namespace pingfen::crypto
