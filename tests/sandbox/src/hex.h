// Bytes as lowercase hex digits and back, the sandbox's own (it shares no code with the client).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovex::sandbox {

std::string to_hex(std::string_view bytes);

// Pairs of hex digits (either case) as bytes; none for an odd count or another character.
std::optional<std::string> from_hex(std::string_view text);

} // namespace kovex::sandbox
