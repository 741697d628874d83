// The main view's order entry in the signed-in window: the primary panel is an order entry
// view, the active account and the option answers from the event dispatcher reach it, and
// the sign-out's reset starts it over; a symbol chosen in a canvas window's order entry reaches
// its link group; popped out, it carries its own link chip and menu.
#include "canvas_harness.h"
#include "workspace_harness.h"

#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/linked_entry_routing.h>
#include <kovex/features/main_view/order_entry_routing.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_view.h>
#include <kovex/kit/prim/input/input_actions.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

using testing::Workspace;

// Returns a copy of the handle, not of the view, so a caller that keeps it reads the live view
// state on later calls. The lookup with at() needs the order entry to be among the primary panels,
// and get_if yields the view only when that slot holds an order entry.
gui::Entity<order_entry::OrderEntryView> primary_entry(Workspace& w)
{
    auto const* entry
        = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&w.view().primaries.at(core::PanelKind::OrderEntry));
    EXPECT_TRUE(entry);
    return *entry;
}

// One view handle is taken after the account list arrives and is then used to the end, so the
// three parts build on each other: the account must be in place, then a row asks for option data,
// then the sign-out has something to empty.
TEST(OrderEntryRouting, ThePrimaryPanelTakesTheAccountTheOptionAnswersAndTheSignOut)
{
    Workspace w;
    w.sign_in();
    w.harness->deliver(net::event::AccountsLoaded { { core::AccountListEntry { "KVX1", "KVX1", false } }, "KVX1" });
    auto const entry = primary_entry(w);
    EXPECT_EQ(entry.read(w.app()).account_id, "KVX1");
    // In a plain dock workspace the primary panel is the single order entry that the lookup finds.
    ASSERT_EQ(order_entry_views(w.view()).size(), 1u);

    // The row goes straight into the view's list, taking its id from next_row_id so that ids stay
    // unique. It is a call on AAA with no expiry set here, and the request comes after the push so
    // that it can find the row.
    entry.update(w.app(), [](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        core::EntryRow row;
        row.id = v.next_row_id++;
        row.symbol = "AAA";
        row.kind = core::EntryKind::Call;
        row.quantity = "1";
        v.rows.push_back(row);
        order_entry::request_missing_option_data(v, cx.app());
    });
    // The answer carries the same root as the row's symbol, AAA, because the cache files its
    // answers by root. One expiry is sent, so a size of one below shows that the answer was stored
    // once.
    net::event::OptionExpiries expiries;
    expiries.answer.root = "AAA";
    expiries.answer.expiries = { core::OptionExpiry { "2030-01-18", "", "2030-01-18", std::nullopt } };
    w.harness->deliver(expiries);
    auto const& cache = entry.read(w.app()).option_data;
    // Both steps are asserted before the size is read: at() throws for an unknown root, and
    // expiries is an optional that must hold a value before it is dereferenced.
    ASSERT_TRUE(cache.roots.contains("AAA"));
    ASSERT_TRUE(cache.roots.at("AAA").expiries);
    EXPECT_EQ(cache.roots.at("AAA").expiries->size(), 1u);

    // The handle from before the sign-out is read again, so the checks show that this same view
    // lost its rows, its cached roots and its account.
    w.harness->deliver(net::NetEvent { net::event::SignedOut {} });
    EXPECT_TRUE(entry.read(w.app()).rows.empty());
    EXPECT_TRUE(entry.read(w.app()).option_data.roots.empty());
    EXPECT_EQ(entry.read(w.app()).account_id, std::nullopt);
}

// The time and sales panel stages an order, and the two conditions are varied in a table: a link
// colour shared with the order entry, and the order's own permission to be routed. With both met
// the order turns into a row; when either fails, the ticket opens instead.
TEST(OrderEntryRouting, AStagedOrderThatMayGoToAnEntryBecomesARowOfTheLinkedOrderEntry)
{
    // linked decides whether the two panels get the same colour, may_route is passed on as the
    // order's last member, and to_entry is the expected result, true here just when both others
    // are.
    struct Case {
        char const* name;
        bool linked;
        bool may_route;
        bool to_entry;
    };
    for (auto const& c : { Case { "linked and allowed", true, true, true }, Case { "not allowed", true, false, false },
             Case { "no link group", false, true, false } }) {
        SCOPED_TRACE(c.name);
        // A new workspace for each case keeps a row or an open ticket from one round out of the
        // next.
        Workspace w;
        w.sign_in();
        widget_ref::Primary const tape { core::PanelKind::TimeSales };
        // The link exists through equal colours alone, so both panels are set to blue. In the
        // unlinked case neither call is made.
        if (c.linked)
            w.update([&](MainView& v, gui::Context<MainView>& cx) {
                set_widget_link_color(v, tape, core::LinkColor::Blue, cx);
                set_widget_link_color(
                    v, widget_ref::Primary { core::PanelKind::OrderEntry }, core::LinkColor::Blue, cx);
            });
        order_ticket::intent::StageOrder order { "SPY", core::OrderSide::Sell, 12.5, 0, core::OrderType::Limit,
            std::nullopt, c.may_route };
        // The tape is named as the source of the order, so it is the tape's link group that is
        // searched for an order entry.
        w.update([&](MainView& v, gui::Context<MainView>& cx) { route_ticket_intent(v, tape, order, cx); });
        auto const& rows = primary_entry(w).read(w.app()).rows;
        if (c.to_entry) {
            // The size is asserted first because rows[0] on an empty list would be undefined
            // behaviour.
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].symbol, "SPY");
            EXPECT_FALSE(w.view().ticket_open) << "the order entry took it instead of the ticket";
        } else {
            EXPECT_TRUE(rows.empty());
            EXPECT_TRUE(w.view().ticket_open);
        }
    }
}

// Two canvas windows share the blue group. Symbols are chosen in the order entry, and the other
// window and the group's stored symbol are read to see what was passed on.
TEST(OrderEntryRouting, ASymbolChosenInACanvasOrderEntryReachesItsLinkGroup)
{
    using core::PanelKind;
    Workspace w(testing::opened_on_canvas({ testing::canvas_window(1, PanelKind::OrderEntry, 60, 60, 600, 300),
        testing::canvas_window(2, PanelKind::TimeSales, 700, 60, 420, 500) }));
    // The indexes follow the order in which the windows were listed above, so index 0 is window id
    // 1 and index 1 is window id 2.
    w.update([](MainView& v, gui::Context<MainView>&) {
        v.canvas.windows[0].group = core::LinkColor::Blue;
        v.canvas.windows[1].group = core::LinkColor::Blue;
    });
    w.sign_in();
    // The entry pointer taken below points into this local handle, so the handle has to live as
    // long as the pointer is used.
    auto const handle = widget_view_handle(w.view(), widget_ref::Canvas { 1 });
    ASSERT_TRUE(handle);
    auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&*handle);
    ASSERT_TRUE(entry);
    // The choice is made on the entry view and a frame is drawn after it, so that the main view
    // has passed the symbol to the group before anything is checked.
    auto const choose = [&](std::string text) {
        entry->update(w.app(), [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::apply_entry_symbol_choice(v, text, cx);
        });
        w.redraw();
    };
    // The text is trimmed and upper-cased on the way: " msft " becomes "MSFT" in the entry itself,
    // in the linked window and in the slot that link_symbols keeps for blue.
    choose(" msft ");
    EXPECT_EQ(entry->read(w.app()).widget_symbol, "MSFT");
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "MSFT");
    EXPECT_EQ(w.view().link_symbols[core::link_color_index(core::LinkColor::Blue)], "MSFT");

    // This is an option symbol in the usual form: root AAPL, expiry 2030-01-18, C for call and a
    // strike of 150. The group gets the root, since the linked window shows a stock and not the
    // contract.
    choose("AAPL300118C00150000");
    EXPECT_EQ(entry->read(w.app()).rows.size(), 1u) << "a contract is staged as a row";
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "AAPL") << "and its underlying shown";

    // Blank text trims to nothing and must not clear the group, so the symbol from the previous
    // choice stays.
    choose("   ");
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "AAPL");
}

TEST(OrderEntryRouting, SlashInALockedCanvasOrderEntryOpensItsSearchWhosePickedContractBecomesARow)
{
    using core::PanelKind;
    Workspace w(testing::opened_on_canvas({ testing::canvas_window(1, PanelKind::OrderEntry, 60, 60, 600, 300) }));
    // The text input's keys are bound before any key is pressed, since the Enter further down has
    // to act on the search's query field.
    kit::bind_text_input_keys(w.app());
    w.sign_in();
    WidgetRef const ref = widget_ref::Canvas { 1 };
    auto const entry = std::get<gui::Entity<order_entry::OrderEntryView>>(*widget_view_handle(w.view(), ref));
    // The card's id includes the entity id of its view, so the cards of two order entries would
    // not be confused.
    auto const card = gui::ElementId("widget-search-card-" + std::to_string(entry.id().as_u64()));
    // Locking makes this window the target of the slash key. The call needs the window as well as
    // the view, hence in_window instead of update.
    w.in_window(
        [&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) { lock_widget(v, ref, true, window, cx); });
    w.redraw();
    ASSERT_FALSE(w.shows(card));

    w.test().press(w.window(), "/");
    w.redraw();
    ASSERT_TRUE(w.shows(card)) << "the card is drawn over the widget";
    EXPECT_TRUE(widget_symbol_search_open(w.view(), ref, w.app())) << "and the title bar's search knows it";
    ASSERT_TRUE(w.test().type(w.window(), "aapl300118c00150000")) << "the caret is in its query";
    w.test().press(w.window(), "enter");
    w.redraw();
    EXPECT_FALSE(w.shows(card));
    // The lower-case contract was recognised: the row holds the root AAPL, not the full text that
    // was typed.
    ASSERT_EQ(entry.read(w.app()).rows.size(), 1u);
    EXPECT_EQ(entry.read(w.app()).rows.front().symbol, "AAPL") << "the contract's row";
}

TEST(OrderEntryRouting, AClosedCanvasOrderEntryHandsItsRowsToTheNextOne)
{
    using core::PanelKind;
    Workspace w(testing::opened_on_canvas({ testing::canvas_window(1, PanelKind::OrderEntry, 60, 60, 600, 300) }));
    w.sign_in();
    // Gives nothing both when the window has no view and when its view is of another type. It
    // looks the view up anew on each call, so it can also tell that a closed window's view is
    // gone.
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
    // The second window goes directly into the canvas list under another id, so the row cannot
    // come back through a match on window id. Its view is looked up after the next frame.
    w.update([](MainView& v, gui::Context<MainView>&) {
        v.canvas.windows.push_back(testing::canvas_window(2, PanelKind::OrderEntry, 60, 60, 600, 300));
    });
    w.redraw();
    auto const next = entry_of(2);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->read(w.app()).rows.size(), 1u) << "the closed window's row comes back";
}

// The same widget is followed from the canvas to its own window and home again. After each change
// of colour both the main view's record and the entry's own link_color are compared, as the two
// must agree.
TEST(OrderEntryRouting, APoppedOutOrderEntryChangesItsLinkColourThroughItsOwnChip)
{
    using core::PanelKind;
    Workspace w(testing::opened_on_canvas({ testing::canvas_window(1, PanelKind::OrderEntry, 60, 60, 600, 300) }));
    w.update([](MainView& v, gui::Context<MainView>&) { v.canvas.windows[0].group = core::LinkColor::Blue; });
    w.sign_in();
    WidgetRef const ref = widget_ref::Canvas { 1 };
    auto const handle = widget_view_handle(w.view(), ref);
    ASSERT_TRUE(handle);
    auto const entry = std::get<gui::Entity<order_entry::OrderEntryView>>(*handle);
    gui::ElementId const chip("oe-link-chip");
    gui::ElementId const menu("oe-link-menu");
    EXPECT_EQ(entry.read(w.app()).link_color, core::LinkColor::Blue);
    EXPECT_FALSE(w.shows(chip)) << "at home the canvas frame carries the link control";

    w.update([](MainView& v, gui::Context<MainView>& cx) { popout_canvas_window(v, 1, cx); });
    auto windows = w.app().windows();
    // With the main window taken out of the copied list, what is left must be the one pop-out; the
    // size is asserted before front() is used.
    std::erase(windows, &w.window());
    ASSERT_EQ(windows.size(), 1u);
    auto& out = *windows.front();
    // A choice in the pop-out changes the main view, whose frame is drawn first; then the pop-out
    // is refreshed, and the pending work is run until none is left.
    auto const redraw = [&] {
        w.redraw();
        out.refresh();
        w.test().run_until_parked();
    };
    redraw();
    ASSERT_TRUE(w.test().element(out, chip));
    EXPECT_FALSE(w.test().element(out, menu));

    // A choice closes the menu and becomes the widget's colour in the main view.
    w.test().click(out, chip);
    redraw();
    EXPECT_TRUE(entry.read(w.app()).link_menu_open);
    ASSERT_TRUE(w.test().element(out, menu));
    // The menu's item ids carry numbers: 4 gives red here, and 0 further down is the "None" item.
    w.test().click(out, gui::ElementId("oe-link4"));
    redraw();
    EXPECT_FALSE(entry.read(w.app()).link_menu_open);
    EXPECT_FALSE(w.test().element(out, menu));
    EXPECT_EQ(widget_link_color(w.view(), ref), core::LinkColor::Red);
    EXPECT_EQ(entry.read(w.app()).link_color, core::LinkColor::Red);

    // "None" takes it out of every group.
    w.test().click(out, chip);
    redraw();
    w.test().click(out, gui::ElementId("oe-link0"));
    redraw();
    EXPECT_EQ(widget_link_color(w.view(), ref), std::nullopt);
    EXPECT_EQ(entry.read(w.app()).link_color, std::nullopt);

    // Escape, a second press on the chip and a press elsewhere each close it.
    auto const closes = [&](char const* how, auto close) {
        SCOPED_TRACE(how);
        w.test().click(out, chip);
        redraw();
        ASSERT_TRUE(w.test().element(out, menu));
        close();
        redraw();
        EXPECT_FALSE(entry.read(w.app()).link_menu_open);
        EXPECT_FALSE(w.test().element(out, menu));
    };
    closes("escape", [&] { w.test().press(out, "escape"); });
    closes("the chip", [&] { w.test().click(out, chip); });
    // The point is in the pop-out window's own coordinates, near its top edge and away from the
    // menu.
    closes("outside", [&] { w.test().click(out, gui::Point<gui::Pixels> { 300, 14 }); });

    // A colour the main view gives the widget reaches the chip.
    w.update(
        [&](MainView& v, gui::Context<MainView>& cx) { set_widget_link_color(v, ref, core::LinkColor::Green, cx); });
    redraw();
    EXPECT_EQ(entry.read(w.app()).link_color, core::LinkColor::Green);

    // The pop-out window closes with the bring-back, so only the main window is drawn after it.
    w.update([&](MainView& v, gui::Context<MainView>& cx) { bring_back_popout(v, ref, cx); });
    w.redraw();
    w.test().run_until_parked();
    EXPECT_FALSE(w.shows(chip)) << "home again";
}

} // namespace
} // namespace kovex::features
