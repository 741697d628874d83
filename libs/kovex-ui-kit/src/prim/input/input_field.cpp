// The text field: its size table, colours, root with keys, focus and mouse, its leading and
// trailing areas with the show/hide and clear buttons, and the fade of its border on focus.
#include <kovex/kit/prim/input/input_field.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_editing.h>
#include <kovex/kit/prim/input/input_element.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/window.h>

#include <algorithm>
#include <array>

namespace kovex::kit {

namespace {

// Builds the field as a row of an optional prefix, the text element and an optional trailing area,
// wrapped in a spring that fades the border. into_element first brings the state's disabled flag
// up to date, then reads the state to decide colours, buttons and sizes. Listeners and button
// callbacks reach the state through weak handles, and their changes appear when the field is next
// built from it. Defaults are set on the root before the caller's style is merged in, so the order
// of those steps decides which value wins.
struct FieldMetrics {
    float height_rems;
    gui::Pixels padding_x;
    gui::Pixels padding_y;
    float font_rems;
    gui::Pixels gap;
};

// The order of the rows must follow the numeric values of ControlSize, which metrics_of uses as
// the index: value 2 gives a height of 2 rems, side padding of 12 and text of 0.875 rems.
constexpr std::array<FieldMetrics, 4> field_metrics { {
    { 1.25f, 4, 0, 0.75f, 6 },
    { 1.5f, 8, 2, 0.875f, 4 },
    { 2.0f, 12, 8, 0.875f, 6 },
    { 2.75f, 16, 10, 1.0f, 8 },
} };

constexpr gui::Pixels corner_radius = 6;

FieldMetrics const& metrics_of(ControlSize size)
{
    // Indexing a std::array this way does not check bounds, so a size's value has to stay below 4.
    return field_metrics[static_cast<std::size_t>(size)];
}

// A trailing button: the show/hide toggle or the clear button. Its press stops there, so that the
// field's own press (focus and caret placement) does not run for it.
gui::Div trailing_button(char const* id, char const* icon, gui::ClickListener on_click, gui::App& app)
{
    auto button = gui::div();
    button.id(id)
        .flex()
        .flex_none()
        .items_center()
        .justify_center()
        .size(gui::rems(1.25f))
        .rounded(gui::px(corner_radius))
        .cursor(gui::CursorStyle::PointingHand)
        .on_mouse_down(gui::MouseButton::Left,
            [](gui::MouseDownEvent const&, gui::Window& window, gui::App&) { window.stop_propagation(); })
        .on_click(std::move(on_click))
        .child(gui::svg().path(icon).size(gui::rems(0.75f)).text_color(theme_color(&ThemePalette::text_muted, app)));
    return hover_bg(std::move(button), app);
}

// Each listener captures its own copy of the weak handle, because it runs long after this call and
// its reference parameter are gone.
void add_mouse_listeners(gui::Div& root, gui::WeakEntity<InputState> const& state)
{
    root.on_mouse_down(gui::MouseButton::Left,
            [state](gui::MouseDownEvent const& event, gui::Window& window, gui::App& app) {
                state.update(app, [&](InputState& input, gui::Context<InputState>& cx) {
                    input_on_mouse_down(input, event, window, cx);
                });
            })
        .on_mouse_move([state](gui::MouseMoveEvent const& event, gui::Window&, gui::App& app) {
            state.update(
                app, [&](InputState& input, gui::Context<InputState>& cx) { input_on_mouse_drag(input, event, cx); });
        })
        .on_mouse_up(gui::MouseButton::Left,
            [state](gui::MouseUpEvent const&, gui::Window&, gui::App& app) {
                state.update(app, [](InputState& input, gui::Context<InputState>&) { input_on_mouse_up(input); });
            })
        .on_mouse_up_out([state](gui::MouseUpEvent const& event, gui::Window&, gui::App& app) {
            // A drag that began in the field can end outside it, and this listener lets that
            // release reach input_on_mouse_up as well. It is registered without a button, so other
            // buttons are filtered out here.
            if (event.button != gui::MouseButton::Left)
                return;
            state.update(app, [](InputState& input, gui::Context<InputState>&) { input_on_mouse_up(input); });
        });
}

} // namespace

Input::Input(gui::Entity<InputState> bound)
    : state(std::move(bound))
{
}

Input new_input(gui::Entity<InputState> state)
{
    return Input(std::move(state));
}

// Two sizes are in play: the stored one, which later picks the metrics row, is the result of
// field_text_size, while apply_control_size receives the caller's value. The input is taken and
// returned by value, so calls can be nested.
Input input_size(Input input, ControlSize size)
{
    input.size = field_text_size(size);
    apply_control_size(input, size);
    return input;
}

// Callable only on an rvalue, since the prefix and suffix are moved out and the builder is used
// up.
gui::AnyElement Input::into_element(gui::Window& window, gui::App& app) &&
{
    // This comes before the read below, because the text element and the input method's edits test
    // the state's flag, not the builder's. The state is updated only when the two differ.
    if (state.read(app).disabled != disabled)
        state.update(app, [this](InputState& input, gui::Context<InputState>&) { input.disabled = disabled; });
    auto const& input = state.read(app);
    bool const enabled = !disabled;
    bool const focused = enabled && window.focused() == input.focus_handle.id();
    auto const& metrics = metrics_of(size);

    auto const input_border = theme_color(&ThemePalette::input_border, app);
    auto const background = enabled ? control_surface_color(app) : input_border.opacity(0.4f);
    auto const rest_border = enabled ? input_border : input_border.opacity(0.5f);
    // The clear button needs something to clear and a single-row, enabled field; the mask toggle
    // and the suffix do not depend on these conditions.
    bool const show_clear = clear_button && enabled && !input.text.empty() && input.rows < 2;
    bool const show_trailing = show_clear || mask_toggle || suffix.has_value();

    auto focus = input.focus_handle;
    focus.tab_index(tab_index);
    auto root = gui::div();
    // The state's id is part of the element's id, so fields built at the same place in the tree
    // stay distinct.
    root.id(gui::ElementId("text-input", state.id())).flex().key_context("TextInput").track_focus(focus);
    register_text_input_handlers(root, state, enabled);
    add_mouse_listeners(root, state.downgrade());

    root.w_full()
        .line_height(gui::rems(1.25f))
        .p_x(gui::px(metrics.padding_x))
        .p_y(gui::px(metrics.padding_y))
        .h(gui::rems(metrics.height_rems))
        .text_size(gui::rems(metrics.font_rems))
        .items_center();
    if (enabled)
        root.cursor(gui::CursorStyle::IBeam);
    // Replaces the fixed height set above, so it has to come after it. The text element's own
    // height, one line per row, then determines the box together with the padding.
    if (input.rows >= 2)
        root.h(gui::auto_length());
    if (bordered) {
        root.bg(background)
            .rounded(gui::px(corner_radius))
            .border(gui::px(1))
            .border_color(rest_border)
            .shadow(shadow_card(app));
    }
    root.gap(gui::px(metrics.gap));
    // Merged after the defaults above, so that the caller's style can override them.
    root.style().refine(m_style);

    if (prefix) {
        auto lead = gui::div();
        lead.flex().flex_none().items_center().child(std::move(*prefix));
        // The prefix is supplied by the caller and need not know that the field is disabled, so
        // its wrapper is dimmed as a whole; the trailing area is treated likewise.
        if (disabled)
            lead.opacity(0.5f);
        root.child(std::move(lead));
    }
    root.child(InputTextElement(state));
    if (show_trailing) {
        // Set after the caller's style was merged, so with a trailing area the right padding comes
        // from the size table.
        root.pr(gui::px(metrics.padding_x));
        auto trail = row_box();
        trail.flex_none().gap(gui::px(metrics.gap));
        if (disabled)
            trail.opacity(0.5f);
        auto const weak = state.downgrade();
        if (mask_toggle) {
            trail.child(trailing_button(
                "toggle-mask", input.masked ? "icons/eye.svg" : "icons/eye-off.svg",
                [weak](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                    weak.update(a, [](InputState& field, gui::Context<InputState>& cx) {
                        // The mask lives in the state, so it outlasts this builder, and the icon
                        // chosen above follows it on the next build.
                        field.masked = !field.masked;
                        cx.notify();
                    });
                },
                app));
        }
        if (show_clear) {
            trail.child(trailing_button(
                "clean", "icons/circle-x.svg",
                [weak](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                    weak.update(a, [&w](InputState& field, gui::Context<InputState>& cx) {
                        clear_text_undoable(field, w, cx);
                        // The button stops its press from reaching the field, so the field's press
                        // handler does not focus it; the focus has to be given here for typing to
                        // go on.
                        field.focus_handle.focus(w);
                    });
                },
                app));
        }
        if (suffix)
            trail.child(std::move(*suffix));
        root.child(std::move(trail));
    }

    auto const ring = theme_color(&ThemePalette::focus_ring, app);
    // The fade is keyed by the state too: fields side by side in one parent sit at one place of
    // the tree, and would otherwise share one spring.
    return spring_animated(std::move(root), gui::ElementId("focus-fade", state.id()), hover_spring, focused,
        [bordered = bordered, rest_border, ring, caller_border = m_style.border_color](gui::Div element, float value) {
            // The closure works on captured copies, since it runs for the animation after the
            // builder has been used up.
            if (!bordered)
                return element;
            // A spring can swing past its target, so the value is clamped: 0 stands for the
            // resting border and 1 for the focus ring's colour.
            element.border_color(gui::blend(rest_border, ring, std::clamp(value, 0.0f, 1.0f)));
            // A border colour the caller chose stays.
            if (caller_border)
                element.border_color(*caller_border);
            return element;
        });
}

} // namespace kovex::kit
