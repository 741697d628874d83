// Hexadecimal text of bytes, written by the digest's hexadecimal writer.
#include <kovex/core/hex_text.h>

#include <kovex/core/hash.h>

namespace kovex::core {

void append_hex(std::span<std::uint8_t const> bytes, std::string& text)
{
    text += lower_hex(bytes);
}

} // namespace kovex::core
