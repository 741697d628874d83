// The layout button, its menu and the operations of the menu.
#include <kovex/features/native_chart/chart_layout_menu.h>

#include <kovex/features/native_chart/chart_buttons.h>
#include <kovex/features/native_chart/chart_cells.h>
#include <kovex/features/native_chart/indicator_menu.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/switch.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/div.h>

namespace kovex::features::native_chart {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

} // namespace

// Draws a small picture of a layout from the same table that select_cell_layout checks against,
// with one stack for each column and one block for each entry in it. An index past the table
// leaves the box empty but at full size, so the row keeps its alignment.
gui::AnyElement layout_preview_icon(std::size_t layout, bool selected, gui::App& app)
{
    auto const color = theme_color(selected ? &ThemePalette::accent : &ThemePalette::text_muted, app);
    auto const layouts = chart_cell_layouts();
    auto const gap = design_px(1.5f);
    auto icon = kit::row_box();
    icon.w(design_px(22)).h(design_px(16)).gap(gap).flex_shrink(0);
    if (layout < layouts.size())
        for (auto const& column : layouts[layout].columns) {
            auto stack = kit::column_box();
            // Growing from a basis of zero shares the width equally between columns, and the
            // blocks below share the height the same way. A column of two entries beside a column
            // of one shows two half-height blocks next to a full one.
            stack.flex_grow(1).flex_basis(gui::px(0)).h_full().gap(gap);
            for (std::size_t i = 0; i < column.size(); ++i)
                stack.child(gui::div().flex_grow(1).flex_basis(gui::px(0)).w_full().rounded(gap).bg(color));
            icon.child(std::move(stack));
        }
    return gui::AnyElement(std::move(icon));
}

// The click goes through a weak handle to the view, so the button does not own the view it acts
// on. The open flag is passed along so that the button can reflect the menu's state.
gui::AnyElement chart_layout_button(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    return chart_icon_button(gui::ElementId("native-chart-layout"), kit::IconName::LayoutGrid, "Chart layout",
        view.layout_menu_open,
        view_click(cx.weak_entity(),
            [](NativeChartView& v, gui::Window& w, gui::Context<NativeChartView>& c) {
                toggle_chart_layout_menu(v, w, c);
            }),
        24, window, cx.app());
}

// The settings, the indicator menu and the indicator editor are closed on every toggle, also when
// the layout menu itself is closing, so none of them stays open beside it. Focus moves to the
// chart view so that keys go there afterwards.
void toggle_chart_layout_menu(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    view.layout_menu_open = !view.layout_menu_open;
    view.settings_open = false;
    view.indicator_menu_open = false;
    view.indicator_editor.reset();
    view.focus.focus(window);
    cx.notify();
}

// Closes the menu even when the chosen layout is the current one or out of range; only a real
// change is stored and saved. The view is redrawn either way, because the menu has gone.
void select_cell_layout(NativeChartView& view, std::size_t layout, gui::Context<NativeChartView>& cx)
{
    view.layout_menu_open = false;
    if (layout != view.layout && layout < chart_cell_layouts().size()) {
        // The narrowing follows the range check, so the value survives as long as the layout table
        // has no more than 256 entries.
        view.layout = static_cast<std::uint8_t>(layout);
        // A view without chart state or a save target still changes its layout, but the choice is
        // not saved. The key joins the slot with the cell number, so cells sharing a slot keep
        // separate entries.
        if (view.chart_state && view.save_target)
            save_cell_layout(*view.chart_state, { view.save_target->slot, view.cell_number }, layout);
    }
    cx.notify();
}

// Switches the main view and its cells together. An unchanged value returns at once, which matters
// because going on would reset the symbol of every cell to the main chart's.
void set_cells_linked(NativeChartView& view, bool linked, gui::Context<NativeChartView>& cx)
{
    if (linked == view.linked)
        return;
    view.linked = linked;
    if (view.chart_state && view.save_target)
        save_cell_unlinked(*view.chart_state, { view.save_target->slot, view.cell_number }, linked);
    // Each cell is updated in its own context and notified itself; the notify after the loop
    // covers only the main view. The cell's flag is set before its symbol, so the symbol change
    // already runs under the new link state.
    for (auto const& cell : view.cells)
        cell.update(cx.app(), [&](NativeChartView& c, gui::Context<NativeChartView>& ccx) {
            // Either way every cell starts from the main chart's symbol.
            c.linked = linked;
            set_native_chart_view_symbol(c, view.chart->symbol(), ccx);
            ccx.notify();
        });
    cx.notify();
}

// Returns nothing while the menu is closed, so the caller has no element to place. The menu is
// rebuilt from the view's state on each call, which is why the handlers below change the view and
// notify and never touch the elements.
std::optional<gui::AnyElement> render_chart_layout_menu(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (!view.layout_menu_open)
        return std::nullopt;
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto menu = kit::column_box();
    // Positioned absolutely, so opening the menu does not move the chart. It also occludes what
    // lies under it: a press that got through to handle_chart_mouse_down would close the menu
    // before a row could take its click.
    menu.id("native-chart-layout-menu")
        .absolute()
        .top(design_px(32))
        .right(design_px(8))
        .w(design_px(240))
        .p(design_px(6))
        .gap(design_px(2))
        .rounded(design_px(6))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .shadow(kit::shadow_popover(app))
        .occlude();
    menu.child(popover_header("native-chart-layout-menu", "Chart layout",
        view_click(self,
            [](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                v.layout_menu_open = false;
                c.notify();
            }),
        window, app));

    auto const layouts = chart_cell_layouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        auto row = kit::row_box();
        // The id is built from the layout's code, so the codes in the table must differ from each
        // other for rows to keep separate identities.
        row.id(gui::ElementId("native-chart-layout-" + std::string(layouts[i].code)))
            .items_center()
            .gap(design_px(8))
            .p_x(design_px(6))
            .p_y(design_px(4))
            .rounded(design_px(4))
            .cursor(gui::CursorStyle::PointingHand)
            .text_size(design_px(12))
            .text_color(theme_color(&ThemePalette::text, app))
            .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
            .on_click(view_click(self,
                [i](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                    select_cell_layout(v, i, c);
                }))
            .child(layout_preview_icon(i, i == view.layout, app))
            .child(std::string(layouts[i].label));
        // The current layout carries the hover colour permanently, which marks it as chosen along
        // with the accent colour of its icon.
        if (i == view.layout)
            row.bg(theme_color(&ThemePalette::hover_bg, app));
        menu.child(std::move(row));
    }

    auto link = kit::column_box();
    link.id("native-chart-layout-link-box")
        .gap(design_px(2))
        .p_x(design_px(6))
        .p_y(design_px(6))
        .border_t(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    // The switch shows view.linked and does not keep the state itself. A click passes the new
    // value to set_cells_linked, whose notify brings the switch back with the stored value.
    link.child(kit::new_switch(gui::ElementId("native-chart-layout-link"))
                   .with_label("Same symbol in every chart")
                   .with_checked(view.linked)
                   .with_size(kit::ControlSize::Sm)
                   .with_on_click([self](bool checked, gui::Window&, gui::App& a) {
                       self.update(a, [&](NativeChartView& v, gui::Context<NativeChartView>& c) {
                           set_cells_linked(v, checked, c);
                       });
                   })
                   .into_element(window, app));
    link.child(gui::div()
                   .text_size(design_px(11))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child("Off: the search changes the selected chart only"));
    menu.child(std::move(link));
    // Fades in while it slides down 4 px into place.
    return gui::AnyElement(gui::with_animation(std::move(menu), gui::ElementId("native-chart-layout-enter"),
        kit::fast_animation(), [](gui::Div element, float progress) {
            return std::move(element).mt(gui::px(-4 * (1 - progress))).opacity(progress);
        }));
}

} // namespace kovex::features::native_chart
