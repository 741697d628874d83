// The selectable rich text's state: its content, the selection a drag makes (anchor and head),
// the link under the pointer, its focus, the layouts of its lines as last drawn, and how the
// pointer and the copy action change it.
#pragma once

#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/rich_text/rich_text_line.h>
#include <kovex/kit/rich_text/run_helpers.h>

#include <gui/app.h>
#include <gui/focus.h>
#include <gui/geometry.h>
#include <gui/input.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {

// How the blocks of a rich text are set.
struct RichTextStyle {
    // Font sizes in pixels of the headings of level 1, 2, 3, and 4 to 6.
    std::array<float, 4> heading_sizes { 28, 21, 17.5f, 15.75f };
    // The space below a paragraph, in rems.
    float paragraph_gap { 1.0f };

    bool operator==(RichTextStyle const&) const = default;
};

// The lines a rich text shows, shared by its owner and its state.
using RichTextContent = std::shared_ptr<std::vector<RichTextLine> const>;

struct RichTextState {
    // Where the selecting drag began and where the pointer is now; either may come first.
    std::optional<RichTextPosition> anchor {};
    std::optional<RichTextPosition> head {};
    // Never null.
    RichTextContent lines { std::make_shared<std::vector<RichTextLine> const>() };
    // One per line, filled by the last frame's text elements; hit tests use them only while
    // there is one for every line.
    std::vector<std::shared_ptr<RichTextLineLayout>> line_layouts {};
    gui::FocusHandle focus {};
    // The link under the pointer.
    std::shared_ptr<std::string const> hovered_link {};
    RichTextStyle style {};
    // From a press that hit the text to the next release of the left button.
    bool dragging { false };
};

// Takes the owner's content and style. New content (not equal to the shown one) starts without
// layouts, selection, drag or hovered link; a new style alone keeps them. Notifies nothing: it
// runs as the text is rendered.
void sync_rich_text(RichTextState& state, RichTextContent lines, RichTextStyle const& style);

// Whether the anchor and head are set and apart.
bool has_rich_text_selection(RichTextState const& state);
// The selected bytes of line `line`, when some are.
std::optional<ByteRange> rich_text_selected_range(RichTextState const& state, std::size_t line);

// The text position nearest to `point` (window coordinates) by the last layouts: above a line's
// top it is that line's start, below the last line the end of the last line. None while the
// layouts do not match the lines.
std::optional<RichTextPosition> rich_index_for_position(RichTextState const& state, gui::Point<gui::Pixels> point);
// The target of the link on the character under `point`, if any.
std::shared_ptr<std::string const> rich_link_at_position(RichTextState const& state, gui::Point<gui::Pixels> point);

// A left press on the text: focuses it and puts both ends of the selection at the position under
// the pointer; the drag begins when there is one.
void rich_text_on_mouse_down(
    RichTextState& state, gui::Point<gui::Pixels> point, gui::Window& window, gui::Context<RichTextState>& cx);
// A press elsewhere: a selection or a drag ends.
void rich_text_on_mouse_down_outside(RichTextState& state, gui::Context<RichTextState>& cx);
// Any move in the window: while dragging with the left button held the head follows the pointer,
// otherwise the hovered link does.
void rich_text_on_mouse_move(RichTextState& state, gui::MouseMoveEvent const& event, gui::Context<RichTextState>& cx);
// A left release anywhere in the window ends a drag; when the drag selected nothing, the link
// under the pointer, if any, is what the press and release clicked, for the owner to open.
std::shared_ptr<std::string const> rich_text_on_mouse_up(
    RichTextState& state, gui::Point<gui::Pixels> point, gui::Context<RichTextState>& cx);

// The selected text of each line joined with line feeds; none when nothing is selected.
std::optional<std::string> rich_text_selection_text(RichTextState const& state);
// Puts the selected text on the clipboard; with nothing selected the action goes on to the
// enclosing handlers.
void copy_rich_text_selection(RichTextState const& state, gui::Window& window, gui::App& app);

} // namespace kovex::kit
