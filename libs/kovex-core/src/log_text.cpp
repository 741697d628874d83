#include <kovex/core/log_text.h>

#include <kovex/core/text.h>

namespace kovex::core {

std::string log_text(std::string_view text, std::size_t limit)
{
    std::size_t end = text.size();
    if (end > limit) {
        end = limit;
        // Back to a character's first byte, so that a cut leaves no broken character.
        while (end > 0 && !is_char_boundary(text, end))
            --end;
    }
    std::string out;
    out.reserve(end + 16);
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < end; ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += static_cast<char>(byte);
            }
        }
    }
    if (end < text.size())
        out += "\u2026 (" + std::to_string(text.size() - end) + " more bytes)";
    return out;
}

} // namespace kovex::core
