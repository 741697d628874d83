// A row's controls act only on what the row showed under the pointer: a press on one order's
// Cancel released after the list was rebuilt with another order at that index takes nothing,
// the same order there still acts, and a row that changed under a resting pointer shows its
// actions only once the pointer moves. A row's double click likewise.
#include "table_view_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using ::testing::ElementsAre;
using testing::order_rows;
using testing::position_rows;
using testing::TableView;
using testing::test_row_action;
using testing::TestRows;

using OrderIds = std::vector<std::string>;

// The number in an id is the row the order starts on, so order-12 is the one the tests press on
// row 12.
OrderIds first_orders()
{
    OrderIds ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back("order-" + std::to_string(i));
    return ids;
}

// Rows of these orders, each offering Edit and Cancel.
void show_orders(TestRows& rows, OrderIds const& ids)
{
    rows.rows = ids.size();
    // Both maps are emptied before they are filled, so a shorter or reordered list leaves no
    // identity or action behind from the one before.
    rows.identities.clear();
    rows.actions.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        rows.identities[i] = ids[i];
        // The position in this list becomes the last number of the button's id: on row 12 Edit is
        // row-action-12-0 and Cancel is row-action-12-1.
        rows.actions[i] = { test_row_action("edit", "Edit"), test_row_action("cancel", "Cancel", true) };
    }
}

std::unique_ptr<TestRows> orders_table(OrderIds const& ids)
{
    auto rows = order_rows(ids.size());
    rows->more = false;
    show_orders(*rows, ids);
    return rows;
}

// Each order moves down by one, so row 12 now holds order-11.
OrderIds with_new_order_on_top(OrderIds ids)
{
    ids.insert(ids.begin(), "order-new");
    return ids;
}

OrderIds with_order_moved_to_top(OrderIds ids, std::size_t row)
{
    // A copy and not a reference, since the erase below would invalidate it. With row 12 moved to
    // the top, rows 0 to 11 shift down by one and those after 12 stay, so row 12 holds order-11.
    auto const moved = ids[row];
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(row));
    ids.insert(ids.begin(), moved);
    return ids;
}

// The removal pulls the orders below the leaving one up by one and the insertion pushes them down
// again. With row 6 leaving, order-12 goes to index 11 and back to 12, so the pressed row holds
// the same order although the list changed.
OrderIds with_new_order_for(OrderIds ids, std::size_t leaving)
{
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(leaving));
    return with_new_order_on_top(std::move(ids));
}

// One pixel is enough to count as a movement and still stays on the same button.
gui::Point<gui::Pixels> nudged(gui::Point<gui::Pixels> at)
{
    return { at.x + 1, at.y };
}

table_event::RowActionClicked clicked(char const* id, std::uint64_t row)
{
    return { std::make_shared<std::string const>(id), row };
}

// Each case presses a button on row 12, changes the rows and releases. An action is reported only
// if the row still holds the same order and the button still stands for the same action; a change
// elsewhere in the table must not get in the way.
TEST(RowPress, AnActionActsOnlyWhenTheRowStillHoldsTheOrderItWasPressedOn)
{
    struct Case {
        char const* between; // what happens between the press and the release
        char const* pressed; // the button pressed on row 12
        std::function<void(TestRows&)> change;
        bool drawn; // the table draws the change before the release
        char const* acts; // the action reported, none for nothing
    };
    auto const ids = first_orders();
    // The list is captured by value, so a case keeps its own copy until its change is run.
    auto const show = [](OrderIds next) { return [next](TestRows& rows) { show_orders(rows, next); }; };
    // Row 12 holds order-12 at the press. The two cases that leave order-11 there, and the one
    // whose first button turned from Edit into Cancel, expect nothing. Cell texts are keyed by row
    // * 1000 + column, so 3 * 1000 + 4 is a status on row 3.
    std::array<Case, 7> const cases { {
        { "nothing", "row-action-12-1", [](TestRows&) {}, true, "cancel" },
        { "a new order arrives on top", "row-action-12-1", show(with_new_order_on_top(ids)), true, nullptr },
        { "the pressed order moves to the top", "row-action-12-1", show(with_order_moved_to_top(ids, 12)), true,
            nullptr },
        { "an order above leaves as a new one arrives", "row-action-12-1", show(with_new_order_for(ids, 6)), true,
            "cancel" },
        { "another row's status changes", "row-action-12-0",
            [](TestRows& rows) { rows.cell_texts[3 * 1000 + 4] = "Filled"; }, true, "edit" },
        { "a new order arrives, not drawn yet", "row-action-12-1", show(with_new_order_on_top(ids)), false, nullptr },
        { "the same order offers Cancel where Edit was", "row-action-12-0",
            [](TestRows& rows) { rows.actions[12] = { test_row_action("cancel", "Cancel", true) }; }, true, nullptr },
    } };
    for (auto const& c : cases) {
        TableView view;
        auto& window = view.open(orders_table(ids), { 670, 600 });
        // A row shows its actions only while it is hovered, so the button has no bounds to read
        // before this.
        view.hover({ "table-row", 12 });
        auto const at = TableView::middle(view.bounds(c.pressed));
        view.t.mouse_down(window, at);
        if (c.drawn) {
            view.change_rows(c.change);
            // The hand moves a little: what the row holds now shows its buttons under it.
            view.t.mouse_move(window, nudged(at), gui::MouseButton::Left);
            EXPECT_TRUE(view.has(c.pressed)) << c.between;
        } else {
            // The rows are changed in the state directly, without waiting for a frame. The release
            // then arrives while the old row is still on screen, and it must be judged by what the
            // row holds now, not by what is drawn.
            view.state->update(
                view.t.app(), [&](TableState& s, gui::Context<TableState>&) { c.change(s.rows_as<TestRows>()); });
        }
        view.t.mouse_up(window, nudged(at));
        if (c.acts) {
            // Asserted, because the next line reads the first event.
            ASSERT_EQ(view.events.size(), 1U) << c.between;
            EXPECT_EQ(view.events[0], TableEvent(clicked(c.acts, 12))) << c.between;
        } else {
            EXPECT_TRUE(view.events.empty()) << c.between << ": " << ::testing::PrintToString(view.event_names());
        }

        // The next click, pressed and released on what is drawn, acts on the row's order.
        view.events.clear();
        // The pointer leaves the row and comes back, so the buttons are shown afresh for the order
        // there now. This proves that a refused release leaves nothing behind that would swallow
        // the next click.
        view.t.mouse_move(window, { 5, 5 });
        view.hover({ "table-row", 12 });
        view.t.click(window, gui::ElementId(c.pressed));
        EXPECT_EQ(view.events.size(), 1U) << "the next click after " << c.between;
    }
}

// Both lists put order-11 on row 12 under a pointer that rests on Cancel. The row stays hovered by
// index but must withhold its buttons, since the user has not yet seen what they would act on.
TEST(RowPress, ARowAnotherOrderTookUnderTheRestingPointerShowsItsActionsOnceThePointerMoves)
{
    auto const ids = first_orders();
    for (auto const& next : { with_new_order_on_top(ids), with_order_moved_to_top(ids, 12) }) {
        TableView view;
        auto& window = view.open(orders_table(ids), { 670, 600 });
        view.hover({ "table-row", 12 });
        auto const cancel = TableView::middle(view.bounds("row-action-12-1"));
        view.t.mouse_move(window, cancel);
        view.change_rows([&](TestRows& rows) { show_orders(rows, next); });
        EXPECT_FALSE(view.has("row-action-12-1")) << "now " << next[12];
        EXPECT_EQ(view.table_state().hovered_row, 12U) << "the row still lights up";
        // The click is at the very point where the pointer rests, so no movement comes before it
        // and the buttons are still withheld.
        view.t.click(window, cancel);
        EXPECT_TRUE(view.events.empty()) << "a click meant for the order that left";

        // After one pixel of movement both buttons work again. Their events carry row 12 and
        // arrive in the order of the clicks.
        view.t.mouse_move(window, nudged(cancel));
        ASSERT_TRUE(view.has("row-action-12-1")) << "now " << next[12];
        view.t.click(window, nudged(cancel));
        view.t.click(window, gui::ElementId("row-action-12-0"));
        ASSERT_EQ(view.events.size(), 2U) << next[12];
        EXPECT_EQ(view.events[0], TableEvent(clicked("cancel", 12)));
        EXPECT_EQ(view.events[1], TableEvent(clicked("edit", 12)));
    }
}

// The three other kinds of control follow the same rule as the actions. Row 1 has all three at
// once, and each is pressed on its own view, so only the pressed control may report.
TEST(RowPress, AToggleATickBoxAndAClickableCellActOnlyOnTheRowTheyWerePressedOn)
{
    struct Case {
        gui::ElementId control;
        char const* event;
    };
    for (auto const& c : std::array<Case, 3> { {
             { { "row-toggle", 1 }, "RowToggleClicked" },
             { { "row-select", 1 }, "RowSelectClicked" },
             { { "table-cell", 1 }, "CellClicked" },
         } }) {
        TableView view;
        auto rows = position_rows(5);
        rows->leads[1] = row_lead::Toggle { false };
        rows->select_boxes = std::unordered_map<std::size_t, RowSelectBox> { { 1, { true, false } } };
        rows->clickable = { { 1, 1 } };
        // Each row gets its own identity, because a change of identity is what tells the table
        // that another position took the row.
        for (std::size_t i = 0; i < 5; ++i)
            rows->identities[i] = "position-" + std::to_string(i);
        auto& window = view.open(std::move(rows));
        // The control may lie in either pane, so the scrolling row is searched first and the
        // frozen one if nothing is found there.
        auto const at = TableView::middle(view.element_in({ "table-row", 1 }, c.control)
                ? view.element_in({ "table-row", 1 }, c.control)->bounds
                : view.element_in({ "frozen-row", 1 }, c.control)->bounds);

        view.t.mouse_down(window, at);
        // Only the identity changes: the toggle, the box and the cell stay as they were and in the
        // same place. The refusal therefore rests on the identity alone.
        view.change_rows([](TestRows& r) { r.identities[1] = "position-new"; });
        view.t.mouse_up(window, at);
        EXPECT_TRUE(view.events.empty()) << c.control.to_string() << " pressed on another row's position";

        // Press and release now both fall on the new position, so the same point works at once.
        view.t.click(window, at);
        EXPECT_THAT(view.event_names(), ElementsAre(c.event)) << c.control.to_string() << ", the next click";
    }
}

// The change comes between the second press and its release, the last moment at which another
// position can slip under the pointer. The untaken run is the control: it must report exactly one
// double click, with nothing extra from the first click.
TEST(RowPress, ADoubleClickActsOnlyWhenTheRowStillHoldsThePositionItsSecondPressLandedOn)
{
    for (bool const taken : { true, false }) {
        TableView view;
        auto rows = position_rows(5);
        for (std::size_t i = 0; i < 5; ++i)
            rows->identities[i] = "position-" + std::to_string(i);
        auto& window = view.open(std::move(rows));
        auto const at = TableView::middle(view.bounds({ "table-row", 2 }));
        view.t.click(window, at);
        view.t.mouse_down(window, at);
        if (taken)
            view.change_rows([](TestRows& r) { r.identities[2] = "position-new"; });
        view.t.mouse_up(window, at);
        if (taken)
            EXPECT_TRUE(view.events.empty()) << "another position took the row before the release";
        else
            EXPECT_EQ(view.events, std::vector<TableEvent> { TableEvent(table_event::RowDoubleClicked { 2 }) });
    }
}

} // namespace
} // namespace kovex::kit
