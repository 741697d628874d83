// The colour picker drawn into elements: the outer element with the picker's keys, the trigger
// swatch with its hex tooltip, and while open the popover in a deferred overlay anchored under
// the trigger, with its tabs, swatches, sliders over their tracks, preview square and hex field.
#include <kovex/kit/prim/color_picker/color_picker_panel.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/slider.h>
#include <kovex/kit/prim/state_listener.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/anchored.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace kovex::kit {

namespace pcp = prim_color_picker;

namespace {

constexpr gui::Pixels corner_radius = 6;
// Used both to draw the popover's border and to grow the recorded bounds by it in popover_of; the
// two must stay equal or the recorded rectangle no longer matches the popover.
constexpr gui::Pixels content_border = 1;
// The popover stays this far inside the window.
constexpr gui::Pixels window_margin = 8;
// Must be at least 2, because stripes divides by one less than this.
constexpr std::size_t stripe_count = 96;

// The trigger swatch's side in rems, by size.
constexpr std::array<float, 4> trigger_side_rems { 1.0f, 1.25f, 2.0f, 2.75f };

// Eleven swatches of 1.25 rem with ten gaps of 0.25 rem take 13.75 + 2.5 = 16.25 rem. That is the
// popover's 18 rem less 0.75 rem of padding and the panel's 0.125 rem on either side, leaving the
// 1 px borders aside.
constexpr std::array<FixedSwatchRow, 9> fixed_swatches { {
    { 0x0C0A09, 0x1C1917, 0x292524, 0x44403C, 0x57534E, 0x78716C, 0xA8A29E, 0xD6D3D1, 0xE7E5E4, 0xF5F5F4, 0xFAFAF9 },
    { 0x450A0A, 0x7F1D1D, 0x991B1B, 0xB91C1C, 0xDC2626, 0xEF4444, 0xF87171, 0xFCA5A5, 0xFECACA, 0xFEE2E2, 0xFEF2F2 },
    { 0x431407, 0x7C2D12, 0x9A3412, 0xC2410C, 0xEA580C, 0xF97316, 0xFB923C, 0xFDBA74, 0xFED7AA, 0xFFEDD5, 0xFFF7ED },
    { 0x422006, 0x713F12, 0x854D0E, 0xA16207, 0xCA8A04, 0xEAB308, 0xFACC15, 0xFDE047, 0xFEF08A, 0xFEF9C3, 0xFEFCE8 },
    { 0x052E16, 0x14532D, 0x166534, 0x15803D, 0x16A34A, 0x22C55E, 0x4ADE80, 0x86EFAC, 0xBBF7D0, 0xDCFCE7, 0xF0FDF4 },
    { 0x083344, 0x164E63, 0x155E75, 0x0E7490, 0x0891B2, 0x06B6D4, 0x22D3EE, 0x67E8F9, 0xA5F3FC, 0xCFFAFE, 0xECFEFF },
    { 0x172554, 0x1E3A8A, 0x1E40AF, 0x1D4ED8, 0x2563EB, 0x3B82F6, 0x60A5FA, 0x93C5FD, 0xBFDBFE, 0xDBEAFE, 0xEFF6FF },
    { 0x3B0764, 0x581C87, 0x6B21A8, 0x7E22CE, 0x9333EA, 0xA855F7, 0xC084FC, 0xD8B4FE, 0xE9D5FF, 0xF3E8FF, 0xFAF5FF },
    { 0x500724, 0x831843, 0x9D174D, 0xBE185D, 0xDB2777, 0xEC4899, 0xF472B6, 0xF9A8D4, 0xFBCFE8, 0xFCE7F3, 0xFDF2F8 },
} };

// A theme swatch is a palette role, or one of a pair of fixed colours by the preset's lightness.
struct ThemeSwatch {
    // A null role selects the light and dark pair. When a role is set, the pair stays 0 and is not
    // read.
    std::uint32_t ThemePalette::*role { nullptr };
    std::uint32_t light { 0 };
    std::uint32_t dark { 0 };
};

constexpr std::array<ThemeSwatch, 12> theme_swatches { {
    { &ThemePalette::down },
    { &ThemePalette::down_bg },
    { nullptr, 0x2563EB, 0x60A5FA },
    { nullptr, 0x60A5FA, 0x93C5FD },
    { &ThemePalette::up },
    { &ThemePalette::up_bg },
    { &ThemePalette::warning },
    { &ThemePalette::warning_bg },
    { nullptr, 0x0891B2, 0x22D3EE },
    { nullptr, 0x22D3EE, 0x67E8F9 },
    { nullptr, 0x9333EA, 0xC084FC },
    { nullptr, 0xC084FC, 0xD8B4FE },
} };

// Each component clamped to 0..1.
gui::Hsla clamped_hsla(float h, float s, float l, float a)
{
    return gui::hsla(std::clamp(h, 0.0f, 1.0f), s, l, a);
}

// The track's colour function at k / 95 for k = 0 … 95, left to right.
template<typename F>
std::vector<gui::Hsla> stripes(F color_at)
{
    std::vector<gui::Hsla> colors;
    colors.reserve(stripe_count);
    // Dividing by 95 instead of 96 makes the last stripe land exactly on 1, so both ends of the
    // range are on the track: the lightness strip runs from full black to full white, and the hue
    // strip starts and ends in red.
    for (std::size_t k = 0; k < stripe_count; ++k)
        colors.push_back(color_at(static_cast<float>(k) / static_cast<float>(stripe_count - 1)));
    return colors;
}

// Connects one action type to a change of the picker's state. The caller names A and the compiler
// deduces Body, so a plain function and a generic lambda both fit. The body receives the state,
// window and context but not the action, whose content does not matter here. The handler holds
// only a weak handle, so an element does not keep the state alive.
template<typename A, typename Body>
void on_picker_action(gui::Div& element, gui::WeakEntity<ColorPickerState> const& weak, Body body)
{
    element.on_action<A>(in_state_update<A>(weak,
        [body = std::move(body)](ColorPickerState& state, A const&, gui::Window& window,
            gui::Context<ColorPickerState>& cx) { body(state, window, cx); }));
}

gui::Div trigger_swatch(ColorPickerState const& picker, ColorPicker const& config, gui::Window& window, gui::App& app)
{
    auto square = gui::div();
    square.id("square")
        .size(gui::rems(trigger_side_rems.at(static_cast<std::size_t>(config.size))))
        .rounded(gui::px(corner_radius))
        .overflow_hidden()
        .border(gui::px(1))
        .shadow(shadow_card(app));
    // Without a value there is no hex text to show, so this swatch returns before the tooltip is
    // wired and borrows its colours from the theme.
    if (!picker.value) {
        square.bg(theme_color(&ThemePalette::surface, app)).border_color(theme_color(&ThemePalette::input_border, app));
        return square;
    }
    square.bg(*picker.value).border_color(scale_lightness(*picker.value, 0.7f));
    // The key is built from the picker's own id, so the tooltips of two pickers in one window stay
    // apart. The text is captured as a string now, and the tooltip view created later shows the
    // value of the frame in which the swatch was drawn.
    auto trigger = tooltip_trigger_new(
        window, config.id.with_suffix("square"),
        [text = hsla_to_hex(*picker.value)](
            gui::Window&, gui::App& tip_app) { return gui::AnyView(tip_app.new_entity(HexTooltip { text })); },
        app);
    wire_tooltip_trigger(square, trigger, app);
    return square;
}

gui::Div trigger_row(ColorPickerState const& picker, ColorPicker const& config,
    gui::WeakEntity<ColorPickerState> const& weak, gui::Window& window, gui::App& app)
{
    // The label is a child of the same row as the swatch, so pressing the label works the picker
    // too. The handler is given the flag from drawing time because the popover's outside-press
    // handler sees the same press: if that one has already closed the picker, the live flag would
    // read false and the press would look like a request to open.
    auto row = row_box();
    row.id("trigger").gap(gui::rems(0.5f)).child(trigger_swatch(picker, config, window, app));
    if (config.label)
        row.child(*config.label);
    // Whether the popover was open when this frame was drawn: then the press, landing outside
    // the popover, is the one that closes it.
    row.on_mouse_down(gui::MouseButton::Left,
        in_state_update<gui::MouseDownEvent>(weak,
            [open_when_drawn = picker.open](ColorPickerState& state, gui::MouseDownEvent const&, gui::Window&,
                gui::Context<ColorPickerState>& cx) { color_picker_trigger_press(state, open_when_drawn, cx); }));
    return row;
}

gui::Div tab_row(ColorPickerState const& picker, gui::WeakEntity<ColorPickerState> const& weak, gui::App& app)
{
    auto row = row_box();
    row.p(gui::rems(0.125f))
        .gap(gui::rems(0.125f))
        .rounded(gui::px(corner_radius))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .child(color_picker_mode_tab("Palette", palette_tab, picker.tab, weak, app))
        .child(color_picker_mode_tab("HSLA", hsla_tab, picker.tab, weak, app));
    return row;
}

gui::Div palette_content(ColorPicker const& config, gui::WeakEntity<ColorPickerState> const& weak, gui::App& app)
{
    // Colours repeat between the rows, so each group has an id of its own to keep the swatches'
    // states apart.
    auto first = row_box();
    first.id("theme-swatches").gap(gui::rems(0.25f));
    // Custom colours replace the theme row instead of adding to it. A list that is present but
    // empty therefore leaves the row empty and does not bring the theme colours back.
    if (config.custom_colors) {
        for (auto const& color : *config.custom_colors)
            first.child(palette_swatch(color, weak));
    } else {
        first.children(color_picker_swatches(theme_swatch_colors(app), weak));
    }
    auto grid = column_box();
    grid.id("fixed-swatches").gap(gui::rems(0.25f));
    for (auto const& colors : fixed_swatch_rows()) {
        auto row = row_box();
        row.gap(gui::rems(0.25f)).children(color_picker_swatches(colors, weak));
        grid.child(std::move(row));
    }
    auto content = column_box();
    content.gap(gui::rems(0.75f)).child(std::move(first)).child(picker_divider(app)).child(std::move(grid));
    return content;
}

gui::Div hsla_content(ColorPickerState const& picker, gui::Hsla color, gui::Window& window, gui::App& app)
{
    // The components lie in 0 to 1 and are scaled only for display: h 0.5, s 1, l 0.25, a 1 shows
    // as 180, 100, 25 and 100. These numbers come from the colour while the thumbs come from the
    // slider states, so whatever changes one has to bring the other along.
    float const h = color.h, s = color.s, l = color.l, a = color.a;
    // The hue strip ignores the current colour and uses full saturation at half lightness, so the
    // hues stay distinguishable even when the colour is grey, black or white. Hue and lightness
    // need many stripes because two end colours cannot describe them: hue is red at both ends, and
    // lightness passes through the pure hue between black and white. Saturation and alpha manage
    // with a two-stop gradient.
    auto const hues = stripes([](float t) { return clamped_hsla(t, 1, 0.5f, 1); });
    auto const lightnesses = stripes([h](float t) { return clamped_hsla(h, 1, t, 1); });
    // The slider states are stored in the order of PickerChannel, and at() throws if one is
    // lacking. The lambda returns a copy of the entity handle, which picker_slider_row then moves
    // into the slider.
    auto const slider = [&](PickerChannel channel) { return picker.sliders.at(static_cast<std::size_t>(channel)); };
    auto content = column_box();
    content.gap(gui::rems(0.5f))
        .child(picker_slider_row("Hue", segment_track(hues), slider(PickerChannel::Hue), 360 * h, window, app))
        .child(picker_slider_row("Saturation", gradient_track(clamped_hsla(h, 0, l, 1), clamped_hsla(h, 1, l, 1)),
            slider(PickerChannel::Saturation), 100 * s, window, app))
        .child(picker_slider_row(
            "Lightness", segment_track(lightnesses), slider(PickerChannel::Lightness), 100 * l, window, app))
        .child(picker_slider_row("Alpha", gradient_track(clamped_hsla(h, s, l, 0), clamped_hsla(h, s, l, 1)),
            slider(PickerChannel::Alpha), 100 * a, window, app));
    return content;
}

gui::Div hex_field(
    ColorPickerState const& picker, gui::WeakEntity<ColorPickerState> const& weak, gui::Window& window, gui::App& app)
{
    // Read once, so the border, the selection tint and the caret agree within a frame. It can be
    // true only because track_focus below ties the same handle to this field.
    bool const focused = picker.hex_focus_handle.is_focused(window);
    auto const accent = theme_color(&ThemePalette::accent, app);
    auto field = row_box();
    field.id("hex")
        .key_context("ColorPickerHexInput")
        .track_focus(picker.hex_focus_handle)
        .flex_1()
        .h(gui::rems(1.5f))
        .p_x(gui::px(8))
        .text_size(gui::rems(0.875f))
        .bg(theme_color(&ThemePalette::elevated, app))
        .text_color(theme_color(&ThemePalette::text, app))
        .border(gui::px(1))
        .border_color(theme_color(focused ? &ThemePalette::focus_ring : &ThemePalette::input_border, app))
        .rounded(gui::px(corner_radius))
        .cursor(gui::CursorStyle::IBeam);
    // color_picker_hex_commit already takes the state, window and context, so it is passed as it
    // is. The editing actions below take no window and need a lambda to drop it; copying takes
    // just the app.
    on_picker_action<pcp::HexCommit>(field, weak, color_picker_hex_commit);
    on_picker_action<pcp::HexBackspace>(
        field, weak, [](auto& state, gui::Window&, auto& cx) { color_picker_hex_backspace(state, cx); });
    on_picker_action<pcp::HexSelectAll>(
        field, weak, [](auto& state, gui::Window&, auto& cx) { color_picker_hex_select_all(state, cx); });
    on_picker_action<pcp::HexPaste>(
        field, weak, [](auto& state, gui::Window&, auto& cx) { color_picker_hex_paste(state, cx); });
    on_picker_action<pcp::HexCopy>(
        field, weak, [](auto& state, gui::Window&, auto& cx) { color_picker_hex_copy(state, cx.app()); });
    // Key presses that edit the text come in through this handler, apart from the named actions
    // above. The mouse press gets the window as well as the state.
    field.on_key_down(in_state_update<gui::KeyDownEvent>(weak, color_picker_hex_key_down))
        .on_mouse_down(gui::MouseButton::Left,
            in_state_update<gui::MouseDownEvent>(
                weak, [](auto& state, gui::MouseDownEvent const&, gui::Window& w, auto& cx) {
                    color_picker_hex_press(state, w, cx);
                }));

    auto text = gui::div();
    text.child(picker.hex_text);
    // The tint lies on the text's own element, so it covers the characters and not the whole
    // field. A select-all flag left set while the field is out of focus is not drawn.
    if (focused && picker.hex_select_all)
        text.bg(accent.opacity(0.24f));
    field.child(std::move(text));
    // The caret is simply the next child after the text, so it stands at the end of the text; the
    // field draws no caret position inside it.
    if (focused)
        field.child(gui::div().w(gui::px(1)).h(gui::rems(1)).bg(accent));
    return field;
}

gui::Div bottom_row(
    ColorPickerState const& picker, gui::Hsla color, gui::WeakEntity<ColorPickerState> const& weak, gui::Window& window)
{
    gui::App& app = window.app();
    auto preview = gui::div();
    // The square must not shrink, since the hex field beside it grows to take the remaining width.
    preview.flex_shrink_0()
        .size(gui::rems(1.25f))
        .bg(color)
        .border(gui::px(1))
        .border_color(scale_lightness(color, 0.8f))
        .rounded(gui::px(corner_radius));
    auto row = row_box();
    row.gap(gui::rems(0.5f)).child(std::move(preview)).child(hex_field(picker, weak, window, app));
    return row;
}

gui::Div panel_of(ColorPickerState const& picker, ColorPicker const& config,
    gui::WeakEntity<ColorPickerState> const& weak, gui::Window& window, gui::App& app)
{
    // Taken once and handed to both the sliders and the preview, so they show the same colour in a
    // frame. The trigger looks at picker.value itself because it has to tell a missing value
    // apart.
    auto const color = current_color(picker);
    auto panel = column_box();
    panel.p(gui::rems(0.125f)).gap(gui::rems(0.75f)).child(tab_row(picker, weak, app));
    // Only the chosen tab's content is built. Any position other than hsla_tab falls back to the
    // palette.
    if (picker.tab == hsla_tab)
        panel.child(hsla_content(picker, color, window, app));
    else
        panel.child(palette_content(config, weak, app));
    // The preview flag governs the whole bottom row: with it off, the hex field and its divider go
    // as well, and not just the colour square.
    if (picker.preview)
        panel.child(picker_divider(app)).child(bottom_row(picker, color, weak, window));
    return panel;
}

// The open panel, laid out right under the trigger row and drawn above the window's content.
gui::AnyElement popover_of(ColorPickerState const& picker, ColorPicker const& config,
    gui::WeakEntity<ColorPickerState> const& weak, gui::Window& window, gui::App& app)
{
    auto const shade = gui::black().opacity(0.1f);
    auto content = column_box();
    // occlude keeps the pointer from reaching what lies beneath the popover. The outside-press
    // handler also fires for a press on the trigger, which is why trigger_row has to remember
    // whether the popover was open.
    content.id("content")
        .relative()
        .occlude()
        .mt(gui::rems(0.25f))
        .w(gui::rems(18))
        .p(gui::rems(0.75f))
        .bg(theme_color(&ThemePalette::popover, app))
        .text_color(theme_color(&ThemePalette::popover_text, app))
        .border(gui::px(content_border))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(gui::px(corner_radius))
        .shadow({ gui::BoxShadow { shade, { 0, 10 }, 15, -3 }, gui::BoxShadow { shade, { 0, 4 }, 6, -4 } })
        .on_mouse_down_out(in_state_update<gui::MouseDownEvent>(weak,
            [](ColorPickerState& state, gui::MouseDownEvent const&, gui::Window& w,
                gui::Context<ColorPickerState>& cx) { color_picker_dismiss_on_outside_press(state, w, cx); }))
        .child(panel_of(picker, config, weak, window, app));
    // Drawn after the tree, the popover's keys do not pass through the outer element on their way
    // up, so Escape in the hex field finds the picker's context and close here.
    content.key_context("PrimColorPicker");
    on_picker_action<pcp::CloseColorPicker>(content, weak, close_color_picker);

    // Shared by the animated content, which fills it in, and the recorder, which reads it later in
    // the same frame. Both outlive this function, hence the shared ownership. Each draw makes a
    // new one, so an empty optional means that this frame has found no resting place yet.
    auto settled = std::make_shared<std::optional<gui::Bounds>>();
    // After the content's own layer has found where the content comes to rest; that layer lies
    // inside the content's border.
    auto recorder = gui::canvas(
        [settled, key = picker.menu_key](gui::Bounds, gui::Window& w, gui::App&) {
            // With no resting place there is nothing to record, and record_menu_bounds is not
            // called for this frame.
            if (!*settled)
                return;
            // Grows the inner layer's rectangle by the border on each side. A layer at (101, 51)
            // of 286 by 200 is recorded as (100, 50) of 288 by 202.
            auto rest = **settled;
            rest.origin = { rest.origin.x - content_border, rest.origin.y - content_border };
            rest.size = { rest.size.width + 2 * content_border, rest.size.height + 2 * content_border };
            record_menu_bounds(key, w, rest);
        },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    // Absolute and of zero size, the recorder takes no room in the holder and draws nothing; it
    // exists for its first callback.
    recorder.absolute().top(gui::px(0)).left(gui::px(0)).size(gui::px(0));

    auto holder = gui::div();
    // The order matters: the content comes first so that it has stored its resting bounds by the
    // time the recorder's callback reads them.
    holder.child(animated_with_id(std::move(content), "color-picker-popover", 0, 0, settled))
        .child(std::move(recorder));
    auto anchored = gui::anchored();
    // The popover opens from its top left corner and is shifted when it would cross the margin. In
    // a window 1000 px wide, a popover 288 px wide that would start at x 900 moves to 1000 - 8 -
    // 288 = 704.
    anchored.anchor(gui::Corner::TopLeft).snap_to_window_with_margin(window_margin).child(std::move(holder));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchored))).with_priority(1));
}

} // namespace

// The id is derived from the state's entity, so pickers on different states do not collide. It
// reads the member and not the parameter, which has been moved from by then; this relies on state
// being declared before id in the class, because members are initialised in declaration order.
ColorPicker::ColorPicker(gui::Entity<ColorPickerState> bound)
    : state(std::move(bound))
    , id("color-picker", state.id())
{
}

ColorPicker new_color_picker(gui::Entity<ColorPickerState> state)
{
    return ColorPicker(std::move(state));
}

gui::AnyElement ColorPicker::into_element(gui::Window& window, gui::App& app) &&
{
    // A reference into the stored state, used for drawing only. The handlers attached below do not
    // capture it; they hold the weak handle and reach the state again when they run.
    auto const& picker = state.read(app);
    auto const weak = state.downgrade();
    auto focus = picker.focus_handle;
    focus.tab_stop(true);
    auto outer = gui::div();
    outer.id(id).key_context("PrimColorPicker").track_focus(std::move(focus)).relative();
    // The key action flips the live flag, unlike the trigger's press: no outside press comes
    // before a key, so there is no earlier close to account for.
    on_picker_action<pcp::ToggleColorPicker>(
        outer, weak, [](auto& picked, gui::Window&, auto& cx) { set_picker_open(picked, !picked.open, cx); });
    // Escape on a closed picker belongs to the enclosing view.
    if (picker.open)
        on_picker_action<pcp::CloseColorPicker>(outer, weak, close_color_picker);
    outer.child(trigger_row(picker, *this, weak, window, app));
    if (picker.open)
        outer.child(popover_of(picker, *this, weak, window, app));
    // Applied last, so the caller's style wins over what was set on the outer element above.
    outer.refine_style(m_style);
    return gui::AnyElement(std::move(outer));
}

// The text was formatted when the trigger was drawn, so the tooltip renders without reading the
// picker's state.
gui::AnyElement HexTooltip::render(gui::Window&, gui::Context<HexTooltip>& cx)
{
    gui::App& app = cx.app();
    auto tip = gui::div();
    tip.id("hex-tooltip")
        .p_y(gui::rems(0.25f))
        .p_x(gui::rems(0.5f))
        .rounded(gui::px(corner_radius))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::popover, app))
        .text_color(theme_color(&ThemePalette::popover_text, app))
        .text_size(gui::rems(0.75f))
        .shadow(shadow_popover(app))
        .child(text);
    return gui::AnyElement(std::move(tip));
}

std::vector<std::uint32_t> theme_swatch_colors(gui::App& app)
{
    // One test for the whole row, so the fixed pairs all take the same side. The third swatch, for
    // example, is 0x2563EB under a light preset and 0x60A5FA otherwise, while swatches with a role
    // follow the palette. The result keeps the table's order, which is the order on screen.
    bool const light = is_light_preset(active_theme_preset(app));
    std::vector<std::uint32_t> colors;
    colors.reserve(theme_swatches.size());
    for (auto const& swatch : theme_swatches) {
        if (swatch.role)
            colors.push_back(palette_role(swatch.role, app));
        else
            colors.push_back(light ? swatch.light : swatch.dark);
    }
    return colors;
}

std::span<FixedSwatchRow const> fixed_swatch_rows()
{
    // The span refers to a constant with static storage, so it stays valid for the life of the
    // program.
    return fixed_swatches;
}

gui::Div palette_swatch(gui::Hsla color, gui::WeakEntity<ColorPickerState> state)
{
    auto swatch = gui::div();
    // The id is made from the colour alone. Swatches of one group therefore need different
    // colours, custom lists included, and groups that may repeat a colour need a parent with its
    // own id, as palette_content provides.
    swatch.id("color-" + hsla_to_hex(color))
        .size(gui::rems(1.25f))
        .bg(color)
        .border(gui::px(1))
        .border_color(scale_lightness(color, 0.9f));
    swatch = pressed_swatch(hover_swatch(std::move(swatch), color), color);
    // Moving over a swatch only previews its colour; a click commits it. The first handler copies
    // the weak handle and the last one moves it away, so a further handler that needs it has to be
    // added before on_click.
    swatch
        .on_mouse_move(in_state_update<gui::MouseMoveEvent>(state,
            [color](auto& picker, gui::MouseMoveEvent const&, gui::Window&, auto& cx) {
                color_picker_swatch_preview(picker, color, cx);
            }))
        .on_click(in_state_update<gui::ClickEvent>(
            std::move(state), [color](auto& picker, gui::ClickEvent const&, gui::Window&, auto& cx) {
                color_picker_swatch_commit(picker, color, cx);
            }));
    return swatch;
}

std::vector<gui::AnyElement> color_picker_swatches(
    std::span<std::uint32_t const> colors, gui::WeakEntity<ColorPickerState> const& state)
{
    std::vector<gui::AnyElement> swatches;
    swatches.reserve(colors.size());
    for (auto const word : colors)
        swatches.emplace_back(palette_swatch(rgb_to_hsla(word), state));
    return swatches;
}

gui::Div color_picker_mode_tab(std::string label, std::size_t position, std::size_t current,
    gui::WeakEntity<ColorPickerState> state, gui::App& app)
{
    auto tab = row_box();
    tab.id(gui::ElementId("mode", position))
        .justify_center()
        .flex_1()
        .h(gui::rems(1.5f))
        .rounded(gui::px(4))
        .text_size(gui::rems(0.875f));
    // Both branches change only colours and shadow, so switching tabs does not shift the layout.
    if (position == current)
        tab.text_color(theme_color(&ThemePalette::text, app))
            .bg(theme_color(&ThemePalette::surface, app))
            .shadow(shadow_card(app));
    else
        tab.text_color(theme_color(&ThemePalette::text_muted, app));
    // The click passes on the position, not the label, so the label can be reworded freely. The
    // current tab stays clickable and reports its own position.
    tab.child(std::move(label))
        .on_click(in_state_update<gui::ClickEvent>(
            std::move(state), [position](auto& picker, gui::ClickEvent const&, gui::Window&, auto& cx) {
                color_picker_select_tab(picker, position, cx);
            }));
    return tab;
}

gui::Div segment_track(std::span<gui::Hsla const> colors)
{
    auto track = row_box();
    // Absolute with both sides at 0, the track spans the bar of picker_slider_row, which is the
    // relative parent, and leaves the slider the full width in the normal flow.
    track.absolute().left(gui::px(0)).right(gui::px(0)).h(gui::rems(0.625f)).overflow_hidden();
    return color_strip(std::move(track), colors);
}

gui::Div gradient_track(gui::Hsla from, gui::Hsla to)
{
    auto track = gui::div();
    // The gradient runs from the first colour at stop 0 to the second at stop 1. Alpha is part of
    // the colours, so the alpha track starts out fully transparent.
    track.absolute()
        .left(gui::px(0))
        .right(gui::px(0))
        .h(gui::rems(0.625f))
        .overflow_hidden()
        .bg(gui::linear_gradient(90, { from, 0 }, { to, 1 }));
    return track;
}

gui::Div picker_slider_row(std::string label, gui::Div track, gui::Entity<SliderState> slider, float number,
    gui::Window& window, gui::App& app)
{
    auto const faded_text = theme_color(&ThemePalette::text, app).opacity(0.7f);
    auto name = gui::div();
    name.min_w(gui::rems(4)).text_size(gui::rems(0.75f)).text_color(faded_text).child(std::move(label));
    auto bar = gui::div();
    // The track is added before the slider and so lies under it; the slider's background is
    // transparent to let the track show through. The bar is 2 rem high, which gives the pointer
    // more room than the 0.625 rem track.
    bar.relative()
        .flex()
        .items_center()
        .flex_1()
        .h(gui::rems(2))
        .child(std::move(track))
        .child(new_slider(std::move(slider)).flex_1().bg(gui::transparent_black()).into_element(window, app));
    // The fixed width keeps the bar from changing length as the number goes from one digit to
    // three. Rounding is to the nearest whole, so a hue of 0.333 gives 119.88 and shows as 120.
    auto shown = gui::div();
    shown.w(gui::rems(2.5f))
        .text_size(gui::rems(0.75f))
        .text_color(faded_text)
        .text_right()
        .child(std::to_string(std::lround(number)));
    auto row = row_box();
    row.gap(gui::rems(0.5f)).child(std::move(name)).child(std::move(bar)).child(std::move(shown));
    return row;
}

gui::Div picker_divider(gui::App& app)
{
    // Without flex_shrink_0 a crowded column could squeeze the 1 px line away.
    return gui::div().w_full().h(gui::px(1)).flex_shrink_0().bg(theme_color(&ThemePalette::border, app));
}

} // namespace kovex::kit
