#pragma once
// Standard Base64 with "=" padding (RFC 4648).
#include <optional>
#include <string>
#include <string_view>

namespace base64 {

std::string Encode(std::string_view bytes);
// White space is skipped; anything else outside the alphabet, or bad padding, gives nothing.
std::optional<std::string> Decode(std::string_view text);

}  // namespace base64
