// Strict base64 (RFC 4648, standard alphabet, padding required).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

std::string base64_encode(std::string_view bytes);

// The bytes, or nothing when the text is not strict base64: its length a multiple of four,
// only the standard alphabet, padding only at the end, and the unused bits of the last group
// zero (so that each byte string has exactly one text).
std::optional<std::string> base64_decode(std::string_view text);

} // namespace kovex::core
