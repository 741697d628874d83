// The positions widget in a headless window over its stores: the intents of its row actions and
// of the multi-leg close, the change marks, the totals row and empty states, the row menu, the
// keys, the column edits, and which store changes rebuild or re-price the rows.
#include "positions_harness.h"

#include <kovex/app/platform/tray_state.h>
#include <kovex/features/positions/positions_cells.h>
#include <kovex/features/positions/positions_shortcuts.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::positions {
namespace {

using namespace std::chrono_literals;
using testing::contract;
using testing::holding;
using testing::PositionsWidget;

// Both calls have the same underlying and expiry and differ only in strike, so they form one group
// and can be closed in one order.
constexpr char const* call150 = "AAPL240621C00150000";
constexpr char const* call160 = "AAPL240621C00160000";

// A right press on the row's symbol cell opens its menu at the pointer.
void open_menu_on(PositionsWidget& w, std::size_t row)
{
    // The press alone opens the menu, with no release. The row is given by its index in the table,
    // headers included.
    w.t.mouse_down(*w.window, w.centre(gui::ElementId("frozen-row", row)), gui::MouseButton::Right);
    w.redraw();
}

TEST(PositionsView, CloseAndBuyMoreStageAStockOrderWithoutAPrice)
{
    struct Case {
        double quantity;
        char const* item;
        core::OrderSide side;
        double staged;
    };
    // Closing takes the opposite side of the position and drops the sign of the quantity, so short
    // 50 becomes a buy of 50. Buying more is a buy whatever the sign, which is why both items
    // stage the same order on a short position.
    for (auto const& [quantity, item, side, staged] : std::array<Case, 4> { {
             { 100, "pos-rowmenu-close", core::OrderSide::Sell, 100 },
             { -50, "pos-rowmenu-close", core::OrderSide::Buy, 50 },
             { -50, "pos-rowmenu-buy_more", core::OrderSide::Buy, 50 },
             { 100, "pos-rowmenu-buy_more", core::OrderSide::Buy, 100 },
         } }) {
        // A new widget for each case keeps the list of intents empty at the start, so the count of
        // one below belongs to this click.
        PositionsWidget w;
        w.snapshot({ holding("AAPL", quantity, 150) });
        open_menu_on(w, 0);
        ASSERT_TRUE(w.shows(item)) << item;
        w.t.click(*w.window, gui::ElementId(item));
        w.redraw();
        EXPECT_FALSE(w.state().row_menu) << "the menu closes first";
        ASSERT_EQ(w.intents.size(), 1u) << quantity << " " << item;
        PositionsTicketIntent const expected { StageOrder {
            std::nullopt, "AAPL", staged, side, std::nullopt, std::nullopt } };
        EXPECT_EQ(w.intents.front(), expected) << quantity << " " << item;
    }
}

TEST(PositionsView, TheRowMenuTakesTheKeysWhereverThePointerIs)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 100, 150) });
    open_menu_on(w, 0);
    ASSERT_TRUE(w.shows("pos-rowmenu-close"));
    auto const menu = *w.t.bounds(*w.window, gui::ElementId("pos-row-menu"));
    // A point past the bottom right corner of the menu. With the pointer there, hovering cannot be
    // what highlights an item or chooses it.
    gui::Point<gui::Pixels> const away { menu.right() + 40, menu.bottom() + 40 };
    w.t.mouse_move(*w.window, away);
    ASSERT_FALSE(menu.contains(away));
    // End highlights the last item ("Close"), as the pointer over it would; Enter chooses it.
    EXPECT_TRUE(w.t.press(*w.window, "end"));
    w.redraw();
    auto const* last = w.t.element(*w.window, gui::ElementId("pos-rowmenu-close"));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->style.background) << "the highlighted item looks hovered";
    EXPECT_TRUE(w.t.press(*w.window, "enter"));
    w.redraw();
    EXPECT_FALSE(w.state().row_menu) << "Enter chose it and the menu closed";
    ASSERT_EQ(w.intents.size(), 1u);
    PositionsTicketIntent const expected { StageOrder {
        std::nullopt, "AAPL", 100, core::OrderSide::Sell, std::nullopt, std::nullopt } };
    EXPECT_EQ(w.intents.front(), expected);
}

TEST(PositionsView, TickedContractsCloseAsOneMultiLegOrder)
{
    PositionsWidget w;
    // Long 2 and short 4 share the divisor 2, so the order below has a quantity of 2 with ratios 1
    // and 2.
    w.snapshot({ contract(call150, 2, 3), contract(call160, -4, 1) });
    ASSERT_EQ(w.table().rows.size(), 3u) << "the header and the two contracts";
    EXPECT_FALSE(w.shows("positions-selection-bar"));
    for (auto const* symbol : { call150, call160 }) {
        // The row is looked up by its key because the header takes the first place and the
        // checkbox is identified by the row's index.
        auto const row = find_row_by_key(w.table().rows, row_key::Position { symbol });
        ASSERT_TRUE(row);
        w.t.click(*w.window, gui::ElementId("row-select", *row));
        w.redraw();
    }
    EXPECT_EQ(w.table().ticked, (std::vector<std::string> { call150, call160 }));
    EXPECT_TRUE(w.drew_text("2 selected"));

    w.t.click(*w.window, gui::ElementId("positions-close-selected"));
    w.redraw();
    ASSERT_EQ(w.intents.size(), 1u);
    auto const* legs = std::get_if<StageLegs>(&w.intents.front());
    ASSERT_TRUE(legs);
    EXPECT_EQ(legs->underlying, "AAPL");
    EXPECT_EQ(legs->quantity, 2u);
    ASSERT_EQ(legs->legs.size(), 2u);
    EXPECT_EQ(legs->legs[0].ratio, 1u);
    EXPECT_EQ(legs->legs[1].ratio, 2u);
    EXPECT_TRUE(legs->has_long_leg) << "the legs differ in direction";
    // Staging the order uses up the ticks: the selection is emptied and its bar goes with it.
    EXPECT_TRUE(w.table().ticked.empty());
    EXPECT_FALSE(w.shows("positions-selection-bar"));
}

TEST(PositionsView, TickingKeepsFourContractsOfOneUnderlying)
{
    PositionsWidget w;
    std::vector<core::PositionRecord> held;
    // Five strikes from 100 to 140, one more than can be ticked. Three digits between "00" and
    // "000" keep the strike at eight digits.
    for (int strike = 100; strike <= 140; strike += 10)
        held.push_back(contract("AAPL240621C00" + std::to_string(strike) + "000", 1));
    // MSFT gets a call and a put because a contract can be ticked only when its underlying has at
    // least two.
    held.push_back(contract("MSFT240621C00300000", 1));
    held.push_back(contract("MSFT240621P00300000", 1));
    w.snapshot(held);
    // The index is looked up again for every tick, and the symbol must have a row, since the
    // result is read without a check.
    auto tick = [&](std::string const& symbol) {
        auto const row = *find_row_by_key(w.table().rows, row_key::Position { symbol });
        w.act([&](PositionsView& v, auto& cx) { toggle_tick_row(v, row, cx); });
    };
    for (std::size_t i = 0; i < 5; ++i)
        tick(held[i].symbol);
    EXPECT_EQ(
        w.table().ticked, (std::vector<std::string> { held[1].symbol, held[2].symbol, held[3].symbol, held[4].symbol }))
        << "the fifth drops the first";
    tick(held[5].symbol);
    EXPECT_EQ(w.table().ticked, std::vector<std::string> { held[5].symbol }) << "another underlying starts again";

    // This leaves one MSFT contract, and a lone contract is not tickable. The contract is still
    // held, so it is the rule for ticking, not a missing position, that drops it.
    w.snapshot({ holding("AAPL", 1), contract(held[5].symbol, 1) });
    EXPECT_TRUE(w.table().ticked.empty()) << "a contract no longer tickable is dropped";
}

TEST(PositionsView, ClosingOptionsStagesLegsAndAFractionOfAContractNothing)
{
    struct Case {
        double quantity;
        std::optional<std::uint32_t> staged;
    };
    // The sign is dropped for the quantity and decides the long leg flag: 3 stages 3 with a long
    // leg, −2 stages 2 without one. 0.4 holds no whole contract, so nothing is staged.
    for (auto const& [quantity, staged] : std::array<Case, 3> { { { 3, 3 }, { -2, 2 }, { 0.4, std::nullopt } } }) {
        PositionsWidget w;
        w.snapshot({ contract(call150, quantity) });
        w.act([](PositionsView& v, auto& cx) { positions_row_action(v, 0, "close", cx); });
        // Buying more does nothing for an option. The count of one after both actions therefore
        // comes from the close alone.
        w.act([](PositionsView& v, auto& cx) { positions_row_action(v, 0, "buy_more", cx); });
        ASSERT_EQ(w.intents.size(), staged ? 1u : 0u) << quantity;
        if (!staged)
            continue;
        auto const& legs = std::get<StageLegs>(w.intents.front());
        EXPECT_EQ(legs.quantity, *staged);
        EXPECT_EQ(legs.legs.size(), 1u);
        EXPECT_EQ(legs.has_long_leg, quantity > 0);
    }
}

TEST(PositionsView, ProtectComesFromTheMenuAndTheExitCells)
{
    PositionsWidget w;
    // The position is short, so the order that exits it is a buy. That is why the side of the
    // order made below, a sell by default, is changed.
    w.snapshot({ holding("AAPL", -100, 150) });
    w.orders({ [] {
        auto order = testing::stock_exit("1", "AAPL", "LMT", 140, 100);
        order.side = core::OrderSide::Buy;
        return order;
    }() });
    // The average price, the symbol and the quantity without its sign. The cell and the menu item
    // must both give exactly this intent.
    Protect const expected { 150, "AAPL", 100, false };
    w.t.click(*w.window, gui::ElementId("exit-cell", 0));
    w.redraw();
    open_menu_on(w, 0);
    w.t.click(*w.window, gui::ElementId("pos-rowmenu-protect"));
    w.redraw();
    EXPECT_EQ(w.intents, (std::vector<PositionsTicketIntent> { expected, expected }));
}

TEST(PositionsView, AnExitCellPressedOnOnePositionAndReleasedOnAnotherProtectsNothing)
{
    auto const short_exit = [](std::string id, std::string symbol) {
        auto order = testing::stock_exit(std::move(id), std::move(symbol), "LMT", 140, 100);
        order.side = core::OrderSide::Buy;
        return order;
    };
    PositionsWidget w;
    w.snapshot({ holding("MSFT", -100, 150) });
    w.orders({ short_exit("1", "MSFT") });
    // The point is taken before the rows change, so the release lands on the same spot of the
    // window although another row is there by then.
    auto const cell = w.centre(gui::ElementId("exit-cell", 0));
    w.t.mouse_down(*w.window, cell);
    // A position that sorts first arrives before the release: its row and exit cell take the place.
    w.snapshot({ holding("AAPL", -100, 150), holding("MSFT", -100, 150) });
    // AAPL gets an exit too, so that the cell now under the pointer is one that could be pressed.
    // Without it the test would pass for the wrong reason.
    w.orders({ short_exit("1", "MSFT"), short_exit("2", "AAPL") });
    ASSERT_EQ(positions_table(w.state(), w.t.app()).rows.at(0).label, "AAPL");
    w.t.mouse_up(*w.window, cell);
    w.redraw();
    EXPECT_TRUE(w.intents.empty()) << "the press was on MSFT's exit";

    // A whole click at the same point does protect AAPL, which shows that the release above landed
    // on a live cell and was ignored because of where the press began.
    w.t.click(*w.window, cell);
    w.redraw();
    EXPECT_EQ(w.intents, (std::vector<PositionsTicketIntent> { Protect { 150, "AAPL", 100, false } }));
}

TEST(PositionsView, AChangedQuantityTintsItsRowFor640Milliseconds)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 100), holding("MSFT", 5) });
    EXPECT_TRUE(w.table().flash.empty()) << "the first rebuild marks nothing";
    // Only a change of quantity in a position already shown is marked: AAPL goes from 100 to 200,
    // while TSLA is new and MSFT stays as it was.
    w.delta(holding("AAPL", 200));
    w.delta(holding("TSLA", 1));
    auto const warning = kit::theme_color(&kit::ThemePalette::warning_bg, w.t.app());
    // The index stays good to the end of the test, since no row is added or removed after this.
    auto const aapl = w.row_of("AAPL");
    EXPECT_EQ(w.table().row_tint(aapl), warning);
    EXPECT_EQ(w.table().row_tint(w.row_of("TSLA")), std::nullopt) << "a new position is not marked";
    EXPECT_EQ(w.table().row_tint(w.row_of("MSFT")), std::nullopt);

    // One millisecond before the clearing task runs. The tint has ended by its own time of 600 ms,
    // while the entry behind it is still stored.
    w.t.advance_clock(639ms);
    w.redraw();
    EXPECT_EQ(w.table().row_tint(aapl), std::nullopt) << "the mark shows for 600 ms";
    EXPECT_FALSE(w.table().flash.empty()) << "until the task clears it";
    w.t.advance_clock(1ms);
    w.redraw();
    EXPECT_TRUE(w.table().flash.empty());
    EXPECT_FALSE(w.state().flash_timer_pending);
}

TEST(PositionsView, ShowsLoadingNoPositionsAndTheCountOfPositions)
{
    PositionsWidget w;
    // No snapshot has arrived yet. An empty snapshot is a different state: the list is then known
    // to be empty, and the text changes to say so.
    EXPECT_TRUE(w.drew_text("Loading positions\u2026"));
    w.snapshot({});
    EXPECT_TRUE(w.drew_text("No open positions"));
    EXPECT_TRUE(w.drew_text("0 positions"));
    w.snapshot({ holding("AAPL", 100, 150) });
    EXPECT_TRUE(w.drew_text("1 position"));
    EXPECT_TRUE(w.drew_text("AAPL"));
    EXPECT_TRUE(w.drew_text("Qty"));
    EXPECT_TRUE(w.drew_text("P/L Open"));
}

TEST(PositionsView, AFailedLoadShowsTheFailureWithARetryNotAnEmptyList)
{
    PositionsWidget w;
    int reloads = 0;
    w.stores.positions.update(w.t.app(), [&](app::PositionsStore& store, auto& cx) {
        // The retry button has to end in this callback of the store. The counter shows that one
        // click asks for one load.
        store.reload = [&] { ++reloads; };
        app::mark_positions_load_failed(store, "HTTP 503: Service Unavailable", cx);
    });
    w.redraw();
    EXPECT_TRUE(w.drew_text("Couldn't load positions"));
    EXPECT_TRUE(w.drew_text("HTTP 503: Service Unavailable"));
    EXPECT_FALSE(w.drew_text("No open positions"));
    // Five idle seconds without a frame: the failure must not keep an animation or a timer running
    // that redraws the window.
    EXPECT_EQ(features::testing::frames_while_idle(w.t, *w.window, std::chrono::seconds(5)), 0u)
        << "nothing is drawn until something changes";

    // The click takes the view back to its loading state at once. It stays there until a snapshot
    // arrives, even an empty one.
    w.t.click(*w.window, "positions-retry");
    w.redraw();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(w.drew_text("Loading positions\u2026"));
    w.snapshot({});
    EXPECT_TRUE(w.drew_text("No open positions"));
}

TEST(PositionsView, RowMenuOffersTheActionsOfItsRow)
{
    struct Case {
        char const* label;
        std::vector<char const*> items;
    };
    for (auto const& [label, items] : std::array<Case, 3> { {
             { "MSFT", { "pos-rowmenu-buy_more", "pos-rowmenu-protect", "pos-rowmenu-close" } },
             { "Call 21/06/24 $150", { "pos-rowmenu-protect", "pos-rowmenu-close" } },
             { "AAPL", {} },
         } }) {
        PositionsWidget w;
        // There is no AAPL stock here, so the label "AAPL" can only be the header of the two
        // calls. A header has no position to act on and opens no menu.
        w.snapshot({ holding("MSFT", 10), contract(call150, 1), contract(call160, 1) });
        open_menu_on(w, w.row_of(label));
        EXPECT_EQ(w.shows("pos-row-menu"), !items.empty()) << label;
        EXPECT_EQ(w.state().row_menu.has_value(), !items.empty()) << label;
        // Every item is checked in every case, the absent ones too: an option must not offer to
        // buy more.
        for (auto const* item : { "pos-rowmenu-buy_more", "pos-rowmenu-protect", "pos-rowmenu-close" })
            EXPECT_EQ(w.shows(item), std::find(items.begin(), items.end(), std::string_view(item)) != items.end())
                << label << " " << item;
    }
}

TEST(PositionsView, KeysShowInTheRowMenuOfTheMainWindowOnly)
{
    for (bool const main : { true, false }) {
        PositionsWidget w;
        // The slot has to name this window before the menu is drawn, since that is what makes it
        // the main window. In the other case it is left alone and the keys must be missing.
        if (main)
            app::main_window_handle_slot(w.t.app()) = w.window->id();
        w.snapshot({ holding("AAPL", 10) });
        open_menu_on(w, 0);
        for (auto const* key : { "B", "P", "shift-C" })
            EXPECT_EQ(w.drew_text(key), main) << key << (main ? " in the main window" : " elsewhere");
    }
}

TEST(PositionsView, RowMenuClosesWhenItsPositionGoesOrOnAPressOutside)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10), holding("MSFT", 10) });
    open_menu_on(w, 1);
    ASSERT_TRUE(w.shows("pos-row-menu"));
    EXPECT_TRUE(w.drew_text("MSFT"));
    // A press well away from the menu, near the far corner of the window, has to dismiss it.
    w.t.click(*w.window, gui::Point<gui::Pixels> { 880, 380 });
    w.redraw();
    EXPECT_FALSE(w.shows("pos-row-menu"));

    open_menu_on(w, 1);
    ASSERT_TRUE(w.state().row_menu);
    // The snapshot takes away the position the menu was opened on. The menu's state must go as
    // well, or its items would act on a row that no longer exists.
    w.snapshot({ holding("AAPL", 10) });
    EXPECT_FALSE(w.state().row_menu);
    EXPECT_FALSE(w.shows("pos-row-menu"));
}

TEST(PositionsView, QuotesRepriceOnlyTheRowsThatShowThem)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10, 100), holding("MSFT", 5, 300), contract(call150, 1, 2) });
    // A copy of the counters, not a reference, so that each later reading can be compared with the
    // state before the quotes.
    auto const before = w.state().counts;

    w.quote("MSFT", 310);
    auto after = w.state().counts;
    EXPECT_EQ(after.rebuilds, before.rebuilds) << "a quote rebuilds nothing";
    EXPECT_EQ(after.reprices, before.reprices + 1);
    EXPECT_EQ(after.rows_built, before.rows_built + 1) << "only the MSFT row";
    EXPECT_EQ(w.table().rows[w.row_of("MSFT")].pnl_open, 50);
    // The total equals MSFT's (310 − 300) × 5 = 50 because AAPL and its call have no quote yet and
    // add nothing.
    EXPECT_EQ(w.table().summary.pnl_open, 50);

    w.quote("TSLA", 200);
    EXPECT_EQ(w.state().counts.reprices, after.reprices) << "a quote the rows do not show changes nothing";

    w.orders({ testing::stock_exit("9", "TSLA", "LMT", 250, 1) });
    EXPECT_EQ(w.state().counts.rebuilds, after.rebuilds) << "an order of a symbol not held";
    // An exit appears in the row of its position, so it needs a rebuild, while the TSLA order
    // above touches no row and must not cause one.
    w.orders({ testing::stock_exit("1", "MSFT", "LMT", 320, 5) });
    EXPECT_EQ(w.state().counts.rebuilds, after.rebuilds + 1) << "an exit of a held position";
    EXPECT_TRUE(w.table().rows[w.row_of("MSFT")].exits);
    EXPECT_TRUE(w.drew_text("320.00"));
}

// The rows read their quotes where the market store keeps them: a quote the store drops leaves
// the position's row and its group's header without one, and a new quote is read again.
TEST(PositionsView, AQuoteTheStoreDropsLeavesItsRowsAndComesBackWithTheNextOne)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10, 100), holding("MSFT", 5, 300), contract(call150, 1, 2) });
    w.quote("AAPL", 123.45);
    w.quote("MSFT", 310);
    w.redraw();
    ASSERT_TRUE(w.drew_text("123.45"));
    // The header and the stock are both labelled AAPL, so a search by label could not tell them
    // apart. The key can, as it says whether a group or a position is meant.
    auto const header = find_row_by_key(w.table().rows, row_key::Group { "AAPL" });
    auto const stock = find_row_by_key(w.table().rows, row_key::Position { "AAPL" });
    ASSERT_TRUE(header && stock);
    // The header reads the underlying's quote just as the stock's row does, so dropping that one
    // quote has to clear both.
    ASSERT_TRUE(w.table().rows[*header].quote && w.table().rows[*stock].quote);

    w.stores.market.update(
        w.t.app(), [](app::MarketStore& store, auto& cx) { app::remove_symbol_quote(store, "AAPL", cx); });
    w.redraw();
    auto const& rows = w.table().rows;
    EXPECT_FALSE(rows[*header].quote);
    EXPECT_FALSE(rows[*header].last);
    EXPECT_FALSE(rows[*stock].quote);
    EXPECT_FALSE(rows[*stock].last);
    EXPECT_FALSE(w.drew_text("123.45"));
    // Removing one entry from the store must leave the other rows reading their own quotes, so
    // MSFT is checked through its pointer, not only by its text.
    ASSERT_TRUE(rows[w.row_of("MSFT")].quote);
    EXPECT_EQ(rows[w.row_of("MSFT")].quote->last_trade, 310);
    EXPECT_TRUE(w.drew_text("310.00"));

    w.quote("AAPL", 124.5);
    w.redraw();
    // The indices found at the start are still used: losing and regaining a quote does not move
    // any row.
    ASSERT_TRUE(w.table().rows[*stock].quote);
    EXPECT_EQ(w.table().rows[*stock].last, 124.5);
    EXPECT_TRUE(w.drew_text("124.50"));
}

// AAPL is listed twice among the symbols the rows read, as a position and as an option's
// underlying; a batch that moves it re-prices its row once.
TEST(PositionsView, ABatchOfQuotesRepricesEachRowOnce)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10, 100), holding("MSFT", 5, 300), contract(call150, 1, 2) });
    auto const before = w.state().counts;

    // All three quotes are applied inside one update, so the view hears of them together and
    // re-prices once instead of three times.
    w.stores.market.update(w.t.app(), [](app::MarketStore& store, auto& cx) {
        for (auto const& [symbol, price] : std::array<std::pair<char const*, double>, 3> { {
                 { "AAPL", 160 },
                 { "MSFT", 310 },
                 { call150, 11 },
             } }) {
            core::Quote update;
            update.symbol = symbol;
            update.last_trade = price;
            app::apply_quote(store, std::move(update), cx);
        }
    });
    w.redraw();

    auto const after = w.state().counts;
    EXPECT_EQ(after.reprices, before.reprices + 1) << "one batch, one re-pricing";
    // The header depends on both the AAPL quote and the call's quote, and the stock's symbol is
    // listed twice, yet each of the four rows is built a single time.
    EXPECT_EQ(after.rows_built, before.rows_built + 4) << "AAPL, MSFT, the call and AAPL's header, each once";
    auto const& rows = w.table().rows;
    // Headers carry no position, so that is tested before the symbol is read.
    auto const call = std::find_if(rows.begin(), rows.end(),
        [](PositionRow const& row) { return row.position && row.position->symbol == call150; });
    ASSERT_NE(call, rows.end());
    EXPECT_TRUE(call->in_the_money) << "the underlying moved above the strike";
    EXPECT_EQ(rows[w.row_of("MSFT")].pnl_open, 50);
}

TEST(PositionsView, SubscribesThePositionsAndTheUnderlyingsOfItsOptions)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10), contract(call150, 1), contract("MSFT240621C00300000", 1) });
    // The three positions come first, then one underlying for each group of options. MSFT is there
    // although no MSFT stock is held, because its call's in-the-money flag needs the price.
    EXPECT_EQ(w.state().symbols, (std::vector<std::string> { "AAPL", call150, "MSFT240621C00300000", "AAPL", "MSFT" }));
    w.snapshot({});
    EXPECT_TRUE(w.state().symbols.empty());
}

TEST(PositionsView, KeysMoveTheCursorAndFoldGroups)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10), contract(call150, 1), holding("MSFT", 3) });
    // The action's result says whether the key was used, which is what the steps below compare.
    auto key = [&](char const* action) {
        return w.act([&](PositionsView& v, auto& cx) { return positions_shortcut_action(v, action, cx); });
    };
    auto cursor_label = [&] {
        auto const row = w.table().cursor_row();
        return row ? w.table().rows[*row].label : std::string("none");
    };
    struct Step {
        char const* action;
        bool handled;
        std::string cursor;
    };
    // Rows: the AAPL header, the AAPL stock, the call, MSFT.
    for (auto const& [action, handled, cursor] : std::array<Step, 9> { {
             { "prev_row", true, "MSFT" },
             { "next_row", false, "MSFT" },
             { "first_row", true, "AAPL" },
             { "expand_group", true, "AAPL" },
             { "collapse_group", true, "AAPL" },
             { "collapse_group", true, "AAPL" },
             { "next_row", true, "MSFT" },
             { "buy_more", true, "MSFT" },
             { "clear_selection", false, "MSFT" },
         } })
        EXPECT_EQ(key(action), handled) << action;
    EXPECT_EQ(cursor_label(), "MSFT");
    // The folded AAPL header and MSFT remain of the four rows.
    EXPECT_EQ(w.table().rows.size(), 2u) << "the AAPL group is folded";
    EXPECT_EQ(w.table().rows[0].kind, PositionRowKind::CollapsedGroup);
    EXPECT_EQ(w.intents.size(), 1u) << "buy more on MSFT";
}

TEST(PositionsView, ACursorWhoseRowGoesTakesTheRowAtItsPlace)
{
    struct Case {
        std::size_t cursor;
        std::vector<core::PositionRecord> after;
        std::optional<std::string> lands_on;
    };
    // The cursor keeps its place in the table when its row goes. From 1, with MSFT gone, it lands
    // on TSLA, which has moved up. From 2, with the last row gone, it steps back to the new last
    // row. With no rows left there is no cursor.
    for (auto const& [cursor, after, lands_on] : std::array<Case, 4> { {
             { 1, { holding("AAPL", 1), holding("TSLA", 1) }, "TSLA" },
             { 2, { holding("AAPL", 1), holding("MSFT", 1) }, "MSFT" },
             { 0, { holding("MSFT", 2), holding("TSLA", 1) }, "MSFT" },
             { 1, {}, std::nullopt },
         } }) {
        PositionsWidget w;
        w.snapshot({ holding("AAPL", 1), holding("MSFT", 1), holding("TSLA", 1) });
        w.act([cursor](PositionsView& v, auto& cx) { set_cursor_row(v, cursor, cx); });
        w.snapshot(after);
        auto const row = w.table().cursor_row();
        EXPECT_EQ(row ? std::optional(w.table().rows[*row].label) : std::nullopt, lands_on) << cursor;
    }
}

TEST(PositionsView, CollapseOnAHoldingJumpsToItsHeader)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10), contract(call150, 1) });
    // Rows 0 to 2 are the header, the stock and the call, so the cursor starts on the second
    // holding and the jump passes over the stock.
    w.act([](PositionsView& v, auto& cx) { set_cursor_row(v, 2, cx); });
    EXPECT_TRUE(w.act([](PositionsView& v, auto& cx) { return positions_shortcut_action(v, "collapse_group", cx); }));
    EXPECT_EQ(w.table().cursor_row(), 0u);
    // The cursor is on the header after the jump. The action has to report itself as not handled
    // and must stage no intent.
    EXPECT_FALSE(w.act([](PositionsView& v, auto& cx) { return positions_shortcut_action(v, "protect_position", cx); }))
        << "a header has no position";
    EXPECT_TRUE(w.intents.empty());
}

TEST(PositionsView, FocusTintsTheCursorRow)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10), holding("MSFT", 3) });
    w.act([](PositionsView& v, auto& cx) { set_positions_focus(v, true, cx); });
    EXPECT_EQ(w.table().cursor_row(), 0u) << "focus puts the cursor on the first row";
    EXPECT_TRUE(w.table().row_tint(0));
    EXPECT_FALSE(w.table().row_tint(1));
    // Losing the focus takes the tint away: it is shown only while the table has the focus.
    w.act([](PositionsView& v, auto& cx) { set_positions_focus(v, false, cx); });
    EXPECT_FALSE(w.table().row_tint(0));

    // The part above sets the focus directly. From here it goes through the window, which shows
    // that the view really listens to its handle.
    w.state().focus_handle.focus(*w.window);
    w.redraw();
    EXPECT_TRUE(w.table().focused) << "the view follows its focus handle";
    w.window->blur();
    w.redraw();
    EXPECT_FALSE(w.table().focused);
}

TEST(PositionsView, ColumnEditsAreSavedAndShownWithoutARebuild)
{
    PositionsWidget w;
    w.snapshot({ holding("AAPL", 10) });
    auto const rebuilds = w.state().counts.rebuilds;
    // Drag the third visible column (Avg Cost) onto the first (Qty).
    w.act([](PositionsView& v, auto& cx) {
        // The numbers count the symbol column as 0, so Avg Cost is 3 and Qty is 1. The saved list
        // leaves the symbol column out, and there the same columns stand at 0 and 1.
        handle_positions_table_event(v, kit::table_event::ColumnMoved { 3, 1 }, cx);
    });
    auto const saved = storage::prefs_position_columns(w.prefs.store());
    EXPECT_EQ(saved[0].column, PositionColumn::AvgCost);
    EXPECT_EQ(saved[1].column, PositionColumn::Qty);
    EXPECT_EQ(w.table().columns.front(), PositionColumn::AvgCost);
    // The rows hold the values whatever columns are shown, so a move of columns must not build
    // them again.
    EXPECT_EQ(w.state().counts.rebuilds, rebuilds);

    w.act([](PositionsView& v, auto& cx) {
        handle_positions_table_event(v, kit::table_event::ColumnMoved { 0, 2 }, cx);
    });
    EXPECT_EQ(w.table().columns.front(), PositionColumn::AvgCost) << "the symbol column does not move";

    w.t.click(*w.window, gui::ElementId("table-columns-menu"));
    w.redraw();
    ASSERT_TRUE(w.shows("pos-columns-menu"));
    // The chooser lists the columns in their present order without the symbol, so entry 0 is Avg
    // Cost, moved there above.
    w.t.click(*w.window, gui::ElementId("pos-columns-menu-toggle-0"));
    w.redraw();
    EXPECT_EQ(w.table().columns.front(), PositionColumn::Qty) << "Avg Cost hidden";
    // The chooser is still open here. The press on its button already closes it as a press
    // outside, and the click that ends the same press must not open it again.
    w.t.click(*w.window, gui::ElementId("table-columns-menu"));
    w.redraw();
    EXPECT_FALSE(w.state().columns_menu_open) << "the press that closed the chooser does not open it again";
    // After this wait a click on the button counts as a new one, not as the end of the press that
    // closed the chooser.
    w.t.advance_clock(700ms);
    w.t.click(*w.window, gui::ElementId("table-columns-menu"));
    w.redraw();
    EXPECT_TRUE(w.state().columns_menu_open);
}

TEST(PositionsView, AColumnWidthScaleChangesOnlyWhenItDiffersAndNeverToNaN)
{
    struct Case {
        float zoom;
        float stored;
        bool notifies; // the redraw that follows a change may notify again
    };
    // NaN is unequal to every number and to itself. A plain test for a difference would therefore
    // store it and then notify on every call, which is why it is tried twice in a row.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    PositionsWidget w;
    int notices = 0;
    // The result has to be kept in a variable, as the observer lasts only as long as this object.
    auto const counting
        = w.t.app().observe(w.state().table_state, [&](gui::Entity<kit::TableState>, gui::App&) { ++notices; });
    // The cases share one widget and depend on their order: the second 0.8 finds 0.8 stored
    // already, and both NaN cases have to leave that value in place.
    for (auto const& c : std::array<Case, 5> { {
             { 0.8f, 0.8f, true },
             { 0.8f, 0.8f, false },
             { nan, 0.8f, false },
             { nan, 0.8f, false },
             { 1.0f, 1.0f, true },
         } }) {
        // The count starts again for each case, so a notice from an earlier case is not taken for
        // one of this case.
        notices = 0;
        w.act([&](PositionsView& v, auto& cx) { set_positions_zoom(v, c.zoom, cx); });
        EXPECT_EQ(w.state().table_state.read(w.t.app()).width_scale, c.stored) << c.zoom;
        EXPECT_EQ(notices > 0, c.notifies) << c.zoom;
    }
}

// A panel narrower than its columns keeps every one: a sideways wheel over the rows moves the
// body and the header under the frozen symbols, and the last column comes into view.
TEST(PositionsView, ANarrowPanelBringsItsLastColumnIntoViewBySideways)
{
    PositionsWidget w({ 420, 300 });
    w.snapshot({ holding("AAPL", 100, 150), holding("MSFT", 5, 300) });
    std::size_t columns = 0;
    // The headings are numbered from 0 without gaps, so the first number not found is the count of
    // columns.
    while (w.shows(gui::ElementId("col-head", columns)))
        ++columns;
    // This also guards the index of the last column below, as the count is unsigned and 0 − 1
    // would wrap round.
    ASSERT_GT(columns, 5U) << "the default columns are all drawn";
    auto const area = *w.t.bounds(*w.window, gui::ElementId("table-h-scroll"));
    gui::ElementId const last("col-head", columns - 1);
    EXPECT_GT(w.t.bounds(*w.window, last)->right(), area.right()) << "the last column starts out of view";
    auto const symbol_x = w.t.bounds(*w.window, gui::ElementId("frozen-row", 0))->origin.x;

    // The x comes from the scrolled area and the y from the first row, so the wheel turns over the
    // body and the header has to follow it.
    gui::Point<gui::Pixels> const over_rows { area.center().x, w.centre(gui::ElementId("table-row", 0)).y };
    // Three turns of 2000 pixels are far more than the columns need, so the scroll has to stop at
    // its end and not carry the last column out on the other side.
    for (int notch = 0; notch < 3; ++notch) {
        w.t.scroll_wheel(*w.window, over_rows, gui::ScrollDelta::pixels({ -2000, 0 }));
        w.redraw();
    }
    // The bounds are read again because those taken before the scroll give the old place.
    auto const shown = *w.t.bounds(*w.window, last);
    // One pixel is allowed on either side for rounding in the layout.
    EXPECT_LE(shown.right(), area.right() + 1) << "the last column came into view";
    EXPECT_GE(shown.left(), area.left() - 1) << "whole";
    EXPECT_EQ(w.t.bounds(*w.window, gui::ElementId("frozen-row", 0))->origin.x, symbol_x) << "the symbols stay";
    EXPECT_TRUE(w.drew_text("AAPL"));
}

} // namespace
} // namespace kovex::features::positions
