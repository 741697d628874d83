// The kit controls' sizes.
#pragma once

#include <cstdint>

namespace kovex::kit {

// Heights 24, 32, 36 and 40 px; side paddings 8, 12, 16 and 24 px.
enum class ControlSize : std::uint8_t { Xs = 0, Sm = 1, Md = 2, Lg = 3 };

} // namespace kovex::kit
