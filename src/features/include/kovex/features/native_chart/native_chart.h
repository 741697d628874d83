// One natively drawn chart's data: its symbol and interval, the history it loads through the
// chart proxy (newest page, older pages while the user scrolls back, the gap after the newest
// bar), the live quotes folded into its last bar, the order-flow prints fed to its tick studies,
// its indicators and appearance, and the saves of what it shows. The view that draws it owns
// one of these; everything runs on the UI thread.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/chart/chart.h>
#include <kovex/core/market/quote.h>
#include <kovex/features/native_chart/chart_appearance.h>
#include <kovex/features/native_chart/chart_state_saving.h>
#include <kovex/features/native_chart/indicator_catalogue.h>
#include <kovex/features/native_chart/interval_text.h>
#include <kovex/features/widget_helpers/flow_store.h>
#include <kovex/features/widget_helpers/live_chart_bars.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovex::kit {
struct ThemePalette;
}

namespace kovex::features::native_chart {

inline constexpr std::uint64_t newest_page_bars = 500;
inline constexpr std::uint64_t max_older_page_bars = 5000;
// Paging back stops here, so that memory and the work of a tick stay bounded.
inline constexpr std::size_t max_cell_bars = 50'000;
inline constexpr std::int64_t gap_fill_delay_ms = 3000;

inline constexpr char const* native_chart_log_target = "kovex::features::chart_view::native_chart";

enum class ChartRequestKind : std::uint8_t { History = 0, SymbolInfo = 1, GapFill = 2 };

struct ChartDataRequest {
    ChartRequestKind kind { ChartRequestKind::History };
    bool older { false };
    bool retried { false };
    std::uint64_t generation { 0 };
    std::int64_t gap_from { 0 };
    std::int64_t gap_to { 0 };
};

// What the chart needs of the program around it.
struct NativeChartHost {
    std::function<void(net::command::ChartHttpRequest)> send;
    std::function<std::int64_t()> now_ms; // the wall clock, Unix ms
    // Runs a task on the UI thread after a delay; unset runs none.
    std::function<void(std::int64_t delay_ms, std::function<void()> task)> after;
    // Shared, so that the store outlives every chart that holds a flow symbol in it.
    std::shared_ptr<flow::FlowStore> flow_store;
    storage::ChartStateStore* chart_state { nullptr };
};

// The engine's light or dark chrome style, as the preset is, in the palette's colours: its
// surface behind, muted text, grid lines of its text colour at 5 %, its border, up and down.
chart::ChartChromeStyle chart_chrome_style(std::uint8_t preset, kit::ThemePalette const& palette);
// The up and down candle colours of a theme preset (an unknown index takes the light one's).
std::pair<chart::Rgba, chart::Rgba> preset_candle_colors(std::uint8_t preset);
// The engine's chrome style and default options in a preset's own palette.
chart::ChartChromeStyle preset_chrome(std::uint8_t preset);
chart::ChartOptions preset_options(std::uint8_t preset);

// The process-wide counter; every chart takes the next number.
std::uint64_t next_native_chart_view_id();

class NativeChart {
public:
    NativeChart(std::string symbol, NativeChartHost host, std::uint8_t theme_preset = 0);
    ~NativeChart();
    NativeChart(NativeChart const&) = delete;
    NativeChart& operator=(NativeChart const&) = delete;

    std::uint64_t view_id() const { return m_view_id; }
    std::string const& symbol() const { return m_symbol; }
    ChartInterval interval() const { return m_interval; }
    bool active() const { return m_active; }
    std::optional<std::string> const& status_text() const { return m_status; }
    // Why the newest page failed, the server's text, until the next reload.
    std::optional<std::string> const& failure_detail() const { return m_failure; }
    bool history_exhausted() const { return m_history_exhausted; }
    bool older_page_in_flight() const { return m_older_in_flight; }
    std::uint64_t generation() const { return m_generation; }
    std::size_t pending_request_count() const { return m_pending.size(); }
    chart::ChartEngineState const& engine() const { return m_engine; }
    chart::ChartEngineState& engine() { return m_engine; }
    std::vector<ChartIndicator> const& indicators() const { return m_indicators; }
    AppearanceMap const& appearance() const { return m_appearance; }
    std::optional<std::string> const& flow_symbol() const { return m_flow_symbol; }
    std::uint64_t prints_fed() const { return m_prints_fed; }
    // The host's wall clock, Unix ms.
    std::int64_t now_ms() const { return m_host.now_ms ? m_host.now_ms() : 0; }

    // Where the chart is saved; none saves nothing.
    void set_save_target(std::optional<ChartCellRef> target) { m_save_target = target; }

    // The first activation loads; later ones do nothing.
    void activate();
    void reload();
    // Each saves and, while active, reloads when the value changed.
    void set_symbol(std::string symbol);
    bool set_interval(ChartInterval interval);
    // Restores a saved cell (symbol when not empty, interval when it reads, appearance,
    // indicators); the caller activates afterwards.
    void apply_cell_state(storage::ChartPrefs prefs);
    // Saves the symbol and the interval text into the chart's cell record.
    void save_symbol_interval();

    // Whether the answer was this chart's own (by owner id); a stale or unknown one changes
    // nothing.
    bool handle_response(net::event::ChartHttpResponse const& answer);
    // Asks for the page before the oldest bar when the view's left edge nears it.
    void request_older_history();
    // Folds the symbol's quote into the last bar; whether the chart changed.
    bool apply_quote(core::Quote const& quote);

    // Takes or drops the symbol's prints by whether a tick study is shown, then feeds.
    void refresh_flow_subscription();
    // Hands the prints the store appended since the last feed to the engine; how many.
    std::size_t feed_flow();

    // Caps the list at 32, rebuilds the studies, the flow subscription and saves.
    void apply_indicators(std::vector<ChartIndicator> indicators);
    void add_indicator(std::string_view kind);
    void remove_indicator(std::size_t index);
    void toggle_indicator_hidden(std::size_t index);

    // Sets one appearance key and, when it changed, applies and saves it.
    bool set_appearance_option(std::string_view key, std::optional<storage::Value> value);
    bool reset_appearance();
    void apply_theme();
    std::uint8_t theme_preset() const { return m_theme_preset; }
    // Lays the appearance over the preset's colours again.
    void set_theme_preset(std::uint8_t preset);

private:
    void send_request(ChartDataRequest request, std::string path);
    void handle_history(ChartDataRequest const& request, bool ok, std::string const& body);
    void handle_symbol_info(std::string const& body);
    void handle_gap_fill(std::string const& body);
    void install_bars(std::vector<chart::Bar> bars, bool older);
    std::vector<chart::Bar> to_chart_bars(std::vector<chart::Bar> bars) const;
    void history_failed(ChartDataRequest const& request, std::string const& error);
    void start_gap_task(std::int64_t from, std::int64_t to);

    NativeChartHost m_host;
    std::uint64_t m_view_id;
    std::string m_symbol;
    ChartInterval m_interval { 1, IntervalUnit::Days };
    std::uint8_t m_theme_preset { 0 };
    std::optional<ChartCellRef> m_save_target;
    chart::ChartEngineState m_engine;
    AppearanceMap m_appearance;
    std::vector<ChartIndicator> m_indicators;
    chart::ZoneId m_zone { chart::no_zone };

    std::uint64_t m_next_request { 1 };
    std::unordered_map<std::uint64_t, ChartDataRequest> m_pending;
    std::uint64_t m_generation { 0 };
    bool m_older_in_flight { false };
    bool m_history_exhausted { false };
    std::optional<std::string> m_status;
    std::optional<std::string> m_failure;
    chart_bars::LiveBarState m_live;
    bool m_active { false };

    // 2: none since the reload; 0 or 1: seen without or with a cumulative volume.
    std::uint8_t m_previous_tag { 2 };
    double m_previous_volume { 0 };
    double m_previous_price { 0 };

    std::optional<std::string> m_flow_symbol;
    std::uint64_t m_prints_fed { 0 };

    // Delayed tasks hold this weakly and do nothing once the chart is gone.
    std::shared_ptr<NativeChart*> m_self;
};

} // namespace kovex::features::native_chart
