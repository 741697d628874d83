// Refresh tokens that outlive a run, as a broker's do: the token names its user, when it expires
// and a serial, and carries an HMAC-SHA256 of them under the sandbox's signing key, so that a
// sandbox started later with the same key honours the tokens an earlier one issued until they
// expire, and refuses any other.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kovex::sandbox {

std::string sign_refresh_token(std::string const& key, std::string const& email,
    std::chrono::system_clock::time_point expires, std::uint64_t serial);

enum class RefreshCheck : std::uint8_t { Valid, Invalid, Expired };

// Whether `token` is one signed with `key` for `email` that is still valid at `now`.
RefreshCheck check_refresh_token(std::string const& key, std::string const& token, std::string const& email,
    std::chrono::system_clock::time_point now);

} // namespace kovex::sandbox
