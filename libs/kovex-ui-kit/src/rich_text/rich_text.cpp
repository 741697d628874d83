// The rich text drawn into elements: each line by its block (paragraph, heading, list item,
// continuation, quote) with its styled and selected pieces highlighted, the text's focus, copy
// action and pointer listeners, and the window-wide listeners that follow a drag anywhere.
#include <kovex/kit/rich_text/rich_text.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/state_listener.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/keymap.h>
#include <gui/window.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::kit {

namespace {

using LinkHandler = std::function<void(std::string const&, gui::Window&, gui::App&)>;

constexpr float selection_opacity = 0.24f;
constexpr float heading_gap_rems = 0.3f;
constexpr float continuation_indent_rems = 0.75f;
constexpr gui::Pixels quote_bar_width = 3;
constexpr float quote_padding_rems = 1;
constexpr std::array<char const*, 5> bullets { "\u2022", "\u25E6", "\u25AA", "\u2023", "\u2043" };

bool in_list(RichLineKind kind)
{
    return kind == RichLineKind::ListItem || kind == RichLineKind::ListContinuation;
}

// Levels 0 and 1 are bold at 700, 2 to 5 get 600, and 6 and above get 500.
std::uint16_t heading_weight(std::uint8_t level)
{
    if (level <= 1)
        return 700;
    return level <= 5 ? 600 : 500;
}

float heading_size(RichTextStyle const& style, std::uint8_t level)
{
    // The level counts from 1 and the table from 0. Level 0 is raised to 1 and a level past the
    // table falls back to its last size, so with six sizes level 9 reads index 5.
    return style.heading_sizes[std::clamp<std::size_t>(level, 1, style.heading_sizes.size()) - 1];
}

// The space below a line, in rems.
float gap_below(RichTextLine const& line, RichTextLine const* next, RichTextStyle const& style)
{
    // The last line gets no gap, so the text ends flush with its box.
    if (!next)
        return 0;
    // The gap depends on the following line only inside a list: items and continuations stack
    // without space, and the paragraph gap returns after the last of them. A heading keeps its
    // small gap whatever follows, which ties it to its text.
    switch (line.block.kind) {
    case RichLineKind::Heading: return heading_gap_rems;
    case RichLineKind::ListItem:
    case RichLineKind::ListContinuation: return in_list(next->block.kind) ? 0 : style.paragraph_gap;
    case RichLineKind::Paragraph: break;
    }
    return style.paragraph_gap;
}

// Only list lines need a box of their own; paragraphs and headings hand the text back as it is,
// since line_box has already styled them.
gui::AnyElement block_content(RichTextLine const& line, RichTextLineText text)
{
    auto const& block = line.block;
    switch (block.kind) {
    case RichLineKind::ListItem: {
        auto marker = gui::div();
        // The block's level_or_ordered field has two meanings: for a heading it is the level, for
        // a list item any value but 0 means numbered.
        marker.flex_none().child(rich_list_marker(block.level_or_ordered != 0, block.number, block.depth));
        auto content = column_box();
        // A zero basis and zero minimum width let the text take what the marker leaves and wrap
        // there. With the default minimum, a long line could push the row wider than its parent.
        content.flex_1().flex_basis(gui::px(0)).min_w(gui::px(0)).child(std::move(text));
        auto row = row_box();
        row.w_full()
            .items_start()
            .pl(gui::rems(static_cast<float>(block.depth)))
            .child(std::move(marker))
            .child(std::move(content));
        return gui::AnyElement(std::move(row));
    }
    case RichLineKind::ListContinuation: {
        auto indented = column_box();
        // For a continuation, number is used as the indent in rems and not as an item number: 2
        // gives 2.75 rems of left padding.
        indented.pl(gui::rems(static_cast<float>(block.number) + continuation_indent_rems)).child(std::move(text));
        return gui::AnyElement(std::move(indented));
    }
    case RichLineKind::Paragraph:
    case RichLineKind::Heading: break;
    }
    return gui::AnyElement(std::move(text));
}

gui::Div line_box(RichTextLine const& line, RichTextLine const* next, RichTextStyle const& style, RichTextLineText text,
    gui::App& app)
{
    auto box = column_box();
    box.w_full();
    if (auto const gap = gap_below(line, next, style); gap > 0)
        box.pb(gui::rems(gap));
    // The size and weight are set on the box, not on the text. RichTextLineText picks up its style
    // from the window when its layout is requested, inside this box.
    if (line.block.kind == RichLineKind::Heading)
        box.text_size(gui::px(heading_size(style, line.block.level_or_ordered)))
            .font_weight(heading_weight(line.block.level_or_ordered));
    // Quoting is a flag beside the block kind, so a quoted heading or list item keeps its own
    // shape and gains the bar and muted color.
    if (line.block.quoted)
        box.text_color(theme_color(&ThemePalette::text_muted, app))
            .border_l(gui::px(quote_bar_width))
            .border_color(theme_color(&ThemePalette::border, app))
            .p_x(gui::rems(quote_padding_rems));
    box.child(block_content(line, std::move(text)));
    return box;
}

} // namespace

// The bindings apply in the "RichText" key context, which must stay the same string that
// into_element sets on its root. Both shortcuts are bound on every platform.
void bind_rich_text_keys(gui::App& app)
{
    app.actions().add<rich_text::CopySelection>();
    std::vector<gui::KeyBinding> bindings;
    for (auto const* keys : { "cmd-c", "ctrl-c" }) {
        // Both texts are fixed and valid.
        bindings.push_back(
            std::get<gui::KeyBinding>(gui::KeyBinding::make(keys, rich_text::CopySelection {}, "RichText")));
    }
    app.bind_keys(std::move(bindings));
}

// The number counts from 0. At depth 0, number 2 gives "3. "; at depth 1 it gives "C. " and deeper
// "c. ". Letters start again after 26, so number 26 is "A. " once more. Depths beyond the bullet
// table reuse its last bullet.
std::string rich_list_marker(bool numbered, std::size_t number, std::size_t depth)
{
    if (!numbered)
        return std::string(bullets[std::min(depth, bullets.size() - 1)]) + " ";
    if (depth == 0)
        return std::to_string(number + 1) + ". ";
    char const first = depth == 1 ? 'A' : 'a';
    return std::string(1, static_cast<char>(first + number % 26)) + ". ";
}

// State is kept under the id across renders, so selection, focus and hover survive while the
// elements are rebuilt. The order matters: sync the content, build the lines from the synced
// state, then store the new layouts.
gui::AnyElement RichText::into_element(gui::Window& window, gui::App& app) &&
{
    auto state = keyed_control_state(window, id, RichTextState {}, app);
    state.update(app, [&](RichTextState& kept, gui::Context<RichTextState>&) { sync_rich_text(kept, lines, style); });
    // The handlers on the root hold the state weakly, so they do not keep it alive by themselves.
    auto const weak = state.downgrade();

    // Read at each render, so that a new preset shows at once.
    auto const link_color = theme_color(&ThemePalette::accent, app);
    auto const selection_color = link_color.opacity(selection_opacity);

    auto root = column_box();
    // One layout per line, in line order, each shared by the text element that fills it and the
    // state that hit tests against it. The hit tests pair them with the lines by index.
    std::vector<std::shared_ptr<RichTextLineLayout>> layouts;
    {
        // These references point into the state, so the block closes before the next update
        // changes it.
        auto const& shown = state.read(app);
        auto const& content = *shown.lines;
        layouts.reserve(content.size());
        for (std::size_t i = 0; i < content.size(); ++i) {
            auto const& line = content[i];
            // The selection is cut into the highlights here, so a change of selection shows only
            // after another render. That is why the pointer functions notify when it changes.
            auto highlights = spans_to_highlights(
                rich_text_line_spans(line, rich_text_selected_range(shown, i)), link_color, selection_color);
            auto layout = std::make_shared<RichTextLineLayout>();
            layouts.push_back(layout);
            auto const* next = i + 1 < content.size() ? &content[i + 1] : nullptr;
            root.child(
                line_box(line, next, shown.style, RichTextLineText(line.text, std::move(highlights), layout), app));
        }
        root.id(id)
            .relative()
            .w_full()
            .track_focus(shown.focus)
            .cursor(shown.hovered_link ? gui::CursorStyle::PointingHand : gui::CursorStyle::IBeam);
    }
    // The layouts are stored before they are filled. Until each line's prepaint has run, hit tests
    // find them not laid out and give no position.
    state.update(
        app, [&](RichTextState& kept, gui::Context<RichTextState>&) { kept.line_layouts = std::move(layouts); });

    // If the state is gone, or nothing is selected, the copy action is passed on so that another
    // handler can take it.
    root.key_context("RichText")
        .on_action<rich_text::CopySelection>(
            [weak](rich_text::CopySelection const&, gui::Window& window, gui::App& app) {
                if (auto const kept = weak.upgrade())
                    copy_rich_text_selection(kept->read(app), window, app);
                else
                    window.propagate();
            })
        .on_mouse_down(gui::MouseButton::Left,
            in_state_update<gui::MouseDownEvent>(weak,
                [](RichTextState& kept, gui::MouseDownEvent const& event, gui::Window& window,
                    gui::Context<RichTextState>& cx) { rich_text_on_mouse_down(kept, event.position, window, cx); }))
        .on_mouse_down_out(in_state_update<gui::MouseDownEvent>(
            weak, [](RichTextState& kept, gui::MouseDownEvent const&, gui::Window&, gui::Context<RichTextState>& cx) {
                rich_text_on_mouse_down_outside(kept, cx);
            }));

    // Draws nothing: its paint puts the state's window-wide listeners in for the frame.
    auto listeners = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [state, on_link = on_link](gui::Bounds, gui::Window& window, gui::App&) {
            window.on_mouse_event(std::make_shared<gui::MouseListener const>(rich_text_move_listener(state)));
            window.on_mouse_event(
                std::make_shared<gui::MouseListener const>(rich_text_release_listener(state, on_link)));
        });
    listeners.absolute().top(gui::px(0)).left(gui::px(0)).w(gui::relative(1)).h(gui::relative(1));
    root.child(std::move(listeners));
    return gui::AnyElement(std::move(root));
}

// There is no bounds test, because a drag may end anywhere in the window. Releases that do not
// belong to a press in this text are turned away by the dragging flag in rich_text_on_mouse_up.
gui::MouseListener rich_text_release_listener(gui::Entity<RichTextState> state, LinkHandler on_link)
{
    return [state = std::move(state), on_link = std::move(on_link)](
               gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window& window, gui::App& app) {
        // The listener is called with every kind of mouse event and in more than one phase; taking
        // only the bubble phase handles a release once.
        auto const* up = std::get_if<gui::MouseUpEvent>(&event);
        if (phase != gui::DispatchPhase::Bubble || !up || up->button != gui::MouseButton::Left)
            return;
        std::shared_ptr<std::string const> clicked;
        state.update(app, [&](RichTextState& kept, gui::Context<RichTextState>& cx) {
            clicked = rich_text_on_mouse_up(kept, up->position, cx);
        });
        // Once the update is over, so that the owner may change the state in its handler.
        if (clicked && on_link)
            on_link(*clicked, window, app);
    };
}

// Moves outside the text are handled too, so a drag can extend the selection past its edges and a
// hovered link is cleared when the pointer leaves.
gui::MouseListener rich_text_move_listener(gui::Entity<RichTextState> state)
{
    return [state = std::move(state)](
               gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window&, gui::App& app) {
        auto const* move = std::get_if<gui::MouseMoveEvent>(&event);
        if (phase != gui::DispatchPhase::Bubble || !move)
            return;
        state.update(app,
            [&](RichTextState& kept, gui::Context<RichTextState>& cx) { rich_text_on_mouse_move(kept, *move, cx); });
    };
}

} // namespace kovex::kit
