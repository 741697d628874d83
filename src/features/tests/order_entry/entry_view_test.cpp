// The order entry's view state and row operations: a new view, the send mode that follows the
// rows, the stash per panel, hand-overs and their refusals, cell steps, the wheel, the keys and
// the widget's activation.
#include "entry_harness.h"
#include "entry_rows.h"

#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_keys.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_texts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::EntryCell;
using core::Grouping;
using testing::EntryHarness;

// Puts `row` into the view by the steps a real change takes: try_add_entry_row makes a row with a
// new id, the fixture's fields replace all of it but the id, and refresh_after_row_change lets the
// view react. The id inside `row` is overwritten, so a caller must go on with the returned one.
// The entry must hold fewer than 12 rows, as try_add_entry_row gives no id beyond that and the
// result is dereferenced here.
RowId add_row(EntryHarness& h, core::EntryRow row)
{
    return *h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        auto const id = try_add_entry_row(v, cx);
        auto* added = find_row(v, *id);
        // Resolved after the blank row exists but before the fixture's fields go in, since
        // refresh_after_row_change is handed the prices from before the change. Taken after the
        // assignment, they would already be those of the new content.
        auto const before = resolve_entry_row_prices(v, cx.app());
        row.id = *id;
        *added = row;
        refresh_after_row_change(v, false, before, cx);
        return id;
    });
}

// The rows pile up in one view, so each expectation is for the rows so far: one option is Single,
// two and three options on one underlying are Multi-leg, and the stock row makes it Blast all,
// which the fifth row keeps. The spellings xyz, XYZ and Xyz must count as one underlying for the
// second and third rows to be legs.
TEST(EntryView, FollowsItsRowsIntoASendMode)
{
    EntryHarness h;
    EXPECT_TRUE(h.read().rows.empty());
    EXPECT_EQ(h.read().grouping, Grouping::Single);
    EXPECT_EQ(add_row(h, testing::option_row(0, "xyz", "100")), 1u);
    EXPECT_EQ(h.read().grouping, Grouping::Single);

    struct Step {
        core::EntryRow row;
        Grouping grouping;
    };
    std::vector<Step> const steps {
        { testing::option_row(0, "XYZ", "105"), Grouping::MultiLeg },
        { testing::option_row(0, "Xyz", "110"), Grouping::MultiLeg },
        { testing::stock_row(0, "AAA"), Grouping::BlastAll },
        { testing::option_row(0, "XYZ", "115"), Grouping::BlastAll },
    };
    for (auto const& step : steps) {
        add_row(h, step.row);
        EXPECT_EQ(h.read().grouping, step.grouping) << h.read().rows.size();
    }
    // Five rows are Blast all whatever was chosen.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { choose_send_mode(v, Grouping::Oco, cx); });
    // The sixth row comes after Oco was chosen, so that a row change has its chance to overrule
    // the choice before the mode is read.
    add_row(h, testing::stock_row(0, "BBB"));
    EXPECT_EQ(h.read().grouping, Grouping::BlastAll);
}

TEST(EntryView, RedrawsOnlyForAQuoteOfARowsSymbol)
{
    EntryHarness h;
    h.draw_widget = true;
    int notices = 0;
    auto const counting = h.app().observe(h.view, [&](gui::Entity<OrderEntryView>, gui::App&) { ++notices; });
    // The count starts at zero for each quote, so that notices raised by adding rows or by an
    // earlier quote cannot pass for an answer to this one. One notice or several both count as a
    // redraw.
    auto const redraws = [&](std::string const& symbol, double bid) {
        notices = 0;
        h.quote(symbol, bid, bid + 0.02);
        return notices > 0;
    };
    EXPECT_FALSE(redraws("AAA", 10.0)) << "no rows, no symbols to follow";
    add_row(h, testing::stock_row(0, "AAA"));
    add_row(h, testing::option_row(0, "XYZ", "100"));
    h.frame_now();
    // The option row was added second and its symbol also sorts after "AAA", so the last symbol is
    // the option's contract whether the list follows the rows or the alphabet.
    auto const contract = entry_row_symbols(h.read().rows).back();
    struct Case {
        std::string symbol;
        bool redraws;
    };
    // AAA was quoted at a bid of 10.00 before it had a row, so the 11.00 used here is a new bid
    // for it too. A symbol that is expected to stay silent and one that is expected to redraw
    // alternate, which shows that a redraw does not carry over to the next case.
    for (auto const& c : std::vector<Case> {
             { "MSFT", false },
             { "AAA", true },
             { "XYZ", false }, // the option row follows its contract, not the underlying
             { contract, true },
             { "QQQ", false },
         })
        EXPECT_EQ(redraws(c.symbol, 11.0), c.redraws) << c.symbol;
}

TEST(EntryView, ItsRowsSurviveAViewMadeAgainForThePanel)
{
    EntryHarness h;
    add_row(h, testing::stock_row(0, "AAA"));
    add_row(h, testing::stock_row(0, "BBB"));
    // Ids start at 1 in a new view, so 2 is the BBB row.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { delete_entry_row(v, 2, cx); });
    // The view made here for the dock panel must start from the rows the first one left behind:
    // AAA alone, with the id counter at 3 although just one row is held.
    h.make_view(app::entry_panel::Dock { 1 });
    ASSERT_EQ(h.read().rows.size(), 1u);
    EXPECT_EQ(h.read().rows[0].symbol, "AAA");
    // The counter goes on past the deleted row's id.
    EXPECT_EQ(h.read().next_row_id, 3u);
    // Clearing takes the rows away but does not set the counter back, so CCC gets id 3 and not 1.
    // Editors, wheel remainders and the selection are all found by row id, and a reused id would
    // tie what is left of an old row to a new one.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { clear_order_entry(v, cx); });
    EXPECT_EQ(add_row(h, testing::stock_row(0, "CCC")), 3u);
}

TEST(EntryView, HandedOverOrdersAreRefusedWhenTheyCannotBeRows)
{
    EntryHarness h;
    core::EntryRowRequest handover;
    handover.symbol = "aaa";
    handover.quantity = 2.5;
    handover.price = 10.126;
    // add_entry_order answers with the reason for a refusal, so an empty answer means that the
    // order was added. Twelve orders fill the entry to its limit; the thirteenth, below, is the
    // first to be turned away.
    for (int i = 0; i < 12; ++i) {
        auto const refusal = h.act(
            [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { return add_entry_order(v, handover, cx); });
        EXPECT_FALSE(refusal);
    }
    // A fractional quantity is kept as it is, while the price is written with two decimals: 10.126
    // becomes 10.13. A typed price is treated differently and keeps up to four decimals.
    EXPECT_EQ(h.read().rows[0].quantity, "2.5");
    EXPECT_EQ(h.read().rows[0].price.text, "10.13");
    auto const full
        = h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { return add_entry_order(v, handover, cx); });
    EXPECT_EQ(full, std::optional<std::string>("Order Entry holds at most 12 orders; the order wasn't added"));
    // The limit holds for blank rows as well; here it shows as a missing id instead of a text.
    EXPECT_FALSE(h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { return try_add_entry_row(v, cx); }));

    struct Case {
        EntryStage stage;
        std::string refusal;
    };
    std::vector<Case> const cases {
        { stage::Review {}, "Close the Order Entry review to add orders" },
        { stage::Previewing {}, "Close the Order Entry review to add orders" },
        { stage::SendingBatch {}, "Order Entry is sending; the order wasn't added" },
        { stage::SendingGroup {}, "Order Entry is sending; the order wasn't added" },
    };
    // The entry still holds 12 orders while these cases run, so each expected text also shows that
    // the stage is looked at before the number of rows. With the checks the other way round, all
    // four would answer with the limit of 12.
    for (auto const& c : cases) {
        auto const refusal = h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            v.stage = c.stage;
            return add_entry_order(v, handover, cx);
        });
        EXPECT_EQ(refusal, std::optional<std::string>(c.refusal));
    }
}

TEST(EntryView, TimeInForceInALinkedModeIsEveryRows)
{
    EntryHarness h;
    add_row(h, testing::stock_row(0, "AAA"));
    add_row(h, testing::stock_row(0, "AAA", "100", "11.00", true));
    // The mode is chosen first because sharing one time in force belongs to the linked mode. Only
    // row 2 is then set to Gtc, and row 1 must follow it.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        choose_send_mode(v, Grouping::Oco, cx);
        set_row_tif(v, 2, core::EntryTif::Gtc, cx);
    });
    for (auto const& row : h.read().rows)
        EXPECT_EQ(row.tif, core::EntryTif::Gtc);
}

TEST(CellSteps, QuantitiesAndPrices)
{
    struct Case {
        core::EntryRow row;
        EntryCell cell;
        bool up;
        bool shift;
        bool alt;
        std::string text;
    };
    // With a price source the text is an offset from that source and not a price: "0.05" with Mid
    // means five cents over the mid. A step rewrites it with its sign, so 0.05 goes up to "+0.06".
    auto mid = testing::stock_row(0, "AAA", "100", "0.05");
    mid.price.source = core::PriceSource::Mid;
    auto mid_percent = testing::stock_row(0, "AAA", "100", "0.125%");
    mid_percent.price.source = core::PriceSource::Mid;
    auto market = testing::stock_row(0, "AAA", "100", "");
    market.order_type = core::EntryOrderType::Market;
    // A quantity steps by 1, with shift by 100 shares or 10 contracts, and a step down leaves 1
    // and 0.5 alone. A price steps by 0.01, with shift by 0.10. "abc" reads as no price, so the
    // step starts from the mid of the quote, (10.00 + 10.20) / 2 = 10.10, and gives 10.11. Alt
    // with up takes the ask, 10.20. The percentage ends at 0.03, which fits a step of 0.1 down to
    // 0.025, rounded. A market order has no price to step, so its text stays empty.
    std::vector<Case> const cases {
        { testing::stock_row(0, "AAA", "1"), EntryCell::Quantity, true, false, false, "2" },
        { testing::stock_row(0, "AAA", "1"), EntryCell::Quantity, true, true, false, "101" },
        { testing::option_row(0, "XYZ", "100", false, "1"), EntryCell::Quantity, true, true, false, "11" },
        { testing::stock_row(0, "AAA", "1"), EntryCell::Quantity, false, false, false, "1" },
        { testing::stock_row(0, "AAA", "0.5"), EntryCell::Quantity, false, false, false, "0.5" },
        { testing::stock_row(0, "AAA", "100", "10.00"), EntryCell::OrderPrice, true, false, false, "10.01" },
        { testing::stock_row(0, "AAA", "100", "10.00"), EntryCell::OrderPrice, false, true, false, "9.90" },
        { testing::stock_row(0, "AAA", "100", "abc"), EntryCell::OrderPrice, true, false, false, "10.11" },
        { testing::stock_row(0, "AAA", "100", "10.00"), EntryCell::OrderPrice, true, false, true, "10.20" },
        { mid, EntryCell::OrderPrice, true, false, false, "+0.06" },
        { mid, EntryCell::OrderPrice, true, false, true, "0.05" },
        { mid_percent, EntryCell::OrderPrice, false, false, false, "+0.03%" },
        { market, EntryCell::OrderPrice, true, false, true, "" },
    };
    for (auto const& c : cases) {
        EntryHarness h;
        // The quote is in place before the row is stepped, since the "abc" and alt cases take
        // their prices from it. A harness per case keeps one case's row and state out of the next.
        h.quote("AAA", 10.00, 10.20);
        auto const id = add_row(h, c.row);
        h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            step_entry_cell(v, id, c.cell, c.up, c.shift, c.alt, cx);
        });
        auto const& row = h.read().rows.front();
        EXPECT_EQ(c.cell == EntryCell::Quantity ? row.quantity : row.price.text, c.text) << c.row.quantity;
        // On a price with a source, alt moves the source from Mid to Ask and leaves the offset
        // text as it was, which is why that case expects "0.05" without a sign.
        if (c.alt && c.row.price.source) {
            EXPECT_EQ(row.price.source, std::optional(core::PriceSource::Ask));
        }
    }
}

TEST(CellSteps, TheWheelKeepsWhatIsNotAWholeStep)
{
    EntryHarness h;
    auto const id = add_row(h, testing::stock_row(0, "AAA", "1"));
    // Sends one vertical wheel move to the quantity cell and returns whether the cell took it.
    // Taking a move does not mean that the quantity changed.
    auto const wheel = [&](float dy) {
        return h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            return wheel_step_cell(v, id, EntryCell::Quantity, WheelMove { 0, dy, true, false, false }, cx);
        });
    };
    // Not taken while the cell's editor does not hold the focus.
    EXPECT_FALSE(wheel(10));
    // The focus is set in the view's own state, without an editor or a window, because that state
    // is what decides whether the cell takes the wheel.
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>&) {
        v.focused_cell = CellKey { id, EntryCell::Quantity };
    });
    // A whole step is 24 units. The moves add up to 10, 20 and 30: the first two are taken without
    // a step, the third passes 24, raises the quantity from 1 to 2 and leaves 6.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wheel(10));
    EXPECT_EQ(h.read().rows[0].quantity, "2");
    // The remainder is kept as a fraction of a step, here 6 / 24 = 0.25, so it is multiplied by 24
    // to compare it in wheel units.
    auto const remainder = h.read().wheel_remainders.at({ id, EntryCell::Quantity });
    EXPECT_FLOAT_EQ(remainder * 24, 6);
    // A move the other way drops the remainder first.
    wheel(-5);
    // Had the old remainder been kept, 6 - 5 would leave 1. The expected -5 shows that the count
    // began again from zero when the direction changed.
    EXPECT_FLOAT_EQ(h.read().wheel_remainders.at({ id, EntryCell::Quantity }) * 24, -5);
    EXPECT_EQ(h.read().rows[0].quantity, "2");
}

TEST(CellEditing, CommitsTidyPricesAndSymbols)
{
    // A price taken for good is written in the standard form of the number it reads as (Part
    // 20.204: 2 to 4 decimals as typed, 1.23456 rounded to 1.2346 on its own digits); a text that
    // reads as no price stays for the row's check.
    struct Case {
        std::string text;
        std::string committed;
    };
    for (auto const& c : std::vector<Case> { { "1.5", "1.50" }, { "2", "2.00" }, { "1.", "1.00" },
             { "1,234.5", "1234.50" }, { "0.10", "0.10" }, { "1.2345", "1.2345" }, { "1.23456", "1.2346" },
             { "1e308", "1e308" }, { "abc", "abc" }, { "", "" } }) {
        EntryHarness h;
        auto const id = add_row(h, testing::stock_row(0, "AAA", "300", "1.00"));
        // The text arrives as it does when typed: edit_cell_text takes it as it stands, then
        // commit_cell_text tidies it. The row starts at "1.00", so "abc" and the empty text would
        // be noticed if a commit fell back to the former price.
        h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            edit_cell_text(v, id, EntryCell::OrderPrice, c.text, cx);
            commit_cell_text(v, id, EntryCell::OrderPrice, c.text, cx);
        });
        EXPECT_EQ(h.read().rows[0].price.text, c.committed) << c.text;
    }

    EntryHarness h;
    auto const id = add_row(h, testing::stock_row(0, "", "300", "1.00"));
    // The text is an option symbol in the usual form: root XYZ, expiry 2030-01-18, call, strike
    // 100. Committing it to a stock row turns the row into that call, and its 300 shares become 3
    // contracts at 100 shares each. The price is committed afterwards, so its tidying is tried on
    // the converted row.
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        commit_cell_text(v, id, EntryCell::Symbol, "xyz300118c00100000", cx);
        edit_cell_text(v, id, EntryCell::OrderPrice, "1.5", cx);
        commit_cell_text(v, id, EntryCell::OrderPrice, "1.5", cx);
    });
    auto const& row = h.read().rows[0];
    EXPECT_EQ(row.kind, core::EntryKind::Call);
    EXPECT_EQ(row.symbol, "XYZ");
    EXPECT_EQ(row.quantity, "3");
    EXPECT_EQ(row.price.text, "1.50");
    EXPECT_EQ(h.read().widget_symbol, "XYZ");
}

TEST(CellEditing, WhatTheSymbolCellsEditorTakes)
{
    struct Case {
        std::string text;
        bool allowed;
    };
    // The empty text has to pass, or a cell could not be cleared. The 33 letters are one over the
    // limit of 32.
    for (auto const& c : std::vector<Case> { { "", true }, { "BRK.B", true }, { "SPY 450C 1/17/25", true },
             { "A$", false }, { std::string(33, 'A'), false } })
        EXPECT_EQ(entry_symbol_text_allowed(c.text), c.allowed) << c.text;
}

TEST(CellEditing, WhatEachCellsEditorTakes)
{
    // The quantity takes digits, at most 6 before an optional "." and 4 after it; the
    // symbol at most 32 bytes of ASCII letters, digits, spaces, "-", "." and "/"; a price or aux
    // price an optional leading "+" or "-", at most 7 digits before an optional "." and 4 after
    // it, then an optional "%"; the empty text always.
    struct Case {
        std::string text;
        bool quantity;
        bool symbol;
        bool price;
    };
    // Many cases sit on either side of a limit: "1000000" has seven digits before the point, one
    // too many for a quantity but allowed for a price. A lone "." passes although it is no number
    // yet, as it is on the way to ".5". The editor refuses the comma in "1,000" even though a
    // commit can read "1,234.5", so the two rules must not be taken for one.
    for (auto const& c : std::vector<Case> {
             { "", true, true, true },
             { "300", true, true, true },
             { "999999.9999", true, true, true },
             { "1000000", false, true, true },
             { "1.23456", false, true, false },
             { ".", true, true, true },
             { "1.2.3", false, true, false },
             { "1,000", false, false, false },
             { "+0.05", false, false, true },
             { "-2%", false, false, true },
             { "-1234567.1234", false, true, true },
             { "12345678", false, true, false },
             { "2%%", false, false, false },
             { "+-1", false, false, false },
             { "1e5", false, true, false },
             { "BRK.B", false, true, false },
             { "SPY 450C 1/17/25", false, true, false },
             { "A$", false, false, false },
             { std::string(32, 'A'), false, true, false },
             { std::string(33, 'A'), false, false, false },
         }) {
        EXPECT_EQ(entry_cell_text_allowed(EntryCell::Quantity, c.text), c.quantity) << c.text;
        EXPECT_EQ(entry_cell_text_allowed(EntryCell::Symbol, c.text), c.symbol) << c.text;
        EXPECT_EQ(entry_cell_text_allowed(EntryCell::OrderPrice, c.text), c.price) << c.text;
        EXPECT_EQ(entry_cell_text_allowed(EntryCell::StopPrice, c.text), c.price) << c.text;
    }
    // The last argument tells whether the text was pasted. If so, the same reason is put behind
    // "Paste refused: " and starts with a small letter.
    EXPECT_EQ(entry_cell_refusal(EntryCell::Quantity, "1234567", false), "At most 6 digits before the point");
    EXPECT_EQ(entry_cell_refusal(EntryCell::OrderPrice, "12345678", false), "At most 7 digits before the point");
    EXPECT_EQ(entry_cell_refusal(EntryCell::OrderPrice, "1.23456", true), "Paste refused: at most 4 decimals");
    EXPECT_EQ(entry_cell_refusal(EntryCell::Quantity, "1,000", true), "Paste refused: not a number");
    EXPECT_EQ(entry_cell_refusal(EntryCell::Symbol, "A$", false), "Letters, digits, blanks, - . / only");
    EXPECT_EQ(
        entry_cell_refusal(EntryCell::Symbol, std::string(33, 'A'), true), "Paste refused: at most 32 characters");
}

TEST(EntryKeys, CyclesOfSendModeOrderTypeAndTimeInForce)
{
    Grouping mode = Grouping::Single;
    // Six steps must lead back to Single, and FirstTriggersAll must not turn up on the way. A mode
    // added to the cycle changes the number of steps here and in the shortcut loop below.
    for (int i = 0; i < 6; ++i) {
        mode = next_send_mode(mode);
        EXPECT_NE(mode, Grouping::FirstTriggersAll);
    }
    EXPECT_EQ(mode, Grouping::Single);
    // The cycle does not lead into FirstTriggersAll, but an entry already in that mode must still
    // be able to leave it, and it does so to Single.
    EXPECT_EQ(next_send_mode(Grouping::FirstTriggersAll), Grouping::Single);
    EXPECT_EQ(next_order_type(core::EntryOrderType::StopLimit), core::EntryOrderType::Limit);
    EXPECT_EQ(next_order_type(core::EntryOrderType::Trail), core::EntryOrderType::Limit);
    // With true the cycle leaves out Ext, so Gtc goes straight to Day. With false it runs from Gtc
    // over Ext to Day.
    EXPECT_EQ(next_tif(core::EntryTif::Gtc, true), core::EntryTif::Day);
    EXPECT_EQ(next_tif(core::EntryTif::Ext, false), core::EntryTif::Day);
    EXPECT_EQ(next_tif(core::EntryTif::Gtc, false), core::EntryTif::Ext);

    EntryHarness h;
    // The same cycle again, this time through the shortcut and the view. The entry has no rows, so
    // no row change can put another mode in place of the one just set.
    std::vector<Grouping> seen;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            return run_entry_shortcut(v, "cycle_send_mode", *h.window, cx);
        }));
        seen.push_back(h.read().grouping);
    }
    EXPECT_EQ(seen.back(), Grouping::Single);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Grouping::FirstTriggersAll), 0);
    EXPECT_EQ(register_order_entry_key_bindings().size(), 3u);
}

TEST(EntryKeys, ShortcutsOnTheSelectedRow)
{
    EntryHarness h;
    auto const first = add_row(h, testing::stock_row(0, "AAA"));
    add_row(h, testing::stock_row(0, "BBB"));
    auto const run = [&](std::string_view id) {
        return h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            return run_entry_shortcut(v, id, *h.window, cx);
        });
    };
    // A shortcut answers whether it did anything. With no row selected there is nothing to turn
    // into a sell, so this one must report false.
    EXPECT_FALSE(run("set_sell"));
    // Without a selection, next_row starts at the first row.
    EXPECT_TRUE(run("next_row"));
    EXPECT_EQ(h.read().selected_row, std::optional(first));
    EXPECT_TRUE(run("set_sell"));
    EXPECT_TRUE(h.read().rows[0].sell);
    EXPECT_TRUE(run("move_row_down"));
    // The selection goes by id and not by position, so after the move the same row is still the
    // selected one, now at index 1. There is no row below it, and the second move reports false
    // instead of wrapping round to the top.
    EXPECT_EQ(h.read().rows[1].id, first);
    EXPECT_FALSE(run("move_row_down"));
    EXPECT_TRUE(run("duplicate_row"));
    EXPECT_EQ(h.read().rows.size(), 3u);
    EXPECT_TRUE(run("delete_row"));
    EXPECT_EQ(h.read().rows.size(), 2u);
    EXPECT_FALSE(run("nothing"));
}

TEST(EntryKeys, ActivationSelectsTheFirstRowUntilItEnds)
{
    EntryHarness h;
    for (auto const* symbol : { "AAA", "BBB", "CCC" })
        add_row(h, testing::stock_row(0, symbol));
    // Nothing is selected beforehand, so activation picks the first row, id 1. The end of the
    // activation takes the selection away again.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { set_entry_widget_active(v, true, cx); });
    EXPECT_EQ(h.read().selected_row, std::optional<RowId>(1));
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { set_entry_widget_active(v, false, cx); });
    EXPECT_FALSE(h.read().selected_row);
}

TEST(EntryKeys, EscapeClosesTheMenuThenLeavesTheCell)
{
    EntryHarness h;
    auto const id = add_row(h, testing::stock_row(0, "AAA"));
    gui::KeyDownEvent escape;
    escape.keystroke.key = "escape";
    // The menu and the cell's focus are set together, so that each Escape can be seen to undo one
    // layer: the first press closes the menu and leaves the focus, the second gives up the focus
    // and selects the cell's row.
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>&) {
        v.open_picker = std::pair { id, EntryMenuKind::OrderType };
        v.focused_cell = CellKey { id, EntryCell::Quantity };
    });
    EXPECT_TRUE(h.act(
        [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { return handle_entry_key_down(v, escape, cx); }));
    EXPECT_FALSE(h.read().open_picker);
    EXPECT_TRUE(h.read().focused_cell);
    EXPECT_TRUE(h.act(
        [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { return handle_entry_key_down(v, escape, cx); }));
    EXPECT_FALSE(h.read().focused_cell);
    EXPECT_EQ(h.read().selected_row, std::optional(id));
    gui::KeyDownEvent b;
    b.keystroke.key = "b";
    // The row is made a sell first, so that "b" has something to change. The key acts on the row
    // because the second Escape left it selected with no cell in focus; in a focused cell it would
    // be a typed letter.
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        set_row_side(v, id, true, cx);
        handle_entry_key_down(v, b, cx);
    });
    EXPECT_FALSE(h.read().rows[0].sell);
}

TEST(EntryPickers, APressThatClosedAMenuDoesNotReopenIt)
{
    using namespace std::chrono_literals;
    EntryHarness h;
    auto const id = add_row(h, testing::option_row(0, "XYZ", "100"));
    auto const open = [&] {
        h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            open_entry_picker(v, id, EntryMenuKind::ExpiryPicker, cx);
        });
    };
    open();
    EXPECT_TRUE(h.read().open_picker);
    // A press outside an open menu closes it, and the same press may land on the cell that opens
    // it. The open call that follows must be ignored, or the menu would come straight back.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { close_picker_by_press(v, cx); });
    open();
    EXPECT_FALSE(h.read().open_picker);
    // The refusal wears off with time. After 700 ms on the test's clock, the same call opens the
    // menu again.
    h.t.advance_clock(700ms);
    open();
    EXPECT_TRUE(h.read().open_picker);

    struct Case {
        double strike;
        std::string text;
    };
    // A strike is written with at least two decimals and keeps a third when it has one: 12.5
    // becomes "12.50", 12.125 stays. The first pick closes the menu opened above; the later ones
    // start with no menu and must still set the strike.
    for (auto const& c : std::vector<Case> { { 12.5, "12.50" }, { 12.125, "12.125" }, { 450, "450.00" } }) {
        h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { choose_picker_strike(v, id, c.strike, cx); });
        EXPECT_EQ(h.read().rows[0].strike, c.text);
        EXPECT_FALSE(h.read().open_picker);
    }
}

TEST(EntryView, OneSubscriptionPerContractKeptAcrossAReorder)
{
    EntryHarness h;
    add_row(h, testing::stock_row(0, "BBB"));
    add_row(h, testing::stock_row(0, "AAA"));
    add_row(h, testing::stock_row(0, "AAA"));
    // Three rows with two symbols give two subscriptions, in alphabetical order and not in the
    // order of the rows.
    EXPECT_EQ(h.read().subscribed_symbols, (std::vector<std::string> { "AAA", "BBB" }));
    // The count is taken before the move and compared after it: a new order of rows needs the same
    // symbols, so it must not send any quote command.
    auto const commands = h.quote_commands.size();
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { reorder_entry_row(v, 3, 1, cx); });
    EXPECT_EQ(h.read().rows[0].id, 3u);
    EXPECT_EQ(h.quote_commands.size(), commands);

    auto const issues = entry_row_issues(h.read().rows, Grouping::BlastAll, entry_market_reads(h.read(), h.app()));
    // issues_by_row gives one entry for each row, which is why the size is compared with the three
    // rows and not with the number of issues.
    auto const per_row = issues_by_row(h.read().rows, issues);
    ASSERT_EQ(per_row.size(), 3u);
}

} // namespace
} // namespace kovex::features::order_entry
