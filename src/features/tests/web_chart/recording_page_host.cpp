/*
 * Records what a ChartPageSession asks of its host and answers its queries from fields a test sets
 * or from fixed values. A test builds the host, builds a session on it, feeds page messages
 * through send() and then reads the records. Nothing here runs later by itself: a scheduled flush
 * is just counted, so the test calls session.flush() when it wants the pushes. Scripts are kept in
 * call order, which count_starting() and last_push() rely on.
 */
#include "recording_page_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace kovex::features::web_chart::testing {

bool RecordingHost::has_web_view() const
{
    return web_view;
}

void RecordingHost::evaluate(std::string script)
{
    scripts.push_back(std::move(script));
}

void RecordingHost::send_request(std::uint64_t id, PageRequest request)
{
    requests.emplace_back(id, std::move(request));
}

void RecordingHost::want_market_data(std::vector<app::MarketDataWish> list)
{
    // Each call replaces the whole list, so wishes shows what is wanted now and an empty list
    // means that nothing is.
    wishes = std::move(list);
}

void RecordingHost::run_app_key(std::string const& key)
{
    keys_run.push_back(key);
}

void RecordingHost::schedule_flush()
{
    ++flushes_scheduled;
}

// The page's log rate is tested through the real page's timers.
core::LogRate::Instant RecordingHost::monotonic_now() const
{
    return {};
}

// No summary is ever run, which fits a clock that stands still.
void RecordingHost::schedule_log_summary(core::LogRate::Instant) { }

std::int64_t RecordingHost::now_ms() const
{
    return 42;
}

std::optional<core::Quote> RecordingHost::quote(std::string const& symbol) const
{
    return quote_lookup(quotes)(symbol);
}

app::DomStore const* RecordingHost::dom() const
{
    return &dom_store;
}

flow::FlowData const* RecordingHost::flow(std::string const&) const
{
    return nullptr;
}

void RecordingHost::acquire_flow(std::string const& symbol)
{
    // The first acquire of a symbol creates its entry at 0 before adding one.
    ++flow_refs[symbol];
}

void RecordingHost::release_flow(std::string const& symbol)
{
    // There is no floor at 0, so a release without an acquire shows up as a negative count.
    --flow_refs[symbol];
}

bool RecordingHost::positions_loaded() const
{
    return true;
}

double RecordingHost::position_quantity(std::string const&) const
{
    return held;
}

std::optional<Json> RecordingHost::market_status() const
{
    return status;
}

void RecordingHost::symbol_changed(std::string const& symbol)
{
    changed_symbols.push_back(symbol);
}

void RecordingHost::chart_settings_changed()
{
    ++saves;
}

void RecordingHost::gesture(PageGesture kind, float a, float b, float c)
{
    gestures.push_back({ kind, a, b, c });
}

void RecordingHost::pressed()
{
    ++presses;
}

void RecordingHost::exit_clicked(page::ExitClickKind kind, double price)
{
    exit_clicks.emplace_back(kind, price);
}

Json RecordingHost::theme_document() const
{
    return Json::object();
}

std::vector<std::string> RecordingHost::timeframes() const
{
    return { "1", "5" };
}

std::vector<std::string> RecordingHost::app_keys() const
{
    return { "ctrl-t" };
}

bool RecordingHost::exit_clicks_on() const
{
    return exits_on;
}

std::vector<Json> RecordingHost::account_pushes() const
{
    return {};
}

std::optional<bool> RecordingHost::save_watchlists(page::WatchlistSave const&)
{
    return watchlists_changed;
}

Json RecordingHost::watchlists_push(bool error) const
{
    Json push = Json::object();
    push["t"] = "watchlists";
    push["error"] = error;
    return push;
}

std::size_t RecordingHost::count_starting(std::string_view prefix) const
{
    return static_cast<std::size_t>(
        std::count_if(scripts.begin(), scripts.end(), [&](auto const& s) { return s.starts_with(prefix); }));
}

Json RecordingHost::last_push() const
{
    constexpr std::string_view call = "window.__kovexPush(";
    // A null Json means there is no script yet or the last one is not a push. Earlier pushes are
    // not searched.
    if (scripts.empty() || !scripts.back().starts_with(call))
        return Json();
    auto const& script = scripts.back();
    // Cuts the call's opening and the final bracket, so window.__kovexPush({"t":"ticks"}) leaves
    // {"t":"ticks"} to parse.
    return Json::parse(script.substr(call.size(), script.size() - call.size() - 1));
}

void send(ChartPageSession& session, std::string_view text)
{
    auto message = parse_chart_page_message(text);
    // A fatal assertion needs a function returning void, and it leaves only send(): the calling
    // test goes on after a message that fails to parse.
    ASSERT_TRUE(message.has_value()) << text;
    session.handle(std::move(*message));
}

} // namespace kovex::features::web_chart::testing
