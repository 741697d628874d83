// UTF-16 offsets of UTF-8 text.
#include <gui/input_handler.h>

#include <algorithm>

namespace gui {

namespace {

// The length of the UTF-8 sequence a lead byte begins (1 for a stray continuation byte, so
// that broken text still advances), and how many UTF-16 units its character takes.
std::size_t sequence_length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::size_t utf16_to_byte(std::string_view text, std::size_t utf16_offset)
{
    std::size_t byte = 0;
    std::size_t units = 0;
    // Characters are taken while the units counted so far are below the offset, so an offset
    // between the two units of one character lands after it.
    while (byte < text.size() && units < utf16_offset) {
        std::size_t const length
            = std::min(sequence_length(static_cast<unsigned char>(text[byte])), text.size() - byte);
        units += length == 4 ? 2 : 1;
        byte += length;
    }
    return byte;
}

std::size_t byte_to_utf16(std::string_view text, std::size_t byte_offset)
{
    // An offset inside a character counts from that character's start.
    std::size_t byte = 0;
    std::size_t units = 0;
    while (byte < text.size()) {
        std::size_t const length
            = std::min(sequence_length(static_cast<unsigned char>(text[byte])), text.size() - byte);
        if (byte + length > byte_offset)
            break;
        units += length == 4 ? 2 : 1;
        byte += length;
    }
    return units;
}

} // namespace gui
