// The text field's laid-out lines: where an offset falls, what lies under a point and the shown
// text of a masked field.
#include <kovex/kit/prim/input/input_layout.h>

#include <kovex/core/text.h>
#include <kovex/core/text_segments.h>

#include <algorithm>
#include <cmath>

namespace kovex::kit {

namespace {

// Maps byte offsets of the text to places on screen and back. An offset first selects a line, then
// becomes an offset into that line's shown string, which differs from the text when masked, and
// the shaped line turns this into an x position; layout_index_for_point walks the same path
// backwards. Offsets refer to the text held by the layout, which may be older than the state's.
std::string_view text_of(InputLayout const& layout)
{
    return layout.text ? std::string_view(*layout.text) : std::string_view();
}

} // namespace

std::size_t layout_line_of(InputLayout const& layout, std::size_t offset)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].range.start <= offset)
            found = i;
    }
    return found;
}

gui::Pixels layout_line_x(InputLayout const& layout, InputLine const& line, std::size_t offset)
{
    return line.shaped.x_for_index(line_display_offset(layout, line.range, offset));
}

std::string displayed_line(std::string_view slice, bool masked)
{
    if (!masked)
        return std::string(slice);
    std::string bullets;
    // One bullet per character rather than per byte; line_display_offset and
    // layout_index_for_point count on this.
    auto const count = core::count_characters(slice);
    bullets.reserve(count * mask_bullet.size());
    for (std::size_t i = 0; i < count; ++i)
        bullets += mask_bullet;
    return bullets;
}

std::size_t line_display_offset(InputLayout const& layout, ByteRange line, std::size_t offset)
{
    auto const text = text_of(layout);
    offset = std::clamp(offset, line.start, line.end);
    // A placeholder's string has no relation to the text, so every offset maps to its start, as
    // does an offset inside a character.
    if (layout.showing_placeholder || !core::is_char_boundary(text, offset))
        return 0;
    if (!layout.masked)
        return offset - line.start;
    // Counts characters, then converts them to bytes of bullets: the offset after a two-byte "é"
    // maps to one mask_bullet.size(), not to 2.
    return mask_bullet.size() * core::count_characters(text.substr(line.start, offset - line.start));
}

gui::Bounds layout_bounds_for_range(InputLayout const& layout, ByteRange range)
{
    if (layout.lines.empty())
        return { layout.origin, { 0, layout.line_height } };
    auto const line = layout_line_of(layout, range.start);
    auto const start_x = layout.origin.x + layout_line_x(layout, layout.lines[line], range.start);
    auto const y = layout.origin.y + static_cast<float>(line) * layout.line_height;
    auto end_x = start_x;
    if (layout_line_of(layout, range.end) == line && range.end <= layout.lines[line].range.end)
        end_x = layout.origin.x + layout_line_x(layout, layout.lines[line], range.end);
    return { { start_x, y }, { std::max(0.0f, end_x - start_x), layout.line_height } };
}

std::size_t layout_index_for_point(InputLayout const& layout, gui::Point<gui::Pixels> point)
{
    if (layout.lines.empty() || layout.showing_placeholder || layout.line_height <= 0)
        return 0;
    auto const rows = static_cast<float>(layout.lines.size());
    auto row = std::floor((point.y - layout.origin.y) / layout.line_height);
    // Points above the first line or below the last one use the nearest line, so a drag outside
    // the text still yields an offset.
    row = std::clamp(row, 0.0f, rows - 1);
    auto const& line = layout.lines[static_cast<std::size_t>(row)];
    auto const text = text_of(layout);
    auto const slice = text.substr(line.range.start, line.range.end - line.range.start);
    auto const display = line.shaped.index_for_x(point.x - layout.origin.x);
    auto bytes = layout.masked ? core::advance_characters(slice, 0, display / mask_bullet.size())
                               : std::min(display, slice.size());
    // Back to the start of the cluster it falls in; the line's end counts as one.
    if (bytes < slice.size())
        bytes = core::previous_grapheme_boundary(slice, core::next_grapheme_boundary(slice, bytes));
    return line.range.start + bytes;
}

} // namespace kovex::kit
