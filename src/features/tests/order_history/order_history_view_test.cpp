// The order blotter over the application state: history paging by generation, retry, the
// coalesced rebuild, cancel with its group warning, edit, keyboard moves and the empty bodies.
#include "app_state_harness.h"
#include "kit_harness.h"

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"

#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/features/order_history/order_history_view.h>
#include <kovex/features/order_history/order_time.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/table/table_model.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_history {
namespace {

using core::AdvancedOrderRole;
using core::OrderStatus;

// The id doubles as the client order id, so a test can name an order by one string. Orders that
// share a group value get the same list_id and show under one group line. The time decides the
// place in the newest-first table; tests that count on a row's index pass different times, as the
// default gives every order the same one.
core::OrderRecord order(std::string id, OrderStatus status, std::optional<std::string> group = std::nullopt,
    AdvancedOrderRole role = AdvancedOrderRole::None, std::string time = "2024-05-01T10:00:00Z")
{
    core::OrderRecord record;
    record.id = id;
    record.cl_ord_id = id;
    record.symbol = "SPY";
    record.security_type = "CS";
    record.order_type = "LIMIT";
    record.time_in_force = "DAY";
    record.status = status;
    record.quantity = 10;
    record.limit_price = 10;
    record.list_id = std::move(group);
    record.advanced_order_role = role;
    record.updated_at = std::move(time);
    return record;
}

// Drives the real view in a window over the application harness. A test changes a store or runs an
// action, the helper redraws, and the test then reads the table, the drawn text, the notices or
// the commands sent.
class Blotter {
public:
    Blotter()
    {
        kit::testing::load_fonts_and_icons(h.test);
        kit::install_menus(h.app());
        auto const& state = h.read();
        stores = { state.orders_store, state.order_history_store, nullptr };
        // The view needs the window at its creation, so the window opens first. Until the view is
        // set, the builder returns an empty div, which is also why the view is an optional.
        window = &kit::testing::open_rooted_window(h.test, { 1000, 500 }, [this](gui::Window&, gui::App&) {
            return view ? gui::AnyView(*view).into_element() : gui::AnyElement(gui::div());
        });
        view = new_order_history_view(app::NetworkPort(state.net), stores, h.clock.clock(), *window, h.app());
        // The view asks for the ticket by emitting an intent. Keeping the intents in a list lets a
        // test check both what was asked and that nothing more was.
        listening = h.app().subscribe<order_ticket::TicketIntent>(
            *view, [this](gui::Entity<OrderHistoryView>, order_ticket::TicketIntent const& intent, gui::App&) {
                intents.push_back(intent);
            });
        redraw();
        // Drops what the setup sent, so a test's first look at the commands covers only its own
        // steps.
        h.take_commands();
    }

    void redraw() { features::testing::redraw_twice(h.test, *window); }

    // The action's result is taken before the redraw and returned by value. A shortcut's bool thus
    // tells what the action did, while table() read afterwards shows the state after drawing.
    template<typename F>
    decltype(auto) act(F&& fn)
    {
        auto result = features::testing::update_view(*view, h.app(), std::forward<F>(fn));
        redraw();
        return result;
    }

    // Taking the commands empties the queue, and those of other kinds are dropped here too. Tests
    // also call this just to clear the queue before the step they check.
    std::vector<net::command::FetchOrderHistory> fetches()
    {
        std::vector<net::command::FetchOrderHistory> found;
        for (auto& command : h.take_commands())
            if (auto* fetch = std::get_if<net::command::FetchOrderHistory>(&command))
                found.push_back(*fetch);
        return found;
    }

    // Replaces the list in the store directly and notifies, without the apply functions that
    // snapshot() and update() go through. An empty list still sets the snapshot flag, which is how
    // a test gets from the loading body to the empty one.
    void live_orders(std::vector<core::OrderRecord> records)
    {
        stores.orders.update(h.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            store.orders = std::move(records);
            store.snapshot_received = true;
            cx.notify();
        });
        redraw();
    }

    // The live orders as the account socket brings them: a snapshot, then updates of one order.
    void snapshot(std::vector<core::OrderRecord> const& records)
    {
        std::vector<core::OrderEventRecord> events;
        for (auto const& record : records)
            events.emplace_back().record = record;
        stores.orders.update(h.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            app::apply_orders_snapshot(store, events, cx);
        });
        redraw();
    }
    void update(core::OrderRecord record)
    {
        core::OrderEventRecord event;
        event.record = std::move(record);
        // Marks the four fields as present in the event. Status, filled quantity and time are the
        // ones the tests change on a known order.
        event.has_status = event.has_quantity = event.has_filled_quantity = event.has_updated_at = true;
        stores.orders.update(h.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            (void)app::apply_order_update(store, event, cx);
        });
        redraw();
    }

    // Answers a history request. The generation and cursor must be those of the request being
    // answered, and next is the cursor a further page is asked with: after a page with next 7,
    // loading more sends cursor 7.
    void page(std::uint64_t generation, std::uint32_t cursor, std::uint32_t next, std::vector<core::OrderRecord> orders)
    {
        h.deliver(net::event::OrderHistoryPage { std::move(orders), generation, cursor, next });
        redraw();
    }
    void failed(std::uint64_t generation, std::uint32_t cursor, std::string message)
    {
        h.deliver(net::event::OrderHistoryFailed { std::move(message), generation, cursor });
        redraw();
    }

    // This refers to the view's own table, not to a copy, so a count or id needed for a comparison
    // across an action has to be copied first.
    OrdersTable const& table() { return orders_table(view->read(h.app()), h.app()); }
    app::OrderHistoryStore const& history() { return stores.history.read(h.app()); }
    bool drew(std::string const& text) { return features::testing::drew_text(*window, h.app(), text); }
    // The messages of the window's notifications, oldest first.
    std::vector<std::string> notices()
    {
        std::vector<std::string> texts;
        auto const root = kit::expect_root(*window, h.app());
        // A notification without a message adds an empty string, so comparing the whole list also
        // catches one notification too many.
        for (auto const& card : root.read(h.app()).notification_list.read(h.app()).notifications)
            texts.push_back(card.read(h.app()).message.value_or(""));
        return texts;
    }

    // Members are destroyed from the last to the first: the subscription goes before the view, the
    // view before the stores' handles, and the harness with the application after all of them. A
    // new member that holds an entity belongs below the harness.
    kit::testing::ThemeGuard theme;
    app::testing::AppHarness h;
    OrderHistoryStores stores;
    gui::Window* window { nullptr };
    std::optional<gui::Entity<OrderHistoryView>> view;
    std::vector<order_ticket::TicketIntent> intents;
    gui::Subscription listening;
};

TEST(OrderHistoryView, TheFirstSwitchToHistorySendsOneFirstPageRequest)
{
    Blotter b;
    EXPECT_TRUE(b.fetches().empty());
    // Read before the switch: the first request carries the generation the store already had, so
    // opening the tab does not raise it.
    auto const g = b.history().generation;
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::History, cx); });
    auto const sent = b.fetches();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].cursor, 0U);
    EXPECT_EQ(sent[0].generation, g);
    EXPECT_TRUE(b.drew("Loading orders\u2026"));

    // The first page is still unanswered here. Leaving the tab and coming back must not send a
    // second request for it.
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::Recent, cx); });
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::History, cx); });
    EXPECT_TRUE(b.fetches().empty());
}

TEST(OrderHistoryView, APageOfAnEarlierGenerationChangesNothing)
{
    Blotter b;
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::History, cx); });
    b.act([](auto& v, auto& cx) { reload_order_history(v, cx); });
    auto const g = b.history().generation;
    // The generation is unsigned. At 0, g - 1 would wrap to the largest value and no longer stand
    // for an earlier generation.
    ASSERT_GE(g, 1U);
    // The late page must neither add its row nor end the loading state, since the request of the
    // current generation is still waiting for its answer.
    b.page(g - 1, 0, 0, { order("OLD", OrderStatus::Filled) });
    EXPECT_TRUE(b.history().rows.empty());
    EXPECT_TRUE(b.history().loading);
    EXPECT_TRUE(b.table().rows.empty());

    // The same kind of answer with the current generation is taken: it ends the loading, and
    // having no rows it shows the empty text.
    b.page(g, 0, 0, {});
    EXPECT_TRUE(b.drew("No orders in this range"));
}

TEST(OrderHistoryView, RetryAfterAFailedFurtherPageAsksForTheSameCursor)
{
    Blotter b;
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::History, cx); });
    auto const g = b.history().generation;
    b.fetches();
    // One row and a next cursor of 7, so the request that follows is for a further page and can be
    // told from a first-page request by its cursor.
    b.page(g, 0, 7, { order("A", OrderStatus::Filled) });
    b.act([](auto& v, auto& cx) { load_more_order_history(v, cx); });
    auto more = b.fetches();
    ASSERT_EQ(more.size(), 1U);
    EXPECT_EQ(more[0].cursor, 7U);
    // A further page fails while row A is already shown. The row stays and the message differs
    // from that of a failed first page, which reads "Couldn't load order history" in EmptyBodies.
    b.failed(g, 7, "timeout");
    EXPECT_TRUE(b.drew("Couldn't load orders"));
    // Scrolling does not ask again after a failure; Retry does, for the same page.
    b.act([](auto& v, auto& cx) { load_more_order_history(v, cx); });
    EXPECT_TRUE(b.fetches().empty());
    b.act([](auto& v, auto& cx) { retry_order_history(v, cx); });
    auto const retried = b.fetches();
    ASSERT_EQ(retried.size(), 1U);
    EXPECT_EQ(retried[0].cursor, 7U);
    EXPECT_EQ(b.table().rows.size(), 1U);
}

TEST(OrderHistoryView, OnlyTheHistoryTabAsksForMoreWithinTenRowsOfTheEnd)
{
    Blotter b;
    std::vector<core::OrderRecord> orders;
    for (int i = 0; i < 25; ++i)
        orders.push_back(order("H" + std::to_string(i), OrderStatus::Filled));
    // The Recent tab gets the same 25 orders as the history page, so both tabs have equally long
    // tables and only the tab can make the difference.
    b.live_orders(orders);
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::History, cx); });
    b.page(b.history().generation, 0, 25, orders);
    struct Case {
        OrderHistoryTab tab;
        std::size_t end;
        bool asks;
    };
    // The end index plus ten is compared with the row count: 15 + 10 reaches 25 and asks, 14 + 10
    // is 24 and does not. On the Recent tab even the very end, 25, asks for nothing.
    for (auto const& c : std::vector<Case> { { OrderHistoryTab::History, 15, true },
             { OrderHistoryTab::History, 14, false }, { OrderHistoryTab::History, 25, true },
             { OrderHistoryTab::Recent, 15, false }, { OrderHistoryTab::Recent, 25, false } }) {
        b.act([&](auto& v, auto& cx) { set_order_history_tab(v, c.tab, cx); });
        ASSERT_EQ(b.table().rows.size(), 25U);
        EXPECT_EQ(kit::near_end(b.table(), c.end), c.asks)
            << (c.tab == OrderHistoryTab::History ? "history " : "recent ") << c.end << " + 10 against 25";
    }
}

TEST(OrderHistoryView, AReversedRangeIsKeptEarlierFirstAndPickingItAgainDoesNotReload)
{
    using namespace std::chrono;
    Blotter b;
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::History, cx); });
    b.page(b.history().generation, 0, 0, { order("A", OrderStatus::Filled) });
    b.fetches();
    // Emits the picker's change event from the view's own picker entity, so the view's handling of
    // a range is tested without clicking through a calendar.
    auto const pick = [&](std::optional<kit::CalendarDate> start, std::optional<kit::CalendarDate> end) {
        b.view->read(b.h.app()).date_picker.update(
            b.h.app(), [&](kit::DatePickerState&, gui::Context<kit::DatePickerState>& cx) {
                cx.emit(kit::DatePickerChanged { kit::date_range(start, end) });
            });
        b.redraw();
    };
    year_month_day const first = 2024y / May / 1;
    year_month_day const last = 2024y / May / 20;

    pick(last, first);
    EXPECT_EQ(b.view->read(b.h.app()).from_date, first);
    EXPECT_EQ(b.view->read(b.h.app()).to_date, last);
    auto const sent = b.fetches();
    ASSERT_EQ(sent.size(), 1U);
    // The range covers both days whole: it starts at second 0 of the first day and ends at second
    // 86399 of the last, which is 23:59:59 as a day has 86400 seconds.
    EXPECT_EQ(sent[0].from, utc_timestamp_text(first, 0));
    EXPECT_EQ(sent[0].to, utc_timestamp_text(last, 86399));

    // Answers the load that the new range started, so row B is there to show whether the picks
    // below clear the table.
    b.page(b.history().generation, 0, 0, { order("B", OrderStatus::Filled) });
    auto const generation = b.history().generation;
    // The same range, the same range reversed, and a range with a start but no end: none of them
    // may send a request, raise the generation or drop row B.
    pick(first, last);
    pick(last, first);
    pick(first, std::nullopt);
    EXPECT_TRUE(b.fetches().empty()) << "the range is the one shown";
    EXPECT_EQ(b.history().generation, generation);
    EXPECT_EQ(b.table().rows.size(), 1U);
}

TEST(OrderHistoryView, StoreNoticesOfOneFrameRebuildTheRowsOnce)
{
    Blotter b;
    auto const before = b.view->read(b.h.app()).rebuilds;
    // Five changes, each with its own notice and no frame between them. The redraw after the loop
    // must turn them into one rebuild that holds all five orders.
    for (int i = 0; i < 5; ++i)
        b.stores.orders.update(b.h.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            store.orders.push_back(order("O" + std::to_string(i), OrderStatus::New));
            store.snapshot_received = true;
            cx.notify();
        });
    b.redraw();
    EXPECT_EQ(b.view->read(b.h.app()).rebuilds, before + 1);
    EXPECT_EQ(b.table().rows.size(), 5U);
}

TEST(OrderHistoryView, AChangedOrderRebuildsOnlyItsEntryAndTheRowsAreThoseOfAFullRebuild)
{
    auto const at = [](char const* seconds) { return std::string("2024-05-01T10:00:") + seconds + "Z"; };
    // A spread is one order with two legs and takes three rows: its own and one for each leg.
    auto spread = order("M", OrderStatus::New, std::nullopt, AdvancedOrderRole::None, at("03"));
    spread.security_type = "OPTION";
    for (auto const side : { core::OrderSide::Buy, core::OrderSide::Sell })
        spread.legs.push_back({ 500, std::nullopt, std::nullopt, "2025-03-21", "CALL", 1, side });
    // Newest first this makes ten rows: P3 on row 0, the group line and its three members on rows
    // 1 to 4, the spread and its legs on 5 to 7, P2 on 8 and P1 on 9. The cases use these indexes,
    // so a changed time here means changing them too.
    std::vector<core::OrderRecord> const live { order("P1", OrderStatus::New, std::nullopt, AdvancedOrderRole::None,
                                                    at("01")),
        order("P2", OrderStatus::New, std::nullopt, AdvancedOrderRole::None, at("02")), spread,
        order("E", OrderStatus::New, "G", AdvancedOrderRole::Entry, at("04")),
        order("TP", OrderStatus::Held, "G", AdvancedOrderRole::ProfitTarget, at("05")),
        order("SL", OrderStatus::Held, "G", AdvancedOrderRole::StopLoss, at("06")),
        order("P3", OrderStatus::Filled, std::nullopt, AdvancedOrderRole::None, at("07")) };
    // Copies the order from the list and leaves the list as it was. The id must be one of those in
    // it, because the search result is used without a check. The filled quantity is set as well,
    // so even a change that keeps status and time differs from the snapshot.
    auto changed = [&](std::string const& id, OrderStatus status, std::string time) {
        auto record = *std::find_if(live.begin(), live.end(), [&](auto const& o) { return o.id == id; });
        record.status = status;
        record.filled_quantity = 1;
        record.updated_at = std::move(time);
        return record;
    };
    struct Case {
        char const* what;
        std::function<void(Blotter&)> act;
        std::optional<std::size_t> built; // none: every row
    };
    // The number is how many rows the change may build: 1 for a plain order wherever it moves, 4
    // for a group line with three members, 3 for a spread with two legs, and 1 for a folded group,
    // of which only the line is left. A change in who belongs to a group rebuilds every row.
    std::vector<Case> const cases {
        { "a fill in place", [&](Blotter& b) { b.update(changed("P2", OrderStatus::PartiallyFilled, at("02"))); }, 1 },
        { "a newer time, to the top", [&](Blotter& b) { b.update(changed("P1", OrderStatus::New, at("09"))); }, 1 },
        { "an older time, down", [&](Blotter& b) { b.update(changed("P3", OrderStatus::Filled, at("00"))); }, 1 },
        { "a member moves its group", [&](Blotter& b) { b.update(changed("TP", OrderStatus::New, at("09"))); }, 4 },
        { "a spread with its legs", [&](Blotter& b) { b.update(changed("M", OrderStatus::Filled, at("08"))); }, 3 },
        { "a new order",
            [&](Blotter& b) {
                b.update(order("N", OrderStatus::New, std::nullopt, AdvancedOrderRole::None, at("08")));
            },
            1 },
        { "a folded group", [&](Blotter& b) { b.act([](auto& v, auto& cx) { toggle_order_row_group(v, 1, cx); }); },
            1 },
        { "a new member of a group",
            [&](Blotter& b) { b.update(order("X", OrderStatus::Held, "G", AdvancedOrderRole::StopLoss, at("08"))); },
            std::nullopt },
        { "an order that joins a group",
            [&](Blotter& b) {
                auto joined = changed("P1", OrderStatus::New, at("08"));
                joined.list_id = "G";
                b.update(joined);
            },
            std::nullopt },
    };
    for (auto const& c : cases) {
        Blotter b;
        b.snapshot(live);
        ASSERT_EQ(b.table().rows.size(), 10U);
        // P2 is selected because it lies below most of the entries, so changes above it shift its
        // index. Folding the group removes three rows and takes it from 8 to 5; P1 moving to the
        // top takes it to 9.
        b.act([](auto& v, auto& cx) { select_order_row(v, 8, cx); });
        ASSERT_EQ(b.table().rows[8].order_id, "P2");
        auto const built = b.view->read(b.h.app()).rows_built;
        auto const rebuilds = b.view->read(b.h.app()).rebuilds;
        c.act(b);
        auto const& view = b.view->read(b.h.app());
        auto const& rows = b.table().rows;
        // The expected rows come from a full build over the same store with the same folded
        // groups. A row left stale or misplaced by the partial update shows up as a difference.
        EXPECT_EQ(rows,
            file_order_rows(b.stores.orders.read(b.h.app()).orders, SourceOrder::NewestFirst, b.table().collapsed).rows)
            << c.what;
        // Both counters are compared as differences, since the setup has built rows already. A
        // partial update adds only its own rows and no rebuild; a full one adds every row and one
        // rebuild.
        EXPECT_EQ(view.rows_built - built, c.built.value_or(rows.size())) << c.what;
        EXPECT_EQ(view.rebuilds - rebuilds, c.built ? 0U : 1U) << c.what;
        ASSERT_TRUE(b.table().selected) << c.what;
        EXPECT_EQ(rows[*b.table().selected].order_id, "P2") << c.what << ": the selection follows its order";
    }
}

TEST(OrderHistoryView, CancellingAnEntryWithHeldExitsWarnsAndSendsOneCancel)
{
    Blotter b;
    b.live_orders({ order("E", OrderStatus::New, "G", AdvancedOrderRole::Entry, "2024-05-01T10:00:03Z"),
        order("TP", OrderStatus::Held, "G", AdvancedOrderRole::ProfitTarget, "2024-05-01T10:00:02Z"),
        order("SL", OrderStatus::Held, "G", AdvancedOrderRole::StopLoss, "2024-05-01T10:00:01Z") });
    // The group line is row 0 and the three members follow it, so the entry is cancelled through
    // row 1.
    ASSERT_EQ(b.table().rows.size(), 4U);
    ASSERT_EQ(b.table().rows[1].order_id, "E");
    b.act([&](auto& v, auto& cx) { cancel_order_row(v, 1, *b.window, cx); });
    std::vector<std::string> cancelled;
    for (auto& command : b.h.take_commands())
        if (auto* cancel = std::get_if<net::command::CancelOrder>(&command))
            cancelled.push_back(cancel->order.id);
    // One command, for the entry alone: no cancels are sent for the held exits, and the notice
    // tells the user that they go with it.
    EXPECT_EQ(cancelled, std::vector<std::string> { "E" });
    EXPECT_EQ(b.notices(), std::vector<std::string> { "Cancelling the entry also cancels its held exits." });
}

// The ids of the orders the commands taken since the last call cancel.
std::vector<std::string> cancelled_ids(Blotter& b)
{
    std::vector<std::string> ids;
    for (auto& command : b.h.take_commands())
        if (auto* cancel = std::get_if<net::command::CancelOrder>(&command))
            ids.push_back(cancel->order.id);
    return ids;
}

TEST(OrderHistoryView, ARowsCancelActsOnlyOnTheOrderThatWasUnderThePointer)
{
    auto const at = [](char const* seconds) { return std::string("2024-05-01T10:00:") + seconds + "Z"; };
    Blotter b;
    auto const none = AdvancedOrderRole::None;
    b.snapshot({ order("LIMIT", OrderStatus::New, std::nullopt, none, at("02")),
        order("STOP", OrderStatus::New, std::nullopt, none, at("01")) });
    auto& t = b.h.test;
    auto const point = [&](gui::ElementId const& id) {
        auto const bounds = t.bounds(*b.window, id);
        EXPECT_TRUE(bounds) << id.to_string() << " is not drawn";
        // An element that is not drawn fails the test but gives a zero point, so the steps go on.
        // An ASSERT cannot be used here, because it returns nothing and this lambda returns a
        // point.
        return bounds ? bounds->center() : gui::Point<gui::Pixels> {};
    };
    auto const move = [&](gui::Point<gui::Pixels> to) {
        t.mouse_move(*b.window, to);
        b.redraw();
    };
    // The pointer goes onto the row before its action is looked up. In an action's id the first
    // number is the row and the second the action: 0 is Edit and 1 is Cancel.
    move(point({ "table-row", 0 }));
    auto const cancel = point("row-action-0-1");
    move(cancel);

    // Pressed on the limit's Cancel; a new order arrives on top before the release.
    t.mouse_down(*b.window, cancel);
    // Its time, 03, is newer than the limit's 02, so it takes row 0 and pushes the limit to row 1,
    // all while the button is held down.
    b.update(order("NEW", OrderStatus::New, std::nullopt, none, at("03")));
    ASSERT_EQ(b.table().rows[0].order_id, "NEW");
    // The small move gives the new row a pointer event before the release. Even so, the release
    // must not count as a click on an order that was not there at the press.
    move({ cancel.x + 1, cancel.y });
    t.mouse_up(*b.window, { cancel.x + 1, cancel.y });
    b.redraw();
    EXPECT_TRUE(cancelled_ids(b).empty()) << "the new order took the row between the press and the release";

    // The limit, now on row 1, cancelled; the cancel moves it to the top and the new order comes
    // under the resting pointer: a second click there takes nothing.
    move(point({ "table-row", 1 }));
    auto const second = point("row-action-1-1");
    move(second);
    t.click(*b.window, second);
    b.redraw();
    EXPECT_EQ(cancelled_ids(b), std::vector<std::string> { "LIMIT" });
    // The cancelled limit gets time 04 and goes above the new order's 03. The two swap rows, and
    // the new order lands on row 1, under a pointer that has not moved.
    auto cancelled = order("LIMIT", OrderStatus::Canceled, std::nullopt, none, at("04"));
    b.update(cancelled);
    ASSERT_EQ(b.table().rows[1].order_id, "NEW");
    t.click(*b.window, second);
    b.redraw();
    EXPECT_TRUE(cancelled_ids(b).empty()) << "a second click meant for the limit";

    // Once the pointer moves, the new order's own Cancel shows and cancels it.
    move({ second.x + 1, second.y });
    t.click(*b.window, { second.x + 1, second.y });
    b.redraw();
    EXPECT_EQ(cancelled_ids(b), std::vector<std::string> { "NEW" });
}

TEST(OrderHistoryView, EditOpensTheTicketOnALiveOrderAndWarnsOtherwise)
{
    Blotter b;
    b.live_orders({ order("P", OrderStatus::New) });
    ASSERT_TRUE(b.table().rows.at(0).can_edit);
    b.act([&](auto& v, auto& cx) { edit_order_row(v, 0, *b.window, cx); });
    ASSERT_EQ(b.intents.size(), 1U);
    auto const* update = std::get_if<order_ticket::intent::UpdateOrder>(&b.intents[0]);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->order.order_id, "P");

    // The row stays while its order leaves the store before the rebuild.
    b.stores.orders.update(b.h.app(), [](app::OrdersStore& store, auto&) { store.orders.clear(); });
    // The store was emptied without a notice, so row 0 is still there to act on, but its order is
    // no longer found. The count of intents stays at 1 and the user gets a warning in place of a
    // ticket.
    b.act([&](auto& v, auto& cx) { edit_order_row(v, 0, *b.window, cx); });
    EXPECT_EQ(b.intents.size(), 1U);
    EXPECT_EQ(b.notices(),
        std::vector<std::string> { "This order can't be updated now. It may have filled or been cancelled." });
}

TEST(OrderHistoryView, EditCarriesAMultiLegOrdersLegsToTheTicket)
{
    Blotter b;
    auto spread = order("S", OrderStatus::New);
    spread.security_type = "MLEG";
    core::OrderLeg bought { 500, std::nullopt, std::nullopt, "2025-03-21", "CALL", 1, core::OrderSide::Buy,
        core::PositionEffect::Open };
    // This leg differs from the first in every way the ticket must keep apart: sold, closing,
    // ratio 2, and an expiry with a time of day that has to be cut to its date.
    core::OrderLeg sold { 505, std::nullopt, std::nullopt, "2025-03-21T00:00:00", "CALL", 2, core::OrderSide::Sell,
        core::PositionEffect::Close };
    spread.legs = { bought, sold };
    b.live_orders({ spread });
    ASSERT_TRUE(b.table().rows.at(0).can_edit);
    b.act([&](auto& v, auto& cx) { edit_order_row(v, 0, *b.window, cx); });
    ASSERT_EQ(b.intents.size(), 1U);
    auto const* update = std::get_if<order_ticket::intent::UpdateOrder>(&b.intents[0]);
    ASSERT_NE(update, nullptr);
    auto const& legs = update->order.legs;
    ASSERT_EQ(legs.size(), 2U);
    // An option symbol in the OCC form: the root SPY, the expiry as 250321, C for a call, and the
    // strike times 1000 in eight digits, so 500 becomes 00500000 and 505 becomes 00505000.
    EXPECT_EQ(legs[0].symbol, "SPY250321C00500000");
    EXPECT_EQ(legs[0].side, core::OrderSide::Buy);
    EXPECT_FALSE(legs[0].closing);
    EXPECT_EQ(legs[1].symbol, "SPY250321C00505000");
    EXPECT_EQ(legs[1].expiry, "2025-03-21");
    EXPECT_EQ(legs[1].ratio, 2U);
    EXPECT_EQ(legs[1].side, core::OrderSide::Sell);
    EXPECT_TRUE(legs[1].closing);
    EXPECT_EQ(legs[1].put_call, core::PutCall::Call);
    EXPECT_EQ(legs[1].security_type, core::SecurityKind::Option);
}

TEST(OrderHistoryView, AStatusNoteShowsWholeInATooltipAndEditShowsItsKey)
{
    Blotter b;
    auto rejected = order("R", OrderStatus::Rejected);
    rejected.reject_reason = "Not enough buying power";
    // The rejected order has the default time of 10:00 and the working one 09:00, which puts them
    // on rows 0 and 1.
    b.live_orders(
        { rejected, order("P", OrderStatus::New, std::nullopt, AdvancedOrderRole::None, "2024-05-01T09:00:00Z") });
    // A tooltip shows only after the pointer has rested, so the clock moves on by 500 ms between
    // the two redraws. A failed ASSERT leaves just this lambda, and the test goes on.
    auto hover = [&](gui::ElementId const& id) {
        auto const bounds = b.h.test.bounds(*b.window, id);
        ASSERT_TRUE(bounds) << "nothing drawn to hover";
        b.h.test.mouse_move(*b.window, bounds->center());
        b.redraw();
        b.h.test.advance_clock(std::chrono::milliseconds(500));
        b.redraw();
    };
    // The whole note is not drawn before the hover, so finding it afterwards shows that it comes
    // from the tooltip.
    EXPECT_FALSE(b.drew("Rejected \u2014 Not enough buying power"));
    hover(gui::ElementId("order-status", 0));
    EXPECT_TRUE(b.drew("Rejected \u2014 Not enough buying power"));

    // The working order's row shows Edit then Cancel; Edit's tooltip names its key.
    EXPECT_FALSE(b.h.test.bounds(*b.window, gui::ElementId("order-status", 1))) << "no note, no tooltip trigger";
    hover(gui::ElementId("table-row", 1));
    hover(gui::ElementId("row-action-1-0"));
    EXPECT_TRUE(b.drew("Edit"));
    EXPECT_TRUE(b.h.test.bounds(*b.window, "tab-shortcut")) << "the key of edit_selected_order";
}

TEST(OrderHistoryView, RowMovesAndFolding)
{
    Blotter b;
    b.live_orders({ order("E", OrderStatus::New, "G", AdvancedOrderRole::Entry, "2024-05-01T10:00:03Z"),
        order("TP", OrderStatus::Held, "G", AdvancedOrderRole::ProfitTarget, "2024-05-01T10:00:02Z"),
        order("P", OrderStatus::Filled, std::nullopt, AdvancedOrderRole::None, "2024-05-01T09:00:00Z") });
    // The bool a shortcut returns tells whether it did anything, and the checks below rely on it
    // as much as on the selection.
    auto run = [&](char const* action) {
        return b.act([&](auto& v, auto& cx) { return run_order_history_shortcut(v, action, *b.window, cx); });
    };
    // With nothing selected, moving up starts from the end: row 3, after the group line and its
    // two members. Asking for the last row then returns false, as it is selected already.
    EXPECT_TRUE(run("select_prev_row"));
    EXPECT_EQ(b.table().selected, 3U);
    EXPECT_FALSE(run("select_last_row"));
    EXPECT_TRUE(run("select_first_row"));
    EXPECT_TRUE(run("select_next_row"));
    EXPECT_EQ(b.table().selected, 1U); // the entry, a member
    EXPECT_TRUE(run("collapse_group")); // selects the group line
    EXPECT_EQ(b.table().selected, 0U);
    // Folding is the second step, once the group line itself is selected. It hides the two members
    // and leaves the line and P; a third call finds nothing to do and returns false.
    EXPECT_TRUE(run("collapse_group")); // folds it
    EXPECT_EQ(b.table().rows.size(), 2U);
    EXPECT_FALSE(run("collapse_group"));
    EXPECT_TRUE(run("expand_group"));
    EXPECT_EQ(b.table().rows.size(), 4U);
}

TEST(OrderHistoryView, EmptyBodies)
{
    Blotter b;
    // No snapshot has come yet, so the blotter shows that it is loading. The same empty list after
    // a snapshot means that there are no orders.
    EXPECT_TRUE(b.drew("Loading orders\u2026"));
    b.live_orders({});
    EXPECT_TRUE(b.drew("No orders yet"));
    b.act([](auto& v, auto& cx) { set_order_history_tab(v, OrderHistoryTab::History, cx); });
    // Cursor 0 fails the first page, with no rows to keep, so the failure fills the body and shows
    // the server's own message.
    b.failed(b.history().generation, 0, "server said no");
    EXPECT_TRUE(b.drew("Couldn't load order history"));
    EXPECT_TRUE(b.drew("server said no"));
}

TEST(OrderHistoryView, LiveOrdersWithoutAnAnswerInTheTimeLimitShowTheFailureAndARetry)
{
    Blotter b;
    EXPECT_TRUE(b.drew("Loading orders\u2026"));
    // The spinner asks for new frames, so a rising frame count shows that the view is still
    // waiting. Once the failure shows, the count of idle frames must be 0.
    auto const spinning = b.window->frame_count();
    b.h.test.advance_clock(std::chrono::seconds(1));
    EXPECT_GT(b.window->frame_count(), spinning) << "the spinner asks for frames while it waits";

    b.h.test.advance_clock(app::rest_time_limit());
    b.redraw();
    EXPECT_TRUE(b.drew("Couldn't load orders"));
    EXPECT_TRUE(b.drew(kit::no_answer_detail(app::rest_time_limit())));
    EXPECT_FALSE(b.drew("Loading orders\u2026"));
    EXPECT_EQ(features::testing::frames_while_idle(b.h.test, *b.window, std::chrono::seconds(10)), 0u)
        << "nothing is drawn until something changes";

    // Empties the queue so that the commands checked after the click are only those that Retry
    // sends.
    b.h.take_commands();
    b.h.test.click(*b.window, "order-history-recent-retry");
    b.redraw();
    EXPECT_EQ(b.h.sent_commands(), std::vector<std::string> { "ReconnectSockets" }) << "no account is selected";
    EXPECT_TRUE(b.drew("Loading orders\u2026"));
    // A snapshot that comes after the retry ends the waiting, and its order replaces the loading
    // text.
    b.live_orders({ order("A", OrderStatus::New) });
    EXPECT_EQ(b.table().rows.size(), 1u) << "the snapshot shows";
}

} // namespace
} // namespace kovex::features::order_history
