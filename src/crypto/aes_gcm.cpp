/*
 * Seals and opens byte strings through OpenSSL's EVP interface. Both directions check the sizes,
 * have Start prepare a context, run the data through it and end with the tag: sealing reads it out
 * after the final call, opening hands it over before that call. A failure in either gives nullopt,
 * and the partial output is dropped.
 */
#include "crypto/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>
#include <memory>

namespace pingfen::crypto {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// The library counts in int.
bool FitsInt(std::string_view text) { return text.size() <= INT_MAX - kNonceBytes - kTagBytes; }

// A context keyed and nonced for sealing or opening, the associated data
// fed in; null when the library fails.
CipherContext Start(const Aes256Key& key, const unsigned char* nonce, std::string_view associated,
                    bool seal) {
  // The unique_ptr frees the context on each way out, here and in the callers.
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const int direction = seal ? 1 : 0;
  int n = 0;
  // The order is fixed: the cipher first, without key or nonce, then the nonce length, then key
  // and nonce, which are read by that length. An update with a null output feeds associated data,
  // so it must come before the text.
  if (!context ||
      EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, direction) !=
          1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce, direction) != 1 ||
      (!associated.empty() && EVP_CipherUpdate(context.get(), nullptr, &n, Bytes(associated),
                                               static_cast<int>(associated.size())) != 1)) {
    context.reset();
  }
  return context;
}

}  // namespace

Aes256Key Sha256Key(std::string_view material) {
  Aes256Key key;
  SHA256(Bytes(material), material.size(), key.data());
  return key;
}

std::optional<std::string> SealAes256Gcm(const Aes256Key& key, std::string_view plain,
                                         std::string_view associated) {
  if (!FitsInt(plain) || !FitsInt(associated)) return std::nullopt;
  // GCM does not pad, so the ciphertext is as long as the plain text: 2 bytes give 12 + 2 + 16 =
  // 30.
  std::string out(kNonceBytes + plain.size() + kTagBytes, '\0');
  unsigned char* nonce = Bytes(out);
  unsigned char* cipher_text = nonce + kNonceBytes;
  unsigned char* tag = cipher_text + plain.size();
  if (RAND_bytes(nonce, kNonceBytes) != 1) return std::nullopt;
  CipherContext context = Start(key, nonce, associated, true);
  int n = 0;
  // The final call adds no bytes in GCM but completes the tag, which can be fetched only after it.
  if (!context ||
      EVP_EncryptUpdate(context.get(), cipher_text, &n, Bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), cipher_text + n, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> OpenAes256Gcm(const Aes256Key& key, std::string_view sealed,
                                         std::string_view associated) {
  // The length check comes first so that the subtraction below cannot wrap. Exactly 28 bytes is
  // valid and holds an empty plain text.
  if (sealed.size() < kNonceBytes + kTagBytes || !FitsInt(sealed) || !FitsInt(associated)) {
    return std::nullopt;
  }
  const std::size_t size = sealed.size() - kNonceBytes - kTagBytes;
  const unsigned char* nonce = Bytes(sealed);
  const unsigned char* cipher_text = nonce + kNonceBytes;
  std::string tag(sealed.substr(kNonceBytes + size));  // the library wants it writable
  // Decrypted bytes land here before the tag is checked, so they may be returned only once the
  // final call has succeeded.
  std::string plain(size, '\0');
  CipherContext context = Start(key, nonce, associated, false);
  int n = 0;
  if (!context ||
      EVP_DecryptUpdate(context.get(), Bytes(plain), &n, cipher_text, static_cast<int>(size)) !=
          1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, Bytes(tag)) != 1 ||
      // A wrong key, other associated data or an altered byte fails here.
      EVP_DecryptFinal_ex(context.get(), Bytes(plain) + n, &n) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace pingfen::crypto
