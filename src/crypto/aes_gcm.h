// AES-256-GCM sealing as the module stores and sends enciphered values:
// nonce (12 bytes) | ciphertext | tag (16 bytes), a fresh random nonce for
// every seal. What a value is bound to without being enciphered (the
// associated data) must be given again to open it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pingfen::crypto {

inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;

using Aes256Key = std::array<unsigned char, 32>;

// SHA-256 of the bytes: the 256-bit key derived from a key text.
Aes256Key Sha256Key(std::string_view material);

// The sealed bytes of `plain`; nullopt only when the crypto library fails.
std::optional<std::string> SealAes256Gcm(const Aes256Key& key, std::string_view plain,
                                         std::string_view associated = {});

// The plain bytes of what SealAes256Gcm made; nullopt when `sealed` is
// shorter than nonce and tag, or the key, the associated data or a byte does
// not match (the tag check fails).
std::optional<std::string> OpenAes256Gcm(const Aes256Key& key, std::string_view sealed,
                                         std::string_view associated = {});

}  // namespace pingfen::crypto
