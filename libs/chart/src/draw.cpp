// The drawing-command list: pushing, dash patterns, paint order and the host's paint checks.
#include <kovex/chart/draw.h>

#include <algorithm>
#include <numeric>

namespace kovex::chart {

// Appends commands to a flat list, each tagged with its layer, and answers the questions a painter
// has about them. Push order matters: paint_order sorts by layer but keeps that order within a
// layer, so later commands cover earlier ones. The remaining helpers look at a single command or
// style and do not need the list.
void push_draw_command(DisplayList& list, std::uint8_t layer, DrawCommand command)
{
    list.push_back({ layer, std::move(command) });
}

// Style 0 and unlisted numbers give no pattern, which means a solid line.
Dash line_dash(std::uint8_t style)
{
    switch (style) {
    case 1: return std::vector<double> { 6, 4 };
    case 2: return std::vector<double> { 2, 3 };
    case 3: return std::vector<double> { 10, 6 };
    default: return std::nullopt;
    }
}

std::vector<std::size_t> paint_order(DisplayList const& list)
{
    // Indices are sorted instead of commands, so the list stays untouched and no text or path is
    // copied.
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    auto const by_layer = [&](std::size_t a, std::size_t b) { return list[a].layer < list[b].layer; };
    if (order.size() <= 20) {
        // An index moves left only past strictly greater layers, which keeps push order.
        for (std::size_t i = 1; i < order.size(); ++i) {
            std::size_t const index = order[i];
            std::size_t j = i;
            for (; j > 0 && by_layer(index, order[j - 1]); --j)
                order[j] = order[j - 1];
            order[j] = index;
        }
    } else {
        std::stable_sort(order.begin(), order.end(), by_layer);
    }
    return order;
}

namespace {

// A NaN alpha compares false and counts as invisible.
bool visible(Rgba color)
{
    return color.a > 0;
}

} // namespace

// std::visit needs an overload for each command type, so a new type must get its rule here to
// compile. Clip commands always pass, because dropping one of a pair would leave clipping
// unbalanced.
bool is_paintable(DrawCommand const& command)
{
    struct Check {
        bool operator()(FillRect const& c) const { return visible(c.color) && c.w > 0 && c.h > 0; }
        bool operator()(StrokeRect const& c) const { return visible(c.color) && c.line_width > 0; }
        bool operator()(Line const& c) const { return visible(c.color) && c.width > 0; }
        bool operator()(Polyline const& c) const { return visible(c.color) && c.width > 0 && c.points.size() >= 2; }
        bool operator()(FillPath const& c) const { return visible(c.color) && !c.segments.empty(); }
        bool operator()(Text const& c) const { return visible(c.color) && !c.text.empty(); }
        bool operator()(ClipBegin const&) const { return true; }
        bool operator()(ClipEnd const&) const { return true; }
    };
    return std::visit(Check {}, command);
}

// Text of 40 by 12 anchored at (100, 50) with Center and Middle starts at (80, 44). Left alignment
// keeps x as it is.
Point text_top_left(Text const& text, double width, double height, double ascent)
{
    double x = text.x;
    if (text.h_align == HAlign::Center)
        x -= width / 2;
    else if (text.h_align == HAlign::Right)
        x -= width;
    double y = text.y;
    switch (text.v_align) {
    case VAlign::Top: break;
    case VAlign::Middle: y -= height / 2; break;
    case VAlign::Bottom: y -= height; break;
    case VAlign::Baseline: y -= ascent; break;
    }
    return { x, y };
}

} // namespace kovex::chart
