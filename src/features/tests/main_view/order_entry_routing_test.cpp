// The main view's order entry in the signed-in window: the primary panel is an order entry
// view, the active account and the option answers from the event dispatcher reach it, and
// the sign-out's reset starts it over; a symbol chosen in a canvas window's order entry reaches
// its link group.
#include "canvas_harness.h"
#include "workspace_harness.h"

#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/linked_entry_routing.h>
#include <kovex/features/main_view/order_entry_routing.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_view.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

using testing::Workspace;

gui::Entity<order_entry::OrderEntryView> primary_entry(Workspace& w)
{
    auto const* entry
        = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&w.view().primaries.at(core::PanelKind::OrderEntry));
    EXPECT_TRUE(entry);
    return *entry;
}

TEST(OrderEntryRouting, ThePrimaryPanelTakesTheAccountTheOptionAnswersAndTheSignOut)
{
    Workspace w;
    w.sign_in();
    w.harness->deliver(net::event::AccountsLoaded { { core::AccountListEntry { "KVX1", "KVX1", false } }, "KVX1" });
    auto const entry = primary_entry(w);
    EXPECT_EQ(entry.read(w.app()).account_id, "KVX1");
    ASSERT_EQ(order_entry_views(w.view()).size(), 1u);

    entry.update(w.app(), [](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        core::EntryRow row;
        row.id = v.next_row_id++;
        row.symbol = "AAA";
        row.kind = core::EntryKind::Call;
        row.quantity = "1";
        v.rows.push_back(row);
        order_entry::request_missing_option_data(v, cx.app());
    });
    net::event::OptionExpiries expiries;
    expiries.answer.root = "AAA";
    expiries.answer.expiries = { core::OptionExpiry { "2030-01-18", "", "2030-01-18", std::nullopt } };
    w.harness->deliver(expiries);
    auto const& cache = entry.read(w.app()).option_data;
    ASSERT_TRUE(cache.roots.contains("AAA"));
    ASSERT_TRUE(cache.roots.at("AAA").expiries);
    EXPECT_EQ(cache.roots.at("AAA").expiries->size(), 1u);

    w.harness->deliver(net::NetEvent { net::event::SignedOut {} });
    EXPECT_TRUE(entry.read(w.app()).rows.empty());
    EXPECT_TRUE(entry.read(w.app()).option_data.roots.empty());
    EXPECT_EQ(entry.read(w.app()).account_id, std::nullopt);
}

TEST(OrderEntryRouting, AStagedOrderThatMayGoToAnEntryBecomesARowOfTheLinkedOrderEntry)
{
    struct Case {
        char const* name;
        bool linked;
        bool may_route;
        bool to_entry;
    };
    for (auto const& c : { Case { "linked and allowed", true, true, true }, Case { "not allowed", true, false, false },
             Case { "no link group", false, true, false } }) {
        SCOPED_TRACE(c.name);
        Workspace w;
        w.sign_in();
        widget_ref::Primary const tape { core::PanelKind::TimeSales };
        if (c.linked)
            w.update([&](MainView& v, gui::Context<MainView>& cx) {
                set_widget_link_color(v, tape, core::LinkColor::Blue, cx);
                set_widget_link_color(
                    v, widget_ref::Primary { core::PanelKind::OrderEntry }, core::LinkColor::Blue, cx);
            });
        order_ticket::intent::StageOrder order { "SPY", core::OrderSide::Sell, 12.5, 0, core::OrderType::Limit,
            std::nullopt, c.may_route };
        w.update([&](MainView& v, gui::Context<MainView>& cx) { route_ticket_intent(v, tape, order, cx); });
        auto const& rows = primary_entry(w).read(w.app()).rows;
        if (c.to_entry) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].symbol, "SPY");
            EXPECT_FALSE(w.view().ticket_open) << "the order entry took it instead of the ticket";
        } else {
            EXPECT_TRUE(rows.empty());
            EXPECT_TRUE(w.view().ticket_open);
        }
    }
}

TEST(OrderEntryRouting, ASymbolChosenInACanvasOrderEntryReachesItsLinkGroup)
{
    using core::PanelKind;
    Workspace w(testing::opened_on_canvas({ testing::canvas_window(1, PanelKind::OrderEntry, 60, 60, 600, 300),
        testing::canvas_window(2, PanelKind::TimeSales, 700, 60, 420, 500) }));
    w.update([](MainView& v, gui::Context<MainView>&) {
        v.canvas.windows[0].group = core::LinkColor::Blue;
        v.canvas.windows[1].group = core::LinkColor::Blue;
    });
    w.sign_in();
    auto const handle = widget_view_handle(w.view(), widget_ref::Canvas { 1 });
    ASSERT_TRUE(handle);
    auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&*handle);
    ASSERT_TRUE(entry);
    auto const choose = [&](std::string text) {
        entry->update(w.app(), [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::apply_entry_symbol_choice(v, text, cx);
        });
        w.redraw();
    };
    choose(" msft ");
    EXPECT_EQ(entry->read(w.app()).widget_symbol, "MSFT");
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "MSFT");
    EXPECT_EQ(w.view().link_symbols[core::link_color_index(core::LinkColor::Blue)], "MSFT");

    choose("AAPL300118C00150000");
    EXPECT_EQ(entry->read(w.app()).rows.size(), 1u) << "a contract is staged as a row";
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "AAPL") << "and its underlying shown";

    choose("   ");
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "AAPL");
}

TEST(OrderEntryRouting, AClosedCanvasOrderEntryHandsItsRowsToTheNextOne)
{
    using core::PanelKind;
    Workspace w(testing::opened_on_canvas({ testing::canvas_window(1, PanelKind::OrderEntry, 60, 60, 600, 300) }));
    w.sign_in();
    auto const entry_of = [&](std::uint64_t id) {
        auto const handle = widget_view_handle(w.view(), widget_ref::Canvas { id });
        auto const* entry = handle ? std::get_if<gui::Entity<order_entry::OrderEntryView>>(&*handle) : nullptr;
        return entry ? std::optional(*entry) : std::nullopt;
    };
    auto const first = entry_of(1);
    ASSERT_TRUE(first);
    first->update(w.app(), [](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        order_entry::try_add_entry_row(v, cx);
    });
    w.update([](MainView& v, gui::Context<MainView>& cx) { close_canvas_window(v, 1, cx); });
    w.redraw();
    EXPECT_FALSE(entry_of(1));
    w.update([](MainView& v, gui::Context<MainView>&) {
        v.canvas.windows.push_back(testing::canvas_window(2, PanelKind::OrderEntry, 60, 60, 600, 300));
    });
    w.redraw();
    auto const next = entry_of(2);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->read(w.app()).rows.size(), 1u) << "the closed window's row comes back";
}

} // namespace
} // namespace kovex::features
