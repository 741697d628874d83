// Percent-encoding of one segment or value of a request address.
#include <kovex/core/percent_encode.h>

namespace kovex::core {

// Keeps ASCII letters, digits and - . _ ~ and writes each other byte as % with two upper-case hex
// digits, so a space becomes %20.
std::string percent_encode(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up give table indexes of 0 to 15 and not negative ones.
    for (unsigned char const c : text) {
        bool const unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

} // namespace kovex::core
