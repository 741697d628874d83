// SHA-256 of a byte sequence and the lowercase hexadecimal text of digests.
#pragma once

#include <kovex/core/result.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kovex::core {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The SHA-256 of `bytes`; fails only when the crypto library cannot run the digest.
Result<Sha256Digest> sha256(std::string_view bytes);

// Two lowercase hexadecimal digits per byte, in order.
std::string lower_hex(std::span<std::uint8_t const> bytes);

} // namespace kovex::core
