// Standard padded base64 (RFC 4648 section 4), the text form of sealed
// bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pingfen::crypto {

std::string Base64Encode(std::string_view bytes);

// The bytes of strict standard padded base64: a length that is a multiple
// of four, only the alphabet's characters, '=' only as the last one or two.
// nullopt for any other text; the empty text gives no bytes.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace pingfen::crypto
