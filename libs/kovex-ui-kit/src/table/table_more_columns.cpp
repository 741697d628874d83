// The hidden-columns button and its menu.
#include <kovex/kit/table/table_more_columns.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/table/table_header.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/anchored.h>
#include <gui/elements/deferred.h>

#include <algorithm>
#include <string>
#include <utility>

namespace kovex::kit {
namespace {

// Draws a three-dot button over the right end of the header and, while open, a menu of the hidden
// columns below it. The open state belongs to the caller: menu.open decides what is drawn, and the
// button, a press outside and the registered close action all change it through set_open. This id,
// paired with the owner, names the menu both in the dismissal record and in the menu registry, so
// each call has to pass the same one.
constexpr char const* menu_id = "table-more-columns";

// The click handler holds its own copies of the key and of pick, so it does not depend on the
// layout outliving the render. Picking does not call set_open here; position serves only to tell
// the items' ids apart.
gui::Div menu_item(std::size_t position, ColumnLayout const& column, MoreColumnsMenu const& menu, gui::App& app)
{
    auto item = row_box();
    item.id(gui::ElementId("table-more-column", position))
        .items_center()
        .h(design_px(28))
        .p_x(design_px(10))
        .rounded(design_px(4))
        .whitespace_nowrap()
        .cursor(gui::CursorStyle::PointingHand)
        .text_color(theme_color(&ThemePalette::text, app))
        .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
        .on_click([pick = menu.pick, key = column.def.key](gui::ClickEvent const&, gui::Window& window, gui::App& a) {
            window.stop_propagation();
            pick(key, a);
        })
        .child(column.def.title);
    return item;
}

gui::AnyElement menu_overlay(MoreColumnsMenu const& menu, gui::App& app)
{
    auto panel = column_box();
    panel.occlude()
        .mt(design_px(4))
        .p(design_px(4))
        .min_w(design_px(140))
        .text_size(design_px(12))
        .bg(theme_color(&ThemePalette::surface, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(design_px(6))
        .shadow(popover_shadows(gui::black().opacity(0.1F)))
        .on_mouse_down_out(
            [owner = menu.owner, set_open = menu.set_open](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
                // The press may have landed on the menu's own button, whose click comes after it.
                // The dismissal is recorded so that click can tell the menu was just closed and
                // leave it closed.
                record_menu_dismissal(owner, menu_id, a);
                set_open(false, a);
            });
    for (std::size_t i = 0; i < menu.hidden.size(); ++i)
        panel.child(menu_item(i, menu.hidden[i], menu, app));
    auto anchored = gui::anchored();
    // Hung by its top right corner, the panel grows leftward from the button at the table's right
    // edge.
    anchored.anchor(gui::Corner::TopRight).snap_to_window_with_margin(gui::Pixels(8)).child(std::move(panel));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchored))).with_priority(1));
}

// Escape closes the open menu through the window's menu registry, as it does every other menu.
void register_open_menu(MoreColumnsMenu const& menu, gui::Window const& window, gui::App& app)
{
    // This runs on every render with the menu open, so the registry is asked first whether an
    // entry is still needed.
    if (!detail::menu_needs_registration(menu.owner, menu_id, app))
        return;
    // Its items take no keys: it has nothing to redraw for them.
    detail::add_menu_registration(MenuRegistration { menu.owner, menu_id, window.id(), menu.is_open,
                                      [set_open = menu.set_open](gui::App& a) { set_open(false, a); }, {} },
        app);
}

} // namespace

std::optional<gui::AnyElement> more_columns_control(MoreColumnsMenu menu, gui::Window& window, gui::App& app)
{
    // Without hidden columns neither button nor menu is drawn, even if menu.open is set; set_open
    // is not called for that.
    if (menu.hidden.empty())
        return std::nullopt;
    auto const metrics = density_metrics(app);
    gui::ElementId const id("table-more-columns");
    auto trigger = tooltip_trigger_new(window, id, text_tooltip_builder(more_columns_label), app);
    auto button = header_button_box(id, app);
    // Six less than the corner's width, which leaves three on each side once the button is centred
    // in it.
    button.w(design_px(more_columns_button_width - 6))
        .h(design_px(20))
        .on_click([owner = menu.owner, open = menu.open, set_open = menu.set_open](
                      gui::ClickEvent const&, gui::Window& w, gui::App& a) {
            w.stop_propagation();
            // Without this check, a click on the button of an open menu would close it on the
            // press and open it again on the click.
            if (menu_just_dismissed(owner, menu_id, a))
                return;
            set_open(!open, a);
        })
        .gap(design_px(2));
    // Three dots drawn as such: the text fonts have no midline ellipsis.
    for (int dot = 0; dot < 3; ++dot)
        button.child(
            gui::div().size(design_px(3)).rounded(design_px(2)).bg(theme_color(&ThemePalette::text_muted, app)));
    wire_tooltip_trigger(button, trigger, app);

    auto corner = row_box();
    // Placed out of the header's flow with a background of its own, the corner covers the header
    // cells beneath it instead of pushing them aside.
    corner.absolute()
        .top(gui::px(0))
        .right(gui::px(0))
        .w(design_px(more_columns_button_width))
        .h(design_px(metrics.header_height_px))
        .justify_center()
        .bg(theme_color(&ThemePalette::surface, app))
        .child(std::move(button));
    if (menu.open) {
        register_open_menu(menu, window, app);
        auto below = gui::div();
        below.absolute().top(design_px(metrics.header_height_px)).right(gui::px(0)).child(menu_overlay(menu, app));
        corner.child(std::move(below));
    }
    return gui::AnyElement(std::move(corner));
}

} // namespace kovex::kit
