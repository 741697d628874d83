// Chart option defaults, their limits and the settings keys of their fields.
#include <kovex/chart/options.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

namespace kovex::chart {
namespace {

// Pins the default option values and checks how clamp_chart_options brings bad numbers back into
// range. Each clamping case starts from fresh defaults, changes one field, clamps the whole set
// and reads the same field back. Together the tests require that the defaults already satisfy the
// limits.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(ChartOptions, Defaults)
{
    auto const options = default_chart_options();
    EXPECT_FALSE(options.vert_grid_color);
    EXPECT_TRUE(options.vert_grid_visible);
    EXPECT_EQ(options.crosshair_width, 1.0);
    EXPECT_EQ(options.crosshair_color, rgb_hex(0x9aa0ad));
    EXPECT_EQ(options.crosshair_label_background, rgb_hex(0x595959));
    // The f suffix matters: 0.4f widened to double is not equal to 0.4, so a plain double literal
    // would not match.
    EXPECT_EQ(options.crosshair_opacity, 0.4f);
    EXPECT_EQ(options.crosshair_style, 1);
    EXPECT_EQ(options.up_color, rgb_hex(0x089981));
    EXPECT_EQ(options.down_color, rgb_hex(0xf23645));
    EXPECT_EQ(options.volume_height_ratio, 0.2);
    EXPECT_EQ(options.volume_opacity, 0.5f);
    EXPECT_EQ(options.font_size, 11);
    EXPECT_EQ(options.margin_top, 10);
    EXPECT_EQ(options.margin_bottom, 10);
    EXPECT_EQ(options.margin_right_bars, 10);
    EXPECT_FALSE(options.border_visible);
    // The flags are joined into one check, so a failure tells that one of them is off but not
    // which.
    EXPECT_TRUE(options.body_visible && options.wick_visible && options.current_price_line && options.price_label
        && options.countdown && options.price_labels_visible && options.grid_visible && options.volume_visible
        && options.crosshair_visible);
    // These colours carry no value by default, so any one of them being set fails the check.
    EXPECT_FALSE(options.wick_up_color || options.border_down_color || options.price_scale_border_color
        || options.pane_separator_color || options.current_price_line_color);

    // Clamping must leave the defaults as they are. A default moved outside its own limits, or a
    // limit tightened past a default, shows up here.
    auto clamped = options;
    clamp_chart_options(clamped);
    EXPECT_EQ(clamped, options);
}

// Two rules are at work: a finite number outside its range moves to the nearest limit, while NaN
// and the infinities give the default. An infinite font size therefore becomes 11 and not the
// upper limit 32.
TEST(ClampChartOptions, RepairsAndLimitsNumbers)
{
    struct Case {
        std::string_view name;
        // A setter and a getter let fields of different types share one table; the getter converts
        // every result to double.
        std::function<void(ChartOptions&)> set;
        std::function<double(ChartOptions const&)> get;
        double expected;
    };
    // The inner lambda captures v by value because it is called long after font(...) has returned.
    auto const font = [](double v) { return [v](ChartOptions& o) { o.font_size = v; }; };
    auto const margin_right = [](double v) { return [v](ChartOptions& o) { o.margin_right_bars = v; }; };
    auto const get_font = [](ChartOptions const& o) { return o.font_size; };
    auto const get_margin_right = [](ChartOptions const& o) { return o.margin_right_bars; };
    // The right margin is rounded to whole bars, 12.5 to 13 and 10.4 to 10, and kept within 0 to
    // 200. The top margin at minus infinity goes to its default 10, not to a lower limit.
    std::array<Case, 14> const cases { {
        { "font 100", font(100), get_font, 32 },
        { "font 1", font(1), get_font, 6 },
        { "font inf", font(infinity), get_font, 11 },
        { "margin right 12.5", margin_right(12.5), get_margin_right, 13 },
        { "margin right 10.4", margin_right(10.4), get_margin_right, 10 },
        { "margin right 500", margin_right(500), get_margin_right, 200 },
        { "margin right -3", margin_right(-3), get_margin_right, 0 },
        { "margin right nan", margin_right(not_a_number), get_margin_right, 10 },
        { "crosshair opacity nan", [](ChartOptions& o) { o.crosshair_opacity = std::nanf(""); },
            [](ChartOptions const& o) { return o.crosshair_opacity; }, 0.4f },
        { "volume height 0", [](ChartOptions& o) { o.volume_height_ratio = 0; },
            [](ChartOptions const& o) { return o.volume_height_ratio; }, 0.05 },
        { "volume opacity 3", [](ChartOptions& o) { o.volume_opacity = 3; },
            [](ChartOptions const& o) { return o.volume_opacity; }, 1 },
        { "crosshair width 0.1", [](ChartOptions& o) { o.crosshair_width = 0.1; },
            [](ChartOptions const& o) { return o.crosshair_width; }, 0.5 },
        { "margin top -inf", [](ChartOptions& o) { o.margin_top = -infinity; },
            [](ChartOptions const& o) { return o.margin_top; }, 10 },
        { "margin bottom 41", [](ChartOptions& o) { o.margin_bottom = 41; },
            [](ChartOptions const& o) { return o.margin_bottom; }, 40 },
    } };
    // Fresh options for every case keep one case's change from reaching the next.
    for (auto const& c : cases) {
        auto options = default_chart_options();
        c.set(options);
        clamp_chart_options(options);
        EXPECT_EQ(c.get(options), c.expected) << c.name;
    }
}

} // namespace
} // namespace kovex::chart
