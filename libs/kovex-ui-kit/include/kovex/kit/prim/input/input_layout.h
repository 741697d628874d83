// How a field's text was last laid out on screen: its lines, where they start, the line height
// and whether it shows bullets. The text element builds one every frame; the state keeps the
// latest and answers from it which offset lies under the pointer and where a range is drawn.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <gui/geometry.h>
#include <gui/text.h>

#include <memory>
#include <string>
#include <vector>

namespace kovex::kit {

struct InputLine {
    // The displayed string of the line, shaped.
    gui::ShapedLine shaped;
    // The line's bytes in the text, its line feed excluded.
    ByteRange range;
};

struct InputLayout {
    // The real text, also when it is shown masked.
    std::shared_ptr<std::string const> text;
    std::vector<InputLine> lines;
    // Window position of line 0's top-left corner, after alignment and scrolling.
    gui::Point<gui::Pixels> origin;
    gui::Pixels line_height { 0 };
    bool masked { false };
    bool showing_placeholder { false };
};

// A new layout of the state's text. Where the field keeps its text private, the layout's text
// and lines are wiped where they lie once nothing holds them any more.
std::shared_ptr<InputLayout> new_input_layout(InputState const& state);
// Wipes what the state's last layout holds of the text, where it lies (also for anyone who
// still shares it), and drops the layout. For a field that keeps its text private.
void forget_input_layout(InputState& state);

// A password's bullet, shown once per character.
inline constexpr std::string_view mask_bullet = "\xE2\x80\xA2";

// The displayed string of a line of text: its slice, or a bullet per character when masked.
std::string displayed_line(std::string_view slice, bool masked);

// Where `offset` falls in the displayed string of the line.
std::size_t line_display_offset(InputLayout const& layout, ByteRange line, std::size_t offset);
// The last line that begins at or before the offset; line 0 when none does.
std::size_t layout_line_of(InputLayout const& layout, std::size_t offset);
// The x of the offset (clamped into the line) from the line's start.
gui::Pixels layout_line_x(InputLayout const& layout, InputLine const& line, std::size_t offset);
// The rectangle the range is drawn in, one line high; a range across a line feed reports its start.
gui::Bounds layout_bounds_for_range(InputLayout const& layout, ByteRange range);
// The text offset under a window point, at the start of a grapheme cluster.
std::size_t layout_index_for_point(InputLayout const& layout, gui::Point<gui::Pixels> point);

} // namespace kovex::kit
