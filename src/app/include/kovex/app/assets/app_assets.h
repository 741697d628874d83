// The program's assets by path: the application's own drawings first, the kit's icons behind them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kovex::app {

// The bytes of the asset at `path` (constant data of the program image), or nothing. The path is
// matched byte for byte against the application's own paths, then against the kit's icons.
std::optional<std::span<std::uint8_t const>> load_asset(std::string_view path);

} // namespace kovex::app
