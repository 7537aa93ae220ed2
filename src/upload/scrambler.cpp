#include "upload/scrambler.h"

#include "crypto/aes_gcm.h"
#include "crypto/base64.h"
#include "textnum/error.h"

namespace pingfen::upload {
namespace {

[[noreturn]] void Fail(std::string_view what) {
  throw textnum::Error(textnum::err::kCipherFailed, "成绩上传加密失败: " + std::string(what));
}

}  // namespace

std::string EncipherString(std::string_view plain, std::string_view key_text) {
  auto sealed = crypto::SealAes256Gcm(crypto::Sha256Key(key_text), plain);
  if (!sealed) Fail("AES-256-GCM");
  return crypto::Base64Encode(*sealed);
}

std::string DecipherString(std::string_view enciphered, std::string_view key_text) {
  auto sealed = crypto::Base64Decode(enciphered);
  if (!sealed || enciphered.empty()) Fail("不是标准 base64 文本");
  if (sealed->size() < crypto::kNonceBytes + crypto::kTagBytes) Fail("密文太短");
  // A wrong key or altered text fails the tag check.
  auto plain = crypto::OpenAes256Gcm(crypto::Sha256Key(key_text), *sealed);
  if (!plain) Fail("密钥不符或密文已被改动");
  return *plain;
}
std::string ScrambleString(std::string_view text, std::string_view key_text, bool decipher) {
  return decipher ? DecipherString(text, key_text) : EncipherString(text, key_text);
}

std::string ScrambleNumber(std::string_view text, std::string_view key_text, bool decipher) {
  return ScrambleString(text, key_text, decipher);
}

}  // namespace pingfen::upload
