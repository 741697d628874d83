// The program's side of one web chart page: what the page has asked for and been sent, and
// what each of its messages does. The view that owns the page gives it a host for the effects
// (scripts in the page, requests, market-data wishes, saving, events for the window around
// it); the session itself holds no UI and no network.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/core/json.h>
#include <kovex/core/log_rate.h>
#include <kovex/core/market/quote.h>
#include <kovex/features/web_chart/market_pushes.h>
#include <kovex/features/web_chart/page_bridge.h>
#include <kovex/features/web_chart/page_messages.h>
#include <kovex/features/web_chart/page_pushes.h>
#include <kovex/features/widget_helpers/chart_page_orders.h>
#include <kovex/features/widget_helpers/flow_store.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::features::web_chart {

// The host keeps at most this many symbols it sent the page and the page has not confirmed.
inline constexpr std::size_t max_pending_symbols = 8;
// The chart kit's saved state and the appearance settings are refused above this size.
inline constexpr std::size_t max_page_state_bytes = std::size_t { 1 } << 20;

enum class PageGesture : std::uint8_t { Pan, Zoom, DragStart, DragMove, DragEnd };

// A gesture a page handed back for the canvas around it: pan (dx, dy), zoom (dy, x, y), drag
// start and move (x, y), drag end; points in window coordinates.
struct PageCanvasGesture {
    PageGesture kind { PageGesture::Pan };
    float a { 0 };
    float b { 0 };
    float c { 0 };
    bool operator==(PageCanvasGesture const&) const = default;
};
// A press inside a page, which the program's own pop-ups cannot see.
struct PagePressed {
    bool operator==(PagePressed const&) const = default;
};

class ChartPageHost {
public:
    virtual ~ChartPageHost() = default;

    // Whether the page's web view exists: without one every script is dropped.
    virtual bool has_web_view() const = 0;
    virtual void evaluate(std::string script) = 0;
    virtual void send_request(std::uint64_t request_id, PageRequest request) = 0;
    virtual void want_market_data(std::vector<app::MarketDataWish> wishes) = 0;
    // Runs the application action bound to the key text, after the current update.
    virtual void run_app_key(std::string const& key) = 0;
    // The 16 ms flush of market-data pushes.
    virtual void schedule_flush() = 0;
    // The program clock's monotonic time, and a call of the session's write_log_summary once it
    // reaches `due`.
    virtual core::LogRate::Instant monotonic_now() const = 0;
    virtual void schedule_log_summary(core::LogRate::Instant due) = 0;

    virtual std::int64_t now_ms() const = 0;
    virtual std::optional<core::Quote> quote(std::string const& symbol) const = 0;
    virtual app::DomStore const* dom() const = 0;
    virtual flow::FlowData const* flow(std::string const& symbol) const = 0;
    virtual void acquire_flow(std::string const& symbol) = 0;
    virtual void release_flow(std::string const& symbol) = 0;
    virtual bool positions_loaded() const = 0;
    // The signed quantity held of the symbol (positive long, negative short), 0 for none.
    virtual double position_quantity(std::string const& symbol) const = 0;
    // The market status as the page reads it, none before the first one arrives.
    virtual std::optional<Json> market_status() const = 0;

    // The symbol the page moved to (saved with the interval and style, and told to the link
    // group); the chart settings the page changed, to be saved.
    virtual void symbol_changed(std::string const& symbol) = 0;
    virtual void chart_settings_changed() = 0;
    virtual void gesture(PageGesture kind, float a, float b, float c) = 0;
    virtual void pressed() = 0;
    virtual void exit_clicked(page::ExitClickKind kind, double price) = 0;

    // What the init document and the "ready" pushes read.
    virtual Json theme_document() const = 0;
    virtual std::vector<std::string> timeframes() const = 0;
    virtual std::vector<std::string> app_keys() const = 0;
    virtual bool exit_clicks_on() const = 0;
    // The account pushes that go out on "ready" ("orders", "draftLines", "positions",
    // "accountSummary", "watchlists"), in that order.
    virtual std::vector<Json> account_pushes() const = 0;
    // The page's watchlists given to the store: none while the store still loads its lists,
    // false when they change nothing, true when a save or delete went out.
    virtual std::optional<bool> save_watchlists(page::WatchlistSave const& save) = 0;
    // {"t":"watchlists",…} of the store's lists.
    virtual Json watchlists_push(bool error) const = 0;
};

class ChartPageSession {
public:
    ChartPageSession(ChartPageHost& host, std::string symbol);

    // The view's creator restored the chart state and account: the init document may go out.
    void set_state_ready();
    // A new symbol from the program: saved by the caller, sent to the page.
    void set_symbol(std::string symbol);
    void set_account(std::optional<std::string> account_id, bool simulated);

    void handle(ChartPageMessage message);
    // The answer to a request the page made: a request the network service refused before
    // sending is answered as the session's own refusals are, and an order that may stand at
    // the broker all the same says so.
    void deliver_http_response(std::uint64_t request_id, bool ok, std::string const& body,
        net::ChartRequestReach reach = net::ChartRequestReach::Sent);

    // Store notices; each may schedule one flush.
    void market_changed();
    void book_changed();
    void flow_changed();
    void flush();
    // The page's log messages left out by their rate, told in one line.
    void write_log_summary();
    // Sends the market status when it differs from the one last sent.
    void push_market_status();
    // Tells the page whether Shift and Alt clicks set the ticket's exits now.
    void push_exit_clicks();
    // The canvas hand tool and the canvas's wheel pan: each is pushed to the page when it
    // changes (and again on "ready" while on).
    void set_pan_mode(bool on);
    void set_canvas_pan(bool on);

    // The chart settings the session keeps (restored by the view before set_state_ready), and
    // the account the chart trades for.
    ChartInitState settings;
    bool pan_mode { false };
    bool canvas_pan { false };

    std::string const& symbol() const { return settings.symbol; }
    std::deque<std::string> const& pending_symbols() const { return m_pending_symbols; }
    // Booted, and its process has not ended since: what goes to the page is held otherwise.
    bool booted() const { return m_booted && !m_page_gone; }
    // The page's process ended: until its next boot, nothing is sent to it.
    void page_gone() { m_page_gone = true; }
    bool ready() const { return m_ready; }
    std::vector<app::MarketDataWish> wishes() const;

private:
    void push(Json message);
    void push_batch(std::vector<Json> messages);
    void push_init();
    void reset_subscriptions();
    void update_wishes();
    void mark(bool& dirty);
    void refuse(std::uint64_t id, std::string_view text);

    void on(page::Boot const&);
    void on(page::Ready const&);
    void on(page::Http const&);
    void on(page::Advanced const&);
    void on(page::AppKey const&);
    void on(page::Sub const&);
    void on(page::Unsub const&);
    void on(page::DepthSub const&);
    void on(page::DepthUnsub const&);
    void on(page::FlowSub const&);
    void on(page::FlowUnsub const&);
    void on(page::WatchlistSave const&);
    void on(page::Symbol const&);
    void on(page::ChartStateChange const&);
    void on(page::Appearance const&);
    void on(page::ZazoState const&);
    void on(page::Scripts const&);
    void on(page::Pan const&);
    void on(page::Zoom const&);
    void on(page::DragStart const&);
    void on(page::DragMove const&);
    void on(page::DragEnd const&);
    void on(page::Press const&);
    void on(page::ExitClick const&);
    void on(page::Log const&);

    ChartPageHost& m_host;
    std::deque<std::string> m_pending_symbols;
    bool m_booted { false };
    bool m_page_gone { false };
    bool m_state_ready { false };
    bool m_ready { false };
    std::set<std::string> m_pushed_app_keys;

    std::set<std::string> m_quote_symbols;
    std::set<std::string> m_option_symbols; // the quote symbols that are option contracts
    std::set<std::string> m_depth_symbols;
    std::map<std::string, FlowProgress> m_flow_symbols;
    TickState m_ticks;
    std::map<std::string, DepthPushState> m_depth_states;
    bool m_ticks_dirty { false };
    bool m_depth_dirty { false };
    bool m_flow_dirty { false };
    bool m_flush_scheduled { false };

    std::map<std::uint64_t, chart_page::AdvancedOrderKind> m_pending_advanced;
    std::optional<Json> m_sent_market_status;
    core::LogRate m_log_rate;
};

// The problems the ticket's group checks find in the order, against the position held of its
// first order's symbol and that symbol's price; empty when it may be sent.
std::vector<std::string> check_page_advanced_order(
    chart_page::ChartAdvancedOrder const& order, ChartPageHost const& host);

// The advanced order's body for the account: the group's wire form as JSON.
std::optional<Json> advanced_order_body(chart_page::ChartAdvancedOrder const& order, std::string const& account_id);

} // namespace kovex::features::web_chart
