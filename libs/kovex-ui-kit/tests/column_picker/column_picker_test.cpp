// The column chooser over the positions column list, through its owner in a headless window:
// the events its rows send, their application to the list, entry drags, and dismissal.
#include "../kit_harness.h"
#include "../layer_probes.h"

#include <kovex/kit/column_picker/column_picker.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/core/accounts/positions.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::kit {
namespace {

using core::PositionColumn;
using storage::PositionColumnList;
using storage::PositionColumnPref;
using Event = ColumnPickerEvent<PositionColumn>;

// Five columns are enough to stand for V W X Y Z.
PositionColumnList five()
{
    // These are the enum's first five columns in order, all visible, so entry i holds the column
    // with value i and order_of spells the list "VWXYZ".
    return { { PositionColumn::Qty, true }, { PositionColumn::Last, true }, { PositionColumn::AvgCost, true },
        { PositionColumn::Tp, true }, { PositionColumn::Sl, true } };
}

// Spells a list as one letter per entry, so that an order and its visibility compare as a short
// string. The letter comes from the column, not from its place: Last has value 1 and reads 'W'
// wherever it stands. A hidden column is followed by '-', as in "VWX-YZ". Only the values 0 to 4
// give letters; a longer list would run past 'Z'.
std::string order_of(PositionColumnList const& list)
{
    std::string out;
    for (auto const& pref : list) {
        out += static_cast<char>('V' + static_cast<int>(pref.column));
        if (!pref.visible)
            out += '-';
    }
    return out;
}

// A move takes the entry out and puts it back at the target's index, so Move { 1, 3 } on VWXYZ
// lifts W and leaves it fourth: VXYWZ. The reverse, Move { 3, 1 }, lifts Y to the second place. An
// index equal to the size, 5 here, or a column that isn't in the list leaves the list as it was.
// MoveColumn names both ends by column and gives the same result as the index pair.
TEST(ColumnPickerEventTest, AppliesEachChangeToTheList)
{
    struct Case {
        char const* what;
        Event event;
        std::string expected;
    };
    for (auto const& c :
        std::array<Case, 10> { {
            { "move right", column_picker_event::Move { 1, 3 }, "VXYWZ" },
            { "move left", column_picker_event::Move { 3, 1 }, "VYWXZ" },
            { "move onto itself", column_picker_event::Move { 2, 2 }, "VWXYZ" },
            { "move past the end", column_picker_event::Move { 1, 5 }, "VWXYZ" },
            { "move a column right",
                column_picker_event::MoveColumn<PositionColumn> { PositionColumn::Last, PositionColumn::Tp }, "VXYWZ" },
            { "move a column not listed",
                column_picker_event::MoveColumn<PositionColumn> { PositionColumn::Bid, PositionColumn::Tp }, "VWXYZ" },
            { "toggle", column_picker_event::Toggle<PositionColumn> { PositionColumn::AvgCost }, "VWX-YZ" },
            { "toggle a column not listed", column_picker_event::Toggle<PositionColumn> { PositionColumn::Mark },
                "VWXYZ" },
            { "hide all", column_picker_event::SetAll { false }, "V-W-X-Y-Z-" },
            { "show all", column_picker_event::SetAll { true }, "VWXYZ" },
        } }) {
        // Each case starts from a new list, so the order of the cases doesn't matter and "hide
        // all" doesn't reach the case after it.
        auto list = five();
        apply_column_picker_event(c.event, list, &storage::default_position_column_prefs);
        EXPECT_EQ(order_of(list), c.expected) << c.what;
    }
}

TEST(ColumnPickerEventTest, AHeaderMoveKeepsHiddenColumnsInPlaceAndResetRestoresTheDefault)
{
    // W visible, X hidden, Y and Z visible: W dragged onto Y lands after it, X stays before Y.
    PositionColumnList list { { PositionColumn::Last, true }, { PositionColumn::AvgCost, false },
        { PositionColumn::Tp, true }, { PositionColumn::Sl, true } };
    // The two columns are looked up in the whole list, hidden entries included: W stands at 0 and
    // Y at 2, so W lands at index 2 and X slides to the front, still hidden.
    apply_column_picker_event<PositionColumnPref>(
        column_picker_event::MoveColumn<PositionColumn> { PositionColumn::Last, PositionColumn::Tp }, list,
        &storage::default_position_column_prefs);
    EXPECT_EQ(order_of(list), "X-YWZ");

    apply_column_picker_event<PositionColumnPref>(
        column_picker_event::Reset {}, list, &storage::default_position_column_prefs);
    // Reset replaces the list instead of reordering it: the four entries give way to all thirty
    // defaults, in enum order, with the first nine visible.
    ASSERT_EQ(list.size(), 30U);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(list[i].column), i);
        EXPECT_EQ(list[i].visible, i < 9) << i;
    }
}

// A view that owns a positions chooser, open from the start, with a strip beside it.
struct PickerOwner {
    // The fixture fills this struct by position, so the order of the members is part of its use:
    // columns, open, closed, received, closes.
    PositionColumnList columns;
    bool open { true };
    int closed { 0 };
    std::vector<Event> received;
    // Off: the owner keeps the chooser open when asked to close it, so that a drag that began
    // outside it can still end over it.
    bool closes { true };

    void handle_column_event(Event const& event, gui::Context<PickerOwner>& cx)
    {
        // The event is kept before it is applied, so a test also sees an event that changes
        // nothing, such as an entry dropped onto itself.
        received.push_back(event);
        apply_column_picker_event(event, columns, &storage::default_position_column_prefs);
        // The page draws from columns, so a change has to be announced before the next click can
        // meet rows that show it.
        cx.notify();
    }
    void close_column_picker(gui::Context<PickerOwner>& cx)
    {
        // With closes on, this sets open to false. With it off, open stays true and only the count
        // below rises.
        open = !closes;
        // Counts the requests to close, whether or not the chooser went away.
        ++closed;
        cx.notify();
    }
};

class ColumnPickerTest : public ::testing::Test {
protected:
    // Declared before the app, so it is constructed first and destroyed after it.
    testing::ThemeGuard theme;
    gui::TestApp t;
    // Empty until open() runs, since an entity needs the app. Both owners are declared after the
    // app and so are released before it.
    std::optional<gui::Entity<PickerOwner>> owner;
    std::optional<gui::Entity<PickerOwner>> other;
    // Null until open() sets it. The helpers below dereference it, so a test has to call open()
    // first.
    gui::Window* window { nullptr };

    // Builds the whole scene: the chooser under test at the left, a second owner's chooser at the
    // right and a draggable header column below. The entities are made before the window, because
    // the window's callback dereferences both of them whenever it draws.
    void open(PositionColumnList columns)
    {
        testing::load_fonts_and_icons(t);
        install_menus(t.app());
        owner = t.app().new_entity(PickerOwner { std::move(columns), true, 0, {}, true });
        other = t.app().new_entity(PickerOwner { five(), true, 0, {}, true });
        // The callback reads the owners anew at each draw, which is how a changed list or a closed
        // chooser reaches the screen. It captures the fixture by pointer.
        window = &testing::open_rooted_window(t, { 800, 600 }, [this](gui::Window& w, gui::App& app) {
            auto page = gui::div();
            page.id("page").size_full().relative();
            for (auto const* entity : { &*owner, &*other }) {
                auto const& state = entity->read(app);
                // A closed chooser is left out of the page, so its rows can no longer be found or
                // hit.
                if (!state.open)
                    continue;
                // Told apart by address: the loop holds pointers to the contents of the two
                // optionals, so the comparison is exact even though both owners have the same
                // type.
                bool const first = entity == &*owner;
                std::string const prefix = first ? "pos-columns-menu" : "other-columns-menu";
                // The owner's chooser registered with the kit's menus under its prefix, as its
                // owners do, so that it has the keys.
                if (first)
                    entity->update(app, [&](PickerOwner&, gui::Context<PickerOwner>& cx) {
                        // The first callback tells whether the menu is open, the second closes it.
                        // The second sets open directly, without close_column_picker, so a close
                        // that comes through here doesn't raise the closed count.
                        register_menu(
                            prefix, w, cx, [](PickerOwner const& p) { return p.open; },
                            [](PickerOwner& p, gui::Context<PickerOwner>&) { p.open = false; });
                    });
                auto panel = positions_column_menu(prefix, state.columns, 3, std::nullopt, *entity, w, app);
                // The panels are 220 px wide, so they cover x 8 to 228 and 400 to 620. The gap
                // between them leaves room for the header column and for presses that are outside
                // both.
                panel.absolute().left(gui::px(first ? 8 : 400)).top(gui::px(8));
                page.child(std::move(panel));
            }
            // A column of the owner's table header, dragged as the header drags it.
            ColumnDrag const header_column { std::make_shared<std::string const>("Qty"), owner->id(), 1, true };
            // The dragged value carries the first owner's own id, so when the chooser refuses it
            // the cause can't be a different owner.
            page.child(gui::div()
                           .id("header-column")
                           .absolute()
                           .left(gui::px(300))
                           .top(gui::px(560))
                           .w(gui::px(80))
                           .h(gui::px(20))
                           .on_drag(header_column, column_drag_chip));
            return gui::AnyElement(std::move(page));
        });
    }
    PickerOwner const& state() { return owner->read(t.app()); }
    // The row the keys highlight, by the background only it has: "all", an entry's index or "reset".
    std::optional<std::string> highlighted()
    {
        // Looks at each row's drawn style in turn and gives nullopt if no row has a background.
        // Should several have one, the last in the order "all", "reset", "0", "1" and so on is
        // returned.
        std::optional<std::string> found;
        std::vector<std::string> rows { "all", "reset" };
        // The entry rows are counted from the owner's current list, so this still fits after a
        // reset has changed its length.
        for (std::size_t i = 0; i < state().columns.size(); ++i)
            rows.push_back(std::to_string(i));
        for (auto const& row : rows)
            if (auto const* shown = t.element(*window, gui::ElementId("pos-columns-menu-" + row));
                shown && shown->style.background)
                found = row;
        return found;
    }
    // The centre of an element as last drawn, for use as a press point: the header column, 80 by
    // 20 at (300, 560), gives (340, 570). An id that isn't on the page falls back to an empty
    // Bounds instead of failing here. Call it again after each change or scroll, since rows move.
    gui::Point<gui::Pixels> at(std::string const& id)
    {
        auto const b = t.bounds(*window, gui::ElementId(id)).value_or(gui::Bounds {});
        return { b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2 };
    }
    void drag(gui::Point<gui::Pixels> from, gui::Point<gui::Pixels> to)
    {
        // The short move of 5 px comes first so that the drag gets under way at its source. The
        // second move brings the pointer over the target before the release, which is where the
        // drop happens.
        t.mouse_down(*window, from);
        t.mouse_move(*window, { from.x, from.y + 5 }, gui::MouseButton::Left);
        t.mouse_move(*window, to, gui::MouseButton::Left);
        t.mouse_up(*window, to);
    }
};

TEST_F(ColumnPickerTest, SendsWhatItsRowsAreClickedForAndStaysOpen)
{
    auto columns = five();
    // One hidden column is enough to make the first click on "Toggle all" ask for showing instead
    // of hiding.
    columns[3].visible = false;
    open(columns);
    // Not all visible: "Toggle all" shows all; then hides all.
    t.click(*window, at("pos-columns-menu-all"));
    // This relies on the owner having applied the first SetAll: with all five visible the same row
    // now asks for false.
    t.click(*window, at("pos-columns-menu-all"));
    t.click(*window, at("pos-columns-menu-toggle-2"));
    t.click(*window, at("pos-columns-menu-reset"));
    // The toggle names the column and not the row: the row at index 2 holds AvgCost.
    std::vector<Event> const expected { column_picker_event::SetAll { true }, column_picker_event::SetAll { false },
        column_picker_event::Toggle<PositionColumn> { PositionColumn::AvgCost }, column_picker_event::Reset {} };
    EXPECT_EQ(state().received, expected);
    // The last event was Reset, so the five entries and the changes made to them are gone.
    EXPECT_EQ(state().columns, storage::default_position_column_prefs());
    EXPECT_TRUE(state().open) << "the chooser stays open after each change";
    EXPECT_EQ(state().closed, 0);
}

TEST_F(ColumnPickerTest, ListsEveryEntryAndScrollsWhenTheyDoNotFit)
{
    // The thirty defaults need more than the panel's 440 px, which the scrolling below depends on.
    open(storage::default_position_column_prefs());
    auto const panel = t.bounds(*window, "pos-columns-menu").value_or(gui::Bounds {});
    EXPECT_FLOAT_EQ(panel.size.width, 220);
    EXPECT_FLOAT_EQ(panel.size.height, 440);
    // Index 29 is the last of the thirty, and only the first nine are visible by default.
    EXPECT_NE(t.element(*window, "pos-columns-menu-29"), nullptr) << "hidden entries are listed";
    auto const reset_before = t.bounds(*window, "pos-columns-menu-reset").value_or(gui::Bounds {});
    // The footer has bounds although it lies below the panel's bottom edge, so a click at this
    // point would miss it until the list is scrolled.
    EXPECT_GT(reset_before.origin.y, panel.origin.y + panel.size.height) << "the footer scrolls with the entries";
    // The distance is far more than the rows that don't fit, so the list comes to rest at its end
    // without the test knowing the row height.
    t.scroll_wheel(*window, { panel.origin.x + 100, panel.origin.y + 200 }, gui::ScrollDelta::pixels({ 0, -2000 }));
    auto const reset = t.bounds(*window, "pos-columns-menu-reset").value_or(gui::Bounds {});
    // The footer's centre must be within the panel, because that is the point the next click uses.
    EXPECT_LT(reset.origin.y + reset.size.height / 2, panel.origin.y + panel.size.height);
    t.click(*window, at("pos-columns-menu-reset"));
    EXPECT_EQ(state().received, std::vector<Event> { column_picker_event::Reset {} });
}

TEST_F(ColumnPickerTest, CutToItsHeightItDrawsTheMenusScrollSignOverItsEntries)
{
    open(storage::default_position_column_prefs());
    auto const panel = t.bounds(*window, "pos-columns-menu").value_or(gui::Bounds {});
    // The bar's id is derived from the panel's id, so each chooser has a bar of its own.
    auto const bar = t.bounds(*window, gui::ElementId("pos-columns-menu").with_suffix("menu-scrollbar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(panel.contains(bar->center())) << "over the panel";
    // Five seconds give a bar that fades after use the time to do so; this one has to stay, as the
    // sign that more entries follow.
    t.advance_clock(std::chrono::seconds(5));
    t.run_until_parked();
    auto const thumbs = testing::scroll_thumbs(*window, panel, ScrollbarAxis::Vertical);
    ASSERT_EQ(thumbs.size(), 1U) << "still drawn long after it opened";
    // With about half of the rows in view the thumb should take about half of the track. The limit
    // of three quarters leaves room for the rows that aren't entries.
    EXPECT_LT(thumbs.front().size.height, bar->size.height * 0.75f) << "thirty entries in room for about fifteen";
    // The panel's right edge is at 228, so the thumb has to start beyond 212.
    EXPECT_GT(thumbs.front().left(), panel.right() - 16) << "at the panel's right edge";

    // The check boxes stand clear of the bar and of the strip where it takes presses.
    auto const toggle = t.bounds(*window, "pos-columns-menu-toggle-0").value_or(gui::Bounds {});
    // The check box ends 8 px before the right edge of the element that takes its click, so its
    // own edge is worked out from there.
    float const box_right = toggle.right() - 8;
    EXPECT_LT(box_right, thumbs.front().left()) << "the first entry's check box ends left of the bar";
    // One pixel inside the check box's right edge is the point nearest the bar, where an overlap
    // would show first.
    t.click(*window, { box_right - 1, toggle.center().y });
    EXPECT_EQ(
        state().received, std::vector<Event> { column_picker_event::Toggle<PositionColumn> { PositionColumn::Qty } })
        << "a click at the check box's right edge toggles its column";
}

// The keys walk a ring of rows: "all", then the entries 0 to 4, then "reset", and round again in
// both directions. The steps build on each other, each starting from the highlight the one before
// it left.
TEST_F(ColumnPickerTest, DownUpHomeEndAndEnterMoveToAndToggleTheHighlightedRowAndKeepItOpen)
{
    open(five());
    EXPECT_FALSE(highlighted()) << "it opens with no row highlighted";
    // taken is what press returns, whether the key was handled; highlighted is the row expected
    // afterwards.
    struct Step {
        char const* key;
        bool taken;
        std::optional<std::string> highlighted;
    };
    for (auto const& [key, taken, expected] : std::vector<Step> {
             { "down", true, "all" },
             { "down", true, "0" },
             { "down", true, "1" },
             { "end", true, "reset" }, // a chooser without a text field has no one else for them
             { "home", true, "all" },
             { "up", true, "reset" }, // round from the first to the last
             { "down", true, "all" },
             { "down", true, "0" },
             { "down", true, "1" },
             { "down", true, "2" },
         }) {
        EXPECT_EQ(t.press(*window, key), taken) << key;
        EXPECT_EQ(highlighted(), expected) << key;
    }
    // The highlight rests on row 2, AvgCost, after the steps above. Two presses hide the column
    // and show it again, so all five are visible for the "all" row further down.
    EXPECT_TRUE(t.press(*window, "enter"));
    EXPECT_TRUE(t.press(*window, "enter"));
    std::vector<Event> const toggles { column_picker_event::Toggle<PositionColumn> { PositionColumn::AvgCost },
        column_picker_event::Toggle<PositionColumn> { PositionColumn::AvgCost } };
    EXPECT_EQ(state().received, toggles) << "Enter toggles the highlighted entry's column, each time";
    EXPECT_TRUE(state().open) << "and the chooser stays open";
    // The highlight outlives the redraws that the two toggles cause.
    EXPECT_EQ(highlighted(), "2");
    // Three steps up from row 2 pass 1 and 0 and end on "all".
    t.press(*window, "up");
    t.press(*window, "up");
    t.press(*window, "up");
    t.press(*window, "enter");
    // All columns are visible again after the double toggle, so Enter on "all" asks to hide them.
    EXPECT_EQ(state().received.back(), Event(column_picker_event::SetAll { false }));
    // One more step up goes round from "all" to "reset".
    t.press(*window, "up");
    t.press(*window, "enter");
    EXPECT_EQ(state().received.back(), Event(column_picker_event::Reset {}));
    EXPECT_TRUE(state().open);
}

TEST_F(ColumnPickerTest, AnEntryDroppedOnAnotherOfTheSameChooserMovesThere)
{
    open(five());
    // Taking the entry at 1 to the row at 3 turns VWXYZ into VXYWZ, as Move { 1, 3 } does.
    drag(at("pos-columns-menu-grip-1"), at("pos-columns-menu-3"));
    EXPECT_EQ(order_of(state().columns), "VXYWZ");
    drag(at("pos-columns-menu-grip-2"), at("pos-columns-menu-2"));
    EXPECT_EQ(order_of(state().columns), "VXYWZ") << "onto itself";
    ASSERT_EQ(state().received.size(), 2U);
    // The drop onto itself is still sent as an event, and it is applying it that leaves the list
    // alone.
    EXPECT_EQ(state().received[1], Event(column_picker_event::Move { 2, 2 }));
    // Another chooser's entry, and a header's column of the same owner, are not taken.
    owner->update(t.app(), [](PickerOwner& view, gui::Context<PickerOwner>&) { view.closes = false; });
    // The press that starts this drag is outside the first chooser and asks it to close. If closes
    // were still on, the chooser would be gone before the drop and the test would show nothing
    // about refusal.
    drag(at("other-columns-menu-grip-0"), at("pos-columns-menu-3"));
    drag(at("header-column"), at("pos-columns-menu-3"));
    EXPECT_EQ(state().received.size(), 2U);
    // The first two drags began on the chooser's own grips and asked for no closing, so the count
    // comes from the last two alone.
    EXPECT_EQ(state().closed, 2) << "both drags began outside it";
    // The entry that left the second chooser sent its own owner nothing either.
    EXPECT_EQ(other->read(t.app()).received.size(), 0U);
}

TEST_F(ColumnPickerTest, APressOutsideClosesItAndRecordsTheDismissal)
{
    open(five());
    // A press and release without a move between them starts no drag, so the grip neither moves
    // nor toggles its entry.
    t.mouse_down(*window, at("pos-columns-menu-grip-0"));
    t.mouse_up(*window, at("pos-columns-menu-grip-0"));
    auto const panel = t.bounds(*window, "pos-columns-menu").value_or(gui::Bounds {});
    // Two pixels below the panel's top edge the press is inside the chooser but reaches no row
    // that sends an event.
    t.click(*window, { panel.origin.x + 100, panel.origin.y + 2 });
    EXPECT_TRUE(state().open) << "presses inside keep it open";
    EXPECT_TRUE(state().received.empty()) << "a press on the grip toggles nothing";

    // This point is right of the panel, which ends at x 228, and above the header column, which
    // starts at y 560, so it hits only the page.
    t.mouse_down(*window, { 300, 500 });
    t.mouse_up(*window, { 300, 500 });
    EXPECT_FALSE(state().open);
    EXPECT_EQ(state().closed, 1);
    // The dismissal is recorded under the owner's id together with the chooser's prefix, so one
    // owner's choosers can be told apart.
    EXPECT_TRUE(menu_just_dismissed(owner->id(), "pos-columns-menu", t.app()));
}

} // namespace
} // namespace kovex::kit
