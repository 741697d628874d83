// The watchlist's shared column list and its named sets: edits stored in the preferences and
// heard by every widget, sets saved, renamed, refused and deleted, and the column widths.
#include <kovex/features/watchlist/watchlist_column_prefs.h>

#include "watchlist_harness.h"

#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

namespace kovex::features::watchlist {
namespace {

using ::testing::ElementsAre;
using testing::WatchlistHarness;
using enum core::WatchlistColumn;

// Runs the edit inside an update of the harness's view, which supplies the context the call needs.
// ColumnEdit is built from whichever picker event the test passes, so the tests can name the
// events directly.
void edit_columns(WatchlistHarness& w, ColumnEdit const& edit)
{
    w.update(
        [&](WatchlistView& view, gui::Context<WatchlistView>& cx) { apply_watchlist_column_edit(view, edit, cx); });
}

// Reads the list back from the preferences and not from the view, so an edit that changed only the
// widget would fail the checks built on it.
core::ColumnList stored(WatchlistHarness& w)
{
    return storage::prefs_watchlist_columns(*w.prefs);
}

// Drops the visible flags and keeps the sequence, so that two lists can be compared for order
// while their columns are shown or hidden.
std::vector<WatchlistColumn> order_of(core::ColumnList const& columns)
{
    std::vector<WatchlistColumn> order;
    for (auto const& pref : columns)
        order.push_back(pref.column);
    return order;
}

// Opening comes first because it fills the name field itself, with the matching user set's name or
// with nothing; text typed before it would be replaced. The save then takes its name from the
// field.
void save_set(WatchlistHarness& w, std::string const& name)
{
    w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        open_watchlist_set_editor(view, w.harness.window, cx);
        view.set_name_input.update(cx.app(),
            [&](kit::InputState& input, gui::Context<kit::InputState>&) { kit::set_input_text(input, name); });
        save_watchlist_column_set(view, cx);
    });
}

// Keeps the stored order, which lets a test tell a set renamed in place from one removed and added
// again at the end.
std::vector<std::string> set_names(WatchlistHarness& w)
{
    std::vector<std::string> names;
    for (auto const& set : storage::prefs_watchlist_column_sets(*w.prefs))
        names.push_back(set.name);
    return names;
}

TEST(WatchlistColumns, ToggleAllHidesEveryColumnAndShowsThemAgainInTheirOrder)
{
    WatchlistHarness w;
    // Moves the list away from its default order first. Without this, a SetAll that rebuilt the
    // default list would still pass the order check at the end.
    edit_columns(w, kit::column_picker_event::Move { 0, 3 });
    auto const order = order_of(stored(w));
    edit_columns(w, kit::column_picker_event::SetAll { true });
    EXPECT_EQ(visible_watchlist_columns(stored(w)).size(), core::watchlist_column_count) << "some were hidden";
    edit_columns(w, kit::column_picker_event::SetAll { false });
    EXPECT_TRUE(visible_watchlist_columns(stored(w)).empty());
    edit_columns(w, kit::column_picker_event::SetAll { true });
    EXPECT_EQ(visible_watchlist_columns(stored(w)).size(), core::watchlist_column_count);
    EXPECT_EQ(order_of(stored(w)), order);
}

TEST(WatchlistColumns, MovesLandWhereTheyAreDroppedAndResetBringsTheDefaultBack)
{
    WatchlistHarness w;
    // The six entries checked cover both ends of the move. Bid stands at index 3 in the default
    // list and ends at index 2, because the column taken from index 2 lands behind it.
    edit_columns(w, kit::column_picker_event::Move { 2, 5 });
    auto const moved = order_of(stored(w));
    EXPECT_THAT(std::vector<WatchlistColumn>(moved.begin(), moved.begin() + 6),
        ElementsAre(Price, Last, Bid, Ask, Open, NetChange));
    // This event names the two columns instead of their indices: NetChange is dropped on Price,
    // which is at the front, and takes index 0.
    edit_columns(w, kit::column_picker_event::MoveColumn<WatchlistColumn> { NetChange, Price });
    EXPECT_EQ(order_of(stored(w)).front(), NetChange);
    // Ssr is hidden by default, so one toggle shows it. The check finds its entry with back(), so
    // it depends on Ssr staying last through both moves.
    edit_columns(w, kit::column_picker_event::Toggle<WatchlistColumn> { Ssr });
    EXPECT_TRUE(stored(w).back().visible);

    edit_columns(w, kit::column_picker_event::Reset {});
    auto const columns = stored(w);
    // The reset list must hold an entry for each column, the hidden ones too; only the visible
    // flag keeps those out of the shown columns below.
    ASSERT_EQ(columns.size(), core::watchlist_column_count);
    EXPECT_EQ(columns, storage::default_watchlist_column_prefs());
    auto const shown = visible_watchlist_columns(columns);
    EXPECT_EQ(shown.front(), Price);
    EXPECT_EQ(shown.back(), QuoteTime) << "the stored default shows price to quote_time";
}

TEST(WatchlistColumns, EveryWidgetHearsAChangeOfTheSharedList)
{
    WatchlistHarness w;
    // A second view in the same app. The edit further down goes through the first view, so
    // whatever this one shows of it came through the shared preferences.
    auto other = w.open_view();
    // Plants a hovered row, so that the test can see the second view drop its hover when the
    // columns change under it.
    w.update(other, [](WatchlistView& view, gui::Context<WatchlistView>&) {
        view.hovered_symbol = HoveredRow { "SPY", RowsPane::Cells };
    });
    int redraws = 0;
    // Registered after the second view is set up, so the count holds only what the edit causes:
    // one notification for the whole change.
    auto const counting = w.app().observe(other, [&](gui::Entity<WatchlistView>, gui::App&) { ++redraws; });
    edit_columns(w, kit::column_picker_event::Toggle<WatchlistColumn> { Bid });
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(other.read(w.app()).hovered_symbol.has_value(), false);
    EXPECT_EQ(watchlist_column_list(other.read(w.app())), stored(w));
    // Index 3 is Bid's place in the default list, and toggling hides a column without moving it.
    EXPECT_FALSE(stored(w)[3].visible);
}

TEST(WatchlistColumnSets, NamesAreTrimmedAndBuiltInNamesRefusedInAnyCase)
{
    WatchlistHarness w;
    // Spaces alone are trimmed to an empty name. The editor stays open with the error, so the name
    // can be corrected.
    save_set(w, "   ");
    EXPECT_EQ(w.read().set_error, empty_name_message);
    EXPECT_TRUE(w.read().set_editor_open);
    // The three spellings cover lower case, upper case, and mixed case with spaces around it:
    // names are trimmed and compared without case before anything is stored.
    for (auto const* name : { "quotes", "DAY RANGE", " 52-Week " }) {
        save_set(w, name);
        EXPECT_EQ(w.read().set_error, builtin_set_name_message) << name;
    }
    EXPECT_TRUE(set_names(w).empty());

    edit_columns(w, kit::column_picker_event::Toggle<WatchlistColumn> { Bid });
    save_set(w, " Mine ");
    EXPECT_THAT(set_names(w), ElementsAre("Mine"));
    EXPECT_FALSE(w.read().set_editor_open);
    EXPECT_EQ(w.read().set_error, std::nullopt);
    EXPECT_EQ(w.notice(), "Saved column set Mine");

    save_set(w, "Other");
    // Mine and Other were saved with the same columns. Hiding Ask makes the current list differ
    // from both, so the checks below prove that saving under a known name replaces the columns as
    // well as the spelling.
    edit_columns(w, kit::column_picker_event::Toggle<WatchlistColumn> { Ask });
    save_set(w, "  MINE ");
    EXPECT_THAT(set_names(w), ElementsAre("MINE", "Other")) << "the same name in other case: renamed in place";
    EXPECT_EQ(storage::prefs_watchlist_column_sets(*w.prefs).front().columns, stored(w));
    // The active set is found by its columns: Other still shows Ask, so only MINE matches the list
    // now.
    EXPECT_EQ(active_watchlist_column_set(w.read()), "MINE");
}

TEST(WatchlistColumnSets, ChoosingASetReplacesTheColumnsAndDeletingNeedsTheExactName)
{
    WatchlistHarness w;
    save_set(w, "Mine");
    // The second name begins with the first, so a delete that matched on a prefix would take both.
    save_set(w, "Mine two");
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        view.columns_menu_open = true;
        // Index 1 is the built-in set Quotes. Its columns come back in its own order, so choosing
        // a set replaces the order along with the visibility.
        choose_watchlist_column_set(view, core::builtin_column_sets()[1], cx);
    });
    EXPECT_THAT(visible_watchlist_columns(stored(w)),
        ElementsAre(Price, NetChange, ChangePercent, Bid, Ask, BidSize, AskSize, Spread, TotalVolume));
    EXPECT_TRUE(w.read().columns_menu_open) << "the menu stays open";
    EXPECT_EQ(active_watchlist_column_set(w.read()), "Quotes");

    // Deleting compares the name exactly, unlike saving, which finds a set whatever its case;
    // "mine" therefore leaves both sets alone.
    w.update(
        [](WatchlistView& view, gui::Context<WatchlistView>& cx) { delete_watchlist_column_set(view, "mine", cx); });
    EXPECT_THAT(set_names(w), ElementsAre("Mine", "Mine two"));
    w.update(
        [](WatchlistView& view, gui::Context<WatchlistView>& cx) { delete_watchlist_column_set(view, "Mine", cx); });
    EXPECT_THAT(set_names(w), ElementsAre("Mine two"));
}

TEST(WatchlistColumnSets, TheEditorOpensWithTheNameOfTheMatchingUserSet)
{
    WatchlistHarness w;
    // Opens the editor again on each call and reads the field as the user would find it.
    auto opened_with = [&] {
        w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
            open_watchlist_set_editor(view, w.harness.window, cx);
        });
        return *kit::input_text(w.read().set_name_input.read(w.app()));
    };
    EXPECT_EQ(opened_with(), "") << "the default columns match only a built-in set";
    // Hiding Open leaves the built-in match behind. Once these columns are saved, the next opening
    // finds them under the user's name and offers it.
    edit_columns(w, kit::column_picker_event::Toggle<WatchlistColumn> { Open });
    save_set(w, "No open");
    EXPECT_EQ(opened_with(), "No open");
}

TEST(WatchlistColumns, AColumnWithoutAFittedWidthHasItsCatalogueWidth)
{
    WatchlistHarness w;
    struct Case {
        WatchlistColumn column;
        float width;
    };
    for (auto const& c : std::array<Case, 5> { {
             { Price, 76 },
             { NetChange, 80 },
             { TradeTime, 118 },
             { Off52High, 104 },
             { Ssr, 52 },
         } })
        EXPECT_EQ(watchlist_column_width(w.read(), c.column), c.width) << core::watchlist_column_name(c.column);
    // The map belongs to the view and is keyed by column. An entry in it wins over the catalogue's
    // width, here 90 instead of 118.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>&) { view.column_widths[TradeTime] = 90; });
    EXPECT_EQ(watchlist_column_width(w.read(), TradeTime), 90);
}

} // namespace
} // namespace kovex::features::watchlist
