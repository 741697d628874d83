// Fuzz target: any bytes through the chart engine's CSS colour reader, as stored chart settings
// hand it, checking that a colour it reads has finite channels in 0..1 and that its written form
// reads back as the same colour to within a channel step.
#include "fuzz_support.h"

#include <kovex/chart/color.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

using kovex::fuzzing::check;

namespace {

bool in_unit(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

bool near(float a, float b)
{
    return std::fabs(a - b) <= 0.5f / 255.0f + 1e-6f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const color = kovex::chart::parse_css_color(kovex::fuzzing::input_text(data, size));
    if (!color)
        return 0;
    check(in_unit(color->r) && in_unit(color->g) && in_unit(color->b) && in_unit(color->a),
        "a colour read has channels in 0..1");
    auto const again = kovex::chart::parse_css_color(kovex::chart::format_css_rgba(*color));
    check(again.has_value(), "a written colour reads back");
    check(near(again->r, color->r) && near(again->g, color->g) && near(again->b, color->b)
            && std::fabs(again->a - color->a) <= 1e-6f,
        "a written colour reads back as itself");
    return 0;
}
