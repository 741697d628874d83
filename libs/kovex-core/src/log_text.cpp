#include <kovex/core/log_text.h>

#include <kovex/core/text.h>

namespace kovex::core {

namespace {

constexpr char hex[] = "0123456789abcdef";

// The escape of the character that starts at byte `i`, and the bytes it takes; none for a
// character written as it is. U+0080–U+009F are C2 80–C2 9F, U+2028 and U+2029 E2 80 A8–A9.
std::size_t escape_at(std::string_view text, std::size_t i, std::string& out)
{
    auto const byte = static_cast<unsigned char>(text[i]);
    auto const next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0U; };
    switch (byte) {
    case '\r': out += "\\r"; return 1;
    case '\n': out += "\\n"; return 1;
    case '\t': out += "\\t"; return 1;
    case '\0': out += "\\0"; return 1;
    case '\\': out += "\\\\"; return 1;
    default: break;
    }
    if (byte < 0x20 || byte == 0x7F) {
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
        return 1;
    }
    if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
        out += "\\u00";
        out += hex[next(1) >> 4];
        out += hex[next(1) & 0xF];
        return 2;
    }
    if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
        out += next(2) == 0xA8 ? "\\u2028" : "\\u2029";
        return 3;
    }
    return 0;
}

} // namespace

std::string log_text(std::string_view text, std::size_t limit)
{
    std::size_t end = text.size();
    if (end > limit) {
        end = limit;
        // Back to a character's first byte, so that a cut leaves no broken character.
        while (end > 0 && !is_char_boundary(text, end))
            --end;
    }
    auto const kept = text.substr(0, end);
    std::string out;
    out.reserve(end + 16);
    for (std::size_t i = 0; i < end;) {
        if (auto const taken = escape_at(kept, i, out)) {
            i += taken;
        } else {
            out += text[i];
            ++i;
        }
    }
    if (end < text.size())
        out += "\u2026 (" + std::to_string(text.size() - end) + " more bytes)";
    return out;
}

} // namespace kovex::core
