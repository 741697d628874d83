// The dock island's pop-out button and what its click opens.
#include <kovex/features/main_view/dock_tab_buttons.h>

#include <kovex/core/log.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/tooltip.h>

#include <gui/elements/div.h>

namespace kovex::features {

// Tells which web view, if any, the widget of this kind brings along when it is popped out. The
// chart's answer depends on web_chart_at_start, so the same kind can give Chart or None.
PopoutWebView popout_web_view_of(MainView const& view, core::PanelKind kind)
{
    if (kind == core::PanelKind::Tv)
        return PopoutWebView::Tv;
    // A chart widget is the web chart while that is the chart renderer.
    if (kind == core::PanelKind::Chart && view.web_chart_at_start)
        return PopoutWebView::Chart;
    return PopoutWebView::None;
}

// Gathers what opening the window needs: the widget's handle, its title and its sizes at the
// current font scale. A tab whose widget has no view yet gives no request, and the caller then
// opens nothing.
std::optional<PopoutRequest> dock_popout_request(MainView const& view, core::TabId tab)
{
    auto const ref = widget_ref_of_tab(tab);
    auto widget = widget_view_handle(view, ref);
    if (!widget)
        return std::nullopt;
    float const scale = main_view_font_scale(view);
    return PopoutRequest { ref, std::move(*widget), std::string(panel_title(tab.kind)),
        core::new_window_size(tab.kind, scale), core::min_window_size(tab.kind, scale),
        popout_web_view_of(view, tab.kind) };
}

// Brings the widget back or sends it out, as popped_out says. The two actions come from the caller
// and may be empty, so each is tested before it is called.
void toggle_dock_tab_popout(MainView& view, core::TabId tab, bool popped_out, DockPopoutActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    auto const ref = widget_ref_of_tab(tab);
    if (popped_out) {
        if (actions.bring_back_popout)
            actions.bring_back_popout(view, ref, window, cx);
        cx.notify();
        return;
    }
    // Has to come before the widget leaves: widget_can_take_lock refuses a popped-out widget, so
    // neither ring nor lock may stay on it. A lock held here is put on released_locks, and
    // run_focus_upkeep tells the widget later.
    forget_widget_focus(view, ref);
    if (auto const request = dock_popout_request(view, tab); request && actions.open_popout)
        actions.open_popout(view, *request, window, cx);
    cx.notify();
}

gui::AnyElement render_dock_popout_button(MainView& view, std::uint64_t island, core::TabId shown,
    DockPopoutActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // One value picks the glyph, the tooltip and the click's direction, and the click captures it,
    // so a press does what the button showed when it was drawn.
    bool const popped_out = view.popouts.contains(widget_ref_of_tab(shown));
    // Built from the island and not the tab, for example "island-4-popout", so the button keeps
    // its identity when another tab of the island is shown.
    auto const id = "island-" + std::to_string(island) + "-popout";
    auto button = icon_box(gui::ElementId(id), 18, app);
    button.relative()
        .cursor(gui::CursorStyle::PointingHand)
        .on_click(in_main_view<gui::ClickEvent>(cx.weak_entity(),
            [shown, popped_out, actions](MainView& v, gui::ClickEvent const&, gui::Window& w,
                gui::Context<MainView>& vcx) { toggle_dock_tab_popout(v, shown, popped_out, actions, w, vcx); }))
        .child(kit::square_toggle_glyph(popped_out, app))
        .child(bounds_recorder([bounds = view.bounds, island, kind = shown.kind](gui::Bounds b) {
            // Logged when it moves, for the tests that press it through the real window.
            auto& known = bounds->popout_buttons[island];
            if (known == b)
                return;
            known = b;
            core::logger("kovex::features::main_view")
                ->debug("dock pop-out button of {} at {:.0f},{:.0f}", panel_title(kind), b.center().x, b.center().y);
        }));
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId(id), kit::text_tooltip_builder(popped_out ? "Bring back" : "Open in a window"), app);
    kit::wire_tooltip_trigger(button, trigger, app);
    return gui::AnyElement(std::move(button));
}

} // namespace kovex::features
