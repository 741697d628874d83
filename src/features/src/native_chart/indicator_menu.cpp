// The indicators button, the indicator menu and the popover frame it shows in.
#include <kovex/features/native_chart/indicator_menu.h>

#include <kovex/features/native_chart/chart_buttons.h>
#include <kovex/features/native_chart/indicator_catalogue.h>
#include <kovex/features/native_chart/indicator_editor.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/div.h>

namespace kovex::features::native_chart {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The id text is copied into the click listener, which hands it to add_chart_indicator as the new
// indicator's kind.
gui::AnyElement menu_item(IndicatorDef const& def, bool full, gui::WeakEntity<NativeChartView> self, gui::App& app)
{
    auto item = kit::column_box();
    item.id(gui::ElementId("native-chart-add-" + std::string(def.id)))
        .p_x(design_px(10))
        .p_y(design_px(5))
        .gap(design_px(1))
        .child(gui::div()
                   .text_size(design_px(12))
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::string(def.name)))
        .child(gui::div()
                   .text_size(design_px(11))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::string(def.description)));
    // With the chart at its limit the entry is returned before the pointer, hover and click are
    // attached, so it is dimmed and does nothing.
    if (full) {
        item.opacity(0.5f);
        return gui::AnyElement(std::move(item));
    }
    item.cursor(gui::CursorStyle::PointingHand)
        .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
        .on_click(view_click(
            self, [kind = std::string(def.id)](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                add_chart_indicator(v, kind, c);
            }));
    return gui::AnyElement(std::move(item));
}

} // namespace

gui::AnyElement indicators_button(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    return chart_icon_button(gui::ElementId("native-chart-indicators"), kit::IconName::Activity, "Indicators",
        view.indicator_menu_open,
        view_click(cx.weak_entity(),
            [](NativeChartView& v, gui::Window& w, gui::Context<NativeChartView>& c) {
                toggle_indicator_menu(v, w, c);
            }),
        24, window, cx.app());
}

// Opening and closing both pass through here. The editor, settings and layout menu are closed
// either way, so the indicator menu never opens on top of them.
void toggle_indicator_menu(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    view.indicator_editor.reset();
    view.settings_open = false;
    view.indicator_menu_open = !view.indicator_menu_open;
    view.layout_menu_open = false;
    view.focus.focus(window);
    cx.notify();
}

// Closes the menu or the editor, whichever is open, and leaves the settings and layout menu alone.
// With neither open it returns without asking for a redraw.
void close_indicator_popover(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (!view.indicator_menu_open && !view.indicator_editor)
        return;
    view.indicator_menu_open = false;
    view.indicator_editor.reset();
    cx.notify();
}

void add_chart_indicator(NativeChartView& view, std::string const& kind, gui::Context<NativeChartView>& cx)
{
    // The menu already disables its entries at the limit, but the check is repeated because an
    // entry may have been drawn before the limit was reached.
    if (view.chart->indicators().size() >= max_chart_indicators)
        return;
    view.chart->add_indicator(kind);
    // The indicator is added first, so the view passed for renewal already includes it.
    renew_market_data(view, cx);
    view.indicator_menu_open = false;
    cx.notify();
}

// Shared by the menu and the editor. The caller's id is the prefix of the close button's id, so
// the two popovers get different button ids.
gui::AnyElement popover_header(
    std::string const& id, std::string title, gui::ClickListener close, gui::Window& window, gui::App& app)
{
    auto row = kit::row_box();
    row.items_center()
        .pl(design_px(10))
        .child(gui::div()
                   .flex_grow(1)
                   .text_size(design_px(13))
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::move(title)));
    row.child(chart_icon_button(
        gui::ElementId(id + "-close"), kit::IconName::Close, "Close", false, std::move(close), 32, window, app));
    return gui::AnyElement(std::move(row));
}

// An open menu takes precedence, and the editor is considered only when the menu is closed. With
// neither to show, the result is empty.
std::optional<gui::AnyElement> indicator_popover(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (!view.indicator_menu_open) {
        auto editor = indicator_editor_popover(view, window, cx);
        if (!editor)
            return std::nullopt;
        auto place = gui::div();
        place.absolute().top(design_px(36)).left(design_px(8)).child(std::move(*editor));
        return gui::AnyElement(std::move(place));
    }
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    // Worked out once and passed to every entry, so the whole menu is either enabled or dimmed.
    bool const full = view.chart->indicators().size() >= max_chart_indicators;
    auto body = popover_frame("native-chart-indicator-menu", app);
    // The full-height limit is relative to the placing box below, which is pinned 36 from the top
    // and 8 from the bottom. In a parent 400 design pixels tall the menu can take at most 356.
    body.max_h(gui::relative(1.0f))
        .overflow_hidden()
        .child(popover_header("native-chart-indicator-menu", "Indicators",
            view_click(self,
                [](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                    close_indicator_popover(v, c);
                }),
            window, app));
    // The entries scroll when the chart is too short to show them all.
    auto items = kit::column_box();
    // A minimum height of zero lets this column shrink below the height of its entries. Without
    // it, a flex child keeps its content height and would be cut off by the frame instead of
    // scrolling.
    items.id("native-chart-indicator-menu-items").flex_grow(1).min_h(gui::px(0)).overflow_y_scroll();
    // Two passes over the catalogue build the two groups and keep catalogue order inside each. The
    // first lists seven entries, from SMA to the visible range profile, and the second lists six.
    for (bool const on_price : { true, false }) {
        items.child(popover_heading(on_price ? "On the price chart" : "In their own pane", app));
        for (auto const& def : indicator_catalogue())
            if (def.on_price_chart == on_price)
                items.child(menu_item(def, full, self, app));
    }
    body.child(std::move(items));
    // Only the frame is animated. The placing box stays outside, so the position and the height
    // limit do not depend on the animation.
    auto entering = gui::with_animation(
        std::move(body), gui::ElementId("native-chart-indicator-enter"), kit::fast_animation(), kit::drop_in_step);
    auto place = gui::div();
    place.absolute().top(design_px(36)).left(design_px(8)).bottom(design_px(8)).child(std::move(entering));
    return gui::AnyElement(std::move(place));
}

// Each call closes one layer, trying the settings first, then the layout menu, then the indicator
// menu or editor. The result tells the caller whether anything was closed, so with nothing open
// the key can be used for something else.
bool close_chart_popover_on_escape(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (view.settings_open) {
        view.settings_open = false;
    } else if (view.layout_menu_open) {
        view.layout_menu_open = false;
    } else if (view.indicator_menu_open || view.indicator_editor) {
        // The menu and the editor share this branch and both are cleared, so an editor cannot
        // appear once the menu flag is off.
        view.indicator_menu_open = false;
        view.indicator_editor.reset();
    } else {
        return false;
    }
    cx.notify();
    return true;
}

} // namespace kovex::features::native_chart
