#include "upload/scrambler.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>
#include <vector>

#include "runtime/error.h"

namespace pingfen::upload {
namespace {

constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

using Bytes = std::vector<unsigned char>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void Fail(std::string_view what) {
  throw Error(err::kCipherFailed, "成绩上传加密失败: " + std::string(what));
}

std::array<unsigned char, 32> KeyOf(std::string_view key_text) {
  std::array<unsigned char, 32> key;
  SHA256(reinterpret_cast<const unsigned char*>(key_text.data()), key_text.size(), key.data());
  return key;
}

CipherContext NewContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) Fail("no cipher context");
  return context;
}

std::string ToBase64(const Bytes& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict standard padded base64: length a multiple of 4, '=' only as the
// last one or two characters.
Bytes FromBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) Fail("不是标准 base64 文本");
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int j = 0; j < 4; ++j) {
      char c = text[i + j];
      if (c == '=' && last && j >= 2) {
        ++padding;
        v[j] = 0;
        continue;
      }
      v[j] = Base64Value(c);
      if (v[j] < 0 || padding > 0) Fail("不是标准 base64 文本");
    }
    unsigned triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<unsigned char>(triple >> 16));
    if (padding < 2) out.push_back(static_cast<unsigned char>(triple >> 8));
    if (padding < 1) out.push_back(static_cast<unsigned char>(triple));
  }
  return out;
}

}  // namespace

std::string EncipherString(std::string_view plain, std::string_view key_text) {
  auto key = KeyOf(key_text);
  Bytes out(kNonceBytes + plain.size() + kTagBytes);
  if (RAND_bytes(out.data(), kNonceBytes) != 1) Fail("no random nonce");
  CipherContext context = NewContext();
  int n = 0;
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(context.get(), out.data() + kNonceBytes, &n,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out.data() + kNonceBytes + n, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes,
                          out.data() + kNonceBytes + plain.size()) != 1) {
    Fail("AES-256-GCM");
  }
  return ToBase64(out);
}

std::string DecipherString(std::string_view enciphered, std::string_view key_text) {
  Bytes data = FromBase64(enciphered);
  if (data.size() < kNonceBytes + kTagBytes) Fail("密文太短");
  auto key = KeyOf(key_text);
  const std::size_t text_size = data.size() - kNonceBytes - kTagBytes;
  std::string plain(text_size, '\0');
  CipherContext context = NewContext();
  int n = 0;
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), data.data()) != 1 ||
      EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &n,
                        data.data() + kNonceBytes, static_cast<int>(text_size)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes,
                          data.data() + kNonceBytes + text_size) != 1) {
    Fail("AES-256-GCM");
  }
  // A wrong key or altered text fails the tag check here.
  if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &n) !=
      1) {
    Fail("密钥不符或密文已被改动");
  }
  return plain;
}

std::string fnDeOrEnString(std::string_view text, std::string_view key_text, bool decipher) {
  return decipher ? DecipherString(text, key_text) : EncipherString(text, key_text);
}

std::string fnDeOrEnNum(std::string_view text, std::string_view key_text, bool decipher) {
  return fnDeOrEnString(text, key_text, decipher);
}

}  // namespace pingfen::upload
