// A chart page's host for the session's tests: it records every effect the session has (scripts,
// requests, wishes, keys, gestures, saves) and answers from the values a test sets.
#pragma once

#include <kovex/features/web_chart/page_session.h>

#include "quote_table.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::features::web_chart::testing {

// The session works on the host it was built with, so declare the host first and it outlives the
// session. The fields are public on purpose: tests set the answers and read or clear the records
// directly, also between two steps of one test.
class RecordingHost final : public ChartPageHost {
public:
    bool has_web_view() const override;
    void evaluate(std::string script) override;
    void send_request(std::uint64_t id, PageRequest request) override;
    void want_market_data(std::vector<app::MarketDataWish> list) override;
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

    // How many scripts begin with `prefix`.
    std::size_t count_starting(std::string_view prefix) const;
    // The message of the last push script.
    Json last_push() const;

    // Set to false before the session acts to test it with no page to talk to.
    bool web_view { true };
    bool exits_on { false };
    std::vector<PageCanvasGesture> gestures;
    int presses { 0 };
    std::vector<std::pair<page::ExitClickKind, double>> exit_clicks;
    // Every script handed to evaluate(), oldest first: init, symbol changes and pushes alike.
    std::vector<std::string> scripts;
    std::vector<std::pair<std::uint64_t, PageRequest>> requests;
    // The latest list of wishes, not a history.
    std::vector<app::MarketDataWish> wishes;
    std::vector<std::string> keys_run;
    // Counts requests to flush; it does not go down when the test runs session.flush().
    int flushes_scheduled { 0 };
    // Read at the time of each quote() call, so a test can change a price between two notices.
    QuoteTable quotes;
    app::DomStore dom_store = app::new_dom_store();
    // Acquires minus releases by symbol; 0 means the session holds nothing.
    std::map<std::string, int> flow_refs;
    std::vector<std::string> changed_symbols;
    int saves { 0 };
    // The answer to a watchlist save: false for nothing changed, empty while the lists are still
    // loading.
    std::optional<bool> watchlists_changed { false };
    // The position quantity reported for any symbol.
    double held { 0 };
    // Empty until a test sets it, which means no market status is known.
    std::optional<Json> status;
};

// Hands the session the page's message as the page would post it.
void send(ChartPageSession& session, std::string_view text);

} // namespace kovex::features::web_chart::testing
