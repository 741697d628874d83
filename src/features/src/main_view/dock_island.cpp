// The island's frame, header, add button, body and drop listeners.
#include <kovex/features/main_view/dock_island.h>

#include <kovex/app/perf/perf_element.h>
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/dock_actions.h>
#include <kovex/features/main_view/dock_add_menu.h>
#include <kovex/features/main_view/dock_tab_buttons.h>
#include <kovex/features/main_view/dock_tab_strip.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/link_menu.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/widget_frame.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <optional>
#include <string>

namespace kovex::features {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Draws the plus button and, while this island owns the open menu, the menu next to it. The state
// lives in view.add_menu_island, so a click changes the field and the next draw shows or drops the
// menu.
gui::AnyElement add_button(MainView& view, core::Island const& island, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    bool const open = view.add_menu_island == island.id;
    auto const id = "island-" + std::to_string(island.id) + "-add";
    auto icon = gui::svg();
    icon.path("icons/plus.svg")
        .size(gui::px(12))
        .text_color(theme_color(open ? &ThemePalette::text : &ThemePalette::text_muted, app));
    auto button = icon_box(gui::ElementId(id), 18, app);
    // The island's id is copied into the handler, because the reference to the island belongs to
    // this draw and the layout can change before the click.
    button.cursor(gui::CursorStyle::PointingHand)
        .on_click([self = cx.weak_entity(), island = island.id](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) {
                // The press that closed this island's menu does not open it again.
                if (kit::menu_just_dismissed(add_menu_dismissal_id(island), vcx))
                    return;
                toggle_dock_add_menu(v, island, vcx);
            });
        })
        .child(std::move(icon));
    // The menu hangs beside the button rather than inside it, so that its clicks are its own.
    auto holder = gui::div();
    // The relative holder is what the menu's absolute wrapper measures against. Without it, the
    // menu's top of 100 percent would refer to some outer box instead of the button.
    holder.relative().flex_none();
    if (open) {
        button.bg(theme_color(&ThemePalette::hover_bg, app));
        holder.child(std::move(button)).child(render_dock_add_menu(view, island.id, window, cx));
    } else {
        // The tooltip is wired only while the menu is closed, so that it does not appear over the
        // open menu.
        auto trigger
            = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder("Add widget"), app);
        kit::wire_tooltip_trigger(button, trigger, app);
        holder.child(std::move(button));
    }
    return gui::AnyElement(std::move(holder));
}

// The lock glyph while the shown widget holds the lock, and the shown widget's link chip when its
// kind links; only for an island with a shown tab.
std::optional<gui::AnyElement> right_group(
    MainView& view, core::Island const& island, gui::Window& window, gui::Context<MainView>& cx)
{
    auto const shown = core::island_shown_tab(island);
    if (!shown)
        return std::nullopt;
    auto group = gui::div();
    group.flex().flex_none().items_center().gap(design_px(3.5f));
    // State 2 means locked. border_of_state paints the same state in the accent colour, so the
    // glyph and the frame agree.
    if (island_focus_state(view, island) == 2)
        group.child(lock_glyph(cx.app()));
    group.child(render_dock_popout_button(view, island.id, *shown, dock_popout_actions(), window, cx));
    if (core::panel_kind_linkable(shown->kind)) {
        auto chip = gui::div();
        chip.relative()
            .child(render_link_menu(view, widget_ref_of_tab(*shown), 1, window, cx))
            .child(position_log_probe(
                "kovex::features::main_view::dock", "dock link chip of " + std::string(panel_title(shown->kind))));
        group.child(std::move(chip));
    }
    return gui::AnyElement(std::move(group));
}

gui::AnyElement header(MainView& view, core::Island const& island, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    std::optional<std::size_t> insertion;
    auto const* target = std::get_if<IslandDropTarget>(&view.dock_drop_target);
    // The gap is shown under the same conditions that make apply_dock_drop use the strip index:
    // the target is the centre of this island and the gap was measured here. The tabs therefore do
    // not open a gap for a drop that would split the island.
    if (target && target->island == island.id && !target->side && view.strip_insertion
        && view.strip_insertion->island == island.id)
        insertion = view.strip_insertion->index;
    auto tabs = gui::div();
    // A minimum width of 0 lets the strip shrink below the width of its tabs, and the overflow is
    // clipped. Otherwise many tabs would push the add button and the right group out of the
    // header.
    tabs.flex().flex_row().h_full().min_w(gui::px(0)).gap(gui::px(2)).overflow_hidden();
    // All tabs receive the same insertion index. It can equal the number of tabs, which stands for
    // the gap after the last: with three tabs, 3 means append.
    for (std::size_t i = 0; i < island.tabs.size(); ++i)
        tabs.child(render_dock_tab(view,
            DockTabPlace { island.tabs[i], i, island.active, island.id, island.tabs.size(), insertion }, window, cx));
    auto left = gui::div();
    left.flex()
        .flex_row()
        .h_full()
        .min_w(gui::px(0))
        .gap(design_px(3.5f))
        .items_center()
        .child(std::move(tabs))
        .child(add_button(view, island, window, cx));
    auto row = gui::div();
    row.id(gui::ElementId("island-" + std::to_string(island.id) + "-header"))
        .flex()
        .flex_row()
        .w_full()
        .h(design_px(24))
        .flex_shrink_0()
        .pl(gui::px(2))
        .pr(gui::px(2))
        .gap(design_px(7))
        .items_center()
        .justify_between()
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::surface, app))
        .child(std::move(left));
    // An island without a shown tab has no right group, and its header then holds just the tabs
    // and the add button.
    if (auto right = right_group(view, island, window, cx))
        row.child(std::move(*right));
    return gui::AnyElement(std::move(row));
}

// The outer box carries the padding, so the dashed frame stands clear of the island's border
// instead of running along it.
gui::AnyElement empty_island_body(gui::App& app)
{
    auto box = gui::div();
    box.flex()
        .flex_col()
        .size_full()
        .items_center()
        .justify_center()
        .rounded(gui::px(6))
        .border(gui::px(1))
        .border_dashed()
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(12))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::string("Drag a tab here"));
    return gui::AnyElement(gui::div().size_full().p(design_px(10.5f)).child(std::move(box)));
}

// States other than 1 and 2 get the surface colour, which is also the frame's background. The
// border disappears from sight but keeps its 1 px, so the content does not shift when the focus
// changes.
gui::Hsla border_of_state(std::uint8_t state, gui::App& app)
{
    if (state == 2)
        return theme_color(&ThemePalette::accent, app);
    if (state == 1)
        return theme_color(&ThemePalette::focus_ring, app);
    return theme_color(&ThemePalette::surface, app);
}

} // namespace

// The parts are sized in rems so that the glyph scales with the font. At 14 px to the rem it is 11
// wide and 13 high: the shackle is 7 wide and starts 2 from the left, which centres it. The
// shackle covers 0 to 7 from the top and the body 6 to 13, so the body hides the shackle's open
// lower end.
gui::AnyElement lock_glyph(gui::App& app)
{
    auto const accent = theme_color(&ThemePalette::accent, app);
    auto shackle = gui::div();
    shackle.absolute()
        .top(gui::px(0))
        .left(gui::rems(2.0f / 14))
        .w(gui::rems(0.5f))
        .h(gui::rems(0.5f))
        .border_t(gui::px(2))
        .border_l(gui::px(2))
        .border_r(gui::px(2))
        .border_color(accent);
    // Only the two upper corners are rounded. The radius of 0.25 rem is half the shackle's width
    // of 0.5 rem, which makes its top a half circle.
    shackle.style().radius_top_left = gui::rems(0.25f);
    shackle.style().radius_top_right = gui::rems(0.25f);
    auto body = gui::div();
    body.absolute()
        .bottom(gui::px(0))
        .left(gui::px(0))
        .w(gui::rems(11.0f / 14))
        .h(gui::rems(0.5f))
        .rounded(gui::rems(2.0f / 14))
        .bg(accent);
    return gui::AnyElement(gui::div()
                               .id("island-lock")
                               .relative()
                               .flex_none()
                               .w(gui::rems(11.0f / 14))
                               .h(gui::rems(13.0f / 14))
                               .child(std::move(shackle))
                               .child(std::move(body)));
}

gui::AnyElement render_dock_widget_body(
    MainView& view, core::TabId tab, gui::Window& window, gui::Context<MainView>& cx)
{
    auto const ref = widget_ref_of_tab(tab);
    // A popped-out widget is drawn in its own window; its place here offers the way back.
    if (view.popouts.contains(ref))
        return render_popout_placeholder(view, ref, cx);
    auto const widget = widget_view_handle(view, ref);
    // The filler keeps the body's space taken when there is no view for the widget, so the island
    // holds its shape.
    if (!widget)
        return gui::AnyElement(gui::div().size_full());
    // An open menu's frames draw the bodies with the main view, as the canvas windows do.
    bool const cache = canvas_widget_cacheable(*widget) && view.open_menu_rects.empty();
    auto body = widget_view_element(canvas_widget_view(*widget), cache);
    // The measuring wrapper goes on before the widget frame, so it encloses the widget's own
    // element and not the frame around it.
    body = app::perf_wrap_element(panel_kind_key(tab.kind), std::move(body));
    return render_widget_frame(view, ref, tab.kind, std::move(body), window, cx);
}

// Builds one island as a column of header and body inside a relative frame. The frame records its
// bounds for later hit tests and carries the drop listeners, so a drag over the header or the body
// reaches the same handlers.
gui::AnyElement render_dock_island(
    MainView& view, core::Island const& island, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto frame = gui::div();
    frame.id(gui::ElementId("island-" + std::to_string(island.id)))
        .flex()
        .flex_col()
        .relative()
        .size_full()
        .min_w(gui::px(0))
        .min_h(gui::px(0))
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app))
        .border(gui::px(1))
        .border_color(border_of_state(island_focus_state(view, island), app))
        .child(bounds_recorder([bounds = view.bounds, id = island.id](gui::Bounds b) { bounds->islands[id] = b; }))
        .child(header(view, island, window, cx));
    // The body takes the height that the header leaves. The minimum of 0 lets it shrink below its
    // content, which would otherwise overrun the island.
    auto body = gui::div();
    body.flex_1().w_full().min_h(gui::px(0));
    // Symbol drops are wired only when a tab is shown, since they need a widget to go to. An empty
    // island still takes dragged tabs through the listeners below.
    if (auto const shown = core::island_shown_tab(island)) {
        body.child(render_dock_widget_body(view, *shown, window, cx));
        // A symbol or an option contract over the island tints its frame by what the shown widget
        // does with one; dropped, it goes to that widget.
        take_symbol_drops(
            frame, gui::styled().border_color(option_drop_tint(shown->kind, app)), widget_ref_of_tab(*shown), self);
    } else {
        body.child(empty_island_body(app));
    }
    frame.child(std::move(body));
    auto const* target = std::get_if<IslandDropTarget>(&view.dock_drop_target);
    // While a gap is open in this island's header, the gap marks where the tab will land, and the
    // indicator over the whole island is left out. An edge target is not drawn here either,
    // because it is not an IslandDropTarget.
    bool const strip_here = view.strip_insertion && view.strip_insertion->island == island.id;
    if (target && target->island == island.id && !strip_here)
        frame.child(render_drop_indicator(target->side, ISLAND_DROP_FRACTION, app));
    // The move listener passes this island's id and bounds, from which the target is worked out
    // and stored in the view. The drop listener passes no island: apply_dock_drop uses the stored
    // target, so a tab released over this island can still land at an edge of the dock if that was
    // the last target.
    frame
        .on_drag_move<DraggedTab>([self, island = island.id](gui::Point<gui::Pixels> pointer, DraggedTab const& dragged,
                                      gui::Bounds bounds, gui::Window&, gui::App& a) {
            self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) {
                on_island_drag_move(v, island, pointer, dragged, bounds, vcx);
            });
        })
        .on_drop<DraggedTab>([self](DraggedTab const& dragged, gui::Window& w, gui::App& a) {
            self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) { apply_dock_drop(v, dragged, w, vcx); });
        });
    return gui::AnyElement(std::move(frame));
}

} // namespace kovex::features
