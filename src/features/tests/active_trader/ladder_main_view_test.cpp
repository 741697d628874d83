// The active trader and the level 2 in the signed-in main view: the primaries are their views,
// a symbol given to the widget reaches the view, their staged orders load the ticket, and an
// order allowed to goes to an order entry of the widget's link colour instead.
#include "workspace_harness.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/active_trader/active_trader_view.h>
#include <kovex/features/level2/level2_book.h>
#include <kovex/features/level2/level2_view.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/order_entry/entry_view.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace kovex::features {
namespace {

using testing::emit_from_primary;
using testing::Workspace;

TEST(LadderInMainView, TheWidgetsTakeTheirSymbolAndStageTheTicket)
{
    Workspace w;
    w.sign_in();
    auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(
        &w.view().primaries.at(core::PanelKind::ActiveTrader));
    auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&w.view().primaries.at(core::PanelKind::Level2));
    ASSERT_TRUE(ladder && book);
    set_widget_symbol(w.view(), widget_ref::Primary { core::PanelKind::ActiveTrader }, "MSFT", w.app());
    set_widget_symbol(w.view(), widget_ref::Primary { core::PanelKind::Level2 }, "MSFT240621C00400000", w.app());
    EXPECT_EQ(ladder->read(w.app()).symbol, "MSFT");
    EXPECT_EQ(book->read(w.app()).symbol, "MSFT") << "an option shows its underlying's book";

    emit_from_primary<active_trader::ActiveTraderView>(w, core::PanelKind::ActiveTrader,
        active_trader::ActiveTraderEvent {
            order_ticket::TicketIntent { order_ticket::intent::StageOrder { "MSFT", core::OrderSide::Sell, 401.0 } } });
    ASSERT_TRUE(w.view().ticket_open);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "MSFT");
    EXPECT_EQ(w.view().ticket->read(w.app()).side, core::OrderSide::Sell);
    emit_from_primary<level2::Level2View>(w, core::PanelKind::Level2,
        level2::Level2Event {
            order_ticket::TicketIntent { order_ticket::intent::StageOrder { "AAPL", core::OrderSide::Buy, 10.0 } } });
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "AAPL");
}

std::vector<core::EntryRow> const& primary_entry_rows(Workspace& w)
{
    auto const* entry
        = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&w.view().primaries.at(core::PanelKind::OrderEntry));
    EXPECT_TRUE(entry);
    return entry->read(w.app()).rows;
}

void link(Workspace& w, core::PanelKind kind, std::optional<core::LinkColor> color)
{
    w.update([&](MainView& v, gui::Context<MainView>& cx) {
        set_widget_link_color(v, widget_ref::Primary { kind }, color, cx);
    });
}

order_ticket::TicketIntent ladder_order(std::string symbol, double quantity, bool may_route_to_entry)
{
    order_ticket::intent::StageOrder order;
    order.symbol = std::move(symbol);
    order.side = core::OrderSide::Sell;
    order.price = 401.25;
    order.quantity = quantity;
    order.order_type = core::OrderType::Limit;
    order.may_route_to_entry = may_route_to_entry;
    return order;
}

TEST(LadderInMainView, AnOrderAllowedToBecomesARowOfTheOrderEntryOfTheLaddersColour)
{
    Workspace w;
    w.sign_in();
    auto const stage = [&](order_ticket::TicketIntent intent) {
        emit_from_primary<active_trader::ActiveTraderView>(
            w, core::PanelKind::ActiveTrader, active_trader::ActiveTraderEvent { std::move(intent) });
    };
    link(w, core::PanelKind::ActiveTrader, core::LinkColor::Red);
    link(w, core::PanelKind::OrderEntry, core::LinkColor::Red);
    ASSERT_TRUE(primary_entry_rows(w).empty());
    core::TabId const entry_tab { core::PanelKind::OrderEntry, 0 };
    ASSERT_FALSE(core::dock_tab_is_shown(w.view().dock, entry_tab)) << "the positions tab is in front of it";

    stage(ladder_order("MSFT", 30, true));
    ASSERT_EQ(primary_entry_rows(w).size(), 1U);
    EXPECT_TRUE(core::dock_tab_is_shown(w.view().dock, entry_tab)) << "the order entry came to the front";
    auto const& row = primary_entry_rows(w).front();
    EXPECT_EQ(row.symbol, "MSFT");
    EXPECT_TRUE(row.sell);
    EXPECT_EQ(row.quantity, "30");
    EXPECT_FALSE(w.view().ticket_open) << "the order entry took it";

    // A flatten is not allowed to: the ticket takes it, the order entry stays as it was.
    stage(ladder_order("MSFT", 30, false));
    EXPECT_EQ(primary_entry_rows(w).size(), 1U);
    ASSERT_TRUE(w.view().ticket_open);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "MSFT");

    // An order entry of another colour, or none, takes nothing.
    for (auto const color : { std::optional(core::LinkColor::Blue), std::optional<core::LinkColor>() }) {
        link(w, core::PanelKind::OrderEntry, color);
        stage(ladder_order("AAPL", 0, true));
        EXPECT_EQ(primary_entry_rows(w).size(), 1U);
        EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "AAPL");
        stage(ladder_order("MSFT", 0, true));
    }

    // The level 2 of the colour is heard too; a quantity of 0 leaves the row the defaults' one.
    link(w, core::PanelKind::OrderEntry, core::LinkColor::Red);
    link(w, core::PanelKind::Level2, core::LinkColor::Red);
    emit_from_primary<level2::Level2View>(w, core::PanelKind::Level2,
        level2::Level2Event { *level2::level2_stage_intent("AAPL", level2::BookSide::Ask, 25.1) });
    ASSERT_EQ(primary_entry_rows(w).size(), 2U);
    EXPECT_FALSE(primary_entry_rows(w).back().sell);
    EXPECT_NE(primary_entry_rows(w).back().quantity, "0");

    // A full order entry refuses the order in a notice, and the ticket does not take it either.
    while (primary_entry_rows(w).size() < order_entry::max_entry_rows)
        stage(ladder_order("MSFT", 1, true));
    stage(ladder_order("NVDA", 1, true));
    EXPECT_EQ(primary_entry_rows(w).size(), order_entry::max_entry_rows);
    std::vector<std::string> notices;
    auto const root = kit::expect_root(w.window(), w.app());
    for (auto const& card : root.read(w.app()).notification_list.read(w.app()).notifications)
        notices.push_back(card.read(w.app()).message.value_or(""));
    EXPECT_THAT(notices, ::testing::Contains(order_entry::full_entry_refusal()));
    EXPECT_NE(w.view().ticket->read(w.app()).symbol, "NVDA");
}

// Rows of the default dock's ladder wholly inside its list, with a last trade to centre on.
int shown_ladder_rows(Workspace& w)
{
    core::Quote quote;
    quote.symbol = "SPY";
    quote.last = 500;
    quote.bid = 499.99;
    quote.ask = 500.01;
    w.harness->send(net::event::QuoteUpdate { std::move(quote) });
    w.redraw();
    auto const list = w.bounds(gui::ElementId("ladder-rows"));
    if (!list)
        return 0;
    int rows = 0;
    for (std::int64_t price = 49'000; price <= 51'000; ++price)
        if (auto const row = w.bounds(gui::ElementId("at-row-" + std::to_string(price))))
            if (row->origin.y >= list->origin.y - 0.5F
                && row->origin.y + row->size.height <= list->origin.y + list->size.height + 0.5F)
                ++rows;
    return rows;
}

TEST(LadderInMainView, TheDefaultDockShowsAUsefulLadderAlsoWithTheSidebarTicketOpen)
{
    struct Case {
        gui::Size<float> size;
        int at_least;
        // Beside the ticket the quote buttons and the position header wrap onto two lines each.
        int beside_ticket;
    };
    // The toolbar keeps the room of Flatten and Reverse without a position (a fill that brings
    // them moves nothing below it): in the dock's narrow island that is its second line. The
    // rows give way to the controls, down to none: on a laptop's screen the controls take the
    // Trader's height, and its quote buttons still show.
    for (auto const [size, at_least, beside_ticket] : std::array<Case, 2> { {
             { { 1920, 1080 }, 9, 6 },
             { { 1280, 720 }, 0, 0 },
         } }) {
        Workspace w({ .dock = std::nullopt, .size = size, .seed = {} });
        w.sign_in();
        storage::set_ticket_floating(false, w.files->prefs_store());
        set_widget_symbol(w.view(), widget_ref::Primary { core::PanelKind::ActiveTrader }, "SPY", w.app());
        EXPECT_GE(shown_ladder_rows(w), at_least) << size.width << " x " << size.height;
        EXPECT_TRUE(w.shows("at-buy-ask")) << size.width << " x " << size.height;

        emit_from_primary<active_trader::ActiveTraderView>(w, core::PanelKind::ActiveTrader,
            active_trader::ActiveTraderEvent { order_ticket::TicketIntent {
                order_ticket::intent::StageOrder { "SPY", core::OrderSide::Buy, 500.0 } } });
        w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
        w.redraw();
        ASSERT_TRUE(w.view().ticket_open);
        EXPECT_GE(shown_ladder_rows(w), beside_ticket) << size.width << " x " << size.height << ", ticket open";
    }
}

bool overlap(gui::Bounds a, gui::Bounds b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

TEST(LadderInMainView, FillNoticesLeaveTheMarketAndCancelAllButtonsUncovered)
{
    using namespace std::chrono_literals;
    for (auto const size : { gui::Size<float> { 1920, 1080 }, gui::Size<float> { 1280, 720 } }) {
        Workspace w({ .dock = std::nullopt, .size = size, .seed = {} });
        w.sign_in();
        for (int i = 0; i < 3; ++i) {
            auto notice = kit::new_notification();
            notice.title = "Order filled";
            notice.message = "Bought 100 SPY at 500.00";
            kit::push_notification(w.window(), std::move(notice), w.app());
        }
        w.test().advance_clock(300ms); // past the cards' entry
        w.redraw();
        auto const cards = w.window().rendered_all("notification");
        ASSERT_EQ(cards.size(), 3U) << size.width;
        for (char const* button : { "at-buy-mkt", "at-sell-mkt", "at-cancel-all" }) {
            auto const bounds = w.bounds(gui::ElementId(button));
            ASSERT_TRUE(bounds) << button;
            for (auto const* card : cards)
                EXPECT_FALSE(overlap(card->bounds, *bounds)) << button << " at " << size.width << " x " << size.height;
        }
        auto const rect = w.view().notification_rect;
        ASSERT_TRUE(rect);
        EXPECT_TRUE(overlap(cards.back()->bounds, *rect)) << "the newest card lies in the area the web views leave out";
    }
}

} // namespace
} // namespace kovex::features
