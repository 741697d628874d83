// SVG path data read into the path elements of a filled path.
#pragma once

#include <kovex/chart/draw.h>

#include <kovex/core/result.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::chart {

struct PathParseError {
    std::vector<PathElement> elements; // what was read before the fault
    std::string message;
    std::size_t position { 0 }; // byte where reading stopped

    bool operator==(PathParseError const&) const = default;
};

// Reads the commands M, L, H, V, C, S, Q, T, A and Z in both cases, with implicit repetition;
// arcs become up to four cubic curves.
tl::expected<std::vector<PathElement>, PathParseError> parse_svg_path(std::string_view text);

} // namespace kovex::chart
