// The text element of a field: its box, its lines and their runs, alignment and scrolling,
// selection and caret, and the handler the platform's text input reaches the state through.
#include <kovex/kit/prim/input/input_element.h>

#include <kovex/kit/prim/input/input_method.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/core/secret_text.h>

#include <gui/style.h>
#include <gui/text.h>
#include <gui/window.h>

#include <algorithm>
#include <cmath>

namespace kovex::kit {

namespace {

// Lays out and draws a field's text and lets the platform's text input reach the state.
// request_layout reserves a height from the row count, prepaint shapes the lines, settles the
// scroll and computes the selection and caret rectangles, and paint installs the input handler and
// draws what prepaint left in m_layout, m_selection and m_caret, so prepaint has to run before
// paint. prepaint also hands the layout and the scroll to the state through store_layout. The
// handler forwards its calls to the free functions of the same name, inside an update of the
// weakly held state.
constexpr gui::Pixels caret_width = 2;
// The room after the widest line, so that a caret at its end stays inside the content.
constexpr gui::Pixels content_slack = 2;
// A multi-line selection running past a line's end shows that it takes the line feed.
constexpr gui::Pixels line_feed_width = 6;
constexpr float selection_opacity = 0.24f;
constexpr float disabled_text_opacity = 0.5f;

// NaN compares false, so it never wins; the result of a NaN sum clamps to 0.
float clamp_offset(float offset, float content, float viewport)
{
    // Content narrower than the viewport gives 0 here, so it cannot scroll: content 80 in a
    // viewport of 100 turns any offset into 0.
    auto const most = std::max(0.0f, content - viewport);
    if (!(offset > 0))
        return 0;
    return offset < most ? offset : most;
}

// The lines of the text: one for a single-line field, one per line feed otherwise.
std::vector<ByteRange> split_lines(std::string_view text, bool multi_line)
{
    // Empty text still yields one empty line, so the layout has a line for the placeholder and the
    // caret.
    if (!multi_line || text.empty())
        return { ByteRange { 0, text.size() } };
    std::vector<ByteRange> lines;
    std::size_t start = 0;
    for (;;) {
        auto const feed = text.find('\n', start);
        // The line feed belongs to neither neighbour, and a trailing one opens an empty last line:
        // "a\nb\n" gives 0..1, 2..3 and 4..4.
        if (feed == std::string_view::npos) {
            lines.push_back({ start, text.size() });
            return lines;
        }
        lines.push_back({ start, feed });
        start = feed + 1;
    }
}

// One run, or three around the composition's span with the span underlined.
std::vector<gui::TextRun> runs_of(InputLayout const& layout, ByteRange line, std::size_t display_length,
    std::optional<ByteRange> marked, gui::TextRun const& base)
{
    std::vector<gui::TextRun> runs;
    auto push = [&](std::size_t length, bool underlined) {
        // Empty runs are dropped, so a composition at the line's start or end gives two runs, and
        // one covering the whole line gives one.
        if (length == 0)
            return;
        auto run = base;
        run.length = length;
        if (underlined)
            run.underline = gui::UnderlineStyle { 1, std::nullopt };
        runs.push_back(std::move(run));
    };
    // The span is in bytes of the whole text and may cross lines, so it is cut to this line and
    // then turned into offsets of the shown string, which differ when masked. A five-byte ASCII
    // line at 0 with 1..3 marked gives runs of 1, 2 and 2.
    if (marked && !layout.showing_placeholder && marked->end > line.start && marked->start < line.end) {
        auto const from = line_display_offset(layout, line, std::max(marked->start, line.start));
        auto const to = line_display_offset(layout, line, std::min(marked->end, line.end));
        // line_display_offset answers 0 for an offset inside a character, which can leave from at
        // or past to. Such a span falls through to the single plain run, so the run lengths still
        // add up to display_length.
        if (from < to && to <= display_length) {
            push(from, false);
            push(to - from, true);
            push(display_length - to, false);
            return runs;
        }
    }
    push(display_length, false);
    return runs;
}

} // namespace

// Moves the offset by the least that brings position..position + extent into view. With a viewport
// of 100 and content of 202, a caret at 200 of width 2 takes offset 0 to 102; moving it back to 30
// then takes 102 to 30. The start is checked last, so it wins when the extent is larger than the
// viewport.
float reveal_scroll_offset(float offset, float position, float extent, float viewport, float content)
{
    if (position + extent - offset > viewport)
        offset = position + extent - viewport;
    if (position < offset)
        offset = position;
    return clamp_offset(offset, content, viewport);
}

InputStateHandler::InputStateHandler(gui::WeakEntity<InputState> state)
    : m_state(std::move(state))
{
}

// The answer starts empty and only the callback fills it, so a callback that does not run leaves
// nullopt; the other queries here work the same way. The kit:: prefix is needed because the member
// of the same name hides the free function.
std::optional<gui::Utf16Selection> InputStateHandler::selected_text_range(gui::Window&, gui::App& app)
{
    std::optional<gui::Utf16Selection> answer;
    m_state.update(app, [&](InputState& state, gui::Context<InputState>&) {
        bool reversed = false;
        auto const range = kit::selected_text_range(state, &reversed);
        answer = gui::Utf16Selection { range, reversed };
    });
    return answer;
}

std::optional<gui::Utf16Range> InputStateHandler::marked_text_range(gui::Window&, gui::App& app)
{
    std::optional<gui::Utf16Range> answer;
    m_state.update(app, [&](InputState& state, gui::Context<InputState>&) { answer = kit::marked_text_range(state); });
    return answer;
}

std::optional<std::string> InputStateHandler::text_for_range(
    gui::Utf16Range range, std::optional<gui::Utf16Range>& adjusted, gui::Window&, gui::App& app)
{
    std::optional<std::string> answer;
    m_state.update(app, [&](InputState& state, gui::Context<InputState>&) {
        gui::Utf16Range covered;
        answer = kit::text_for_range(state, range, &covered);
        // Written only together with an answer, so a refused query leaves the caller's value as it
        // was.
        if (answer)
            adjusted = covered;
    });
    return answer;
}

void InputStateHandler::replace_text_in_range(
    std::optional<gui::Utf16Range> range, std::string_view text, gui::Window& window, gui::App& app)
{
    m_state.update(app, [&](InputState& state, gui::Context<InputState>& cx) {
        kit::replace_text_in_range(state, range, text, window, cx);
    });
}

void InputStateHandler::replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string_view text,
    std::optional<gui::Utf16Range> selected, gui::Window& window, gui::App& app)
{
    m_state.update(app, [&](InputState& state, gui::Context<InputState>& cx) {
        kit::replace_and_mark_text_in_range(state, range, text, selected, window, cx);
    });
}

void InputStateHandler::unmark_text(gui::Window&, gui::App& app)
{
    m_state.update(app, [](InputState& state, gui::Context<InputState>& cx) { kit::unmark_text(state, cx); });
}

std::optional<gui::Bounds> InputStateHandler::bounds_for_range(gui::Utf16Range range, gui::Window&, gui::App& app)
{
    std::optional<gui::Bounds> answer;
    m_state.update(
        app, [&](InputState& state, gui::Context<InputState>&) { answer = kit::bounds_for_range(state, range); });
    return answer;
}

std::optional<std::size_t> InputStateHandler::character_index_for_point(
    gui::Point<gui::Pixels> point, gui::Window&, gui::App& app)
{
    std::optional<std::size_t> answer;
    m_state.update(app,
        [&](InputState& state, gui::Context<InputState>&) { answer = kit::character_index_for_point(state, point); });
    return answer;
}

// The two hints are separate: hidden follows the mask at this moment, while sensitive follows
// keeps_text_private, which can hold while the text is shown in the clear.
gui::InputHints InputStateHandler::input_hints(gui::Window&, gui::App& app)
{
    gui::InputHints hints;
    m_state.update(app, [&](InputState& state, gui::Context<InputState>&) {
        hints.hidden = state.masked;
        hints.sensitive = keeps_text_private(state);
    });
    return hints;
}

InputTextElement::InputTextElement(gui::Entity<InputState> state)
    : m_state(std::move(state))
{
}

gui::LayoutId InputTextElement::request_layout(gui::Window& window, gui::App& app)
{
    // A row count of 0 is treated as 1, so the element keeps the height of one line.
    auto const rows = std::max<std::size_t>(m_state.read(app).rows, 1);
    auto& style = window.new_resolved_style();
    style.size.width = gui::relative(1);
    // The height comes from the configured rows, not from the lines in the text: three rows at a
    // line height of 20 take 60, and further lines are reached by scrolling.
    style.size.height = gui::px(window.line_height() * static_cast<float>(rows));
    // A flex item does not shrink below its content by default; the zero minimum lets long text
    // scroll inside the field instead of widening it.
    style.min_size.width = gui::px(0);
    style.flex_grow = 1;
    return window.request_layout(style, {});
}

// Runs in a fixed order: the flags and shaped lines come first, then the content size, then the
// caret's place, which the scroll needs, then the origin, from which the selection and caret
// rectangles are built.
void InputTextElement::prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app)
{
    auto const& state = m_state.read(app);
    auto const& text_style = window.text_style();
    auto const line_height = window.line_height();
    bool const empty = state.text.empty();
    bool const multi_line = state.rows > 1;

    auto color = empty ? theme_color(&ThemePalette::text_muted, app) : text_style.color;
    if (state.disabled)
        color = color.opacity(disabled_text_opacity);
    auto base_run = text_style.to_run(0);
    // Only the colour is replaced and the decorations are cleared, so the one underline that can
    // appear is the composition's, added in runs_of.
    base_run.color = color;
    base_run.background.reset();
    base_run.underline.reset();
    base_run.strikethrough = false;

    auto layout = new_input_layout(state);
    layout->line_height = line_height;
    // These two flags must be set before the loop below, since runs_of reads them to map the
    // composition's span. An empty field is never marked as masked, so its placeholder stays
    // readable.
    layout->masked = state.masked && !empty;
    layout->showing_placeholder = empty;

    auto& text_system = window.text_system();
    auto const font_size = window.font_size();
    // A secret shown in the clear: the displayed strings are its characters.
    bool const clear_secret = keeps_text_private(state) && !layout->masked && !empty;
    gui::Pixels widest = 0;
    for (auto const range : split_lines(state.text, multi_line)) {
        auto display = empty
            ? state.placeholder
            : displayed_line(std::string_view(state.text).substr(range.start, range.end - range.start), layout->masked);
        auto const runs = runs_of(*layout, range, display.size(), state.marked_range, base_run);
        auto shaped = text_system.shape_line(display, font_size, runs);
        // The copy is wiped only after shaping, and the runs were already measured from its size.
        if (clear_secret)
            core::wipe_text(display);
        widest = std::max(widest, shaped.width());
        layout->lines.push_back(InputLine { std::move(shaped), range });
    }

    auto const content_width = widest + content_slack;
    auto const content_height = static_cast<float>(layout->lines.size()) * line_height;
    gui::Pixels align = 0;
    // Alignment applies only when the text fits, and then the horizontal scroll clamps to 0, so
    // the two never combine. With a width of 200 and content of 100, Right shifts by 100 and
    // Center by 50.
    if (!multi_line && content_width <= bounds.size.width) {
        auto const room = bounds.size.width - content_width;
        if (text_style.text_align == gui::TextAlign::Right)
            align = room;
        else if (text_style.text_align == gui::TextAlign::Center)
            align = room / 2;
    }

    auto const caret = state.cursor();
    // split_lines returns at least one line, so indexing with this result is valid even for an
    // empty field.
    auto const caret_line = layout_line_of(*layout, caret);
    auto const caret_x = layout_line_x(*layout, layout->lines[caret_line], caret);
    auto const caret_y = static_cast<float>(caret_line) * line_height;

    bool const focused = window.focused() == state.focus_handle.id();
    auto scroll = state.scroll_offset;
    // The view follows the caret only when asked to; otherwise the stored offset is merely
    // clamped, so the user can scroll away from the caret, and text that became shorter does not
    // stay scrolled past its end.
    if (focused && !state.disabled && state.scroll_to_cursor) {
        scroll.x = reveal_scroll_offset(scroll.x, caret_x, caret_width, bounds.size.width, content_width);
        scroll.y = reveal_scroll_offset(scroll.y, caret_y, line_height, bounds.size.height, content_height);
    } else {
        scroll.x = clamp_offset(scroll.x, content_width, bounds.size.width);
        scroll.y = clamp_offset(scroll.y, content_height, bounds.size.height);
    }
    // Everything below is placed from this one origin, which already contains the scroll, so it
    // must not be subtracted again when painting.
    layout->origin = { bounds.origin.x + align - scroll.x, bounds.origin.y - scroll.y };

    m_selection.clear();
    auto const selection = state.selected_range;
    if (!selection.empty() && !empty) {
        for (std::size_t i = 0; i < layout->lines.size(); ++i) {
            auto const& line = layout->lines[i];
            // A line that only touches the selection passes this test, but its two x positions
            // coincide and it gets no rectangle unless the line feed width is added.
            if (line.range.start > selection.end || line.range.end < selection.start)
                continue;
            auto const x1 = layout_line_x(*layout, line, std::clamp(selection.start, line.range.start, line.range.end));
            auto x2 = layout_line_x(*layout, line, std::clamp(selection.end, line.range.start, line.range.end));
            // In "ab\ncd" with 1..4 selected, the first line is filled from offset 1 to 2 plus the
            // extra width, and the second from 3 to 4. An empty line inside a selection is visible
            // through this width alone.
            if (multi_line && selection.end > line.range.end)
                x2 += line_feed_width;
            if (x2 > x1) {
                m_selection.push_back(
                    { { layout->origin.x + x1, layout->origin.y + static_cast<float>(i) * line_height },
                        { x2 - x1, line_height } });
            }
        }
    }

    // Cleared on every pass, so a caret from an earlier frame is not painted once the blink, the
    // focus or a selection hides it.
    m_caret.reset();
    if (selection.empty() && focused && !state.disabled && state.cursor_visible && window.is_window_active())
        m_caret
            = gui::Bounds { { layout->origin.x + caret_x, layout->origin.y + caret_y }, { caret_width, line_height } };

    m_layout = layout;
    m_state.update(app, [&](InputState& input, gui::Context<InputState>&) { store_layout(input, layout, scroll); });
}

void InputTextElement::paint(gui::Bounds bounds, gui::Window& window, gui::App& app)
{
    auto const& state = m_state.read(app);
    // A disabled field registers no handler. Otherwise a handler set on the state takes
    // precedence, and the fallback holds the state weakly so that the window does not keep it
    // alive.
    if (!state.disabled) {
        auto handler
            = state.input_handler ? state.input_handler : std::make_shared<InputStateHandler>(m_state.downgrade());
        window.handle_input(state.focus_handle, std::move(handler));
    }
    if (!m_layout)
        return;
    // Scrolled text extends beyond the element and has to be clipped to its bounds. The drawing
    // order matters too: the selection lies under the text, the caret on top.
    window.with_content_mask(bounds, [&] {
        auto const selection_fill = theme_color(&ThemePalette::accent, app).opacity(selection_opacity);
        for (auto const& rect : m_selection)
            window.paint_quad(gui::Quad { rect, {}, selection_fill, {}, gui::transparent_black() });
        auto const line_height = m_layout->line_height;
        for (std::size_t i = 0; i < m_layout->lines.size(); ++i) {
            auto const origin = gui::Point<gui::Pixels> { m_layout->origin.x,
                m_layout->origin.y + static_cast<float>(i) * line_height };
            m_layout->lines[i].shaped.paint(origin, line_height, window);
        }
        if (m_caret)
            window.paint_quad(
                gui::Quad { *m_caret, {}, theme_color(&ThemePalette::accent, app), {}, gui::transparent_black() });
    });
}

} // namespace kovex::kit
