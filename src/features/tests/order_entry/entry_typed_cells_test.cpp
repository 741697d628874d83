// The order entry's number cells as the trader fills them: a text the cell's filter takes stays in
// its cell as it was given, and the row's order reads it as written or the row's problems say why
// it cannot; a price cell with a source takes its offset ("+0.05", "-2%"); a key or paste the
// filter refuses keeps the cell's text and the cell says why.
#include "entry_harness.h"
#include "entry_rows.h"

#include "../shared/drawn_text.h"
#include "../shared/field_entry.h"
#include "kit_harness.h"

#include <kovex/features/order_entry/entry_cell_editors.h>
#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_plan.h>
#include <kovex/features/order_entry/entry_typed_cells.h>
#include <kovex/features/shared/typing_filter.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::EntryCell;
using core::Grouping;
using core::PriceSource;
using features::testing::FieldEntry;

struct CellCase {
    EntryCell cell;
    std::string text;
    std::optional<double> read; // the order's quantity or limit price
    std::optional<std::string> problem;
    std::optional<PriceSource> source {};
};

std::vector<CellCase> const cell_cases {
    { EntryCell::Quantity, "1,000", 1000, std::nullopt },
    { EntryCell::Quantity, " 250 ", 250, std::nullopt },
    { EntryCell::Quantity, "999,999", 999'999, std::nullopt },
    { EntryCell::Quantity, "1000000", std::nullopt, "Must be 999,999 or less" },
    { EntryCell::Quantity, "1,000,000", std::nullopt, "Must be 999,999 or less" },
    { EntryCell::Quantity, "1.23456", std::nullopt, "Use at most 4 decimals" },
    { EntryCell::Quantity, "1e308", std::nullopt, "Enter a number" },
    { EntryCell::Quantity, "12 500", std::nullopt, "Enter a number" },
    { EntryCell::Quantity, "0x10", std::nullopt, "Enter a number" },
    { EntryCell::OrderPrice, "10.25", 10.25, std::nullopt },
    { EntryCell::OrderPrice, "1,234.50", 1234.5, std::nullopt },
    { EntryCell::OrderPrice, "12345678", std::nullopt, "Must be 9,999,999.99 or less" },
    { EntryCell::OrderPrice, "1.23456", std::nullopt, "Use at most 4 decimals" },
    { EntryCell::OrderPrice, "1e308", std::nullopt, "Enter a price, like 12.50" },
    { EntryCell::OrderPrice, "12,5", std::nullopt, "Enter a price, like 12.50" },
    { EntryCell::OrderPrice, "+0.05", 10.05, std::nullopt, PriceSource::Bid },
    { EntryCell::OrderPrice, "-10%", 9.00, std::nullopt, PriceSource::Bid },
    { EntryCell::OrderPrice, "+1e3", std::nullopt, "Enter an offset like +0.05 or -2%", PriceSource::Bid },
    { EntryCell::OrderPrice, "+12345678", std::nullopt, "Must be 9,999,999.99 or less", PriceSource::Bid },
    { EntryCell::OrderPrice, "+-1", std::nullopt, "Enter an offset like +0.05 or -2%", PriceSource::Bid },
};

// A limit order to buy 100 AAA at 10.00 (bid 10.00, ask 10.20) with the case's text in its cell.
core::EntryRow row_with(CellCase const& c, std::string text)
{
    auto row = testing::stock_row(1, "AAA");
    if (c.cell == EntryCell::Quantity)
        row.quantity = std::move(text);
    else
        row.price = { std::move(text), c.source };
    return row;
}

// The order the row makes or its problem in the case's cell.
void expect_read(CellCase const& c, core::EntryRow const& row, std::string const& how)
{
    testing::FakeMarket market;
    market.quote("AAA", 10.00, 10.20);
    std::vector<core::EntryRow> const rows { row };
    auto const plan = assemble_send_plan(rows, Grouping::Single, core::default_multileg_order(), market.reads());
    if (c.read) {
        ASSERT_TRUE(plan) << how;
        auto const& order = plan->staged.rows.at(0).order;
        if (c.cell == EntryCell::Quantity)
            EXPECT_EQ(order.quantity, *c.read) << how;
        else
            EXPECT_DOUBLE_EQ(order.limit_price.value_or(0), *c.read) << how;
        return;
    }
    ASSERT_FALSE(plan) << how;
    auto const* problems = std::get_if<std::vector<RowProblem>>(&plan.error());
    ASSERT_TRUE(problems) << how;
    std::optional<std::string> problem;
    for (auto const& found : *problems)
        if (found.cell == c.cell)
            problem = found.message;
    EXPECT_EQ(problem, c.problem) << how;
}

TEST(EntryTypedCells, EachTextIsReadAsWrittenOrRefusedWithWhy)
{
    for (auto const& c : cell_cases)
        expect_read(c, row_with(c, c.text), c.text);
}

// The widget drawn, so that its cells have their editors.
struct DrawnCells : testing::EntryHarness {
    DrawnCells()
    {
        kit::testing::load_fonts_and_icons(t);
        draw_widget = true;
        frame_now();
    }
};

// What typing the text key by key leaves in a cell whose filter takes `allowed` texts.
std::string typed_through(std::string const& text, EntryCell cell)
{
    std::string kept;
    for (char const c : text)
        if (entry_cell_text_allowed(cell, kept + c))
            kept += c;
    return kept;
}

TEST(EntryTypedCells, TheCellsKeepWhatTheirFiltersTakeAndSayWhyTheyRefusedTheRest)
{
    // A text the cell's filter takes whole stays in the cell as it was given and is
    // read as written; one it refuses stops where the filter stops it when typed, and is refused
    // whole when pasted, the cell keeping its text and saying why.
    for (auto const& c : cell_cases) {
        for (auto const entry : { FieldEntry::Typed, FieldEntry::Pasted }) {
            auto const how = features::testing::field_entry_name(entry) + c.text;
            DrawnCells h;
            std::string const before = c.cell == EntryCell::Quantity ? "100" : "10.00";
            h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
                v.rows = { row_with(c, before) };
                v.send_mode_chosen = true;
                cx.notify();
            });
            h.frame_now();
            auto const editor = entry_cell_editor(h.read(), 1, c.cell);
            ASSERT_TRUE(editor) << how;
            features::testing::enter_field_text(h.app(), *h.window, *editor, c.text, entry);
            h.frame_now();
            auto const& row = h.read().rows.at(0);
            auto const& held = c.cell == EntryCell::Quantity ? row.quantity : row.price.text;
            if (entry_cell_text_allowed(c.cell, c.text)) {
                EXPECT_EQ(held, c.text) << how;
                EXPECT_EQ(typing_refusal(*editor, h.app()), std::nullopt) << how;
                expect_read(c, row, how);
                continue;
            }
            EXPECT_EQ(held, entry == FieldEntry::Typed ? typed_through(c.text, c.cell) : before) << how;
            // Typed, the cell holds other than the keys pressed: it says why, also when keys
            // it took came after the refused one.
            auto const said = typing_refusal(*editor, h.app());
            ASSERT_TRUE(said) << how;
            EXPECT_EQ(said->starts_with("Paste refused: "), entry == FieldEntry::Pasted) << how;
            EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), *said)) << how;
        }
    }
}

TEST(EntryTypedCells, AQuantityCellRefusesItsSeventhWholeDigitAndSaysWhy)
{
    DrawnCells h;
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.rows = { testing::stock_row(1, "AAA") };
        v.send_mode_chosen = true;
        v.focused_cell = CellKey { 1, EntryCell::Quantity };
        cx.notify();
    });
    h.frame_now();
    auto const editor = entry_cell_editor(h.read(), 1, EntryCell::Quantity);
    ASSERT_TRUE(editor);
    features::testing::enter_field_text(h.app(), *h.window, *editor, "1234567", FieldEntry::Typed);
    h.frame_now();
    EXPECT_EQ(h.read().rows.at(0).quantity, "123456");
    EXPECT_TRUE(h.t.element(*h.window, gui::ElementId("oe-qty-refused", 1)));
    EXPECT_TRUE(features::testing::drew_text(*h.window, h.app(), "At most 6 digits before the point"));
    EXPECT_EQ(h.read().focused_cell, (CellKey { 1, EntryCell::Quantity })) << "the cell keeps the focus";

    // The cell cleared ends the reason; what is typed then is taken whole.
    features::testing::enter_field_text(h.app(), *h.window, *editor, "12", FieldEntry::Typed);
    h.frame_now();
    EXPECT_FALSE(h.t.element(*h.window, gui::ElementId("oe-qty-refused", 1)));
}

// Enter in a cell keeps what was typed and moves the focus to the same cell of the next row
// below that has it; a market row has no price cell, and on the last row the focus stays.
TEST(EntryTypedCells, EnterKeepsTheTextAndMovesDownToTheNextRowWithTheCell)
{
    DrawnCells h;
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        auto market = testing::stock_row(2, "BBB");
        market.order_type = core::EntryOrderType::Market;
        v.rows = { testing::stock_row(1, "AAA"), market, testing::stock_row(3, "CCC") };
        v.send_mode_chosen = true;
        cx.notify();
    });
    h.frame_now();
    auto const press_enter = [&](RowId row, EntryCell cell, std::string const& text) {
        auto const editor = entry_cell_editor(h.read(), row, cell);
        ASSERT_TRUE(editor);
        features::testing::enter_field_text(h.app(), *h.window, *editor, text, FieldEntry::Typed);
        editor->update(h.app(), [](kit::InputState&, gui::Context<kit::InputState>& icx) {
            icx.emit(kit::InputEvent { kit::input_event::PressEnter {} });
        });
        h.frame_now();
    };
    press_enter(1, EntryCell::OrderPrice, "10.25");
    EXPECT_EQ(h.read().rows.at(0).price.text, "10.25");
    EXPECT_EQ(h.read().focused_cell, (CellKey { 3, EntryCell::OrderPrice })) << "past the market row";
    press_enter(1, EntryCell::Quantity, "200");
    EXPECT_EQ(h.read().focused_cell, (CellKey { 2, EntryCell::Quantity }));
    EXPECT_EQ(h.read().selected_row, 2u);
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.focused_cell = CellKey { 3, EntryCell::Quantity };
        cx.notify();
    });
    h.frame_now();
    press_enter(3, EntryCell::Quantity, "300");
    EXPECT_EQ(h.read().rows.at(2).quantity, "300");
    EXPECT_EQ(h.read().focused_cell, (CellKey { 3, EntryCell::Quantity })) << "the last row keeps the focus";
}

TEST(EntryTypedCells, TheMultiLegNetPriceIsReadAsWrittenOrRefusedWithWhy)
{
    struct Case {
        std::string text;
        std::optional<PriceSource> source;
        std::optional<std::string> problem;
    };
    std::string const signed_price = "Enter a net price like 0.85 or -0.85 (a credit keeps its sign)";
    for (auto const& c : std::vector<Case> {
             { "-0.85", std::nullopt, std::nullopt },
             { "+1,000.50", std::nullopt, std::nullopt },
             { "1e3", std::nullopt, signed_price },
             { "2%", std::nullopt, signed_price },
             { "12345678", std::nullopt, "Must be 9,999,999.99 or less" },
             { "0.123456", std::nullopt, "Use at most 4 decimals" },
             { "+0.05", PriceSource::Mark, std::nullopt },
             { "+0.05x", PriceSource::Nat, "Enter a $ offset like +0.05" },
         })
        EXPECT_EQ(typed_net_price_problem({ c.text, c.source }), c.problem) << c.text;
}

} // namespace
} // namespace kovex::features::order_entry
