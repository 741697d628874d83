// The toolbar's link chip, drawn while the order entry is away from its home window (where the
// dock or canvas frame carries the link control), and the colour menu it opens.
#include <kovex/features/order_entry/entry_render.h>

#include <kovex/features/main_view/link_menu.h>
#include <kovex/features/main_view/workspace_elements.h>

#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

namespace kovex::features::order_entry {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

constexpr std::string_view link_menu_id = "oe-link-menu";

} // namespace

void toggle_entry_link_menu(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    view.link_menu_open = !view.link_menu_open;
    // It opens with no row highlighted, whatever row its last opening ended on.
    if (view.link_menu_open)
        kit::clear_menu_highlight(cx.entity_id(), link_menu_id, cx.app());
    cx.notify();
}

void close_entry_link_menu_outside(OrderEntryView& view, gui::Point<float> position, gui::Context<OrderEntryView>& cx)
{
    if (!view.link_menu_open)
        return;
    // The chip's own click toggles the menu.
    if (auto const& chip = *view.link_chip_bounds; chip && chip->contains(position))
        return;
    view.link_menu_open = false;
    cx.notify();
}

void choose_entry_link_color(
    OrderEntryView& view, std::optional<core::LinkColor> color, gui::Context<OrderEntryView>& cx)
{
    view.link_menu_open = false;
    cx.emit(EntryEvent { EntryLinkChosen { color } });
    cx.notify();
}

void register_entry_link_menu(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    if (!view.link_menu_open)
        return;
    kit::register_menu(
        link_menu_id, window, cx, [](OrderEntryView const& v) { return v.link_menu_open; },
        [](OrderEntryView& v, gui::Context<OrderEntryView>&) { v.link_menu_open = false; });
}

gui::AnyElement render_entry_link_chip(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto chip = gui::div();
    chip.id("oe-link-chip")
        .relative()
        .flex_none()
        .flex()
        .items_center()
        .justify_center()
        .size(design_px(24))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
        .on_click([self](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            self.update(
                a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { toggle_entry_link_menu(v, vcx); });
        })
        .child(link_group_dot(view.link_color, 9, app))
        .child(bounds_recorder([bounds = view.link_chip_bounds](gui::Bounds b) { *bounds = b; }));
    auto holder = gui::div();
    holder.relative().flex_none();
    if (!view.link_menu_open)
        return gui::AnyElement(std::move(holder.child(with_entry_tooltip(
            std::move(chip), gui::ElementId("oe-link-chip-tip"), link_chip_tooltip(view.link_color), window, app))));

    chip.bg(theme_color(&ThemePalette::hover_bg, app));
    // Down, Up, Home, End and Enter wherever the pointer is, as in every other open menu.
    kit::MenuItems keys(cx.entity_id(), link_menu_id, app);
    auto panel = kit::popover_surface(app);
    panel.id(gui::ElementId(std::string(link_menu_id)))
        .relative()
        .min_w(design_px(160))
        .child(kit::menu_bounds_probe(kit::entity_menu_key(cx.entity_id())).absolute().size_full())
        .child(link_group_menu(
            "oe-link", view.link_color,
            [self](std::optional<core::LinkColor> color, gui::App& a) {
                self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                    choose_entry_link_color(v, color, vcx);
                });
            },
            keys, app));
    auto menu = gui::div();
    menu.occlude()
        .on_mouse_down_out([self](gui::MouseDownEvent const& event, gui::Window&, gui::App& a) {
            self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                close_entry_link_menu_outside(v, event.position, vcx);
            });
        })
        .child(kit::animated_with_id(std::move(panel), gui::ElementId("oe-link-menu-enter"), 0, 0, nullptr));
    auto placed = gui::div();
    placed.absolute().top(design_px(26)).left(design_px(0)).child(gui::AnyElement(std::move(menu)));
    // Drawn above the rest of the window; a sibling of the chip, so that a row's click does not
    // reach the chip's toggle.
    holder.child(std::move(chip))
        .child(gui::AnyElement(gui::deferred(gui::AnyElement(std::move(placed))).with_priority(1)));
    return gui::AnyElement(std::move(holder));
}

} // namespace kovex::features::order_entry
