// The trade menu and the order review drawn over a native chart's body.
#include <kovex/features/chart_trading/trade_ui.h>

#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/native_chart/chart_buttons.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::chart_trading {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;
using native_chart::NativeChartView;

// Draws two popovers over a chart's body from the view's trading state: the trade menu at the
// point it was opened, and the review card in the centre. Each render function returns nothing
// when its part of the state is unset, so closing one means resetting that state and notifying the
// view. Clicks are passed on to the chart's trade actions, through listeners that hold the view
// weakly. popover_surface gives both the same look and keeps the pointer from reaching the chart
// under them.
template<class Box>
Box& popover_surface(Box& box, gui::App& app)
{
    box.rounded(design_px(4))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .shadow(kit::shadow_popover(app))
        .occlude()
        // A wheel turned over the menu or the review is theirs: the chart beneath does not zoom.
        .on_scroll_wheel(
            [](gui::ScrollWheelEvent const&, gui::Window& window, gui::App&) { window.stop_propagation(); });
    return box;
}

// Both review buttons share this shape. The confirming one is filled with the accent colour, the
// other has just a border, so the two are told apart at a glance.
gui::AnyElement review_button(
    gui::ElementId id, std::string label, bool confirm, gui::ClickListener on_click, gui::App& app)
{
    auto button = gui::div();
    button.id(std::move(id))
        .flex()
        .items_center()
        .p_x(design_px(12))
        .p_y(design_px(5))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .text_size(design_px(12))
        .font_weight(600)
        .on_click(std::move(on_click))
        .child(std::move(label));
    if (confirm)
        button.bg(theme_color(&ThemePalette::accent, app)).text_color(gui::white());
    else
        button.border(gui::px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .text_color(theme_color(&ThemePalette::text, app));
    return gui::AnyElement(std::move(button));
}

} // namespace

std::optional<gui::AnyElement> render_chart_trade_menu(
    NativeChartView& view, gui::Window&, gui::Context<NativeChartView>& cx)
{
    if (!view.trading || !view.trading->menu)
        return std::nullopt;
    auto& app = cx.app();
    auto const& menu = *view.trading->menu;
    // Listeners can outlive this frame's elements, so they get a weak handle and do not keep the
    // view alive.
    auto const self = cx.weak_entity();
    // The menu's position is stored in unzoomed canvas units and is scaled when placed: x of 200
    // at a zoom of 1.5 lands at 300 pixels. Row sizes use design_px instead and do not follow the
    // canvas zoom.
    float const zoom = native_chart::effective_canvas_zoom(view.canvas->zoom);
    auto column = kit::column_box();
    column.id("native-chart-trade-menu")
        .absolute()
        .left(gui::px(static_cast<float>(menu.x) * zoom))
        .top(gui::px(static_cast<float>(menu.y) * zoom))
        .min_w(design_px(180))
        .p_y(design_px(4))
        .on_mouse_down_out([self](gui::MouseDownEvent const& event, gui::Window&, gui::App& a) {
            // A press off the chart closes the menu; one on the chart closes it there.
            self.update(a, [&](NativeChartView& v, gui::Context<NativeChartView>& vcx) {
                // The state is checked again because the menu may have closed since this frame was
                // drawn. When the chart's bounds are not known, the press counts as off the chart
                // and closes the menu.
                if (!v.trading || !v.trading->menu || (v.canvas->bounds && v.canvas->bounds->contains(event.position)))
                    return;
                v.trading->menu.reset();
                // Resetting the state alone does not redraw; the notify makes the view render
                // again, this time without the menu.
                vcx.notify();
            });
        });
    popover_surface(column, app);
    // The index is part of each row's id, which keeps the rows distinct although they share a
    // name.
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        auto row = gui::div();
        row.id(gui::ElementId("native-chart-trade-item", i))
            .flex()
            .items_center()
            .p_x(design_px(10))
            .p_y(design_px(4))
            .cursor(gui::CursorStyle::PointingHand)
            .text_size(design_px(12))
            .text_color(theme_color(&ThemePalette::text, app))
            .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
            .on_click(native_chart::view_click(self,
                [action = menu.items[i].action](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                    // The action was copied into the listener when the row was built, so a click
                    // runs what the row showed, even if the menu's state has since been reset or
                    // replaced.
                    handle_chart_trade_action(v, action, c);
                }))
            .child(menu.items[i].label);
        // The selected row has the hover background without a pointer over it, so the selection
        // can be seen on its own.
        if (i == menu.selected)
            row.bg(theme_color(&ThemePalette::hover_bg, app));
        column.child(std::move(row));
    }
    return gui::AnyElement(std::move(column));
}

// Shows the title, detail and confirm label already worked out for the pending trade; nothing is
// computed again here, so the user reads the plan as it was made.
std::optional<gui::AnyElement> render_chart_trade_review(
    NativeChartView& view, gui::Window&, gui::Context<NativeChartView>& cx)
{
    if (!view.trading || !view.trading->review)
        return std::nullopt;
    auto& app = cx.app();
    auto const& review = *view.trading->review;
    auto const self = cx.weak_entity();
    auto buttons = kit::row_box();
    // The two buttons lead to opposite ends of the same pending review: one drops it through
    // cancel_chart_trade_review, the other carries it out.
    buttons.justify_end()
        .gap(design_px(8))
        .child(review_button("native-chart-review-cancel", "Cancel", false,
            native_chart::view_click(self,
                [](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                    cancel_chart_trade_review(v, c);
                }),
            app))
        .child(review_button("native-chart-review-confirm", review.confirm_label, true,
            native_chart::view_click(self,
                [](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                    // This one commit call serves whatever trade is under review, not just a
                    // dragged line.
                    commit_pending_line_drag(v, c);
                }),
            app));
    auto card = kit::column_box();
    card.id("native-chart-trade-review").w(design_px(320)).p(design_px(14)).gap(design_px(10));
    popover_surface(card, app);
    card.child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(review.title))
        .child(
            gui::div().text_size(design_px(12)).text_color(theme_color(&ThemePalette::text, app)).child(review.detail))
        .child(gui::div()
                   .text_size(design_px(11))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child("Enter confirms, Esc cancels."))
        .child(std::move(buttons));
    // An absolute layer over the full size exists to centre the card. The popover surface, with
    // its blocking of the pointer and wheel, is on the card and not on this layer.
    auto layer = gui::div();
    layer.absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .size_full()
        .flex()
        .items_center()
        .justify_center()
        .child(std::move(card));
    return gui::AnyElement(std::move(layer));
}

} // namespace kovex::features::chart_trading
