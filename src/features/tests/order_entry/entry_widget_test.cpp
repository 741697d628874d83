// The order entry widget drawn in a headless window: the empty grid's draft row, the lock over
// the grid while previews are out, the problems worked out once per change rather than per
// frame, typing into a cell, a menu opened and picked from, the horizontal bar of a narrow widget
// and the heights of each table density.
#include "entry_harness.h"
#include "entry_rows.h"

#include "../shared/drawn_text.h"
#include "kit_harness.h"

#include <kovex/features/order_entry/entry_cell_editors.h>
#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_grid_layout.h>
#include <kovex/features/order_entry/entry_keys.h>
#include <kovex/features/order_entry/entry_option_answers.h>
#include <kovex/features/order_entry/entry_render.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::Grouping;
using testing::EntryHarness;

// An entry whose widget is on screen before the test body starts. Tests change the view or press
// on the window, then call frame_now, and look at what the new frame holds.
struct DrawnEntry : EntryHarness {
    DrawnEntry()
    {
        // Fonts and icons come before the first frame, so that this frame is already laid out and
        // drawn with them.
        kit::testing::load_fonts_and_icons(t);
        draw_widget = true;
        frame_now();
    }

    // Answers for what has been drawn, so a change of the view shows here only after another
    // frame.
    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }
    // A press and release of the left button in the middle of the row's cell of `column`.
    void click_cell(RowId row_id, GridColumn column)
    {
        // A failed ASSERT leaves this helper alone and the test body goes on, so the message names
        // the row to explain the failures that may follow.
        auto const row = t.bounds(*window, gui::ElementId("oe-row", row_id));
        ASSERT_TRUE(row) << "row " << row_id << " is drawn";
        // Walks the columns from the row's left edge, adding the full width of each one passed and
        // half the width of the one sought. With widths of 20 and 60, the second column is pressed
        // at padding + 20 + 30. The columns come from the current send mode, and the one asked for
        // must be among them, as x otherwise ends behind the last.
        float x = row->left() + grid_side_padding;
        for (auto const& spec : grid_columns(read().grouping)) {
            if (spec.column == column) {
                x += spec.width / 2;
                break;
            }
            x += spec.width;
        }
        t.click(*window, { x, row->center().y });
        frame_now();
    }
    bool drew(std::string const& text) { return features::testing::drew_text(*window, app(), text); }

    // Writes rows and mode straight into the view, without the row operations. The ids are those
    // the caller gives, the mode is not worked out from the rows, and it is marked as chosen. A
    // test that needs the view to react to its rows has to call refresh_after_row_change itself.
    void stage(std::vector<core::EntryRow> rows, Grouping grouping)
    {
        act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            v.rows = std::move(rows);
            v.grouping = grouping;
            v.send_mode_chosen = true;
            cx.notify();
        });
        frame_now();
    }
};

TEST(EntryWidget, AnEmptyGridShowsTheDraftRow)
{
    DrawnEntry h;
    EXPECT_TRUE(h.shows("oe"));
    EXPECT_TRUE(h.shows("oe-draft"));
    EXPECT_FALSE(h.shows("oe-delete"));
    EXPECT_TRUE(h.drew("Confirm and Send"));
    EXPECT_TRUE(h.drew("Symbol"));
    // The draft row is not one of the view's rows: a press on it makes the first real row, and
    // only then is there a delete button.
    h.t.click(*h.window, gui::ElementId("oe-draft"));
    h.frame_now();
    EXPECT_EQ(h.read().rows.size(), 1u);
    EXPECT_TRUE(h.shows(gui::ElementId("oe-row", h.read().rows.front().id)));
    EXPECT_TRUE(h.shows("oe-delete"));
}

TEST(EntryWidget, DeleteRemovesOnlyTheSelectedRowAndNothingWithoutOne)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA"), testing::stock_row(2, "BBB"), testing::stock_row(3, "CCC") },
        Grouping::BlastAll);
    auto const symbols = [&] {
        std::vector<std::string> out;
        for (auto const& row : h.read().rows)
            out.push_back(row.symbol);
        return out;
    };
    h.t.click(*h.window, gui::ElementId("oe-delete"));
    EXPECT_EQ(symbols().size(), 3u) << "no row selected, nothing goes";

    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { select_entry_row(v, 2, cx); });
    h.frame_now();
    h.t.click(*h.window, gui::ElementId("oe-delete"));
    h.frame_now();
    EXPECT_EQ(symbols(), (std::vector<std::string> { "AAA", "CCC" }));
    // Row 3 has moved up into the place of the deleted row 2, so the selection stays at the same
    // position in the grid.
    EXPECT_EQ(h.read().selected_row, RowId { 3 }) << "the next row takes the selection";
    EXPECT_EQ(h.read().grouping, Grouping::BlastAll);

    // Two presses empty the entry because the selection moves on after each: the first removes row
    // 3 and selects row 1, the only one left, and the second removes that.
    h.t.click(*h.window, gui::ElementId("oe-delete"));
    h.t.click(*h.window, gui::ElementId("oe-delete"));
    h.frame_now();
    EXPECT_TRUE(h.read().rows.empty());
    EXPECT_EQ(h.read().grouping, Grouping::Single) << "the last row gone, the entry starts over";
}

TEST(EntryWidget, APressOnAnyCellOfARowSelectsThatRowAndDeleteRemovesIt)
{
    struct Case {
        GridColumn column;
        bool editor; // the press goes to the cell's editor, which keeps the Delete key
    };
    for (auto const [column, editor] : { Case { GridColumn::Expiry, false }, Case { GridColumn::Strike, false },
             Case { GridColumn::Stop, false }, Case { GridColumn::Grip, false }, Case { GridColumn::Side, false },
             Case { GridColumn::Kind, false }, Case { GridColumn::Quantity, true } }) {
        // A new widget for each column, since a pass deletes a row and may leave a menu open or an
        // editor focused.
        DrawnEntry h;
        h.stage({ testing::stock_row(1, "AAA"), testing::stock_row(2, "BBB"), testing::stock_row(3, "CCC") },
            Grouping::BlastAll);
        auto const what = "column " + std::to_string(static_cast<int>(column));
        // Row 1 is selected first, so that a press on row 2 that failed to move the selection
        // would show: Delete would then take AAA instead of BBB.
        h.click_cell(1, GridColumn::Expiry);
        ASSERT_EQ(h.read().selected_row, RowId { 1 }) << what;
        h.click_cell(2, column);
        EXPECT_EQ(h.read().selected_row, RowId { 2 }) << what << ": the row pressed is the one selected";
        if (editor) {
            // In an editor the Delete key belongs to the text, so this case ends with the focus
            // check and does not try to delete the row.
            EXPECT_EQ(h.read().focused_cell, (CellKey { 2, core::EntryCell::Quantity })) << what;
            continue;
        }
        // Escape closes the menu a press on a menu cell opened.
        h.t.press(*h.window, "escape");
        // The row is still selected after Escape, whether or not the column had a menu to close,
        // so Delete reaches the row in each of these cases.
        h.t.press(*h.window, "delete");
        h.frame_now();
        ASSERT_EQ(h.read().rows.size(), 2u) << what;
        EXPECT_EQ(h.read().rows[0].symbol, "AAA") << what;
        EXPECT_EQ(h.read().rows[1].symbol, "CCC") << what << ": the row selected went, not the one before";
        EXPECT_EQ(h.read().selected_row, RowId { 3 }) << what;
    }
}

TEST(EntryWidget, EachWayOfDeletingTakesTheSelectedRowAndTheLastRowGoneStartsTheEntryOver)
{
    enum class Way { Toolbar, Shortcut, DeleteKey, Backspace, RowMenu };
    for (auto const way : { Way::Toolbar, Way::Shortcut, Way::DeleteKey, Way::Backspace, Way::RowMenu }) {
        DrawnEntry h;
        // Wide enough for the row menu's cell at the grid's right end.
        h.window->resize({ 1200, 600 });
        auto const what = "way " + std::to_string(static_cast<int>(way));
        h.stage({ testing::stock_row(1, "AAA"), testing::stock_row(2, "BBB") }, Grouping::Oco);
        // Gives the settings and the notice values that differ from those of a new entry, so that
        // the reset after the last row has something to undo.
        h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            v.leg_order.order_type = core::EntryOrderType::Market;
            v.notice = "The existing child now cancels with the take profit and stop loss (1st triggers OCO)";
            cx.notify();
        });
        h.frame_now();
        // These are the settings as they stand before the deletions, with Market set, and not the
        // values a new entry starts with. The check at the end therefore expects them to differ.
        auto const start = h.read().leg_order;
        // Deletes the selected row once, in the way under test, and draws a frame. The id is read
        // before the switch because the row menu's button is found by it.
        auto const remove = [&] {
            auto const selected = h.read().selected_row.value_or(0);
            switch (way) {
            case Way::Toolbar: h.t.click(*h.window, gui::ElementId("oe-delete")); break;
            case Way::Shortcut:
                EXPECT_TRUE(h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
                    return run_entry_shortcut(v, "delete_row", *h.window, cx);
                })) << what;
                break;
            case Way::DeleteKey: h.t.press(*h.window, "delete"); break;
            case Way::Backspace: h.t.press(*h.window, "backspace"); break;
            case Way::RowMenu:
                h.t.click(*h.window, gui::ElementId("oe-m-row", selected));
                // The menu's items exist only once the opened menu has been drawn, so a frame is
                // needed between the two presses.
                h.frame_now();
                h.t.click(*h.window, gui::ElementId("oe-mi", 2));
                break;
            }
            h.frame_now();
        };

        // The press lands on a cell without an editor, so Delete and Backspace go to the row and
        // not into a text.
        h.click_cell(2, GridColumn::Expiry);
        remove();
        ASSERT_EQ(h.read().rows.size(), 1u) << what;
        EXPECT_EQ(h.read().rows[0].symbol, "AAA") << what;
        EXPECT_EQ(h.read().selected_row, RowId { 1 }) << what << ": the new last row takes the selection";
        // One row is left, so the entry does not start over yet: the chosen Oco and the notice
        // both stay. Only the deletion of the last row takes them away.
        EXPECT_EQ(h.read().grouping, Grouping::Oco) << what;
        EXPECT_TRUE(h.read().notice) << what;

        remove();
        EXPECT_TRUE(h.read().rows.empty()) << what;
        EXPECT_EQ(h.read().grouping, Grouping::Single) << what << ": the entry starts over";
        EXPECT_FALSE(h.read().send_mode_chosen) << what;
        EXPECT_NE(h.read().leg_order, start) << what << ": the multi-leg settings' start values";
        EXPECT_EQ(h.read().leg_order.order_type, core::EntryOrderType::Limit) << what;
        EXPECT_FALSE(h.read().notice) << what;
        EXPECT_FALSE(h.read().selected_row) << what;
        EXPECT_TRUE(h.shows("oe-draft")) << what;
    }
}

TEST(EntryWidget, ALegAfterTheFirstShowsTheMidAndQuoteOfItsOwnContract)
{
    DrawnEntry h;
    auto const second = testing::option_row(2, "AAA", "155");
    h.stage({ testing::option_row(1, "AAA", "150"), second }, Grouping::MultiLeg);
    EXPECT_TRUE(h.drew("mid \u2014")) << "no quote yet";
    // The quote goes to the second leg's contract and not to AAA, so the mid that appears can only
    // be that leg's: (1.20 + 1.30) / 2 = 1.25.
    h.quote(*core::row_contract_symbol(second), 1.20, 1.30);
    h.frame_now();
    EXPECT_TRUE(h.drew("mid 1.25"));
    EXPECT_TRUE(h.shows(gui::ElementId("oe-leg-quote", 2)));
    EXPECT_FALSE(h.shows(gui::ElementId("oe-leg-mid", 1))) << "the first row holds the order's net price";
}

// An entry with the text input keys bound, which the search card's query needs for keys such as
// Enter and Escape.
struct SearchedEntry : DrawnEntry {
    SearchedEntry() { kit::bind_text_input_keys(app()); }
    // The card's id carries the id of its view, so it has to be put together from the view at
    // hand.
    std::string card() const { return "widget-search-card-" + std::to_string(view.id().as_u64()); }
    // Draws a frame after the shortcut, so that a test can look for the card or type into it at
    // once. The result tells whether the shortcut was taken.
    bool shortcut(std::string_view id)
    {
        bool const handled = act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            return run_entry_shortcut(v, id, *window, cx);
        });
        frame_now();
        return handled;
    }
};

TEST(EntryWidget, TheSymbolSearchShortcutShowsTheCardWithTheCaretInItsQueryAndAPickGoesToTheEntry)
{
    struct Case {
        std::string typed;
        std::size_t rows;
        std::string widget_symbol;
    };
    // A plain symbol only becomes the widget's symbol and stages nothing. An option symbol, here
    // the AAPL call of 2030-01-18 with strike 150, also stages a row for its contract, while the
    // widget takes the underlying.
    for (auto const& c : std::vector<Case> {
             { "msft", 0, "MSFT" },
             { "aapl300118c00150000", 1, "AAPL" },
         }) {
        SCOPED_TRACE(c.typed);
        SearchedEntry h;
        EXPECT_FALSE(h.shows(gui::ElementId(h.card())));
        ASSERT_TRUE(h.shortcut("symbol_search"));
        ASSERT_TRUE(h.read().search_open);
        ASSERT_TRUE(h.shows(gui::ElementId(h.card())));
        // Nothing was pressed with the mouse before typing, so text can arrive only if the
        // shortcut itself put the caret into the query.
        ASSERT_TRUE(h.t.type(*h.window, c.typed)) << "the query has the caret";
        h.t.press(*h.window, "enter");
        h.frame_now();
        EXPECT_FALSE(h.read().search_open) << "the pick hides the card";
        EXPECT_FALSE(h.shows(gui::ElementId(h.card())));
        EXPECT_EQ(h.read().rows.size(), c.rows);
        EXPECT_EQ(h.read().widget_symbol, c.widget_symbol);
        if (c.rows == 1) {
            EXPECT_EQ(h.read().rows.front().symbol, "AAPL") << "the contract's row";
        }
    }
}

TEST(EntryWidget, TheSearchCardHidesOnEscapeAndOnAPressOutsideAndStaysShutInTheReview)
{
    SearchedEntry h;
    ASSERT_TRUE(h.shortcut("symbol_search"));
    // The shortcut opens and does not toggle: pressed again with the card open, it reports success
    // and leaves the card there.
    ASSERT_TRUE(h.shortcut("symbol_search")) << "a second press keeps it open";
    EXPECT_TRUE(h.read().search_open);
    h.t.press(*h.window, "escape");
    h.frame_now();
    EXPECT_FALSE(h.read().search_open) << "Escape on the closed list hides it";
    // When the card goes, the keys must come back to the widget, or its shortcuts would stop until
    // the next press on it. Either sign of focus will do.
    EXPECT_TRUE(h.read().view_focused || h.read().focus_handle.is_focused(*h.window)) << "the widget has the keys";

    ASSERT_TRUE(h.shortcut("symbol_search"));
    h.t.click(*h.window, gui::ElementId("oe-cta"));
    h.frame_now();
    EXPECT_FALSE(h.read().search_open) << "a press outside hides it";

    ASSERT_TRUE(h.shortcut("symbol_search"));
    // The card is open when the stage changes, so this shows that entering the review takes it off
    // the screen. After that, the shortcut must be refused for as long as the review lasts.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.stage = stage::Review {};
        cx.notify();
    });
    h.frame_now();
    EXPECT_FALSE(h.shows(gui::ElementId(h.card()))) << "the review has no search card";
    EXPECT_FALSE(h.shortcut("symbol_search"));
}

TEST(EntryWidget, TheDraftRowSaysAClickStagesIt)
{
    DrawnEntry h;
    EXPECT_FALSE(h.drew("Click to stage this order"));
    h.t.mouse_move(*h.window, h.t.bounds(*h.window, gui::ElementId("oe-draft"))->center());
    // The hint appears only after the pointer has rested for a while. The test's clock is moved on
    // by half a second, so no real waiting is involved, and a frame is then needed to draw the
    // hint.
    h.t.advance_clock(std::chrono::milliseconds(500));
    h.frame_now();
    EXPECT_TRUE(h.drew("Click to stage this order"));
}

TEST(EntryWidget, PreviewsLockTheGrid)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA"), testing::stock_row(2, "BBB") }, Grouping::BlastAll);
    EXPECT_FALSE(h.shows("oe-lock"));
    SendPlan plan;
    // The plan gets as many rows as the grid. Their content does not matter here, as the text over
    // the grid only counts them.
    plan.staged.rows.resize(2);
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.stage = stage::Previewing { plan, {}, {}, false };
        cx.notify();
    });
    h.frame_now();
    EXPECT_TRUE(h.shows("oe-lock"));
    EXPECT_TRUE(h.drew("Previewing 2 orders\u2026"));
}

TEST(EntryWidget, ProblemsAreWorkedOutOncePerChangeNotPerFrame)
{
    DrawnEntry h;
    h.quote("AAA", 10, 10.2);
    // The empty price makes row 1 a problem, which the change further down puts right.
    auto bad = testing::stock_row(1, "AAA", "100", "");
    h.stage({ bad, testing::stock_row(2, "AAA") }, Grouping::BlastAll);
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.show_problems = true;
        cx.notify();
    });
    // `builds` counts how often the problems were worked out. Three frames with nothing changed
    // must share the first result, so it stays at 1.
    for (int i = 0; i < 3; ++i)
        h.frame_now();
    ASSERT_TRUE(h.read().problems_cache);
    EXPECT_EQ(h.read().problems_cache->builds, 1u);
    EXPECT_FALSE(h.read().problems_cache->problems.empty());
    EXPECT_TRUE(h.shows("oe-notes"));

    h.quote("AAA", 10.1, 10.3);
    h.frame_now();
    h.frame_now();
    // A new quote makes the stored result out of date, as prices are checked against the market.
    // It is worked out once more, although two frames follow.
    EXPECT_EQ(h.read().problems_cache->builds, 2u);

    // A change of a row also makes the result out of date, giving the third build. With a price of
    // 10.00, row 1 has no problem left.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.rows.front().price.text = "10.00";
        cx.notify();
    });
    h.frame_now();
    EXPECT_EQ(h.read().problems_cache->builds, 3u);
    EXPECT_TRUE(h.read().problems_cache->problems.empty());
}

TEST(EntryWidget, TypedQuantitiesReachTheRow)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    h.frame_now();
    auto const editor = entry_cell_editor(h.read(), 1, core::EntryCell::Quantity);
    ASSERT_TRUE(editor);
    // The editor starts with the row's own text, and typing goes on from there.
    EXPECT_EQ(*kit::input_text(editor->read(h.app())), "100");
    h.t.click(*h.window, gui::ElementId("oe-qty", 1));
    h.frame_now();
    h.frame_now();
    EXPECT_TRUE(kit::input_focus_handle(editor->read(h.app())).is_focused(*h.window));
    h.t.press(*h.window, "end");
    h.t.type(*h.window, "5");
    h.frame_now();
    // The typed 5 stands behind the old text, 100 then 5. A click must not select the text, as the
    // result would then be a plain 5.
    EXPECT_EQ(h.read().rows.front().quantity, "1005");
}

// Tab, Shift+Tab and Enter bring the focus to a cell with its text selected, so that what is
// typed replaces it (a symbol copied from the row above does not prefix the one typed); a click
// keeps the caret where it pressed.
TEST(EntryWidget, ACellReachedByAKeySelectsItsTextSoThatTypingReplacesIt)
{
    DrawnEntry h;
    kit::bind_text_input_keys(h.app());
    // Both sets of bindings are needed: the entry's own keys work beside those of the text inputs
    // while an editor holds the focus.
    h.app().bind_keys(register_order_entry_key_bindings());
    h.stage({ testing::stock_row(1, "KVXA"), testing::stock_row(2, "KVXA") }, Grouping::BlastAll);
    // Puts the focus on the quantity of row 1, the cell from which the three keys below set out.
    h.t.click(*h.window, gui::ElementId("oe-qty", 1));
    h.frame_now();
    h.frame_now();
    struct Step {
        char const* key;
        RowId row;
        core::EntryCell cell;
        char const* typed;
    };
    // The steps form one path and depend on their order: Tab goes from the quantity of row 1 to
    // its symbol, Shift+Tab goes back, and Enter goes down to the quantity of row 2.
    for (auto const& step : std::array<Step, 3> { {
             { "tab", 1, core::EntryCell::Symbol, "BRKT" },
             { "shift-tab", 1, core::EntryCell::Quantity, "7" },
             { "enter", 2, core::EntryCell::Quantity, "3" },
         } }) {
        h.t.press(*h.window, step.key);
        h.frame_now();
        h.frame_now();
        auto const editor = entry_cell_editor(h.read(), step.row, step.cell);
        ASSERT_TRUE(editor) << step.key;
        ASSERT_TRUE(kit::input_focus_handle(editor->read(h.app())).is_focused(*h.window)) << step.key;
        h.t.type(*h.window, step.typed);
        h.frame_now();
        // The editor must hold the typed text alone. Without the selection, the symbol would read
        // as KVXA and BRKT run together.
        EXPECT_EQ(*kit::input_text(editor->read(h.app())), step.typed) << step.key;
    }
    // Both texts have reached the row because their cells were left afterwards, the symbol by
    // Shift+Tab and the quantity by Enter.
    EXPECT_EQ(h.read().rows[0].symbol, "BRKT");
    EXPECT_EQ(h.read().rows[0].quantity, "7");
}

// A fifth leg of one underlying turns the mode into Blast all: the entry says so above the rows,
// and the review shows the legs as the single orders they are.
TEST(EntryWidget, FiveLegsOfOneUnderlyingSayTheyGoOutAsSingleOrders)
{
    DrawnEntry h;
    std::vector<core::EntryRow> legs;
    // The strikes run from 435 to 450 in steps of 5, and the legs with even ids differ in side
    // from the odd ones.
    for (RowId id = 1; id <= 4; ++id)
        legs.push_back(testing::option_row(id, "QQQN", std::to_string(430 + 5 * id), id % 2 == 0));
    h.stage(legs, Grouping::MultiLeg);
    EXPECT_FALSE(h.shows("oe-sent-singly")) << "four legs are a spread";
    legs.push_back(testing::option_row(5, "QQQN", "460"));
    // stage() would set the mode by hand, so the fifth leg goes in through
    // refresh_after_row_change, which works the mode out from the rows. Multi-leg was marked as
    // chosen before, and the fifth leg overrules it all the same. The prices are resolved before
    // the rows are replaced, as they must be those from before the change.
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        auto const before = resolve_entry_row_prices(v, cx.app());
        v.rows = legs;
        refresh_after_row_change(v, false, before, cx);
    });
    h.frame_now();
    EXPECT_EQ(h.read().grouping, Grouping::BlastAll);
    EXPECT_TRUE(h.shows("oe-sent-singly"));
    EXPECT_TRUE(h.drew("5 legs: sent as single orders; Multi-leg takes 2\u20134"));

    // The review reads the plan and not the grid, so the plan carries the mode and the five rows
    // itself.
    SendPlan plan;
    plan.staged.grouping = Grouping::BlastAll;
    plan.staged.rows.resize(legs.size());
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.stage = stage::Review { plan, {}, {}, false };
        cx.notify();
    });
    h.frame_now();
    EXPECT_TRUE(h.shows("oe-review-singly")) << "the review says it too";
    EXPECT_TRUE(h.drew("Each row is sent as its own order; some may be accepted and others rejected."));
}

TEST(EntryWidget, DrawnInAnotherWindowItsEditorsAreMadeAgainKeepingWhatWasTyped)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    h.frame_now();
    auto const before = entry_cell_editor(h.read(), 1, core::EntryCell::Quantity);
    auto const symbol = entry_cell_editor(h.read(), 1, core::EntryCell::Symbol);
    ASSERT_TRUE(before && symbol);
    // Texts the rows have not taken yet: a symbol is taken only when its cell is left.
    before->update(h.app(), [](kit::InputState& input, auto&) { kit::set_input_text(input, "7"); });
    symbol->update(h.app(), [](kit::InputState& input, auto&) { kit::set_input_text(input, "BBB"); });
    // One stock row has four cells with editors, hence the four texts. The list must already hold
    // BBB, which the row has not taken, as this is what has to survive the change of window.
    auto const texts = entry_cell_texts(h.read().cell_editors, h.app());
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_TRUE(
        std::find(texts.begin(), texts.end(), std::pair { CellKey { 1, core::EntryCell::Symbol }, std::string("BBB") })
        != texts.end());

    h.draw_widget = false; // the view moves to a window of its own
    h.frame_now();
    auto& other
        = h.t.draw({ 1100, 500 }, [&] { return gui::AnyElement(gui::div().size_full().child(gui::AnyView(h.view))); });
    // The first run draws the view in the new window, and the refresh then gives it a second frame
    // there, so that the checks meet a settled view.
    h.t.run_until_parked();
    other.refresh();
    h.t.run_until_parked();
    // The view remembers which window its editors belong to. A draw in another one makes them
    // again, and the texts typed so far go into the rows on the way, even the symbol whose cell
    // was not left.
    EXPECT_EQ(h.read().editor_window, other.id());
    EXPECT_EQ(h.read().rows.front().quantity, "7");
    EXPECT_EQ(h.read().rows.front().symbol, "BBB");
    auto const after = entry_cell_editor(h.read(), 1, core::EntryCell::Quantity);
    ASSERT_TRUE(after);
    // A different id shows that this is a new editor and not the old one with its text carried
    // along.
    EXPECT_NE(after->id(), before->id());
    EXPECT_EQ(*kit::input_text(after->read(h.app())), "7");
    // Making editors again on each frame would cost the user the caret and the focus, so a further
    // frame in the same window has to keep them.
    other.refresh();
    h.t.run_until_parked();
    EXPECT_EQ(entry_cell_editor(h.read(), 1, core::EntryCell::Quantity)->id(), after->id())
        << "a steady window keeps its editors";
}

TEST(EntryWidget, AMenuOpensUnderItsCellAndItsPickChangesTheRow)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    ASSERT_TRUE(h.shows(gui::ElementId("oe-m-kind", 1)));
    h.t.click(*h.window, gui::ElementId("oe-m-kind", 1));
    h.frame_now();
    ASSERT_TRUE(h.read().open_picker.has_value());
    ASSERT_TRUE(h.shows("oe-menu"));
    // Items are numbered from 0, so this presses the second one, Call. The pick changes the row
    // and closes the menu in one go.
    h.t.click(*h.window, gui::ElementId("oe-mi", 1));
    h.frame_now();
    EXPECT_EQ(h.read().rows.front().kind, core::EntryKind::Call);
    EXPECT_FALSE(h.shows("oe-menu"));
}

TEST(EntryWidget, AnOpenMenuClosesThroughTheWindowsMenuRegistry)
{
    DrawnEntry h;
    // The registry has to be installed before the menu opens, so that the menu can enter itself
    // there.
    kit::install_menus(h.app());
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    h.t.click(*h.window, gui::ElementId("oe-m-kind", 1));
    h.frame_now();
    ASSERT_TRUE(h.read().open_picker.has_value());
    EXPECT_TRUE(kit::dismiss_top_menu(h.window->id(), h.app()));
    h.frame_now();
    EXPECT_FALSE(h.read().open_picker.has_value());
    EXPECT_FALSE(h.shows("oe-menu"));
    // The closed menu must have left the registry as well. An entry left behind would answer true
    // here and use up a request meant for something else.
    EXPECT_FALSE(kit::dismiss_top_menu(h.window->id(), h.app())) << "nothing is left to close";
}

TEST(EntryWidget, AStrikePickerOpensScrolledToTheRowsStrike)
{
    DrawnEntry h;
    h.stage({ testing::option_row(1, "AAA", "150") }, Grouping::Single);
    net::event::OptionExpiries expiries;
    expiries.answer.root = "AAA";
    // The same expiry key stands in both answers, which is what ties the contracts to this expiry.
    expiries.answer.expiries = { core::OptionExpiry { "2030-01-18", "", "2030-01-18", std::nullopt } };
    net::event::OptionContracts contracts;
    contracts.answer.root = "AAA";
    contracts.answer.expiry_key = "2030-01-18";
    // The strikes from 130 to 170 make 41 contracts, so the row's 150 is at index 150 - 130 = 20,
    // right in the middle with 20 on either side.
    for (int strike = 130; strike <= 170; ++strike)
        contracts.answer.calls.push_back(
            { static_cast<double>(strike), "AAA300118C00" + std::to_string(strike) + "000" });
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        // The answers are given in the order of real use: the view first asks for what the row
        // lacks, then gets the expiries, then the contracts of one of them.
        request_missing_option_data(v, cx.app());
        receive_entry_option_expiries(v, expiries, cx);
        receive_entry_option_contracts(v, contracts, cx);
    });
    h.frame_now();
    h.t.click(*h.window, gui::ElementId("oe-m-strike", 1));
    h.frame_now();
    h.frame_now();
    ASSERT_TRUE(h.shows("oe-menu"));
    EXPECT_EQ(h.read().picker_highlight, std::optional<std::size_t>(20));
    // The offset is negative once the list is scrolled down, so minus the offset plus half the
    // viewport is the place in the content that sits in the middle. Row 20 reaches from 20 to 21
    // row heights. With rows of 20 and a viewport of 200, an offset of -310 puts the middle at
    // 410, between 400 and 420.
    auto const handle = h.read().picker_scroll;
    auto const row = handle.content_size().height / 41.0f;
    auto const middle = -handle.offset().y + handle.viewport_size().height / 2;
    EXPECT_GT(middle, row * 20);
    EXPECT_LT(middle, row * 21) << "the row's strike sits in the middle of the list";
}

TEST(EntryWidget, InANarrowIslandTheHorizontalBarReachesTheRightHandColumnsAndBack)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    // The window is about half as wide as the columns, which take at least 972, so the bar has to
    // appear.
    h.window->resize({ 490, 400 });
    h.frame_now();
    h.frame_now();
    ASSERT_TRUE(h.shows("oe-grid-hbar"));
    auto const wrap = h.t.bounds(*h.window, "oe-grid-wrap");
    auto const header = h.t.bounds(*h.window, "oe-header");
    ASSERT_TRUE(wrap && header);
    ASSERT_GE(header->size.width, 972.0F);
    ASSERT_GT(header->right(), wrap->right() + 400) << "the right-hand columns start out of sight";

    // A press on the bar's track near its right end: the thumb jumps there and the grid follows.
    h.t.click(*h.window, { wrap->right() - 4, wrap->bottom() - 3 });
    h.frame_now();
    auto const scrolled = h.t.bounds(*h.window, "oe-header");
    ASSERT_TRUE(scrolled);
    // Scrolling to the right makes the offset negative, so less than -400 means that the grid has
    // moved by more than 400.
    EXPECT_LT(h.read().grid_scroll.offset().x, -400.0F);
    EXPECT_LE(scrolled->right(), wrap->right() + 1) << "the TIF and row-menu columns are in sight";
    // Together with the check before it, this places the header's right end at the right edge of
    // the grid: neither cut off nor pulled in so far that an empty strip shows.
    EXPECT_GT(scrolled->right(), wrap->right() - 20);

    // A row's note stands under the grid whatever columns are in sight.
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.rows.front().quantity = "1000000";
        v.show_problems = true;
        cx.notify();
    });
    h.frame_now();
    auto const note = h.t.bounds(*h.window, "oe-notes");
    ASSERT_TRUE(note) << "the note is drawn with the grid scrolled sideways";
    EXPECT_GE(note->left(), wrap->left() - 1);
    EXPECT_LE(note->right(), wrap->right() + 1);
    EXPECT_TRUE(h.drew("Row 1: Must be 999,999 or less"));
    // The grid is measured again because the note has made it shorter. The bar sits at its lower
    // edge, so a press worked out from the earlier bounds would miss it.
    auto const above_note = h.t.bounds(*h.window, "oe-grid-wrap");
    ASSERT_TRUE(above_note);
    EXPECT_LE(above_note->bottom(), note->top() + 1) << "the grid gives the note its room";

    h.t.click(*h.window, { above_note->left() + 4, above_note->bottom() - 3 });
    h.frame_now();
    // The press near the left end must bring the grid back to exactly zero, with no rest of the
    // first column hidden.
    EXPECT_EQ(h.read().grid_scroll.offset().x, 0.0F) << "and back to the first columns";
}

TEST(EntryWidget, TheHeaderAndRowsTakeTheTableDensitysHeights)
{
    struct Case {
        storage::TableDensity density;
        float header;
        float row;
        float draft;
    };
    // The draft row follows the row height but does not go below 24: rows of 22 and 24 both give
    // 24, and rows of 28 give 28.
    for (auto const& [density, header, row, draft] : std::array<Case, 3> { {
             { storage::TableDensity::Compact, 24, 22, 24 },
             { storage::TableDensity::Standard, 26, 24, 24 },
             { storage::TableDensity::Comfortable, 28, 28, 28 },
         } }) {
        SCOPED_TRACE(std::string(storage::table_density_text(density)));
        DrawnEntry h;
        h.window->set_rem_size(14);
        // The widget finds the density through the kit's stores, so they must point to the
        // harness's preferences before the density is set there.
        kit::set_kit_stores(h.app(), { h.prefs.get(), nullptr, {} });
        storage::set_table_density(density, *h.prefs);
        // Nothing in the view has changed, so it is told to notify, which makes the next frame
        // draw it with the new density.
        h.act([](OrderEntryView&, gui::Context<OrderEntryView>& cx) { cx.notify(); });
        h.frame_now();
        EXPECT_FLOAT_EQ(h.t.bounds(*h.window, "oe-header")->size.height, header);
        EXPECT_FLOAT_EQ(h.t.bounds(*h.window, "oe-draft")->size.height, draft);
        // The draft row is measured while the grid is still empty, and a real row is staged only
        // afterwards for its own height.
        h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
        EXPECT_FLOAT_EQ(h.t.bounds(*h.window, gui::ElementId("oe-row", 1))->size.height, row);
    }
}

} // namespace
} // namespace kovex::features::order_entry
