#pragma once
// Base64 (RFC 4648, with padding): how a record carries the files its run started from.
#include <optional>
#include <string>
#include <string_view>

namespace sk::app {

std::string base64_encode(std::string_view bytes);
/// The bytes, or nothing when `text` is not padded base64 of the standard alphabet.
std::optional<std::string> base64_decode(std::string_view text);

} // namespace sk::app
