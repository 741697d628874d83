// The active trader and the level 2 in the signed-in main view: the primaries are their views,
// a symbol given to the widget reaches the view, and their staged orders load the ticket.
#include "workspace_harness.h"

#include <kovex/features/active_trader/active_trader_view.h>
#include <kovex/features/level2/level2_view.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_ticket/order_ticket.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

using testing::Workspace;

template<typename View, typename Event>
void emit_from_primary(Workspace& w, core::PanelKind kind, Event event)
{
    auto const* widget = std::get_if<gui::Entity<View>>(&w.view().primaries.at(kind));
    ASSERT_TRUE(widget);
    widget->update(w.app(), [&](View&, gui::Context<View>& cx) { cx.emit(std::move(event)); });
    w.redraw();
}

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

} // namespace
} // namespace kovex::features
