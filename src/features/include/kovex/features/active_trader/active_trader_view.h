// The active trader widget: a price ladder of one symbol, one row per cent, with the book's
// sizes, the symbol's working orders at their levels and the last trade, and the buttons, cells,
// drags and keys that place, move and cancel orders by level.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/features/active_trader/ladder_model.h>
#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/features/order_ticket/ticket_window_placement.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/executor.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::active_trader {

// The widget's own symbol choice, for its link group.
struct ActiveTraderSymbolChosen {
    std::string symbol;
    bool operator==(ActiveTraderSymbolChosen const&) const = default;
};

using ActiveTraderEvent = std::variant<ActiveTraderSymbolChosen, order_ticket::TicketIntent>;

// How long an armed cancel waits for its confirmation.
inline constexpr auto armed_cancel_lapse = std::chrono::seconds(3);

struct ActiveTraderStores {
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::DomStore> dom;
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::PositionsStore> positions;
};

// The cancels of the ladder's Cancel all still without an answer, and what the answered ones
// did: one notice in `window` tells of them all once the last answer is in.
struct LadderCancels {
    // The request id of each cancel and the ids of the working orders it ends: the order, or
    // every working order of its linked list.
    std::map<std::uint64_t, std::vector<std::string>> awaited;
    std::size_t canceled { 0 };
    // Orders a refused cancel left working, and the first refusal's text.
    std::size_t still_working { 0 };
    std::optional<std::string> refusal;
    gui::WindowId window {};
};

// A press on a level's cancel mark: the level, its side and the ids of the orders the mark was
// drawn for, in store order.
struct LadderCancelPress {
    std::int64_t cents { 0 };
    core::OrderSide side { core::OrderSide::Buy };
    std::vector<std::string> order_ids;
    bool operator==(LadderCancelPress const&) const = default;
};

struct ActiveTraderView {
    using Event = ActiveTraderEvent;

    std::string symbol {};
    std::optional<std::int64_t> ladder_top {};
    std::optional<std::int64_t> scrolled_to_last {};
    std::optional<std::int64_t> cursor {};
    std::optional<std::int64_t> armed_cancel {};
    std::vector<std::optional<std::uint64_t>> quote_revisions {};
    // The symbol and its depth stamp as the last depth notice left them: another symbol's book
    // does not redraw the ladder.
    std::string book_symbol {};
    std::optional<std::uint64_t> book_stamp {};
    std::vector<gui::Subscription> subscriptions {};
    app::NetworkPort net;
    app::MarketDataSubscription subscription {};
    ActiveTraderStores stores;
    // The user's key bindings; none: the shortcut table's defaults.
    storage::PrefsStore* prefs { nullptr };
    gui::Entity<kit::InputState> qty_input {};
    std::optional<gui::Entity<WidgetSearch>> search {};
    gui::UniformListScrollHandle ladder_scroll {};
    std::optional<gui::Task<void>> lapse_task {};
    std::optional<LadderCancels> cancels {};
    // A press that only activated the window: a live order button or cell ignores its click.
    order_ticket::ClickWatchEntry click_watch {};
    // The cancel mark the last press in the widget fell on, if it fell on one.
    std::optional<LadderCancelPress> cancel_press {};
    // What the last frame left the controls between the toolbar and the ladder, and the ladder.
    LadderRoom room {};
    std::uint64_t revision { 0 };
    core::TimeInForce tif { core::TimeInForce::Day };
    bool auto_send { false };
    bool canvas_mode { false };
    bool search_open { false };
    bool following { true };
    bool keyboard_locked { false };
    bool collapsed { false };

    gui::AnyElement render(gui::Window& window, gui::Context<ActiveTraderView>& cx);
};

struct ActiveTraderSetup {
    std::string symbol;
    app::NetworkPort net;
    app::MarketDataSubscription subscriber;
    ActiveTraderStores stores;
    bool symbol_search { true };
    storage::PrefsStore* prefs { nullptr };
};

gui::Entity<ActiveTraderView> new_active_trader_view(ActiveTraderSetup setup, gui::Window& window, gui::App& app);

// The key bound now to the ladder's shortcut `id`; none when it has none.
std::optional<gui::Keystroke> ladder_binding(ActiveTraderView const& view, std::string_view id, gui::App& app);

void set_active_trader_symbol(ActiveTraderView& view, std::string_view symbol, gui::Context<ActiveTraderView>& cx);
void apply_active_trader_symbol_choice(ActiveTraderView& view, std::string symbol, gui::Context<ActiveTraderView>& cx);
double ladder_quantity(ActiveTraderView const& view, gui::App& app);
void set_ladder_quantity_text(ActiveTraderView& view, std::string_view text, gui::Context<ActiveTraderView>& cx);
void step_qty_preset(ActiveTraderView& view, int direction, gui::Context<ActiveTraderView>& cx);
void move_ladder_cursor(ActiveTraderView& view, std::int64_t delta, gui::Context<ActiveTraderView>& cx);
void recenter_ladder(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx);
void set_ladder_keyboard_lock(ActiveTraderView& view, bool locked, gui::Context<ActiveTraderView>& cx);
void enter_active_trader_canvas_mode(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx);
void toggle_active_trader_search(ActiveTraderView& view, gui::Window& window, gui::Context<ActiveTraderView>& cx);
void disarm_ladder_cancel(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx);

// The symbol's quote, working orders and position as the render and the actions read them.
std::optional<app::StoredQuote> ladder_quote(ActiveTraderView const& view, gui::App& app);
std::optional<std::int64_t> last_cents(ActiveTraderView const& view, gui::App& app);
std::vector<core::OrderRecord const*> working_orders(ActiveTraderView const& view, gui::App& app);
std::optional<core::PositionRecord> ladder_position(ActiveTraderView const& view, gui::App& app);

// The ladder's anchoring and follow scroll of one frame.
void anchor_ladder(ActiveTraderView& view, gui::App& app);

// Order actions.
// How a ladder order travels: `force_stage` stages it in the ticket even with auto send on;
// `may_route_to_entry` lets a staged order become a row of a linked order entry.
struct LadderRoute {
    bool may_route_to_entry { true };
    bool force_stage { false };
};
void submit_ladder_order(ActiveTraderView& view, core::OrderSide side, core::OrderType type,
    std::optional<double> price, double quantity, LadderRoute route, gui::Context<ActiveTraderView>& cx);
enum class QuoteSide : std::uint8_t { Bid = 0, Ask = 1 };
void submit_quote_order(
    ActiveTraderView& view, core::OrderSide side, QuoteSide which, gui::Context<ActiveTraderView>& cx);
void submit_market_order(ActiveTraderView& view, core::OrderSide side, gui::Context<ActiveTraderView>& cx);
void click_price_cell(
    ActiveTraderView& view, std::int64_t cents, core::OrderSide side, gui::Context<ActiveTraderView>& cx);
// One cancel per linked list (its entry or parent when that still works, else its first working
// member) and one per other working order of the symbol, each with a request id, orders whose
// cancel is still awaited left out; the notice of what they did goes to `window`.
void cancel_all_ladder_orders(ActiveTraderView& view, gui::WindowId window, gui::Context<ActiveTraderView>& cx);
// A cancel's answer (OrderCancelResult or a failed cancel request): when it answers one of the
// view's cancels, it counts the orders ended, or those a refusal left working; after the last
// answer the one notice: "Canceled {n} orders", or what still works and why.
void apply_ladder_cancel_answer(
    ActiveTraderView& view, net::NetEvent const& answer, gui::Context<ActiveTraderView>& cx);
// The click of a level's cancel mark drawn for `drawn`: the orders of that side at the level
// are cancelled only when the press fell on this mark and the level still holds those orders,
// no more and no others; a level that changed between press and click cancels nothing.
void cancel_ladder_level(ActiveTraderView& view, LadderCancelPress const& drawn, gui::Context<ActiveTraderView>& cx);
void flatten_position(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx);
void reverse_position(ActiveTraderView& view, gui::Context<ActiveTraderView>& cx);
bool handle_ladder_shortcut(ActiveTraderView& view, std::string_view id, gui::Context<ActiveTraderView>& cx);
// Messages of a refused move go to the window's notifications.
void move_working_orders(ActiveTraderView& view, core::OrderSide side, std::int64_t from, std::int64_t to,
    gui::Window& window, gui::Context<ActiveTraderView>& cx);

// Whether a click of an order button or price cell goes through: with auto send off a single
// click or a keyboard click stages, and the second and later clicks of a multi-click are ignored;
// with it on, every click goes through but one whose press only activated the window.
bool ladder_click_passes(ActiveTraderView const& view, gui::ClickEvent const& event, bool activating);
// A click on a bid or ask size cell: through the click guard, a limit order at the row's price.
void on_price_cell_click(ActiveTraderView& view, gui::ClickEvent const& event, std::int64_t cents, core::OrderSide side,
    gui::Context<ActiveTraderView>& cx);
// A mouse press in the widget: takes the pending window activation, if any, or the activating
// click its window's root recorded.
void note_ladder_press(ActiveTraderView& view, gui::MouseDownEvent const& event, gui::Window& window, gui::App& app);

// The width of one line of `text` in the interface's font at a design size and weight, in pixels.
float ladder_text_width(std::string_view text, float size, std::uint16_t weight, gui::Window& window);

// The widths of the two orders columns, in pixels, and whether their chips show their side's
// word. A column is 84 design pixels wide, wider where its widest chip ("Sell 25,000") with its
// cancel mark needs it. Where a ladder `width` wide cannot give both that beside the price and
// the size columns' least, the chips' words give way (the chip's colour tells the side) and the
// columns share the room, never narrower than their quantities need.
struct OrdersColumns {
    float buy { 0 };
    float sell { 0 };
    bool words { true };
    bool operator==(OrdersColumns const&) const = default;
};
OrdersColumns ladder_orders_columns(WorkingLevels const& levels, float width, gui::Window& window);

// The ladder block: its column header, then the rows or the waiting state.
gui::Div render_ladder_block(
    ActiveTraderView& view, OrdersColumns const& columns, gui::Window& window, gui::Context<ActiveTraderView>& cx);
// The height of the ladder's column header, which stays while its rows give way, in design
// pixels.
float ladder_column_header_height();

} // namespace kovex::features::active_trader
