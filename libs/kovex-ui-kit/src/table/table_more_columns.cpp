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

constexpr char const* menu_id = "table-more-columns";

void set_menu_open(gui::Entity<TableState> const& state, gui::App& app, bool open)
{
    state.update(app, [open](TableState& s, gui::Context<TableState>& cx) {
        if (s.more_columns_open == open)
            return;
        s.more_columns_open = open;
        cx.notify();
    });
}

gui::Div menu_item(std::size_t position, ColumnLayout const& column, gui::Entity<TableState> const& state,
    gui::ScrollHandle const& h_scroll, gui::App& app)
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
        .on_click([weak = state.downgrade(), h_scroll, key = column.def.key](
                      gui::ClickEvent const&, gui::Window& window, gui::App& a) {
            window.stop_propagation();
            if (auto live = weak.upgrade())
                pick_hidden_column(*live, h_scroll, key, a);
        })
        .child(column.def.title);
    return item;
}

gui::AnyElement menu_overlay(
    TableLayout const& layout, gui::Entity<TableState> const& state, gui::ScrollHandle const& h_scroll, gui::App& app)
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
        .on_mouse_down_out([weak = state.downgrade()](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            if (auto live = weak.upgrade()) {
                record_menu_dismissal(live->id(), menu_id, a);
                set_menu_open(*live, a, false);
            }
        });
    for (std::size_t i = 0; i < layout.hidden.size(); ++i)
        panel.child(menu_item(i, layout.hidden[i], state, h_scroll, app));
    auto anchored = gui::anchored();
    anchored.anchor(gui::Corner::TopRight).snap_to_window_with_margin(gui::Pixels(8)).child(std::move(panel));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchored))).with_priority(1));
}

} // namespace

std::optional<gui::AnyElement> more_columns_control(TableLayout const& layout, gui::Entity<TableState> const& state,
    gui::ScrollHandle const& h_scroll, gui::Window& window, gui::App& app)
{
    if (layout.hidden.empty())
        return std::nullopt;
    auto const metrics = density_metrics(app);
    gui::ElementId const id("table-more-columns");
    auto trigger = tooltip_trigger_new(window, id, text_tooltip_builder(more_columns_label), app);
    auto button = header_button_box(id, app);
    button.w(design_px(more_columns_button_width - 6))
        .h(design_px(20))
        .on_click([weak = state.downgrade()](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
            w.stop_propagation();
            auto live = weak.upgrade();
            if (!live || menu_just_dismissed(live->id(), menu_id, a))
                return;
            set_menu_open(*live, a, !live->read(a).more_columns_open);
        })
        .gap(design_px(2));
    // Three dots drawn as such: the text fonts have no midline ellipsis.
    for (int dot = 0; dot < 3; ++dot)
        button.child(
            gui::div().size(design_px(3)).rounded(design_px(2)).bg(theme_color(&ThemePalette::text_muted, app)));
    wire_tooltip_trigger(button, trigger, app);

    auto corner = row_box();
    corner.absolute()
        .top(gui::px(0))
        .right(gui::px(0))
        .w(design_px(more_columns_button_width))
        .h(design_px(metrics.header_height_px))
        .justify_center()
        .bg(theme_color(&ThemePalette::surface, app))
        .child(std::move(button));
    if (state.read(app).more_columns_open) {
        auto below = gui::div();
        below.absolute()
            .top(design_px(metrics.header_height_px))
            .right(gui::px(0))
            .child(menu_overlay(layout, state, h_scroll, app));
        corner.child(std::move(below));
    }
    return gui::AnyElement(std::move(corner));
}

void pick_hidden_column(
    gui::Entity<TableState> const& state, gui::ScrollHandle h_scroll, std::string const& key, gui::App& app)
{
    state.update(app, [&](TableState& s, gui::Context<TableState>& cx) {
        show_hidden_column(s, key);
        auto const layout = column_layout(s);
        auto const shown
            = std::ranges::find_if(layout.columns, [&](ColumnLayout const& c) { return c.def.key == key; });
        if (shown != layout.columns.end() && !shown->def.frozen) {
            float const right = shown->x + shown->width - frozen_width(layout);
            float const view = h_scroll.bounds().size.width;
            if (view > 0 && right > view)
                h_scroll.set_offset({ -(right - view), h_scroll.offset().y });
        }
        cx.notify();
    });
}

} // namespace kovex::kit
