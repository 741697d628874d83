// A drawing context over a fixed plot for the tests of single drawing routines.
#pragma once

#include <kovex/chart/draw.h>

#include "fixed_measurer.h"

#include <algorithm>
#include <vector>

namespace kovex::chart {

struct FrameFixture {
    std::vector<std::int64_t> times;
    ChartChromeStyle chrome = dark_chrome_style();
    ChartOptions options = default_chart_options();
    FixedMeasurer measurer;
    std::optional<ChartSession> session;

    // A 400 × 300 plot whose main pane shows 0..300, so that y = 300 − value.
    DrawContext context(PriceRange range = { 0, 300 }, double top = 0, double height = 300) const
    {
        return { std::nullopt, range, { times, 400, 8, 6, 60'000 }, 300, chrome, options, measurer, top, height,
            no_zone, session };
    }
};

template<typename Command>
std::vector<Command> commands_of(DisplayList const& list, std::uint8_t layer)
{
    std::vector<Command> found;
    for (auto const& item : list)
        if (auto const* command = std::get_if<Command>(&item.command); command && item.layer == layer)
            found.push_back(*command);
    return found;
}

} // namespace kovex::chart
