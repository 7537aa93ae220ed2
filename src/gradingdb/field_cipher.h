// The field cipher: enciphers and deciphers the values of field groups that
// tbl_encrypt marks (scores with mode 1, answer texts with mode 0).
//
// AES-256-GCM. An enciphered value is the marker '~' followed by the base64
// of nonce (12 bytes) | ciphertext | tag (16 bytes); it never reads as a
// number. The mode is bound into the authenticated data, so a value
// enciphered for one mode does not decipher under another.
//
// Key texts come in pairs that differ only in their last character (the
// enciphering default PelkaSorVi and the deciphering default PelkaSorVu):
// the cipher key is SHA-256 over a fixed label and the key text without its
// last character, so deciphering with the deciphering key gives back what
// the enciphering key enciphered.
//
// Failures (a value that is not enciphered, a wrong key, a damaged value)
// throw Error err::kCipherFailed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen::gradingdb {

inline constexpr char kCipherMarker = '~';
inline constexpr std::int32_t kScoreMode = 1;
inline constexpr std::int32_t kAnswerMode = 0;

std::string FieldEncipher(std::string_view text, std::string_view key, std::int32_t mode);
// The empty text comes back empty (answers never written are deciphered too).
std::string FieldDecipher(std::string_view text, std::string_view key, std::int32_t mode);

// True for text in the enciphered form (marker and base64).
bool LooksEnciphered(std::string_view text);

}  // namespace pingfen::gradingdb
