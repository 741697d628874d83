// The rich text's state: taking new content, the selection per line, hit tests over the last
// layouts, the pointer's press, moves and release, and the copied text.
#include <kovex/kit/rich_text/rich_text_state.h>

#include <gui/window.h>

#include <algorithm>
#include <utility>

namespace kovex::kit {

namespace {

// Hit tests trust the layouts only while the last frame laid out every line of this content.
bool layouts_match(RichTextState const& state)
{
    // An empty content counts as no match, so callers may use lines.back() and size() - 1 once
    // this has returned true.
    auto const& lines = *state.lines;
    return !lines.empty() && state.line_layouts.size() == lines.size()
        && std::all_of(state.line_layouts.begin(), state.line_layouts.end(),
            [](std::shared_ptr<RichTextLineLayout> const& layout) { return layout && layout->laid_out; });
}

} // namespace

// The style is taken even when the content is unchanged. Null content becomes an empty list, so
// the state's lines are not set to null here and other functions can read them without a test.
void sync_rich_text(RichTextState& state, RichTextContent lines, RichTextStyle const& style)
{
    state.style = style;
    if (!lines)
        lines = std::make_shared<std::vector<RichTextLine> const>();
    // The same pointer means the same content and skips the comparison of every line.
    if (lines == state.lines)
        return;
    // Content rebuilt equal by its owner keeps what the user did with it.
    bool const same = *lines == *state.lines;
    // The new pointer is kept even for equal content, so that the next render with it takes the
    // quick way out above.
    state.lines = std::move(lines);
    if (same)
        return;
    // Positions and layouts refer to lines and bytes of the old content, so they go together.
    // Focus stays.
    state.line_layouts.clear();
    state.anchor.reset();
    state.head.reset();
    state.dragging = false;
    state.hovered_link.reset();
}

bool has_rich_text_selection(RichTextState const& state)
{
    return state.anchor && state.head && *state.anchor != *state.head;
}

std::optional<ByteRange> rich_text_selected_range(RichTextState const& state, std::size_t line)
{
    auto const& lines = *state.lines;
    if (!state.anchor || !state.head || line >= lines.size())
        return std::nullopt;
    auto const [start, end] = std::minmax(*state.anchor, *state.head);
    if (line < start.line || line > end.line)
        return std::nullopt;
    auto const length = lines[line].text.size();
    auto const from = line == start.line ? std::min(start.column, length) : 0;
    auto const to = line == end.line ? std::min(end.column, length) : length;
    if (from >= to)
        return std::nullopt;
    return ByteRange { from, to };
}

// Lines are tried from the top down. A point above a line's text, such as in the gap after the
// line before, gives the start of that line; a point below them all gives the end of the last. A
// drag beyond the text thus still has a position.
std::optional<RichTextPosition> rich_index_for_position(RichTextState const& state, gui::Point<gui::Pixels> point)
{
    if (!layouts_match(state))
        return std::nullopt;
    auto const& lines = *state.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto const& layout = *state.line_layouts[i];
        if (point.y < layout.bounds.top())
            return RichTextPosition { i, 0 };
        if (point.y <= layout.bounds.bottom()) {
            if (auto const index = nearest_line_index(layout, point))
                return RichTextPosition { i, *index };
            return std::nullopt;
        }
    }
    return RichTextPosition { lines.size() - 1, lines.back().text.size() };
}

// Only a point on a linked glyph counts, not the blank rest of a row. A run's end is exclusive, so
// the byte right after a link is not part of it.
std::shared_ptr<std::string const> rich_link_at_position(RichTextState const& state, gui::Point<gui::Pixels> point)
{
    if (!layouts_match(state))
        return nullptr;
    auto const& lines = *state.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto const& layout = *state.line_layouts[i];
        if (!layout.bounds.contains(point))
            continue;
        auto const index = line_index_under(layout, point);
        if (!index)
            continue;
        for (auto const& run : lines[i].runs) {
            if (run.start <= *index && *index < run.end && run.link)
                return run.link;
        }
    }
    return nullptr;
}

void rich_text_on_mouse_down(
    RichTextState& state, gui::Point<gui::Pixels> point, gui::Window& window, gui::Context<RichTextState>& cx)
{
    // Read before the anchor and head are overwritten, as the redraw below depends on it.
    bool const had_selection = has_rich_text_selection(state);
    state.focus.focus(window);
    auto const hit = rich_index_for_position(state, point);
    // Both ends start at the press, so the selection stays collapsed until a move changes the
    // head. Without a hit no drag begins, and the release then opens nothing.
    state.anchor = hit;
    state.head = hit;
    state.dragging = hit.has_value();
    // A collapsed selection shows nothing, so only one that was showing needs a redraw.
    if (had_selection)
        cx.notify();
}

void rich_text_on_mouse_down_outside(RichTextState& state, gui::Context<RichTextState>& cx)
{
    // Every press elsewhere in the window may come here, so nothing is redrawn unless there was
    // something to clear.
    if (!has_rich_text_selection(state) && !state.dragging)
        return;
    state.anchor.reset();
    state.head.reset();
    state.dragging = false;
    cx.notify();
}

void rich_text_on_mouse_move(RichTextState& state, gui::MouseMoveEvent const& event, gui::Context<RichTextState>& cx)
{
    // A move without the left button does not extend the selection, even while dragging is still
    // set, and goes on to the hover test. During a drag the hovered link is left as it was.
    if (state.dragging && event.pressed_button == gui::MouseButton::Left) {
        auto const hit = rich_index_for_position(state, event.position);
        // Moves within the same character are frequent and change nothing, so they cause no
        // redraw.
        if (!hit || state.head == hit)
            return;
        state.head = hit;
        cx.notify();
        return;
    }
    auto link = rich_link_at_position(state, event.position);
    if (same_link_target(link, state.hovered_link))
        return;
    state.hovered_link = std::move(link);
    cx.notify();
}

// A click is a press in this text and a release with the selection still collapsed. The link is
// looked up at the release point and returned to the caller to open.
std::shared_ptr<std::string const> rich_text_on_mouse_up(
    RichTextState& state, gui::Point<gui::Pixels> point, gui::Context<RichTextState>&)
{
    if (!state.dragging)
        return nullptr;
    // Cleared before the returns below, so the drag ends on each of them.
    state.dragging = false;
    // A drag that selected text opens nothing, even when it ends over a link.
    if (has_rich_text_selection(state))
        return nullptr;
    return rich_link_at_position(state, point);
}

std::optional<std::string> rich_text_selection_text(RichTextState const& state)
{
    if (!state.anchor || !state.head)
        return std::nullopt;
    auto const slices = selected_line_slices(*state.lines, *state.anchor, *state.head);
    if (slices.empty())
        return std::nullopt;
    std::string text;
    for (auto const& slice : slices) {
        // Compared by address, not by content, so the line feed goes before each slice but the
        // first even when slices are equal or empty.
        if (&slice != &slices.front())
            text.push_back('\n');
        text.append(slice);
    }
    return text;
}

// Without a selection the clipboard is left alone and the action is passed on.
void copy_rich_text_selection(RichTextState const& state, gui::Window& window, gui::App& app)
{
    if (auto text = rich_text_selection_text(state))
        app.write_to_clipboard(std::move(*text));
    else
        window.propagate();
}

} // namespace kovex::kit
