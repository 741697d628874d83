// The add menu's panel, rows and registration.
#include <kovex/features/main_view/dock_add_menu.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/dock_actions.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/scroll/menu_scroll_sign.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/anchored.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <algorithm>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// The menu stays clear of the title bar above and 8 px inside the window's other sides.
constexpr gui::Edges<gui::Pixels> add_menu_window_margins { 46, 8, 8, 8 };

// A row: a click, or Enter while the keys highlight it, adds the widget.
gui::AnyElement render_add_widget_row(core::DockLayout const& layout, std::uint64_t island, core::PanelKind kind,
    kit::MenuItems& keys, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto row = kit::check_menu_item(
        gui::ElementId(add_menu_row_id(island, kind)), std::string(panel_title(kind)), false, app);
    // The reversed row puts the icon, appended last, to the left of what the item already holds,
    // and justify_end packs both against the left side.
    row.gap(gui::px(8))
        .flex_row_reverse()
        .justify_end()
        .child(gui::svg()
                   .path(std::string(panel_icon_path(kind)))
                   .size(gui::px(16))
                   .flex_none()
                   .text_color(theme_color(&ThemePalette::text_muted, app)))
        .on_drag(add_menu_drag_payload(layout, kind), kind_drag_preview);
    return gui::AnyElement(keys.item(
        std::move(row), [self = cx.weak_entity(), island, kind](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            self.update(
                a, [&](MainView& v, gui::Context<MainView>& vcx) { add_dock_widget_from_menu(v, island, kind, vcx); });
        }));
}

} // namespace

// Island and kind both go into the id, so rows for the same kind in two islands' menus stay
// distinct: island 3 and a kind named chart give "add-3-chart".
std::string add_menu_row_id(std::uint64_t island, core::PanelKind kind)
{
    return "add-" + std::to_string(island) + "-" + std::string(core::panel_kind_name(kind));
}

// Unlike the shared add_menu_id, this id is separate for each island, so closing the menu of
// island 3 does not swallow a click on the add button of island 4. add_button asks with the same
// id.
std::string add_menu_dismissal_id(std::uint64_t island)
{
    return std::string(add_menu_id) + "-" + std::to_string(island);
}

gui::AnyElement render_dock_add_menu(
    MainView& view, std::uint64_t island, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto panel = kit::popover_surface(app);
    panel.id(gui::ElementId(std::string(add_menu_id))).min_w(gui::px(200)).text_size(gui::px(12)).overflow_y_scroll();
    // A height of 0 sets no limit. Otherwise the panel gives up 54 px, the 46 above and 8 below of
    // the window margins: a height of 800 allows 746, and 200 would allow 146 but is held at 160.
    // Longer content scrolls.
    if (view.viewport_height > 0)
        panel.max_h(gui::px(std::max(160.0f, view.viewport_height - 54)));
    // The recorder writes through its own copy of the bounds handle, because it runs after this
    // function has returned. The press handler below and close_add_menu_outside read what it
    // stores.
    panel.child(bounds_recorder([bounds = view.bounds](gui::Bounds b) { bounds->add_menu = b; }))
        .child(kit::menu_bounds_probe(kit::entity_menu_key(cx.entity_id())).absolute().size_full())
        .child(gui::div()
                   .text_size(gui::px(11))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .pt(gui::px(4))
                   .pr(gui::px(8))
                   .pb(gui::px(2))
                   .pl(gui::px(8))
                   .child(std::string("Add widget")));
    // Down, Up, Home, End and Enter wherever the pointer is, as in every other open menu.
    kit::MenuItems keys(cx.entity_id(), add_menu_id, app);
    // One keys object takes the rows in the order they are drawn, so the highlight and the pointer
    // work on the same set.
    for (auto const kind : add_menu_kinds)
        panel.child(render_add_widget_row(view.dock, island, kind, keys, cx));
    auto holder = gui::div();
    holder.occlude()
        .on_mouse_down_out([self, island](gui::MouseDownEvent const& event, gui::Window&, gui::App& a) {
            self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) {
                // The handler belongs to the frame that drew it. By the time a press arrives, the
                // menu may be closed or open on another island, and that one must not be closed
                // from here.
                if (v.add_menu_island != island)
                    return;
                // close_add_menu_outside makes this test too, but it has to come before the
                // dismissal is recorded. Otherwise a press inside the open menu would be noted as
                // having closed it.
                if (v.bounds->add_menu && v.bounds->add_menu->contains(event.position))
                    return;
                // The press comes before the click. When it lands on this island's add button, the
                // click handler finds this record and leaves the menu closed instead of toggling
                // it open again.
                kit::record_menu_dismissal(add_menu_dismissal_id(island), vcx);
                close_add_menu_outside(v, event.position, vcx);
            });
        })
        .child(kit::animated_with_id(
            kit::with_menu_scroll_sign(std::move(panel), gui::ElementId(std::string(add_menu_id)), window, app),
            gui::ElementId("dock-add-menu-enter"), 0, 0, nullptr));
    auto anchor = gui::anchored();
    anchor.snap_to_window_with_margins(add_menu_window_margins)
        .offset({ 0, 4 })
        .child(gui::AnyElement(std::move(holder)));
    auto placed = gui::div();
    // A top of 100 percent starts the menu at the lower edge of the button's holder, aligned with
    // its left side; the anchor then moves it 4 px further down.
    placed.absolute().top(gui::relative(1)).left(gui::px(0)).child(gui::AnyElement(std::move(anchor)));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(placed))).with_priority(1));
}

void keep_dock_menus_registered(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    if (view.link_menu_for)
        kit::register_menu(
            "link-menu", window, cx, [](MainView const& v) { return v.link_menu_for.has_value(); },
            [](MainView& v, gui::Context<MainView>& vcx) {
                v.link_menu_for.reset();
                vcx.notify();
            });
    if (!view.add_menu_island)
        return;
    // Closing or moving tabs can remove the island while its menu is open, and an id may also name
    // a node that is not an island. The field is then cleared, since no island would draw that
    // menu.
    auto const* node = core::dock_find_node(view.dock, *view.add_menu_island);
    if (!node || !std::holds_alternative<core::Island>(*node)) {
        view.add_menu_island.reset();
        return;
    }
    // The callbacks read the view they are given and capture nothing, so they follow whichever
    // island has the menu open at that moment.
    kit::register_menu(
        add_menu_id, window, cx, [](MainView const& v) { return v.add_menu_island.has_value(); },
        [](MainView& v, gui::Context<MainView>&) { v.add_menu_island.reset(); });
}

} // namespace kovex::features
