#include "gradingdb/field_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>
#include <vector>

#include "runtime/error.h"

namespace pingfen::db {
namespace {

constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::string_view kKeyLabel = "pingfen field cipher v1";
constexpr std::string_view kAadLabel = "pingfen field v1 mode ";

[[noreturn]] void FailCipher(std::string_view what) {
  throw Error(err::kCipherFailed, "字段加密组件失败: " + std::string(what));
}

using Bytes = std::vector<unsigned char>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key text without its last (UTF-8) character: what a key pair shares.
std::string_view KeyStem(std::string_view key) {
  if (key.empty()) return key;
  std::size_t end = key.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) --end;
  return key.substr(0, end);
}

std::array<unsigned char, 32> CipherKey(std::string_view key) {
  std::string material(kKeyLabel);
  material += '\0';
  material += KeyStem(key);
  std::array<unsigned char, 32> out;
  SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), out.data());
  return out;
}

std::string Aad(std::int32_t mode) { return std::string(kAadLabel) + std::to_string(mode); }

std::string Base64(const Bytes& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                          static_cast<int>(bytes.size()));
  out.resize(n);
  return out;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

Bytes FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) FailCipher("密文长度无效");
  for (char c : text) {
    if (!IsBase64Char(c)) FailCipher("密文含无效字符");
  }
  Bytes out(3 * text.size() / 4 + 1);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) FailCipher("密文无效");
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

}  // namespace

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
  auto cipher_key = CipherKey(key);
  std::string aad = Aad(mode);
  Bytes out(kNonceBytes + text.size() + kTagBytes);
  if (RAND_bytes(out.data(), kNonceBytes) != 1) FailCipher("无法取得随机数");
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cipher_key.data(), out.data()) !=
          1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                        reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + kNonceBytes, &len,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceBytes + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes,
                          out.data() + kNonceBytes + text.size()) != 1) {
    FailCipher("加密失败");
  }
  return kCipherMarker + Base64(out);
}

std::string FieldDecipher(std::string_view text, std::string_view key, std::int32_t mode) {
  if (text.empty()) return {};
  if (text[0] != kCipherMarker) FailCipher("数据未加密");
  Bytes data = FromBase64(text.substr(1));
  if (data.size() < kNonceBytes + kTagBytes) FailCipher("密文过短");
  std::size_t size = data.size() - kNonceBytes - kTagBytes;
  auto cipher_key = CipherKey(key);
  std::string aad = Aad(mode);
  std::string plain(size, '\0');
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  unsigned char* tag = data.data() + kNonceBytes + size;
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cipher_key.data(), data.data()) !=
          1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len,
                        reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                        data.data() + kNonceBytes, static_cast<int>(size)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) !=
          1) {
    FailCipher("解密失败 (密钥、模式或数据不符)");
  }
  return plain;
}

}  // namespace pingfen::db
