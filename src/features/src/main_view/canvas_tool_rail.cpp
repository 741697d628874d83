// The tool rail's search and kind buttons and the arming of a kind.
#include <kovex/features/main_view/canvas_tool_rail.h>

#include <kovex/features/main_view/panel_labels.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// A 36 px square of the rail, filled while its tool is on.
gui::Div rail_button(std::string const& id, bool on, std::string tooltip, gui::Window& window, gui::App& app)
{
    // The id serves both the element and its tooltip trigger, so it has to be unique in the rail.
    auto button = kit::hover_bg(gui::div(), app);
    button.id(gui::ElementId(id))
        .flex()
        .flex_none()
        .items_center()
        .justify_center()
        .size(gui::px(36))
        .rounded(gui::px(6))
        .cursor(gui::CursorStyle::PointingHand);
    // Uses the hover colour as the fill, so a tool that is on looks like one under the pointer.
    if (on)
        button.bg(theme_color(&ThemePalette::hover_bg, app));
    auto trigger
        = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder(std::move(tooltip)), app);
    kit::wire_tooltip_trigger(button, trigger, app);
    return button;
}

// Goes with the fill in rail_button: callers pass both the same flag, so icon and square change
// together.
gui::Hsla icon_color(bool on, gui::App& app)
{
    return theme_color(on ? &ThemePalette::text : &ThemePalette::text_muted, app);
}

} // namespace

// The id tells the kind buttons apart, so it rests on the kind names being distinct.
// "palette-search" is already used by the search button.
std::string canvas_palette_id(core::PanelKind kind)
{
    return "palette-" + std::string(core::panel_kind_name(kind));
}

// At most one kind is armed at a time. With Chart armed, pressing Level2 arms Level2 instead, and
// pressing Level2 again leaves nothing armed.
void toggle_palette_kind(MainView& view, core::PanelKind kind, gui::Context<MainView>& cx)
{
    if (view.placement == kind)
        view.placement.reset();
    else
        view.placement = kind;
    cx.notify();
}

// Draws the rail from the view and state as they are now. Clicks change only the view or call an
// action, and the new look comes with the next render.
gui::AnyElement render_canvas_tool_rail(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    bool const right = canvas_rail_on_right(view);
    auto rail = kit::column_box();
    // The rail lies over the canvas at full height, and occlude keeps the pointer from reaching
    // what is beneath it.
    rail.id("canvas-rail")
        .items_center()
        .absolute()
        .top(gui::px(0))
        .w(gui::px(canvas_rail_width))
        .h_full()
        .pt(gui::rems(0.5f))
        .pb(gui::rems(0.5f))
        .gap(gui::rems(0.25f))
        .bg(theme_color(&ThemePalette::title_bar, app))
        .border_color(theme_color(&ThemePalette::border, app))
        .occlude();
    // The border goes on the inner edge, the one facing the canvas.
    if (right)
        rail.right(gui::px(0)).border_l(gui::px(1));
    else
        rail.left(gui::px(0)).border_r(gui::px(1));

    // Lit by the picker state that the caller passes in, not by anything kept in the rail.
    auto search = rail_button("palette-search", state.picker_open, "Search widgets (Ctrl+K)", window, app);
    search
        .on_click(in_main_view<gui::ClickEvent>(self,
            [toggle = actions.toggle_widget_picker](
                MainView& v, gui::ClickEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                // Without a toggle action the button is still drawn, but a click does nothing.
                if (toggle)
                    toggle(v, w, vcx);
            }))
        .child(kit::new_icon(kit::IconName::Search)
                   .with_color(icon_color(state.picker_open, app))
                   .w(gui::px(18))
                   .h(gui::px(18)));
    // A thin line sets the search apart from the kinds below.
    rail.child(std::move(search))
        .child(gui::div()
                   .flex_none()
                   .w(gui::px(24))
                   .h(gui::px(1))
                   .mt(gui::rems(0.25f))
                   .mb(gui::rems(0.25f))
                   .bg(theme_color(&ThemePalette::border, app)));
    for (auto const kind : canvas_rail_kinds) {
        // placement is optional, so with nothing armed this is false for every kind.
        bool const armed = view.placement == kind;
        auto button = rail_button(canvas_palette_id(kind), armed, std::string(panel_title(kind)), window, app);
        button
            .on_click(in_main_view<gui::ClickEvent>(self,
                [kind](MainView& v, gui::ClickEvent const&, gui::Window&, gui::Context<MainView>& vcx) {
                    // The kind is captured by value, so each button keeps its own after the loop
                    // has moved on.
                    toggle_palette_kind(v, kind, vcx);
                }))
            .child(kit::new_blank_icon()
                       .with_path(std::string(panel_icon_path(kind)))
                       .with_color(icon_color(armed, app))
                       .w(gui::px(20))
                       .h(gui::px(20)));
        rail.child(std::move(button));
    }
    return gui::AnyElement(std::move(rail));
}

} // namespace kovex::features
