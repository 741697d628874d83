// The web chart's page in a native web view: builds the web view for a window (its pages from
// the program's own files, foreign addresses kept out of it), takes the page's messages in the
// order posted and carries them out one at a time after the callback that brought them, and
// flushes the market-data pushes 16 ms after the first store change. What the page reads and
// what it changes elsewhere go through the sources its owner hands it. Scripts for the page are
// held until its first "boot" (before it, the page may not yet have defined what they call) and
// then run in the order they were made.
#pragma once

#include <kovex/features/web_chart/chart_assets.h>
#include <kovex/features/web_chart/page_session.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/app.h>
#include <gui/web_view.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::web_chart {

inline constexpr std::chrono::milliseconds push_flush_delay { 16 };
inline constexpr std::string_view chart_page_url = "kovex://chart/index.html";
inline constexpr std::string_view chart_page_origin = "kovex://chart/";
// At most this many scripts wait for a page that has not booted; beyond it the oldest go.
inline constexpr std::size_t max_held_page_scripts = 1024;

// What the page reads of the program and what it changes; an empty function reads as nothing
// (no quote, no book, no keys, ...) or does nothing.
struct ChartPageSources {
    std::function<std::optional<core::Quote>(std::string const&)> quote;
    std::function<app::DomStore const*()> dom;
    std::function<flow::FlowData const*(std::string const&)> flow;
    std::function<void(std::string const&)> acquire_flow;
    std::function<void(std::string const&)> release_flow;
    std::function<bool()> positions_loaded;
    std::function<double(std::string const&)> position_quantity;
    std::function<std::optional<Json>()> market_status;
    std::function<void(std::uint64_t, PageRequest)> send_request;
    std::function<void(std::vector<app::MarketDataWish>)> want_market_data;
    std::function<void(std::string const&)> run_app_key;
    std::function<void(std::string const&)> symbol_changed;
    std::function<void()> settings_changed;
    std::function<void(PageGesture, float, float, float)> gesture;
    std::function<void()> pressed;
    std::function<void(page::ExitClickKind, double)> exit_clicked;
    std::function<Json()> theme_document;
    std::function<std::vector<std::string>()> timeframes;
    std::function<std::vector<std::string>()> app_keys;
    std::function<bool()> exit_clicks_on;
    std::function<std::vector<Json>()> account_pushes;
    // {"t":"draftLines",…} under the active theme.
    std::function<Json()> draft_lines_push;
    std::function<std::optional<bool>(page::WatchlistSave const&)> save_watchlists;
    std::function<Json(bool)> watchlists_push;
    // Where web addresses the page opens in a new window go; none: the desktop's opener.
    UrlOpener open_url;
};

class ChartWebPage final : public ChartPageHost, public std::enable_shared_from_this<ChartWebPage> {
public:
    static std::shared_ptr<ChartWebPage> make(gui::App& app, ChartPageSources sources, std::string symbol);
    ChartWebPage(gui::App& app, ChartPageSources sources, std::string symbol);

    // Makes the web view over `window`; false when the platform has none (the chart then works
    // without a page, and everything meant for it is dropped).
    bool build(gui::Window& window, std::shared_ptr<AssetServer const> assets, kit::ThemePreset preset,
        std::optional<std::filesystem::path> profile_folder = std::nullopt);

    ChartPageSession& session() { return m_session; }
    // Names the page in its proxied requests; unique in the process (drawn from the request
    // ids), so no other chart's answer can reach it.
    std::uint64_t view_id() const { return m_view_id; }
    // An answer to a proxied request: taken only when it names this page.
    void deliver_http_response(std::uint64_t view_id, std::uint64_t request_id, bool ok, std::string const& body,
        net::ChartRequestReach reach = net::ChartRequestReach::Sent);
    std::shared_ptr<gui::PlatformWebView> const& web_view() const { return m_view; }
    // The draft lines again, in the colours of the theme now active; nothing without a source.
    void push_draft_lines();

    bool has_web_view() const override { return m_view != nullptr; }
    void evaluate(std::string script) override;
    void send_request(std::uint64_t request_id, PageRequest request) override;
    void want_market_data(std::vector<app::MarketDataWish> wishes) override;
    void run_app_key(std::string const& key) override;
    void schedule_flush() override;
    core::LogRate::Instant monotonic_now() const override;
    void schedule_log_summary(core::LogRate::Instant due) override;
    std::int64_t now_ms() const override;
    std::optional<core::Quote> quote(std::string const& symbol) const override;
    app::DomStore const* dom() const override;
    flow::FlowData const* flow(std::string const& symbol) const override;
    void acquire_flow(std::string const& symbol) override;
    void release_flow(std::string const& symbol) override;
    bool positions_loaded() const override;
    double position_quantity(std::string const& symbol) const override;
    std::optional<Json> market_status() const override;
    void symbol_changed(std::string const& symbol) override;
    void chart_settings_changed() override;
    void gesture(PageGesture kind, float a, float b, float c) override;
    void pressed() override;
    void exit_clicked(page::ExitClickKind kind, double price) override;
    Json theme_document() const override;
    std::vector<std::string> timeframes() const override;
    std::vector<std::string> app_keys() const override;
    bool exit_clicks_on() const override;
    std::vector<Json> account_pushes() const override;
    std::optional<bool> save_watchlists(page::WatchlistSave const& save) override;
    Json watchlists_push(bool error) const override;

private:
    void receive(std::string const& text);
    void take_messages();
    // Runs the scripts held for the page once it has booted.
    void release_held_scripts();

    gui::App& m_app;
    std::uint64_t m_view_id { 0 };
    ChartPageSources m_sources;
    ChartPageSession m_session;
    std::shared_ptr<gui::PlatformWebView> m_view;
    std::deque<ChartPageMessage> m_inbox;
    std::deque<std::string> m_held_scripts;
    bool m_held_overflow_logged { false };
    bool m_taking_scheduled { false };
};

// The scheme handler of the chart page: requests of host "chart" from the server, anything else
// 404 "not found".
gui::WebSchemeHandler chart_scheme_handler(std::shared_ptr<AssetServer const> assets);

} // namespace kovex::features::web_chart
