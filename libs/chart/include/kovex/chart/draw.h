// A chart frame as a list of layered drawing commands that the host paints, the host's text
// measurer, and the context that every drawing routine of a pane receives.
#pragma once

#include <kovex/chart/bar_time.h>
#include <kovex/chart/chrome.h>
#include <kovex/chart/color.h>
#include <kovex/chart/options.h>
#include <kovex/chart/price_scale.h>
#include <kovex/chart/session.h>
#include <kovex/chart/time_zone.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::chart {

struct ChartEngineState;

// Layers are painted in ascending order; within a layer in push order.
inline constexpr std::uint8_t layer_background = 0; // widget background, session shading, grid
inline constexpr std::uint8_t layer_plot = 1; // candles, volume, studies, profiles
inline constexpr std::uint8_t layer_axes = 2; // axis bands and labels, last-price marker
inline constexpr std::uint8_t layer_overlay = 3; // crosshair, badge, the host's own items

struct FillRect {
    double radius { 0 };
    Rgba color;
    double x { 0 };
    double y { 0 };
    double w { 0 };
    double h { 0 };

    bool operator==(FillRect const&) const = default;
};

struct StrokeRect {
    double line_width { 1 };
    double radius { 0 };
    Rgba color;
    double x { 0 };
    double y { 0 };
    double w { 0 };
    double h { 0 };

    bool operator==(StrokeRect const&) const = default;
};

// On and off lengths in px; none draws solid.
using Dash = std::optional<std::vector<double>>;

struct Line {
    double x1 { 0 };
    double y1 { 0 };
    double x2 { 0 };
    double y2 { 0 };
    Rgba color;
    double width { 1 };
    Dash dash;

    bool operator==(Line const&) const = default;
};

struct Point {
    double x { 0 };
    double y { 0 };

    bool operator==(Point const&) const = default;
};

struct Polyline {
    Rgba color;
    double width { 1 };
    Dash dash;
    std::vector<Point> points;

    bool operator==(Polyline const&) const = default;
};

struct MoveTo {
    double x { 0 };
    double y { 0 };
    bool operator==(MoveTo const&) const = default;
};
struct LineTo {
    double x { 0 };
    double y { 0 };
    bool operator==(LineTo const&) const = default;
};
struct QuadTo {
    double cx { 0 };
    double cy { 0 };
    double x { 0 };
    double y { 0 };
    bool operator==(QuadTo const&) const = default;
};
struct CubicTo {
    double c1x { 0 };
    double c1y { 0 };
    double c2x { 0 };
    double c2y { 0 };
    double x { 0 };
    double y { 0 };
    bool operator==(CubicTo const&) const = default;
};
struct Close {
    bool operator==(Close const&) const = default;
};
using PathElement = std::variant<MoveTo, LineTo, QuadTo, CubicTo, Close>;

struct FillPath {
    Rgba color;
    std::vector<PathElement> segments;

    bool operator==(FillPath const&) const = default;
};

enum class VAlign : std::uint8_t { Top, Middle, Bottom, Baseline };
enum class HAlign : std::uint8_t { Left, Center, Right };

// One line of text anchored at (x, y); the host paints it in its UI font family.
struct Text {
    VAlign v_align { VAlign::Top };
    HAlign h_align { HAlign::Left };
    double x { 0 };
    double y { 0 };
    double font_size { 11 };
    std::uint16_t weight { 400 };
    Rgba color;
    std::string text;

    bool operator==(Text const&) const = default;
};

// Items up to the matching ClipEnd of the same layer are clipped to this rectangle.
struct ClipBegin {
    double x { 0 };
    double y { 0 };
    double w { 0 };
    double h { 0 };

    bool operator==(ClipBegin const&) const = default;
};
struct ClipEnd {
    bool operator==(ClipEnd const&) const = default;
};

using DrawCommand = std::variant<FillRect, StrokeRect, Line, Polyline, FillPath, Text, ClipBegin, ClipEnd>;

struct DisplayItem {
    std::uint8_t layer { 0 };
    DrawCommand command;

    bool operator==(DisplayItem const&) const = default;
};

using DisplayList = std::vector<DisplayItem>;

// The host's measure of a text in the font it paints with; an empty text measures 0.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double measure(std::string_view text, double font_size, std::uint16_t weight) const = 0;
};

// What a drawing routine of one pane reads. The records it refers to outlive the frame.
struct DrawContext {
    std::optional<double> price_increment; // none for an oscillator pane
    PriceRange range;
    TimeScale scale;
    double plot_height { 0 };
    ChartChromeStyle const& chrome;
    ChartOptions const& options;
    TextMeasurer const& measurer;
    double pane_top { 0 };
    double pane_height { 0 };
    ZoneId time_zone { no_zone };
    std::optional<ChartSession> session; // when daily bars end
};

void push_draw_command(DisplayList& list, std::uint8_t layer, DrawCommand command);

// Line styles of studies and options: 1 dashed, 2 dotted, 3 long dashes; others solid.
Dash line_dash(std::uint8_t style);

// The item indices sorted by layer; items of one layer keep their push order.
std::vector<std::size_t> paint_order(DisplayList const& list);

// Whether the host paints the command at all: transparent colours, empty rectangles, lines of
// no width and empty texts are skipped.
bool is_paintable(DrawCommand const& command);

// The top-left corner of a text of the given size placed by its anchor; `ascent` is the
// distance from the text's top to its baseline.
Point text_top_left(Text const& text, double width, double height, double ascent);

// The frame of the chart at the wall-clock time `now_ms`: the base, then the pointer's part.
// Reads the state only.
DisplayList draw_chart(ChartEngineState const& state, std::int64_t now_ms, TextMeasurer const& measurer);

// The part of the frame the pointer leaves alone: background, grid, candles, volume, studies,
// order lines and the axes, in layers up to `layer_axes`.
DisplayList draw_chart_base(ChartEngineState const& state, std::int64_t now_ms, TextMeasurer const& measurer);

// What the pointer changes, pushed after the base: the oscillator panes' values at the hovered
// bar (else the last), the crosshair with its labels, and the attribution badge.
void draw_chart_pointer(DisplayList& list, ChartEngineState const& state, TextMeasurer const& measurer);

// Everything the base of a frame is drawn from besides the measurer: with equal keys (and the
// same measurer) `draw_chart_base` draws the same list.
struct ChartBaseKey {
    std::uint64_t content_revision { 0 };
    ChartOptions options;
    ChartChromeStyle chrome;
    std::optional<double> price_increment;
    ZoneId time_zone { no_zone };
    std::optional<ChartSession> session;
    double widget_width { 0 };
    double widget_height { 0 };
    double device_scale { 1 };
    double plot_width { 0 };
    double plot_height { 0 };
    double bar_spacing { 0 };
    double right_offset { 0 };
    PriceRange displayed_range;
    std::string countdown;

    bool operator==(ChartBaseKey const&) const = default;
};
ChartBaseKey chart_base_key(ChartEngineState const& state, std::int64_t now_ms);

} // namespace kovex::chart
