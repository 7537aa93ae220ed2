// The string and number scrambler shared with the score services.
//
// Enciphered text = standard padded base64 of nonce (12 bytes) || ciphertext
// || tag (16 bytes), where the cipher is AES-256-GCM with the key
// SHA-256(UTF-8 bytes of the key text), a fresh random nonce per call and no
// associated data. The number scrambler applies the same to the decimal
// text of the number. Any service can implement this with a standard AEAD
// library; docs/upload.md has the recipe.
#pragma once

#include <string>
#include <string_view>

namespace pingfen::upload {

// Enciphers UTF-8 text under the key text. Throws Error(err::kCipherFailed)
// only when the crypto library itself fails.
std::string EncipherString(std::string_view plain, std::string_view key_text);

// Deciphers text made by EncipherString under the same key text. Text of
// another form (not base64, too short, wrong key, altered) throws
// Error(err::kCipherFailed) with a description saying which; never crashes.
std::string DecipherString(std::string_view enciphered, std::string_view key_text);

// The module's wrappers (the exam system's fnDeOrEnString and fnDeOrEnNum): `decipher`
// false enciphers, true deciphers.
std::string ScrambleString(std::string_view text, std::string_view key_text, bool decipher);
// The same for a number given as decimal text ("87").
std::string ScrambleNumber(std::string_view text, std::string_view key_text, bool decipher);

}  // namespace pingfen::upload
