// AES-256-GCM and SHA-256 through Nettle: no library start-up, the cipher's
// state on the stack (OpenSSL 3 read its configuration and loaded its
// provider at the first use, about 6 M instructions of a short run).
#include "crypto/aes_gcm.h"

#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <nettle/sha2.h>

#include "crypto/random.h"

namespace pingfen::crypto {
namespace {

const uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

uint8_t* Bytes(std::string& text) { return reinterpret_cast<uint8_t*>(text.data()); }

static_assert(kTagBytes == GCM_DIGEST_SIZE && kNonceBytes == GCM_IV_SIZE);

// A context keyed and nonced, the associated data fed in.
struct gcm_aes256_ctx Start(const Aes256Key& key, const uint8_t* nonce,
                            std::string_view associated) {
  struct gcm_aes256_ctx context;
  gcm_aes256_set_key(&context, key.data());
  gcm_aes256_set_iv(&context, kNonceBytes, nonce);
  if (!associated.empty()) gcm_aes256_update(&context, associated.size(), Bytes(associated));
  return context;
}

}  // namespace

Aes256Key Sha256Key(std::string_view material) {
  Aes256Key key;
  struct sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, material.size(), Bytes(material));
  sha256_digest(&context, key.size(), key.data());
  return key;
}

std::optional<std::string> SealAes256Gcm(const Aes256Key& key, std::string_view plain,
                                         std::string_view associated) {
  std::string out(kNonceBytes + plain.size() + kTagBytes, '\0');
  uint8_t* nonce = Bytes(out);
  uint8_t* cipher_text = nonce + kNonceBytes;
  uint8_t* tag = cipher_text + plain.size();
  if (!RandomBytes(nonce, kNonceBytes)) return std::nullopt;
  struct gcm_aes256_ctx context = Start(key, nonce, associated);
  gcm_aes256_encrypt(&context, plain.size(), cipher_text, Bytes(plain));
  gcm_aes256_digest(&context, kTagBytes, tag);
  return out;
}

std::optional<std::string> OpenAes256Gcm(const Aes256Key& key, std::string_view sealed,
                                         std::string_view associated) {
  if (sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
  const std::size_t size = sealed.size() - kNonceBytes - kTagBytes;
  const uint8_t* nonce = Bytes(sealed);
  const uint8_t* cipher_text = nonce + kNonceBytes;
  std::string plain(size, '\0');
  struct gcm_aes256_ctx context = Start(key, nonce, associated);
  gcm_aes256_decrypt(&context, size, Bytes(plain), cipher_text);
  uint8_t tag[kTagBytes];
  gcm_aes256_digest(&context, kTagBytes, tag);
  // A wrong key, other associated data or an altered byte fails here; the
  // text is handed out only once its tag holds.
  if (!memeql_sec(tag, cipher_text + size, kTagBytes)) return std::nullopt;
  return plain;
}

}  // namespace pingfen::crypto
