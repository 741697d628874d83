// The option chain widget: one underlying's expiries, the strikes of the chosen expiry around
// the price with the calls' and puts' quotes, implied volatility and delta worked out off the UI
// thread, the keyboard cursor, the column scroll and order, and the legs and contract drags it
// hands to other widgets. It asks for its data through commands and takes the answers through
// `receive_option_expiries`, `receive_option_contracts` and `receive_option_failure`.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/core/market/option_chain_columns.h>
#include <kovex/core/market/option_expiries.h>
#include <kovex/features/option_chain/chain_wait.h>
#include <kovex/features/option_chain/column_fit.h>
#include <kovex/features/option_chain/leg_intent.h>
#include <kovex/features/option_chain/metrics_refresh.h>
#include <kovex/features/option_chain/strike_window.h>
#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/kit/prim/select/select_state.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/uniform_list.h>
#include <gui/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::option_chain {

class ChainRowCache;

// The widget's own symbol choice, for its link group.
struct ChainSymbolChosen {
    std::string symbol;
    bool operator==(ChainSymbolChosen const&) const = default;
};

using OptionChainEvent = std::variant<ChainSymbolChosen, order_ticket::TicketIntent>;

// 0 calls, 1 puts, 2 no cursor.
inline constexpr std::uint8_t cursor_calls_side = 0;
inline constexpr std::uint8_t cursor_puts_side = 1;
inline constexpr std::uint8_t no_cursor_side = 2;

// The measured width of the chain and the rem size it was measured at, written during layout.
struct ChainBounds {
    float width { 0 };
    float rem { 0 };
};

enum class ChainBodyState : std::uint8_t {
    LoadingExpiries,
    ExpiriesFailed,
    NoOptions,
    LoadingChain,
    ChainFailed,
    NoStrikes,
    Grid,
};

// One shown strike: both contracts' quotes as the store held them, their figures and symbols.
struct StrikeRowData {
    app::StoredQuote call_quote;
    app::StoredQuote put_quote;
    std::optional<ContractMetrics> call_metrics;
    std::optional<ContractMetrics> put_metrics;
    std::optional<std::string> call;
    std::optional<std::string> put;
    double strike { 0 };
};

// A strike row or the underlying's price line.
using ChainListItem = std::variant<StrikeRowData, double>;

// The display list before any item is built: the rows of the strike window, from the chain row
// `window_start` on, with the underlying's price line after `price_line` of them when the price
// is known.
struct ChainDisplayList {
    std::size_t window_start { 0 };
    std::size_t rows { 0 };
    std::size_t price_line { 0 };
    std::optional<double> price;

    std::size_t size() const { return rows + (price ? 1 : 0); }
};

struct OptionChainView {
    using Event = OptionChainEvent;

    std::optional<std::size_t> strike_count { 10 };
    std::optional<std::size_t> quote_center;
    std::optional<std::size_t> anchor_index;
    std::string underlying { "SPY" };
    std::vector<core::OptionExpiry> expiries;
    std::vector<gui::Subscription> subscriptions;
    std::optional<std::string> selected_expiry;
    std::optional<core::OptionChainRows> chain;
    // The chain's strikes in list order, set with `chain` (`set_chain_rows`), and how many times
    // `chain` was set.
    std::vector<double> strikes;
    std::uint64_t chain_version { 0 };
    ChainWait wait;
    MetricsState metrics;
    double cursor_strike { 0 };
    std::uint8_t cursor_side { no_cursor_side };
    std::function<void(net::NetCommand)> send;
    app::MarketDataSubscription subscription;
    gui::Entity<app::MarketStore> market;
    std::optional<gui::Entity<WidgetSearch>> symbol_search;
    gui::Entity<kit::SelectState> expiry_select;
    gui::Entity<kit::SelectState> strike_count_select;
    gui::UniformListScrollHandle scroll_handle;
    std::shared_ptr<ChainBounds> chain_bounds { std::make_shared<ChainBounds>() };
    std::set<std::string, std::less<>> subscribed_contracts;
    // The market store's update and removal counts when the chain last looked at its quotes.
    std::uint64_t seen_quote_seq { 0 };
    std::uint64_t seen_quote_removals { 0 };
    core::ChainColumns columns;
    storage::PrefsStore* prefs { nullptr };
    core::Clock const* clock { nullptr }; // tells the metrics whether a contract has expired
    ColumnFitter fitter;
    ColumnFit layout;
    std::size_t column_offset { 0 };
    std::size_t window_start { 0 };
    std::size_t window_end { 0 };
    // The display list of the last render, whose items the list's rows in view are.
    ChainDisplayList display;
    // The contract nearest the underlying's price at the last render; none without either.
    std::optional<std::size_t> atm_index;
    float wheel_remainder { 0 };
    std::uint64_t underlying_generation { 0 };
    std::uint64_t renders { 0 };
    // The strike rows kept between frames (made at the first render); it counts the rows built.
    std::shared_ptr<ChainRowCache> row_cache;
    bool refreshed { false };
    bool expiries_loaded { false };
    bool expiries_dirty { false };
    bool recentre_pending { false };
    bool scroll_to_cursor { false };
    bool flash_timer_pending { false };
    bool cursor_active { false };
    bool own_symbol_box { false };
    bool search_open { false };

    gui::AnyElement render(gui::Window& window, gui::Context<OptionChainView>& cx);
};

struct OptionChainSetup {
    std::string underlying; // empty: "SPY"
    app::MarketDataSubscription subscriber;
    gui::Entity<app::MarketStore> market;
    std::function<void(net::NetCommand)> send;
    storage::PrefsStore* prefs { nullptr }; // none: the default column orders
    std::optional<app::NetworkPort> net; // none: no symbol search of its own
    core::Clock const* clock { nullptr }; // none: the system clock
};

// A new chain sends nothing until `refresh_option_chain`; a symbol fed before that only changes the
// underlying.
gui::Entity<OptionChainView> new_option_chain_view(OptionChainSetup setup, gui::Window& window, gui::App& app);

// Subscribes the underlying and asks for its expiries (and the chosen expiry's contracts again).
void refresh_option_chain(OptionChainView& view, gui::Context<OptionChainView>& cx);

// A symbol fed to the chain: its root becomes the underlying unless it already is.
void set_option_chain_underlying(OptionChainView& view, std::string_view symbol, gui::Context<OptionChainView>& cx);

// The main view's routing of the two option answers and their failures; answers for another
// underlying or another expiry are dropped, and so is a failure of a request nothing waits for.
void receive_option_expiries(
    OptionChainView& view, net::event::OptionExpiries const& answer, gui::Context<OptionChainView>& cx);
void receive_option_contracts(
    OptionChainView& view, net::event::OptionContracts const& answer, gui::Context<OptionChainView>& cx);
void receive_option_failure(
    OptionChainView& view, net::event::OptionRequestFailed const& failure, gui::Context<OptionChainView>& cx);
// The failed body's Retry: the request that failed or got no answer is sent again and waited for.
void retry_option_chain(OptionChainView& view, gui::Context<OptionChainView>& cx);

void apply_option_expiries(OptionChainView& view, std::string_view root, std::vector<core::OptionExpiry> expiries,
    gui::Context<OptionChainView>& cx);
void select_option_expiry(OptionChainView& view, std::string key, gui::Context<OptionChainView>& cx);
void choose_expiry_label(OptionChainView& view, std::string_view label, gui::Context<OptionChainView>& cx);
bool step_expiry(OptionChainView& view, int step, gui::Context<OptionChainView>& cx);
void set_strike_count(OptionChainView& view, std::string_view text, gui::Context<OptionChainView>& cx);
bool step_strike_count(OptionChainView& view, int step, gui::Context<OptionChainView>& cx);

// The body the chain shows for its state, and its texts ("Loading SPY expirations…").
ChainBodyState chain_body_state(OptionChainView const& view);
struct BodyTexts {
    std::string title;
    std::string hint; // empty for the loading and failed states (these show the server's text)
};
BodyTexts chain_body_texts(ChainBodyState state, std::string_view underlying);

// The key actions; whether the view acted.
bool handle_chain_action(
    OptionChainView& view, std::string_view action, gui::Window& window, gui::Context<OptionChainView>& cx);
bool stage_cursor_leg(OptionChainView& view, bool sell, gui::Context<OptionChainView>& cx);
// The wheel over the widget: moves the column scroll; whether it used the event.
bool scroll_chain_columns(OptionChainView& view, gui::ScrollWheelEvent const& event, gui::Context<OptionChainView>& cx);
// Moves a column of one side (0 calls, 1 puts) from one slot to another and saves both orders.
void move_chain_column(
    OptionChainView& view, std::uint8_t side, std::size_t from, std::size_t to, gui::Context<OptionChainView>& cx);
// Emits the leg as an `AddLeg` ticket intent.
void emit_leg(OptionChainView& view, LegIntent const& leg, gui::Context<OptionChainView>& cx);
void set_chain_focus(OptionChainView& view, bool focused, gui::Context<OptionChainView>& cx);
void enter_option_chain_canvas_mode(OptionChainView& view, gui::Context<OptionChainView>& cx);

// The chain's contracts, or none, with their strikes.
void set_chain_rows(OptionChainView& view, std::optional<core::OptionChainRows> rows);

// The state steps of a render, before any element is built: the expiry dropdown, the strike
// window, the metrics batch, the subscriptions, the cursor, the scroll requests and the flash
// timer; returns the display list, whose rows are built only when the list shows them. What a
// step looks at beyond the window's bounds is the contracts near the visible rows, whose quotes
// the chain subscribes, never every strike of a long chain.
ChainDisplayList prepare_option_chain(OptionChainView& view, gui::Window& window, gui::Context<OptionChainView>& cx);

// Whether `test` holds for the underlying or a contract of a row in view, as the last frame laid
// the rows out; before the list's first layout, for a contract the chain subscribes.
bool chain_shows_any(OptionChainView const& view, std::function<bool(std::string_view)> const& test);

// The items [first, last) of the display list built from the chain, the quotes and the metrics as
// they are now.
std::vector<ChainListItem> build_chain_items(OptionChainView const& view, app::MarketStore const& store,
    ChainDisplayList const& list, std::size_t first, std::size_t last);

// The call and put symbols, present and not empty, of the chain rows [first, last).
std::set<std::string, std::less<>> collect_chain_contract_symbols(
    std::vector<core::OptionChainRow> const& rows, std::size_t first, std::size_t last);

} // namespace kovex::features::option_chain
