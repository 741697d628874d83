// Bytes written as lowercase hexadecimal text onto a text being built.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kovex::core {

// Two lowercase digits per byte, high nibble first, no separators; an empty run adds nothing.
void append_hex(std::span<std::uint8_t const> bytes, std::string& text);

} // namespace kovex::core
