// "rt-" + the email in hex + "-" + the expiry in Unix seconds + "-" + the serial + "-" + the
// signature of those three in hex.
#include "refresh_tokens.h"

#include "hex.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::sandbox {

namespace {

// HMAC-SHA256 gives 32 bytes, so the text is 64 hex digits and holds no "-" that could upset the
// split in check_refresh_token.
std::string signature(std::string const& key, std::string_view signed_part)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
        reinterpret_cast<unsigned char const*>(signed_part.data()), signed_part.size(), mac, &length);
    return to_hex(std::string_view(reinterpret_cast<char const*>(mac), length));
}

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" is caught by comparing the end. Values too large for T are refused as well.
template<typename T>
std::optional<T> number(std::string_view text)
{
    T value {};
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

// The email goes in as hex because it may itself hold a "-", which separates the parts.
std::string sign_refresh_token(std::string const& key, std::string const& email,
    std::chrono::system_clock::time_point expires, std::uint64_t serial)
{
    auto const seconds = std::chrono::duration_cast<std::chrono::seconds>(expires.time_since_epoch()).count();
    auto const signed_part = "rt-" + to_hex(email) + "-" + std::to_string(seconds) + "-" + std::to_string(serial);
    return signed_part + "-" + signature(key, signed_part);
}

// Checks shape, then signature, then contents, then time, so Expired is returned only for a token
// signed with this key for this email.
RefreshCheck check_refresh_token(std::string const& key, std::string const& token, std::string const& email,
    std::chrono::system_clock::time_point now)
{
    // Four parts after the prefix, none of which holds a "-".
    std::vector<std::string_view> parts;
    std::string_view rest(token);
    if (!rest.starts_with("rt-"))
        return RefreshCheck::Invalid;
    rest.remove_prefix(3);
    for (std::size_t at = 0; (at = rest.find('-')) != std::string_view::npos; rest.remove_prefix(at + 1))
        parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    if (parts.size() != 4)
        return RefreshCheck::Invalid;
    // Cuts off the last part and its "-" but keeps the "rt-", exactly the text that
    // sign_refresh_token signed.
    auto const signed_part = std::string_view(token).substr(0, token.size() - parts[3].size() - 1);
    auto const expected = signature(key, signed_part);
    // Lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides; it takes the same time wherever they differ.
    if (expected.size() != parts[3].size() || CRYPTO_memcmp(expected.data(), parts[3].data(), expected.size()) != 0)
        return RefreshCheck::Invalid;
    auto const named = from_hex(parts[0]);
    auto const expires = number<std::int64_t>(parts[1]);
    if (!named || *named != email || !expires || !number<std::uint64_t>(parts[2]))
        return RefreshCheck::Invalid;
    // The expiry second itself already counts as expired.
    if (std::chrono::system_clock::time_point(std::chrono::seconds(*expires)) <= now)
        return RefreshCheck::Expired;
    return RefreshCheck::Valid;
}

} // namespace kovex::sandbox
