// Header cells driven by the pointer in headless windows: their look per row type, resizing by
// the handle, dragging columns between cells of one table only, and the columns-menu button.
#include "../kit_harness.h"
#include "../layer_probes.h"
#include "test_tables.h"

#include <kovex/kit/column_picker/column_drag.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/column_drag_preview.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/table/column_resize.h>
#include <kovex/kit/table/table_header.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using testing::open_rooted_window;

// Header rows of the given tables, one under the other, as the frame lays them out; clicks that
// reach the area around the header rows are counted.
class TableHeaderTest : public ::testing::Test {
protected:
    testing::ThemeGuard theme;
    gui::TestApp t;
    std::vector<gui::Entity<TableState>> states;
    // One list per table, in the order of `states`, so a test can check that the other table
    // stayed silent as well as that the right one spoke.
    std::vector<std::vector<TableEvent>> events;
    std::vector<gui::Subscription> subscriptions;
    // Counts clicks that bubbled through to the page, which is how a test tells a click a control
    // kept from one it let pass.
    int clicks_behind { 0 };
    // A chooser's entry of the first table's owner, dragged as the chooser drags it.
    bool chooser_entry { false };
    gui::Window* window { nullptr };

    // Builds one state per table, subscribes to its events and draws the headers in a 1000 by 300
    // window. Table 0 is `first` and table 1 is `second`; with one argument only index 0 exists.
    void open(std::unique_ptr<TableRows> first, std::unique_ptr<TableRows> second = nullptr)
    {
        std::vector<std::unique_ptr<TableRows>> tables;
        tables.push_back(std::move(first));
        if (second)
            tables.push_back(std::move(second));
        testing::load_fonts_and_icons(t);
        // Sized before the loop, because the callbacks below index `events` by table number and
        // must find their list already there.
        events.resize(tables.size());
        for (std::size_t i = 0; i < tables.size(); ++i) {
            states.push_back(t.app().new_entity(new_table_state(std::move(tables[i]))));
            // `i` is captured by value, so each callback keeps its own table's number after the
            // loop has moved on.
            subscriptions.push_back(t.app().subscribe(states.back(),
                [this, i](auto const&, TableEvent const& event, gui::App&) { events[i].push_back(event); }));
        }
        // The builder reads the states each time it runs instead of keeping a layout from `open`,
        // so a stored width shows in the cell bounds of the next frame.
        window = &open_rooted_window(t, { 1000, 300 }, [this](gui::Window& w, gui::App& app) {
            auto page = column_box();
            page.id("page").size_full().on_click(
                [this](gui::ClickEvent const&, gui::Window&, gui::App&) { ++clicks_behind; });
            for (std::size_t s = 0; s < states.size(); ++s) {
                auto const layout = column_layout(states[s].read(app));
                auto row = header_row_box(app);
                // The cells of both tables carry the same "col-head" ids. This id, holding the
                // table number, is the part of the path that tells them apart in `cell_element`.
                row.id(gui::ElementId("header", s));
                for (std::size_t i = 0; i < layout.columns.size(); ++i)
                    row.child(table_header_cell(i, layout, states[s], w, app));
                page.child(std::move(row));
            }
            if (chooser_entry) {
                // The drag names the first table's own id and column index 1, so when that table's
                // cells refuse it, the reason cannot be that it came from another table.
                ColumnDrag const entry { std::make_shared<std::string const>("Qty"), states[0].id(), 1, false };
                page.child(
                    gui::div().id("chooser-entry").w(gui::px(100)).h(gui::px(20)).on_drag(entry, column_drag_chip));
            }
            return gui::AnyElement(std::move(page));
        });
    }

    // Finds a cell by column index among the cells of all tables, then keeps the one whose id path
    // passes through the header row of table `s`. Returns null if there is none. Tests look the
    // element up again after a move rather than hold the pointer across frames.
    gui::RenderedElement const* cell_element(std::size_t s, std::size_t i)
    {
        gui::ElementId const header("header", s);
        for (auto const* element : window->rendered_all(gui::ElementId("col-head", i))) {
            if (std::ranges::find(element->id.path, header) != element->id.path.end())
                return element;
        }
        return nullptr;
    }
    // A missing cell yields empty bounds rather than a null dereference, so a wrong index shows up
    // as a failed size or position check.
    gui::Bounds cell(std::size_t s, std::size_t i)
    {
        auto const* element = cell_element(s, i);
        return element ? element->bounds : gui::Bounds {};
    }
    gui::Point<gui::Pixels> middle(gui::Bounds b) const
    {
        return { b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2 };
    }
    // Reads the width as stored in the state, before scaling, whereas `cell` gives the drawn one.
    // The -1 for a key with no entry cannot be confused with a width these tests expect.
    float stored_width(std::size_t s, std::string const& key)
    {
        auto const& widths = states[s].read(t.app()).column_widths;
        auto found = widths.find(key);
        return found == widths.end() ? -1 : found->second;
    }
    // Presses at `from`, moves past the drag threshold and on to `to`, and releases there.
    void drag(gui::Point<gui::Pixels> from, gui::Point<gui::Pixels> to)
    {
        t.mouse_down(*window, from);
        // The short first move starts the drag 5 px to the side; the second then carries a drag
        // that is already running to the target.
        t.mouse_move(*window, { from.x + 5, from.y }, gui::MouseButton::Left);
        t.mouse_move(*window, to, gui::MouseButton::Left);
        t.mouse_up(*window, to);
    }
};

TEST_F(TableHeaderTest, TapeCellsHaveTheirWidthsTheStandardHeightAndTitlesByAlignment)
{
    open(testing::tape_rows(3));
    struct Case {
        std::size_t index;
        float x;
        float width;
    };
    // Each x is the sum of the widths before it: 0, then 132, then 132 + 84 = 216.
    for (auto const& c : std::array<Case, 3> { { { 0, 0, 132 }, { 1, 132, 84 }, { 2, 216, 72 } } }) {
        auto const b = cell(0, c.index);
        EXPECT_FLOAT_EQ(b.origin.x, c.x) << c.index;
        EXPECT_FLOAT_EQ(b.size.width, c.width) << c.index;
        EXPECT_FLOAT_EQ(b.size.height, 26) << c.index;
        auto const* element = cell_element(0, c.index);
        ASSERT_NE(element, nullptr);
        EXPECT_FLOAT_EQ(element->style.border_widths.right.to_pixels(14), 1) << c.index;
    }
    // The tape's layout has no column menu, so none of its cells may draw the button.
    EXPECT_EQ(t.element(*window, "table-columns-menu"), nullptr);
    // The resize handles lie against each cell's right edge, inside its 1 px divider, 6 px wide
    // over its full height.
    auto const handle = t.bounds(*window, gui::ElementId("col-resize", 1)).value_or(gui::Bounds {});
    // The "Price" cell ends at 132 + 84 = 216. Taking off the 1 px divider and the 6 px strip puts
    // the handle at x = 209.
    EXPECT_FLOAT_EQ(handle.origin.x, 216 - 1 - 6);
    EXPECT_FLOAT_EQ(handle.size.width, 6);
    EXPECT_FLOAT_EQ(handle.size.height, 26);
}

TEST_F(TableHeaderTest, OnlyThePositionsSymbolCellCarriesTheColumnsButton)
{
    open(testing::order_rows(3), testing::position_rows(3));
    // The search covers both tables, so a single hit also proves that the order table above draws
    // no button.
    auto const buttons = window->rendered_all("table-columns-menu");
    ASSERT_EQ(buttons.size(), 1U);
    auto const symbol = cell(1, 0);
    auto const button = buttons.front()->bounds;
    EXPECT_FLOAT_EQ(button.size.width, 18);
    EXPECT_FLOAT_EQ(button.size.height, 18);
    // At the row's end, before the cell's 7 px padding and inside its resize handle's strip.
    EXPECT_FLOAT_EQ(button.origin.x + 18, symbol.origin.x + symbol.size.width - 1 - 7);
    // Together with the check above: the symbol cell is 232 px wide, so the button's right edge
    // lies at 232 - 1 - 7 = 224.
    EXPECT_GE(button.origin.y, symbol.origin.y);

    t.mouse_move(*window, middle(button));
    // Moves the test's own clock on, so the tooltip's delay passes without any real waiting.
    t.advance_clock(std::chrono::milliseconds(650));
    auto const* tips = t.app().try_global<TooltipCoordinator>();
    EXPECT_TRUE(tips && tips->active) << "the button's tooltip shows after a rest on it";

    t.click(*window, middle(button));
    // The positions are the second table, so the click must land in list 1 and leave list 0 empty.
    ASSERT_EQ(events[1].size(), 1U);
    EXPECT_TRUE(std::holds_alternative<table_event::ColumnsMenuClicked>(events[1].front()));
    EXPECT_TRUE(events[0].empty());
    EXPECT_EQ(clicks_behind, 0) << "the click stops at the button";
    // The counterpart of the check before it: a click on a plain cell does reach the page, so the
    // zero above was not merely a listener that hears nothing.
    t.click(*window, middle(cell(1, 1)));
    EXPECT_EQ(clicks_behind, 1) << "a header cell itself does nothing with a click";

    // A symbol column narrower than its title squeezes the title, never the button.
    states[1].update(t.app(), [](TableState& state, gui::Context<TableState>& cx) {
        // Written straight into the map, past the resize path. The notify and the run that follow
        // are needed for the new width to reach the drawn cells before they are measured.
        state.column_widths["symbol"] = 40;
        cx.notify();
    });
    t.run_until_parked();
    auto const squeezed = t.bounds(*window, "table-columns-menu").value_or(gui::Bounds {});
    EXPECT_FLOAT_EQ(squeezed.size.width, 18);
    // The button's right edge must stay within the 40 px cell, so it is the title that gives up
    // room.
    EXPECT_LE(squeezed.origin.x + 18, cell(1, 0).origin.x + 40);
}

TEST_F(TableHeaderTest, TheHandlePutsTheColumnsRightEdgeUnderThePointer)
{
    open(testing::tape_rows(3));
    // Width follows the pointer's distance from the cell's left edge, not the distance dragged. At
    // scale 1.25 a pointer 100 px in stores 100 / 1.25 = 80 and draws 80 * 1.25 = 100. A pointer
    // at 18 or -30 px ends at the floor of 40.
    struct Case {
        char const* what;
        float scale;
        float pointer_from_left;
        float stored;
        float drawn;
    };
    // The "Price" cell starts at x = 132.
    for (auto const& c : std::array<Case, 4> { {
             { "wider", 1, 120, 120, 120 },
             { "below the floor", 1, 18, 40, 40 },
             { "left of the cell", 1, -30, 40, 40 },
             { "scaled", 1.25F, 100, 80, 100 },
         } }) {
        SCOPED_TRACE(c.what);
        states[0].update(t.app(), [&](TableState& state, gui::Context<TableState>& cx) {
            // Cleared for each case, or the width the previous case stored would move the handle
            // and hide a resize that did nothing.
            state.column_widths.clear();
            state.width_scale = c.scale;
            cx.notify();
        });
        t.run_until_parked();
        auto const handle = t.bounds(*window, gui::ElementId("col-resize", 1)).value_or(gui::Bounds {});
        // Read after the redraw because the scale moves it: at 1.25 the time column before it is
        // 165 px wide, so the cell starts there and not at 132.
        auto const left = cell(0, 1).origin.x;
        drag(middle(handle), { left + c.pointer_from_left, 13 });
        EXPECT_FLOAT_EQ(stored_width(0, "price"), c.stored);
        EXPECT_FLOAT_EQ(cell(0, 1).size.width, c.drawn);
        EXPECT_TRUE(events[0].empty()) << "a resize is no reorder";
    }
}

TEST_F(TableHeaderTest, TheFirstMoveOfAResizeJumpsTheEdgeToThePointer)
{
    open(testing::position_rows(3));
    // The frozen symbol column resizes like any other.
    auto const before = cell(0, 0);
    // The handle covers the strip from 7 to 1 px left of the cell's edge, so 4 px left of the edge
    // is its middle.
    float const grab_x = before.origin.x + before.size.width - 4;
    t.mouse_down(*window, { grab_x, 10 });
    // The move that starts the drag already puts the right edge under the pointer: 4 px left of
    // the edge plus 3 px makes the column 1 px narrower, not 3 px wider.
    t.mouse_move(*window, { grab_x + 3, 10 }, gui::MouseButton::Left);
    // The cell also starts drags of its own, so the type of the running drag shows which of the
    // two took the press.
    ASSERT_NE(window->dragged<ResizeDrag>(), nullptr) << "the handle's drag, not the cell's";
    // The symbol starts at 0 and is 232 px wide: grabbed at 228 and moved to 231, it becomes 231
    // px wide. Adding the 3 px of movement instead would have given 235.
    EXPECT_FLOAT_EQ(stored_width(0, "symbol"), before.size.width - 1);
    // One more pixel puts the pointer at 232, the old right edge, so the column returns to its
    // first width.
    t.mouse_move(*window, { grab_x + 4, 10 }, gui::MouseButton::Left);
    t.mouse_up(*window, { grab_x + 4, 10 });
    EXPECT_FLOAT_EQ(cell(0, 0).size.width, before.size.width);
    EXPECT_TRUE(events[0].empty());
}

TEST_F(TableHeaderTest, AResizeChangesOnlyTheTableWhoseHandleWasGrabbed)
{
    open(testing::tape_rows(3), testing::tape_rows(3));
    auto const handle = window->rendered_all(gui::ElementId("col-resize", 0));
    ASSERT_EQ(handle.size(), 2U);
    // Both tables use the same handle id. The lower of the two belongs to the second table, and
    // comparing y avoids relying on the order of the search result.
    auto const second = handle[0]->bounds.origin.y > handle[1]->bounds.origin.y ? handle[0] : handle[1];
    // The time column starts at x = 0, so releasing at x = 200 makes it 200 px wide.
    drag(middle(second->bounds), { 200, second->bounds.origin.y + 5 });
    EXPECT_FLOAT_EQ(stored_width(1, "time"), 200);
    // Both tables have a column keyed "time", so a width stored by key in the wrong state would
    // show up here.
    EXPECT_TRUE(states[0].read(t.app()).column_widths.empty());
    EXPECT_FLOAT_EQ(cell(0, 0).size.width, 132);
    // A press and release on the handle without a move, or a double click on it, change nothing.
    auto const first = cell(0, 0);
    // 2 px left of the edge at 132 gives x = 130, inside the handle's strip from 125 to 131.
    gui::Point<gui::Pixels> const edge { first.origin.x + first.size.width - 2, first.origin.y + 5 };
    t.click(*window, edge);
    t.click(*window, edge);
    EXPECT_TRUE(states[0].read(t.app()).column_widths.empty());
    EXPECT_EQ(clicks_behind, 0) << "nothing beneath the handle hears its presses";
}

TEST_F(TableHeaderTest, TheHandlesLineShowsOnlyWhileThePointerIsOverIt)
{
    open(testing::tape_rows(3));
    // Looks the line up anew on each call, since its fill changes with the pointer from one frame
    // to the next.
    auto const line = [&] { return testing::background_of(t.element(*window, gui::ElementId("col-resize-line", 1))); };
    EXPECT_EQ(line(), std::nullopt);
    t.mouse_move(*window, middle(t.bounds(*window, gui::ElementId("col-resize", 1)).value_or(gui::Bounds {})));
    EXPECT_EQ(line(), theme_color(&ThemePalette::text_muted, t.app()));
    // The middle of the cell is at x = 174 while its handle begins at 209, so the pointer is still
    // in the same cell but off the handle.
    t.mouse_move(*window, middle(cell(0, 1)));
    EXPECT_EQ(line(), std::nullopt);
}

TEST_F(TableHeaderTest, ColumnsMoveOnlyBetweenMovableCellsOfTheSameTable)
{
    open(testing::position_rows(3), testing::position_rows(3));
    // A case without `moved` expects silence. Dropping a column onto itself still reports a move,
    // from 2 to 2, so a listener has to cope with equal indices.
    struct Case {
        char const* what;
        std::size_t from_table, from_cell, to_table, to_cell;
        std::optional<table_event::ColumnMoved> moved;
    };
    for (auto const& c : std::array<Case, 5> { {
             { "to the right", 0, 1, 0, 3, table_event::ColumnMoved { 1, 3 } },
             { "to the left", 0, 3, 0, 2, table_event::ColumnMoved { 3, 2 } },
             { "onto itself", 0, 2, 0, 2, table_event::ColumnMoved { 2, 2 } },
             { "onto the frozen symbol", 0, 2, 0, 0, std::nullopt },
             { "onto the other table", 0, 1, 1, 2, std::nullopt },
         } }) {
        SCOPED_TRACE(c.what);
        // The lists live as long as the fixture, so events of the previous case would otherwise
        // count towards this one.
        for (auto& list : events)
            list.clear();
        drag(middle(cell(c.from_table, c.from_cell)), middle(cell(c.to_table, c.to_cell)));
        std::vector<TableEvent> expected;
        if (c.moved)
            expected.emplace_back(*c.moved);
        EXPECT_EQ(events[c.from_table], expected);
        // Checked only for a drop on another table; within one table this list is the one just
        // compared.
        if (c.to_table != c.from_table) {
            EXPECT_TRUE(events[c.to_table].empty());
        }
    }
    // The frozen column cannot be picked up.
    t.mouse_down(*window, middle(cell(0, 0)));
    t.mouse_move(*window, middle(cell(0, 2)), gui::MouseButton::Left);
    // The pointer has travelled two cells with the button held, far more than the 5 px that start
    // a drag elsewhere, so only the frozen state of the cell explains that nothing runs.
    EXPECT_FALSE(window->has_active_drag());
    t.mouse_up(*window, middle(cell(0, 2)));
    // The last case ended with this list empty, so an event here could only come from this press.
    EXPECT_TRUE(events[0].empty());
}

TEST_F(TableHeaderTest, OnlyACellThatWouldTakeTheDragHighlights)
{
    open(testing::position_rows(3), testing::position_rows(3));
    auto const elevated = theme_color(&ThemePalette::elevated, t.app());
    auto const fill = [&](std::size_t s, std::size_t i) { return testing::background_of(cell_element(s, i)); };
    t.mouse_down(*window, middle(cell(0, 1)));
    t.mouse_move(*window, middle(cell(0, 2)), gui::MouseButton::Left);
    // The first move starts the drag, and the second, to the same point, arrives with the drag
    // already running, so the cell under it can respond as a drop target.
    t.mouse_move(*window, middle(cell(0, 2)), gui::MouseButton::Left);
    ASSERT_NE(window->dragged<ColumnDrag>(), nullptr);
    EXPECT_EQ(*window->dragged<ColumnDrag>()->label, "Qty");
    EXPECT_EQ(fill(0, 2), elevated);
    EXPECT_EQ(fill(0, 3), std::nullopt) << "not under the pointer";
    t.mouse_move(*window, middle(cell(0, 0)), gui::MouseButton::Left);
    EXPECT_EQ(fill(0, 0), std::nullopt) << "the frozen symbol cell";
    t.mouse_move(*window, middle(cell(1, 2)), gui::MouseButton::Left);
    EXPECT_EQ(fill(1, 2), std::nullopt) << "another table's cell";
    // The release must not leave a highlight behind on the cell where the refused drag ended.
    t.mouse_up(*window, middle(cell(1, 2)));
    EXPECT_EQ(fill(1, 2), std::nullopt);
}

TEST_F(TableHeaderTest, AColumnFromAChooserIsTakenByNoHeaderCell)
{
    // Set before `open` so that the first frame already draws the entry whose bounds are read
    // below.
    chooser_entry = true;
    open(testing::position_rows(3));
    auto const source = middle(t.bounds(*window, "chooser-entry").value_or(gui::Bounds {}));
    t.mouse_down(*window, source);
    t.mouse_move(*window, middle(cell(0, 2)), gui::MouseButton::Left);
    t.mouse_move(*window, middle(cell(0, 2)), gui::MouseButton::Left);
    // Without a running drag the two refusals below would hold trivially.
    ASSERT_NE(window->dragged<ColumnDrag>(), nullptr);
    EXPECT_EQ(testing::background_of(cell_element(0, 2)), std::nullopt);
    t.mouse_up(*window, middle(cell(0, 2)));
    EXPECT_TRUE(events[0].empty());
}

} // namespace
} // namespace kovex::kit
