/*
 * Seals field texts with AES-256-GCM and stores them as a marker character followed by Base64. The
 * key is a hash of a fixed label and the key text without its last character, so both keys of a
 * pair open the same data. The mode is bound in as additional authenticated data, so deciphering
 * with another mode fails.
 */
#include "gradingdb/field_cipher.h"

#include "crypto/aes_gcm.h"
#include "crypto/base64.h"
#include "textnum/error.h"

namespace pingfen::gradingdb {
namespace {

constexpr std::string_view kKeyLabel = "pingfen field cipher v1";
constexpr std::string_view kAadLabel = "pingfen field v1 mode ";

[[noreturn]] void FailCipher(std::string_view what) {
  throw textnum::Error(textnum::err::kCipherFailed, "字段加密组件失败: " + std::string(what));
}

// The key text without its last (UTF-8) character: what a key pair shares.
std::string_view KeyStem(std::string_view key) {
  if (key.empty()) return key;
  // Steps back over UTF-8 continuation bytes, so a multi-byte last character is removed whole.
  // "ab1" and "ab2" both give "ab".
  std::size_t end = key.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) --end;
  return key.substr(0, end);
}

crypto::Aes256Key CipherKey(std::string_view key) {
  std::string material(kKeyLabel);
  material += '\0';
  material += KeyStem(key);
  return crypto::Sha256Key(material);
}

std::string Aad(std::int32_t mode) { return std::string(kAadLabel) + std::to_string(mode); }

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

}  // namespace

// Tests the form only; a text that passes can still fail in FieldDecipher.
bool LooksEnciphered(std::string_view text) {
  if (text.size() < 2 || text[0] != kCipherMarker) return false;
  text.remove_prefix(1);
  if (text.size() % 4 != 0) return false;
  for (char c : text) {
    if (!IsBase64Char(c)) return false;
  }
  return true;
}

std::string FieldEncipher(std::string_view text, std::string_view key, std::int32_t mode) {
  auto sealed = crypto::SealAes256Gcm(CipherKey(key), text, Aad(mode));
  if (!sealed) FailCipher("加密失败");
  return kCipherMarker + crypto::Base64Encode(*sealed);
}

std::string FieldDecipher(std::string_view text, std::string_view key, std::int32_t mode) {
  // Empty stays empty and needs no key.
  if (text.empty()) return {};
  if (text[0] != kCipherMarker) FailCipher("数据未加密");
  auto sealed = crypto::Base64Decode(text.substr(1));
  if (!sealed) FailCipher("密文无效");
  if (sealed->size() < crypto::kNonceBytes + crypto::kTagBytes) FailCipher("密文过短");
  auto plain = crypto::OpenAes256Gcm(CipherKey(key), *sealed, Aad(mode));
  if (!plain) FailCipher("解密失败 (密钥、模式或数据不符)");
  return *plain;
}

}  // namespace pingfen::gradingdb
