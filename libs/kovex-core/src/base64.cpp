// Strict base64 (RFC 4648, standard alphabet, padding required).
#include <kovex/core/base64.h>

#include <cstdint>

namespace kovex::core {

namespace {

// Converts bytes to base64 text and back, moving three bytes and four characters at a time through
// a 24-bit group. The encoder indexes this table by six-bit value while the decoder uses its own
// range checks, so the two must agree. Decoding accepts only the spelling that encoding would
// produce, and returns no value rather than partial bytes.
constexpr std::string_view base64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64_digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string base64_encode(std::string_view bytes)
{
    std::string text;
    // Four characters for each started group of three: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t index = 0;
    for (; index + 3 <= bytes.size(); index += 3) {
        // Going through uint8_t stops a negative char from sign-extending over the other bytes.
        std::uint32_t const group = (std::uint32_t(std::uint8_t(bytes[index])) << 16)
            | (std::uint32_t(std::uint8_t(bytes[index + 1])) << 8) | std::uint8_t(bytes[index + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text.push_back(base64_alphabet[(group >> shift) & 0x3f]);
    }
    auto const rest = bytes.size() - index;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t(std::uint8_t(bytes[index])) << 16;
        if (rest == 2)
            group |= std::uint32_t(std::uint8_t(bytes[index + 1])) << 8;
        text.push_back(base64_alphabet[(group >> 18) & 0x3f]);
        text.push_back(base64_alphabet[(group >> 12) & 0x3f]);
        // One leftover byte fills two characters, two fill three: "M" becomes "TQ==".
        text.push_back(rest == 2 ? base64_alphabet[(group >> 6) & 0x3f] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<std::string> base64_decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t index = 0; index < text.size(); index += 4) {
        bool const last = index + 4 == text.size();
        // Padding is recognised only in the last group; any other '=' reaches base64_digit and is
        // rejected.
        auto const padding = last ? (text[index + 3] == '=' ? (text[index + 2] == '=' ? 2 : 1) : 0) : 0;
        std::uint32_t group = 0;
        for (int offset = 0; offset < 4; ++offset) {
            int digit = 0;
            if (offset < 4 - padding) {
                digit = base64_digit(text[index + offset]);
                if (digit < 0)
                    return std::nullopt;
            }
            group = (group << 6) | std::uint32_t(digit);
        }
        // Bits that padding leaves unused must be zero: "TQ==" decodes, but "TR==" leaves 0x1000
        // and is refused.
        if ((padding == 1 && (group & 0xff) != 0) || (padding == 2 && (group & 0xffff) != 0))
            return std::nullopt;
        bytes.push_back(char((group >> 16) & 0xff));
        if (padding < 2)
            bytes.push_back(char((group >> 8) & 0xff));
        if (padding < 1)
            bytes.push_back(char(group & 0xff));
    }
    return bytes;
}

} // namespace kovex::core
