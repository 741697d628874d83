// The option chain in the workspace: the main view's own chain is a real chain that asks for
// its expiries at sign-in, takes the option answers and failures the main view routes to every
// chain, and its staged legs reach the order ticket, or the order entry of its link colour, where
// a double click adds one row.
#include "workspace_harness.h"

#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/option_answer_routing.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/order_entry/entry_view.h>
#include <kovex/features/order_ticket/order_ticket.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

using testing::Workspace;

// Finds the chain in the main view's own panels. The panel is a variant, so get_if finds a view
// only when it really holds an option chain; the check reports it if it holds something else.
gui::Entity<option_chain::OptionChainView> primary_chain(Workspace& w)
{
    auto const* chain
        = std::get_if<gui::Entity<option_chain::OptionChainView>>(&w.view().primaries.at(core::PanelKind::OptionChain));
    EXPECT_TRUE(chain);
    return *chain;
}

TEST(OptionChainWorkspace, SignInAsksTheChainForItsDataAndTheAnswersReachIt)
{
    Workspace w;
    auto const chain = primary_chain(w);
    auto const underlying = chain.read(w.app()).underlying;
    // Drops the commands sent while the workspace was set up, so a request found below was caused
    // by the sign-in.
    w.harness->take_commands();
    w.sign_in();
    bool asked = false;
    // Signing in may send other commands too, so the whole list is searched for an expiries
    // request with this chain's underlying as its root.
    for (auto const& command : w.harness->take_commands())
        if (auto const* request = std::get_if<net::command::RequestOptionExpiries>(&command))
            asked |= request->root == underlying;
    EXPECT_TRUE(asked);
    // The answers enter through the main view's routing and not through the chain itself. Their
    // order matters: the first chooses 2025-06-20:M, and only then do contracts with that key fit.
    w.update([&](MainView& v, gui::Context<MainView>& cx) {
        route_option_expiries(v,
            net::event::OptionExpiries { { underlying, { { "2025-06-20", "2025-06-20", "2025-06-20:M", "M" } } } }, cx);
        route_option_contracts(v,
            net::event::OptionContracts { { underlying, "2025-06-20:M", { { 150, "C150" } }, { { 150, "P150" } } } },
            cx);
    });
    w.redraw();
    EXPECT_EQ(option_chain::chain_body_state(chain.read(w.app())), option_chain::ChainBodyState::Grid);
    EXPECT_EQ(workspace_option_chains(w.view()).size(), 1U);
}

// The failure has no expiry key, so it belongs to the expiries request that the sign-in sent. It
// must end that wait and keep the server's text unchanged.
TEST(OptionChainWorkspace, AFailureOfTheChainsRequestReachesIt)
{
    Workspace w;
    w.sign_in();
    auto const chain = primary_chain(w);
    auto const underlying = chain.read(w.app()).underlying;
    w.update([&](MainView& v, gui::Context<MainView>& cx) {
        route_option_failure(v, net::event::OptionRequestFailed { underlying, std::nullopt, "404 no options" }, cx);
    });
    w.redraw();
    EXPECT_EQ(option_chain::chain_body_state(chain.read(w.app())), option_chain::ChainBodyState::ExpiriesFailed);
    EXPECT_EQ(chain.read(w.app()).wait.failure, "404 no options");
}

TEST(OptionChainWorkspace, AStagedLegReachesTheTicket)
{
    Workspace w;
    w.sign_in();
    auto const chain = primary_chain(w);
    chain.update(w.app(), [](option_chain::OptionChainView& v, gui::Context<option_chain::OptionChainView>& cx) {
        // The first flag makes the leg a put and the second a sale, so this is a put bought at
        // 2.2. The label is put together from the underlying, strike, side and expiry.
        option_chain::emit_leg(
            v, option_chain::build_leg_intent("SPY", "2025-06-20", 452.5, "SPY250620P00452500", true, false, 2.2), cx);
    });
    w.redraw();
    ASSERT_TRUE(w.view().ticket);
    auto const& ticket = w.view().ticket->read(w.app());
    ASSERT_EQ(ticket.legs.size(), 1U);
    EXPECT_EQ(ticket.legs[0].symbol, "SPY250620P00452500");
    EXPECT_EQ(ticket.legs[0].put_call, core::PutCall::Put);
    EXPECT_EQ(ticket.legs[0].label, "SPY 452.5P 2025-06-20");
}

// With a shared link colour the leg goes to the order entry instead of the ticket, so the test
// looks at both: the entry gains rows, while the ticket stays closed and empty.
TEST(OptionChainWorkspace, ALinkedOrderEntryTakesALegOncePerDoubleClick)
{
    Workspace w;
    w.sign_in();
    auto const chain = primary_chain(w);
    // Both panels need the same colour; it is the link between the chain and this entry.
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        set_widget_link_color(v, widget_ref::Primary { core::PanelKind::OptionChain }, core::LinkColor::Green, cx);
        set_widget_link_color(v, widget_ref::Primary { core::PanelKind::OrderEntry }, core::LinkColor::Green, cx);
    });
    auto const* entry
        = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&w.view().primaries.at(core::PanelKind::OrderEntry));
    ASSERT_TRUE(entry);
    // A double click reaches the chain as two clicks, the second one marked as a repeat. The mark
    // is the only difference between the two legs.
    auto const click = [&](bool repeat_click) {
        chain.update(w.app(), [&](option_chain::OptionChainView& v, gui::Context<option_chain::OptionChainView>& cx) {
            auto leg
                = option_chain::build_leg_intent("SPY", "2025-06-20", 452.5, "SPY250620P00452500", true, true, 2.15);
            leg.repeat_click = repeat_click;
            option_chain::emit_leg(v, leg, cx);
        });
        w.redraw();
    };
    click(false);
    click(true);
    auto const& rows = entry->read(w.app()).rows;
    ASSERT_EQ(rows.size(), 1U) << "the second click of the double click adds nothing";
    EXPECT_EQ(rows[0].symbol, "SPY");
    EXPECT_EQ(rows[0].kind, core::EntryKind::Put);
    EXPECT_EQ(rows[0].expiry, "2025-06-20");
    // The sale flag of the leg has to survive the way into the row.
    EXPECT_TRUE(rows[0].sell);
    EXPECT_FALSE(w.view().ticket_open);
    EXPECT_TRUE(w.view().ticket->read(w.app()).legs.empty()) << "the ticket took no leg";

    // The leg is the same as before and yet adds a row, so it is the repeat mark that holds a leg
    // back and not a search for equal contracts.
    click(false);
    EXPECT_EQ(entry->read(w.app()).rows.size(), 2U) << "a later single click adds a row again";
}

} // namespace
} // namespace kovex::features
