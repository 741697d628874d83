// Release keys (Ed25519 public keys) and the strict signature check made with them.
#pragma once

#include <kovex/update/update_error.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kovex::update {

struct ReleaseKey {
    std::array<std::uint8_t, 32> bytes {};

    bool operator==(ReleaseKey const&) const = default;
};

// A base64 key text (white space around it allowed) → a key that is a point of the curve and
// not of small order.
UpdateResult<ReleaseKey> parse_release_key(std::string_view text);

// Strict Ed25519: RFC 8032 verification that also refuses S not below the group order, an R
// of small order and a key of small order. `signature` must be 64 bytes.
bool verify_ed25519_strict(ReleaseKey const& key, std::string_view message, std::span<std::uint8_t const> signature);

// True when `signature` verifies under any of `keys`.
bool verify_with_any_key(
    std::vector<ReleaseKey> const& keys, std::string_view message, std::span<std::uint8_t const> signature);

// Strict base64 after trimming Unicode white space; the error is the decoder's.
UpdateResult<std::string> decode_trimmed_base64(std::string_view text);

} // namespace kovex::update
