// The drawings of the kit's icons, by their asset paths.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kovex::app {

// The drawing of one of the kit's 44 icons when `path` equals one of its "icons/..." paths
// exactly, else nothing.
std::optional<std::span<std::uint8_t const>> kit_icon_asset(std::string_view path);

} // namespace kovex::app
