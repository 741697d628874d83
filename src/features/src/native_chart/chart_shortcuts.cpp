// Running a native chart's shortcuts.
#include <kovex/features/native_chart/chart_shortcuts.h>

#include <kovex/chart/input.h>
#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/native_chart/chart_settings_panel.h>
#include <kovex/features/native_chart/chart_widget_search.h>
#include <kovex/features/native_chart/interval_list.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <array>
#include <utility>

namespace kovex::features::native_chart {

namespace {

// The engine's own key names, whatever keys the user bound.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> engine_keys { {
    { "zoom_in", "+" },
    { "zoom_out", "-" },
    { "reset_view", "0" },
    { "scroll_to_latest", "End" },
} };

// The spacing a zoom heads for: the running motion's target, else the spacing shown.
double zoom_goal(chart::ChartEngineState const& engine)
{
    return engine.motion.running ? engine.motion.target_spacing : engine.bar_spacing;
}

bool engine_key(NativeChartView& view, std::string_view id, std::string_view key, gui::Context<NativeChartView>& cx)
{
    auto& engine = view.chart->engine();
    double const goal = zoom_goal(engine);
    auto const result = chart::chart_key_input(
        engine, key, chart::KeyModifiers {}, chart_time_ms(*view.canvas, cx.app().clock().now()));
    // The engine asks to repaint after every zoom step; one clamped at the zoom's limit changes
    // nothing, so the key may go elsewhere.
    bool const zoom = id == "zoom_in" || id == "zoom_out";
    if (!result.needs_redraw || (zoom && zoom_goal(engine) == goal))
        return false;
    view.chart->request_older_history();
    cx.notify();
    return true;
}

} // namespace

bool step_chart_interval(NativeChartView& view, std::int32_t direction, gui::Context<NativeChartView>& cx)
{
    auto const saved = view.prefs ? storage::prefs_chart_timeframes(*view.prefs) : std::vector<std::string> {};
    auto const list = merge_sorted_pairs(standard_chart_intervals(), saved);
    auto const weight = interval_minutes(view.chart->interval());
    std::optional<ChartInterval> next;
    for (auto const& interval : list) {
        auto const w = interval_minutes(interval);
        if (direction >= 1 && w > weight) {
            next = interval;
            break;
        }
        if (direction < 1 && w < weight)
            next = interval;
    }
    if (!next || *next == view.chart->interval())
        return false;
    view.chart->set_interval(*next);
    cx.notify();
    return true;
}

bool handle_native_chart_shortcut(
    NativeChartView& view, std::string_view id, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    // An open trade review or menu takes every key: no shortcut runs, and the key goes on to the
    // chart's own key handling, where the review or the menu answers it.
    if (chart_trading::trade_popup_open(view))
        return false;
    if (id != "symbol_search" && view.focused_cell != 0 && view.focused_cell <= view.cells.size()) {
        auto const& cell = view.cells[view.focused_cell - 1];
        return cell.update(cx.app(), [&](NativeChartView& c, gui::Context<NativeChartView>& ccx) {
            return handle_native_chart_shortcut(c, id, window, ccx);
        });
    }
    for (auto const& [name, key] : engine_keys)
        if (id == name)
            return engine_key(view, id, key, cx);
    if (id == "auto_scale") {
        chart::reset_price_scale(view.chart->engine());
        cx.notify();
        return true;
    }
    if (id == "next_timeframe" || id == "prev_timeframe")
        return step_chart_interval(view, id == "next_timeframe" ? 1 : -1, cx);
    if (id == "symbol_search") {
        open_native_chart_widget_search(view, window, cx);
        return true;
    }
    if (id == "toggle_settings") {
        toggle_chart_settings(view, window, cx);
        return true;
    }
    // The trading keys: line selection, line actions and exits.
    return chart_trading::run_chart_trade_shortcut(view, id, cx);
}

} // namespace kovex::features::native_chart
