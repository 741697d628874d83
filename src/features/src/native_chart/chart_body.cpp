// The chart body: its canvas with the input listeners, the status text and the legend.
#include <kovex/features/native_chart/chart_body.h>

#include <kovex/features/native_chart/chart_widget_search.h>

#include <kovex/chart/price_axis.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/chart_trading/trade_ui.h>
#include <kovex/features/native_chart/chart_buttons.h>
#include <kovex/features/native_chart/chart_canvas.h>
#include <kovex/features/native_chart/chart_pointer.h>
#include <kovex/features/native_chart/indicator_editor.h>
#include <kovex/features/native_chart/indicator_menu.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <algorithm>
#include <cctype>

namespace kovex::features::native_chart {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The value range a study's legend numbers are formatted for: its own pane's, or the main
// pane's for a study drawn over the price.
chart::PriceRange legend_range(chart::ChartEngineState const& engine, std::size_t study_index)
{
    for (auto const& pane : chart::chart_sub_panes(engine))
        if (pane.study_index == study_index)
            return pane.range;
    return engine.displayed_range;
}

// Raises the alpha to at least 0.6, so a study drawn faintly on the chart still has readable
// legend text: 0.2 becomes 0.6, while 0.9 stays as it is. The colour arrives by value, so the
// study's own colour is untouched.
gui::Hsla legible(chart::Rgba color)
{
    color.a = std::max(color.a, 0.6f);
    return chart_color_to_hsla(color);
}

// Wraps a handler that wants the view into a listener that holds a weak handle, so the listener
// does not keep the view alive. The event type is left generic, which lets one helper serve mouse,
// wheel, key and click events. The outer lambda is not mutable, so `fn` must be callable as a
// const object.
template<typename F>
auto view_listener(gui::WeakEntity<NativeChartView> self, F fn)
{
    return [self, fn = std::move(fn)](auto const& event, gui::Window& window, gui::App& app) {
        self.update(
            app, [&](NativeChartView& view, gui::Context<NativeChartView>& cx) { fn(view, event, window, cx); });
    };
}

// The id joins the button's name and the row's position, as in "native-chart-legend-eye-0", so
// neither the three buttons of one row nor the same button in two rows share an id. The position
// must therefore be unique among the rows.
gui::AnyElement legend_button(std::string const& name, std::size_t position, kit::IconName icon, std::string tooltip,
    gui::ClickListener click, gui::Window& window, gui::App& app)
{
    return chart_icon_button(gui::ElementId("native-chart-legend-" + name + "-" + std::to_string(position)), icon,
        std::move(tooltip), false, std::move(click), 24, window, app);
}

// Lays out the title, the values and three buttons that appear on hover. The buttons report back
// by `row.position`, which is the indicator's index in the chart and not the row's place in the
// legend.
gui::AnyElement legend_row(LegendRow const& row, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    // The row declares this group and the buttons name it again when they are made visible on
    // hover, so the two uses must stay the same string. Having the position in it keeps one row's
    // hover from revealing another row's buttons.
    auto const group = "native-chart-legend-" + std::to_string(row.position);
    auto line = kit::row_box();
    line.id(gui::ElementId("native-chart-legend-row-" + std::to_string(row.position)))
        .group(group)
        .items_center()
        .gap(design_px(6))
        .text_size(design_px(11))
        .whitespace_nowrap();
    line.child(gui::div()
                   .text_color(theme_color(row.hidden ? &ThemePalette::text_muted : &ThemePalette::text, app))
                   .child(row.title));
    for (auto const& value : row.values)
        line.child(gui::div().text_color(legible(value.color)).child(value.text));

    auto const self = cx.weak_entity();
    using Op = void (*)(NativeChartView&, std::size_t, gui::Window&, gui::Context<NativeChartView>&);
    // Turns an operation on one indicator into a click listener. The position is copied because
    // the row belongs to a vector that is local to the render and gone by the time a click
    // arrives. `Op` is a plain function pointer, so the lambdas passed in cannot capture; what
    // they need comes in as arguments.
    auto const act = [self, position = row.position](Op op) -> gui::ClickListener {
        return [self, position, op](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
            // The click ends at the button instead of travelling on to the elements around it.
            window.stop_propagation();
            self.update(app,
                [&](NativeChartView& view, gui::Context<NativeChartView>& vcx) { op(view, position, window, vcx); });
        };
    };
    // Invisible is the resting state; the wrapper added at the end of this function is what brings
    // the buttons back while the row's group is hovered.
    auto buttons = kit::row_box();
    buttons.invisible()
        .child(legend_button("eye", row.position, row.hidden ? kit::IconName::EyeOff : kit::IconName::Eye,
            row.hidden ? "Show" : "Hide",
            act([](NativeChartView& v, std::size_t i, gui::Window&, gui::Context<NativeChartView>& c) {
                // The toggle is not handed the view's context, so the redraw is requested here.
                // The other two operations pass the context along.
                v.chart->toggle_indicator_hidden(i);
                c.notify();
            }),
            window, app))
        .child(legend_button("settings", row.position, kit::IconName::Settings2, "Settings",
            act([](NativeChartView& v, std::size_t i, gui::Window& w, gui::Context<NativeChartView>& c) {
                open_indicator_editor(v, i, w, c);
            }),
            window, app))
        .child(legend_button("remove", row.position, kit::IconName::Close, "Remove",
            act([](NativeChartView& v, std::size_t i, gui::Window&, gui::Context<NativeChartView>& c) {
                remove_chart_indicator(v, i, c);
            }),
            window, app));
    line.child(kit::group_hover_visible(std::move(buttons), group));
    return gui::AnyElement(std::move(line));
}

// The painter captures the chart and canvas handles and a finished colour, not the view reference,
// because it runs after this function has returned. The first callback is empty as no work is
// needed before painting. The crosshair colour is passed opaque; the line drawn with it sets its
// own alpha.
gui::AnyElement chart_canvas_element(NativeChartView const& view, gui::Window&, gui::Context<NativeChartView>& cx)
{
    auto const crosshair = theme_color(&ThemePalette::text_muted, cx.app()).to_rgba();
    auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [chart = view.chart, canvas = view.canvas, color = chart::Rgba { crosshair.r, crosshair.g, crosshair.b, 1 }](
            gui::Bounds bounds, gui::Window& window, gui::App& app) {
            // The result says whether an animation is still running. Asking for another frame just
            // in that case lets a chart at rest stop repainting.
            if (paint_chart_canvas(bounds, chart->engine(), *canvas, color, chart->now_ms(), window, app))
                window.request_animation_frame();
        });
    // Taken out of the layout flow and stretched over the body, so the status text, prompt and
    // legend added later lie on top without changing the canvas size.
    painter.id("native-chart-canvas").absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(painter));
}

// The typed timeframe and what it means, centred near the body's top edge.
gui::AnyElement timeframe_prompt_element(TimeframePrompt const& prompt, gui::App& app)
{
    // The minimum width keeps the box from shrinking to a sliver around a one-character entry;
    // longer text still widens it.
    auto box = kit::column_box();
    box.id("native-chart-tf-prompt")
        .items_center()
        .min_w(design_px(120))
        .p_x(design_px(14))
        .p_y(design_px(8))
        .rounded(design_px(4))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .shadow(kit::shadow_popover(app))
        .child(gui::div()
                   .text_size(design_px(20))
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(prompt.title))
        .child(gui::div()
                   .text_size(design_px(12))
                   .text_color(theme_color(prompt.error ? &ThemePalette::down : &ThemePalette::text_muted, app))
                   .child(prompt.detail));
    // The centring comes from this full-width row, which is positioned absolutely; the box itself
    // is an ordinary child and keeps its natural width.
    auto place = kit::row_box();
    place.absolute().top(design_px(12)).left(gui::px(0)).w_full().justify_center().child(std::move(box));
    return gui::AnyElement(std::move(place));
}

} // namespace

// Builds the legend by pairing indicators with the engine's studies. A row keeps the indicator's
// index as its position, so gaps are normal: if the second of three indicators has no study, the
// rows carry positions 0 and 2. Code that acts on a row must use that position, not the row's
// index.
std::vector<LegendRow> chart_legend_rows(
    chart::ChartEngineState const& engine, std::span<ChartIndicator const> indicators)
{
    std::vector<LegendRow> rows;
    // The bar under the crosshair, else the last one; none on an empty chart.
    std::size_t bar = engine.bars.size();
    if (auto const hovered = chart::hovered_bar_index(engine))
        bar = *hovered;
    else if (!engine.bars.empty())
        bar = engine.bars.size() - 1;
    // The starting value, one past the last bar, stands for no bar. With ten bars and no hover
    // `bar` is 9; with none it stays 0, which is not below a size of 0, so no values are read. A
    // hovered index has to pass the same test.
    bool const has_bar = bar < engine.bars.size();
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        // Study keys begin with the indicator's index and a colon. The colon matters: "1:" matches
        // the key of indicator 1 but not one that starts with "10:".
        auto const prefix = std::to_string(i) + ":";
        auto const study
            = std::ranges::find_if(engine.studies, [&](auto const& s) { return s.key.starts_with(prefix); });
        // An indicator the engine has no study for gets no row at all.
        if (study == engine.studies.end())
            continue;
        auto const index = static_cast<std::size_t>(study - engine.studies.begin());
        // Outputs are looked up at the study's own index, so a study beyond the end of the outputs
        // is left out until there is one for it.
        if (index >= engine.study_outputs.size())
            continue;
        auto const& output = engine.study_outputs[index];
        LegendRow row { i, output.label.empty() ? chart::study_label(*study) : output.label, indicators[i].hidden, {} };
        // A hidden indicator keeps its row, without values, because the row's eye button is what
        // shows it again.
        if (!row.hidden && has_bar) {
            // The decimals follow from the span of the pane the study is drawn in, so an
            // oscillator's numbers are not formatted by the price range.
            auto const range = legend_range(engine, index);
            for (auto const& value : chart::study_legend_values(output, bar))
                if (value.value)
                    row.values.push_back(
                        { chart::format_with_span_decimals(*value.value, range.min, range.max), value.color });
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Any other character typed on the chart starts the widget's symbol search with it.
bool forward_typed_character(
    NativeChartView& view, gui::Keystroke const& keystroke, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    // A single letter typed with no modifier at all, Shift included, opens the search with it in
    // upper case.
    auto const& typed = keystroke.key_char;
    // The order of the tests counts: the optional is checked before its size, and the size before
    // its first byte is read. The size is in bytes, so a letter encoded in several bytes is
    // refused. The cast to unsigned char is needed because `isalpha` is undefined for negative
    // values.
    if (!keystroke.modifiers.none() || !typed || typed->size() != 1
        || !std::isalpha(static_cast<unsigned char>(typed->front())))
        return false;
    forward_key_to_widget_search(
        view, std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(typed->front())))), window, cx);
    return true;
}

} // namespace

// A second context word is present while a timeframe is being typed, so key bindings can tell that
// state from the plain chart. The context is set during a render, so a change to the entry text
// takes effect with the next one.
std::string chart_body_key_context(NativeChartView const& view)
{
    return view.entry.text.empty() ? "NativeChart" : "NativeChart TimeframeEntry";
}

// Stacks the body's layers by the order in which children are added: canvas, status or failure,
// timeframe prompt, legend, trade menu, trade review. Moving a child in this function changes what
// covers what.
gui::AnyElement render_chart_body(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto body = gui::div();
    // Tracking the view's focus is what lets the body's key listener hear keys while the chart is
    // focused. For the cursor, a trading line that is hovered or dragged wins over the view's
    // cursor code; `view.trading` is tested first because a chart may have no trading attached.
    body.id("native-chart-body")
        .relative()
        .flex_grow(1)
        .flex_shrink(1)
        .w_full()
        .h_full()
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app))
        .track_focus(view.focus)
        .key_context(chart_body_key_context(view))
        .cursor(view.trading && (view.trading->hover_line || view.trading->drag) ? gui::CursorStyle::ResizeUpDown
                                                                                 : chart_cursor_style(view.cursor_code))
        .on_any_mouse_down(view_listener(self,
            [](NativeChartView& v, gui::MouseDownEvent const& e, gui::Window& w, gui::Context<NativeChartView>& c) {
                handle_chart_mouse_down(v, e, w, c);
            }))
        .on_any_mouse_up(view_listener(self,
            [](NativeChartView& v, gui::MouseUpEvent const& e, gui::Window& w, gui::Context<NativeChartView>& c) {
                handle_chart_mouse_up(v, e, w, c);
            }))
        .on_mouse_move(view_listener(self,
            [](NativeChartView& v, gui::MouseMoveEvent const& e, gui::Window&, gui::Context<NativeChartView>& c) {
                handle_chart_mouse_move(v, e, c);
            }))
        .on_scroll_wheel(view_listener(self,
            [](NativeChartView& v, gui::ScrollWheelEvent const& e, gui::Window& w, gui::Context<NativeChartView>& c) {
                // A wheel event the chart does not use is left to travel on, so a scrollable
                // parent can still take it.
                if (chart_wheel_handler(v, e, c))
                    w.stop_propagation();
            }))
        .on_key_down(view_listener(self,
            [](NativeChartView& v, gui::KeyDownEvent const& e, gui::Window& w, gui::Context<NativeChartView>& c) {
                // Escape pressed together with a modifier does not count and goes on to the other
                // handlers as an ordinary key.
                bool const escape = e.keystroke.key == "escape" && e.keystroke.modifiers.none();
                // The handlers are tried in priority order and the first that returns true takes
                // the key, so the rest are not called. Escape closes an open popover before
                // trading or the timeframe entry sees it. The letter search comes last; placed
                // earlier it would swallow letters that the handlers before it use.
                if ((escape && close_chart_popover_on_escape(v, c))
                    || chart_trading::trading_key(v, e.keystroke, e.is_held, c)
                    || timeframe_entry_key_down(v, e.keystroke, c) || handle_chart_key(v, e.keystroke, e.is_held, c)
                    || forward_typed_character(v, e.keystroke, w, c))
                    w.stop_propagation();
            }))
        .on_hover([self](bool hovered, gui::Window&, gui::App& a) {
            // The hover callback receives a plain bool and no event object, so it does not fit
            // `view_listener` and does the weak update itself.
            self.update(a, [&](NativeChartView& v, gui::Context<NativeChartView>& c) {
                handle_chart_hover_change(v, hovered, c);
            });
        })
        .child(chart_canvas_element(view, window, cx));

    // Two optional texts give three cases. A status with a failure covers the whole body with the
    // failed state and its retry button, a status alone is a muted line near the top, and without
    // a status nothing is shown, even if a failure detail is set.
    auto const& status = view.chart->status_text();
    if (auto const& failure = view.chart->failure_detail(); status && failure)
        body.child(
            gui::div()
                .id("native-chart-failed")
                .absolute()
                .inset(gui::px(0))
                .child(kit::failed_state(*status, *failure, "native-chart-retry",
                    view_listener(self,
                        [](NativeChartView& v, gui::ClickEvent const&, gui::Window&, gui::Context<NativeChartView>& c) {
                            v.chart->reload();
                            c.notify();
                        }),
                    window, app)));
    else if (status)
        body.child(gui::div()
                       .id("native-chart-status")
                       .absolute()
                       .top(gui::px(40))
                       .left(gui::px(0))
                       .w_full()
                       .flex()
                       .justify_center()
                       .text_size(design_px(12))
                       .text_color(theme_color(&ThemePalette::text_muted, app))
                       .child(*status));

    if (auto const prompt = timeframe_prompt(view.entry))
        body.child(timeframe_prompt_element(*prompt, app));

    // The rows are computed anew in each render, since their values depend on the hovered bar.
    auto const rows = chart_legend_rows(view.chart->engine(), view.chart->indicators());
    if (!rows.empty()) {
        // The legend's offset grows with the canvas, so it stays over the same spot of the plot: 6
        // and 8 pixels at zoom 1 become 12 and 16 at zoom 2. The same clamped zoom as in painting
        // is used, so the two agree for very small values. The text size and the gap do not follow
        // this zoom.
        float const zoom = effective_canvas_zoom(view.canvas->zoom);
        auto legend = kit::column_box();
        legend.id("native-chart-legend").absolute().top(gui::px(6 * zoom)).left(gui::px(8 * zoom)).gap(gui::px(2));
        for (auto const& row : rows)
            legend.child(legend_row(row, window, cx));
        body.child(std::move(legend));
    }
    // The trade menu and the review are optional and added last, which puts them above the legend
    // and the prompt.
    if (auto menu = chart_trading::render_chart_trade_menu(view, window, cx))
        body.child(std::move(*menu));
    if (auto review = chart_trading::render_chart_trade_review(view, window, cx))
        body.child(std::move(*review));
    return gui::AnyElement(std::move(body));
}

} // namespace kovex::features::native_chart
