// The watchlist widget drawn in a window: the layout chosen by width and by the toggle, the
// fitted columns and symbol pane, the rows' hover and menus, the sort controls and the status
// bar, and the width fitting that measures only what can have changed.
#include "drawn_watchlist.h"

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"
#include "kit_harness.h"

#include <kovex/core/market/watchlist_columns.h>
#include <kovex/features/watchlist/watchlist_column_prefs.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_render.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

namespace kovex::features::watchlist {
namespace {

using testing::list;

using testing::DrawnWatchlist;

// Between the two thresholds the answer depends on the previous state. At 540 px a wide widget
// stays wide and a narrow one stays narrow, so a widget dragged around one width does not flicker
// between layouts.
TEST(WatchlistLayout, TheWidthWatcherSwitchesWithTwoThresholds)
{
    struct Case {
        bool wide;
        float width;
        bool expected;
    };
    // Each threshold is tried on both sides: 559 and 560 for a narrow widget, 519 and 520 for a
    // wide one. Both limits count as wide, so the comparisons include equality. The third argument
    // stays 14 throughout, and the limits hold for that value.
    for (auto const [wide, width, expected] : std::array<Case, 6> { {
             { false, 560, true },
             { false, 540, false },
             { true, 540, true },
             { true, 520, true },
             { true, 519, false },
             { false, 559, false },
         } })
        EXPECT_EQ(next_auto_wide(wide, width, 14), expected) << wide << " " << width;
}

TEST(WatchlistLayout, AutoModeFollowsTheWidgetsWidth)
{
    // The window opens at 500 px, below both thresholds, so the quotes layout is the known start
    // for the resizes that follow. Their order matters, because each one starts from the layout
    // the previous one left.
    DrawnWatchlist w({ 500, 500 }, storage::WatchlistViewMode::Auto);
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    EXPECT_TRUE(w.shows("wl-quotes"));
    w.resize(560);
    EXPECT_TRUE(w.shows("wl-table-area")) << "560 px switches to the columns table";
    w.resize(540);
    EXPECT_TRUE(w.shows("wl-table-area")) << "540 px keeps the layout it has";
    w.resize(519);
    EXPECT_TRUE(w.shows("wl-quotes")) << "below 520 px it goes back";
    // The same 540 px as before, now reached from the narrow side. The table stayed at this width
    // on the way down, and the quotes stay on the way up.
    w.resize(540);
    EXPECT_TRUE(w.shows("wl-quotes"));
}

TEST(WatchlistLayout, TheToggleStoresColumnsThenCompactNeverAuto)
{
    DrawnWatchlist w({ 500, 500 }, storage::WatchlistViewMode::Auto);
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    // The stored mode has to be Auto here, otherwise the first click would not show what the
    // toggle makes of it. From a compact drawing under Auto it stores Columns, and the next click
    // stores Compact instead of returning to Auto.
    ASSERT_EQ(storage::prefs_watchlist_view(*w.prefs), storage::WatchlistViewMode::Auto);
    w.click("wl-view-toggle");
    EXPECT_EQ(storage::prefs_watchlist_view(*w.prefs), storage::WatchlistViewMode::Columns);
    // The window is still 500 px wide, where Auto would draw the quotes. The table shows that a
    // stored mode overrides the width.
    EXPECT_TRUE(w.shows("wl-table-area"));
    EXPECT_TRUE(w.shows("wl-columns"));
    w.click("wl-view-toggle");
    EXPECT_EQ(storage::prefs_watchlist_view(*w.prefs), storage::WatchlistViewMode::Compact);
    EXPECT_TRUE(w.shows("wl-quotes"));
    EXPECT_FALSE(w.shows("wl-columns")) << "no column button in the compact layout";
}

// A fitted width is the larger of the header's and the value's estimate, plus padding on both
// sides and one pixel, and is then held between 40 and 200.
TEST(WatchlistTable, FittedWidthsHoldBetween40And200)
{
    EXPECT_EQ(fitted_column_width(1, "", 6), 40.0F) << "short texts";
    // Without a quote there is no value to estimate and the header decides. By the arithmetic
    // below, one character gives 6.5 + 12 = 18.5, the padding adds 15, and the resulting 33.5 is
    // raised to 40.
    EXPECT_EQ(fitted_column_width(std::nullopt, "X", 7), 40.0F) << "no quote";
    // 200 characters at 7.5 px come to 1500 px before padding, which the upper limit cuts to 200.
    EXPECT_EQ(fitted_column_width(200, "Price", 7), 200.0F) << "a long text";
    // "Last" at 6.5 px a character + 12 = 38; 5 characters at 7.5 = 37.5; + 2 × 7 + 1.
    EXPECT_EQ(fitted_column_width(5, "Last", 7), 53.0F);
}

// Columns that do not fit are neither dropped nor squeezed. They keep their widths in a pane that
// scrolls sideways, while the symbols beside it stay put and the rows still scroll vertically.
TEST(WatchlistTable, ANarrowTableKeepsEveryColumnWholeAndBringsTheLastIntoViewSideways)
{
    // The two gestures that scroll sideways: a wheel with a horizontal delta of its own, and a
    // vertical wheel with Shift held.
    enum class Way : std::uint8_t { Wheel, ShiftWheel };
    std::vector<std::string> symbols { "AAPL", "BRKT" };
    // Together with the two named symbols this makes 42 rows, more than a 500 px high window
    // shows, so the vertical wheel has somewhere to go.
    for (int i = 0; i < 40; ++i)
        symbols.push_back("S" + std::to_string(i));
    for (float const width : { 640.0F, 420.0F }) {
        for (auto const way : { Way::Wheel, Way::ShiftWheel }) {
            // Every pairing of width and gesture gets its own widget, so no scroll offset carries
            // over from the previous round.
            DrawnWatchlist w({ width, 500 });
            w.mode(storage::WatchlistViewMode::Columns);
            w.lists({ list(1, "Default", symbols) });
            w.priced("AAPL", 190.5);
            // A six-digit price gives the fitting a long value next to the short one, so the
            // widths checked below are not all at their minimum.
            w.priced("BRKT", 612'345.25);
            auto const listed = visible_watchlist_columns(watchlist_column_list(w.read()));
            // Looks the header up in the latest drawing on each call. Its position is therefore
            // current only after a redraw, and the result is empty for a column that was not
            // drawn.
            auto const head = [&](WatchlistColumn column) {
                return w.harness.test.bounds(
                    *w.drawn, gui::ElementId("wl-th-" + std::string(watchlist_column_variant(column))));
            };
            for (auto const column : listed) {
                // This has to be an assertion that stops the test, since the next check
                // dereferences the bounds.
                ASSERT_TRUE(head(column)) << watchlist_column_variant(column) << " at " << width << " stays";
                EXPECT_EQ(head(column)->size.width, watchlist_column_width(w.read(), column))
                    << watchlist_column_variant(column) << " at " << width << " keeps the width its values need";
            }
            // The bounds are copied before any scrolling and serve as the fixed frame that later
            // header positions are compared with.
            auto const pane = *w.harness.test.bounds(*w.drawn, gui::ElementId("wl-table-h"));
            // Without this the test could pass on a table that fits, where no sideways scroll is
            // needed to see the last column.
            ASSERT_GT(head(listed.back())->right(), pane.right()) << width << ": the last column starts out of view";
            EXPECT_TRUE(w.shows("wl-table-hbar"))
                << width << ": the sideways bar is drawn while columns are out of view";

            // A vertical wheel over the quote columns still scrolls the rows.
            auto const last_left = head(listed.back())->left();
            auto const over = gui::Point<gui::Pixels> { pane.left() + 20, pane.top() + 120 };
            w.harness.test.scroll_wheel(*w.drawn, over, gui::ScrollDelta::lines({ 0, -3 }));
            w.redraw();
            // Scrolling down moves the content up, so the offset turns negative. It has to be
            // strictly below zero to prove that the rows moved.
            EXPECT_LT(w.read().list_scroll.scroll().offset().y, 0) << width << ": the rows scrolled";
            EXPECT_EQ(head(listed.back())->left(), last_left) << width << ": but not sideways";

            if (way == Way::Wheel) {
                // 2000 px is meant to overshoot. The checks after the redraw then also show that
                // the scroll stops at the last column instead of running past it.
                w.harness.test.scroll_wheel(*w.drawn, over, gui::ScrollDelta::pixels({ -2000, 0 }));
            } else {
                gui::Modifiers shift;
                shift.shift = true;
                // The delta is vertical, 40 lines, and only the Shift modifier turns it into a
                // sideways scroll. The plain vertical wheel above left the headers where they
                // were.
                w.harness.test.scroll_wheel(*w.drawn, over, gui::ScrollDelta::lines({ 0, -40 }), shift);
            }
            w.redraw();
            // Half a pixel is allowed for rounding when the content is scrolled to its end.
            EXPECT_LE(head(listed.back())->right(), pane.right() + 0.5F) << width << ": the last column came into view";
            // The left edge is checked too, because a column scrolled out past the left side would
            // also satisfy the check on its right edge.
            EXPECT_GE(head(listed.back())->left(), pane.left()) << width;
            EXPECT_EQ(w.harness.test.bounds(*w.drawn, gui::ElementId("wl-table-h"))->left(), pane.left())
                << width << ": the symbols stay";
        }
    }
}

TEST(WatchlistTable, AWideTableShowsEveryColumnWithoutTheSidewaysBar)
{
    // The counterpart of the narrow case: 2600 px leaves room for every visible column.
    DrawnWatchlist w({ 2600, 500 });
    w.mode(storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.priced("AAPL", 190.5);
    for (auto const column : visible_watchlist_columns(watchlist_column_list(w.read())))
        EXPECT_TRUE(w.shows("wl-th-" + std::string(watchlist_column_variant(column))))
            << watchlist_column_variant(column);
    EXPECT_FALSE(w.shows("table-more-columns"));
}

// The symbol pane has a fitted width of its own, kept in symbol_column_width and updated while
// drawing, hence a redraw before each reading.
TEST(WatchlistTable, TheSymbolPaneFollowsTheLongestSymbol)
{
    DrawnWatchlist w;
    w.mode(storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default") });
    w.redraw();
    EXPECT_EQ(w.read().symbol_column_width, 72.0F) << "an empty list";
    EXPECT_TRUE(w.shows("wl-th-Price")) << "the headers still show";
    // Eighteen wide letters stand in for the longest symbol and replace the empty list, so the
    // pane has to grow from its minimum of 72 to 168.
    w.lists({ list(1, "Default", { std::string(18, 'M') }) });
    w.redraw();
    EXPECT_EQ(w.read().symbol_column_width, 168.0F);
}

// A table row is drawn in two halves, the symbol in one pane and the cells in another. The view's
// hovered_symbol joins them: the pointer over the cells sets it, and the symbol half takes its
// tint from it.
TEST(WatchlistTable, HoveringACellsRowTintsTheSymbolPanesRow)
{
    DrawnWatchlist w;
    w.mode(storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default", { "AAPL", "MSFT" }) });
    w.priced("AAPL", 190.5);
    w.harness.test.mouse_move(*w.drawn, w.centre("wl-trow-cells-AAPL"));
    w.redraw();
    ASSERT_TRUE(w.read().hovered_symbol);
    EXPECT_EQ(w.read().hovered_symbol->symbol, "AAPL");
    auto const* row = w.harness.test.element(*w.drawn, gui::ElementId("wl-trow-sym-AAPL"));
    ASSERT_TRUE(row);
    // The background is optional and is set here because of the hover. The row without the pointer
    // has none, which rules out a fill shared by all rows.
    ASSERT_TRUE(row->style.background);
    auto const* other = w.harness.test.element(*w.drawn, gui::ElementId("wl-trow-sym-MSFT"));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->style.background) << "rows are not striped";
}

// The fitting keeps what it measured and counts the work in fit_cache.cells_measured. That counter
// runs on, so only the difference between two readings says anything.
TEST(WatchlistTable, WidthsAreMeasuredAgainOnlyForRowsThatMoved)
{
    DrawnWatchlist w;
    w.mode(storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default", testing::numbered_symbols(30)) });
    for (int i = 0; i < 30; ++i)
        w.priced("S" + std::to_string(i), 10 + i);
    auto const columns = visible_watchlist_columns(watchlist_column_list(w.read()));
    auto const before = w.read().fit_cache.cells_measured;
    w.redraw();
    EXPECT_EQ(w.read().fit_cache.cells_measured, before) << "nothing moved: nothing measured";
    w.priced("S3", 12345.5);
    auto const after_tick = w.read().fit_cache.cells_measured;
    EXPECT_GT(after_tick, before);
    // The tick may be measured in up to two frames, hence the factor of two. With 10 columns the
    // limit would be 20 cells, while measuring all 30 rows once would take 300.
    EXPECT_LE(after_tick - before, 2 * columns.size()) << "one row's cells per frame, not every row's";

    // The widths equal a fitting from scratch over every row.
    auto const kept = w.read().column_widths;
    // Resetting fit_key drops what the cached widths were fitted for. This first pass uses the
    // padding the reset key holds, which need not be the padding of the current density.
    w.update([&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        v.fit_key = {};
        fit_column_widths(v, columns, stamped_display_order(v, cx), v.fit_key.padding, cx.app());
    });
    // The second pass uses the density's real cell padding, so its result can be compared with the
    // widths that drawing had left in kept. Equal maps mean that measuring only the moved row lost
    // nothing.
    w.update([&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        fit_column_widths(
            v, columns, stamped_display_order(v, cx), kit::density_metrics(cx.app()).cell_padding_px, cx.app());
    });
    EXPECT_EQ(w.read().column_widths, kept);
}

// Widths come from two sources: an estimate from the values, and the real text widths that drawn
// rows report through drawn_text_widths. The wider one wins, and a column that has grown does not
// shrink back when its text gets shorter.
TEST(WatchlistTable, AQuoteColumnWidensToTheWidestTextItDrawsAndNeverNarrowsBelowItsEstimate)
{
    DrawnWatchlist w({ 700, 600 }, storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default", { "AAPL", "MSFT" }) });
    w.priced("AAPL", 188.91);
    w.priced("MSFT", 408.77);
    w.redraw();
    auto const columns = visible_watchlist_columns(watchlist_column_list(w.read()));
    ASSERT_FALSE(columns.empty());
    auto const padding = kit::density_metrics(w.app()).cell_padding_px;
    auto const column = columns.front();
    // A copy taken before the map is altered, so it remains the lower limit for both cases below.
    auto const estimate = w.read().column_widths.at(column);
    // This is a reference into the view's own map, which the update below writes to. It is not a
    // snapshot.
    auto const& drawn = *w.read().drawn_text_widths;
    ASSERT_TRUE(drawn.contains(column)) << "the drawn rows report their texts' widths";
    // The text needs padding on both sides and one pixel more, rounded up to a whole pixel. A 30.2
    // px text with a padding of 7 would need 45.2, so 46.
    EXPECT_GE(estimate, std::ceil(drawn.at(column) + 2 * padding + 1)) << "the column takes its widest text";

    struct Case {
        float text;
        float width;
    };
    // The order of the cases matters. The 150 px text widens the column, and the 1 px text that
    // follows expects the same width, since the column must not narrow again. With a padding of 7
    // both would give 165.
    for (auto const& c :
        { Case { 150, std::ceil(150 + 2 * padding + 1) }, Case { 1, std::ceil(150 + 2 * padding + 1) } }) {
        // Writing to the map directly imitates a row that reported this width, without having to
        // find a price whose text measures exactly that.
        w.update([&](WatchlistView& v, gui::Context<WatchlistView>&) { (*v.drawn_text_widths)[column] = c.text; });
        w.redraw();
        EXPECT_EQ(w.read().column_widths.at(column), std::max(estimate, c.width)) << "a text of " << c.text << " px";
        auto const head
            = w.harness.test.bounds(*w.drawn, gui::ElementId("wl-th-" + std::string(watchlist_column_variant(column))));
        ASSERT_TRUE(head);
        // The header is measured as well, so the stored width and the one actually laid out cannot
        // drift apart.
        EXPECT_EQ(head->size.width, std::max(estimate, c.width)) << "drawn so, after a text of " << c.text << " px";
    }
}

// The two layouts use different row ids, so for each symbol exactly one of the two must be drawn.
// The selection bar shares one id across both layouts.
TEST(WatchlistRows, EachLayoutDrawsOneRowPerSymbolAndOnlyTheSelectedOneIsMarked)
{
    for (auto const mode : { storage::WatchlistViewMode::Compact, storage::WatchlistViewMode::Columns }) {
        SCOPED_TRACE(mode == storage::WatchlistViewMode::Compact ? "compact" : "columns");
        DrawnWatchlist w({ 700, 600 }, mode);
        w.lists({ list(1, "Default", testing::numbered_symbols(10)) });
        w.redraw();
        bool const compact = mode == storage::WatchlistViewMode::Compact;
        for (std::size_t i = 0; i < 10; ++i) {
            auto const symbol = "S" + std::to_string(i);
            EXPECT_EQ(w.shows("wl-row-" + symbol), compact) << symbol;
            EXPECT_EQ(w.shows("wl-trow-sym-" + symbol), !compact) << symbol;
        }
        EXPECT_FALSE(w.shows("wl-selected-bar")) << "nothing selected: no row marked";
        w.update([](WatchlistView& v, gui::Context<WatchlistView>& cx) { set_selected_symbol(v, "S3", cx); });
        w.redraw();
        auto const bar = w.harness.test.bounds(*w.drawn, gui::ElementId("wl-selected-bar"));
        auto const row = w.harness.test.bounds(*w.drawn, gui::ElementId(compact ? "wl-row-S3" : "wl-trow-sym-S3"));
        // Both bounds are optional and are dereferenced next, so the test stops if either is
        // missing.
        ASSERT_TRUE(bar && row);
        // Comparing only the top edges is enough to tell which row the bar belongs to, since rows
        // are stacked vertically.
        EXPECT_EQ(bar->origin.y, row->origin.y) << "the bar marks S3's row";
    }
}

// Copying or moving needs a second list as its target. With one list the transfer headings and
// their separator are left out, and the remaining items still work.
TEST(WatchlistRowMenu, WithASingleListItOffersNoTransfers)
{
    DrawnWatchlist w;
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    w.right_click("wl-row-AAPL");
    ASSERT_TRUE(w.shows("wl-row-menu"));
    for (auto const* id : { "wl-rowmenu-buy", "wl-rowmenu-sell", "wl-rowmenu-chart", "wl-rowmenu-copy",
             "wl-rowmenu-remove", "wl-row-menu-sep-0", "wl-row-menu-sep-1" })
        EXPECT_TRUE(w.shows(id)) << id;
    EXPECT_FALSE(w.shows("wl-row-menu-sep-targets")) << "two separators only";
    EXPECT_FALSE(w.drew("Copy to"));
    EXPECT_FALSE(w.drew("Move to"));
    EXPECT_EQ(w.read().selected_symbol, std::nullopt) << "the right press selects nothing";

    w.click("wl-rowmenu-copy");
    // One click has four effects: the clipboard, the notice, the closed menu, and the notice's
    // text in the drawing.
    EXPECT_EQ(w.app().read_from_clipboard(), std::optional<std::string>("AAPL"));
    EXPECT_EQ(w.notice(), std::optional<std::string>("Copied AAPL"));
    EXPECT_FALSE(w.read().row_menu);
    EXPECT_TRUE(w.drew("Copied AAPL"));
}

TEST(WatchlistRowMenu, OtherSavedListsAreCopyAndMoveTargets)
{
    DrawnWatchlist w;
    // The second list already holds the symbol and the third is empty, which gives one target
    // where a copy changes nothing and one where a move does. The menu item ids end in the list's
    // id.
    w.lists({ list(1, "Default", { "AAPL" }), list(2, "Tech", { "AAPL" }), list(3, "Energy") });
    w.redraw();
    w.right_click("wl-row-AAPL");
    for (auto const* id : { "wl-rowmenu-cp-2", "wl-rowmenu-cp-3", "wl-rowmenu-mv-2", "wl-rowmenu-mv-3" })
        EXPECT_TRUE(w.shows(id)) << id;
    w.click("wl-rowmenu-cp-2");
    EXPECT_TRUE(w.command_names().empty()) << "the list already holds it: the item only closes the menu";
    w.right_click("wl-row-AAPL");
    w.click("wl-rowmenu-mv-3");
    // A move is sent as a single save of the lists, not as a removal followed by an addition.
    EXPECT_EQ(w.command_names(), std::vector<std::string> { "SaveWatchlists" });
}

TEST(WatchlistSort, TheMenuHidesOrderForManual)
{
    DrawnWatchlist w({ 400, 500 });
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    w.click("wl-sort-trigger");
    ASSERT_TRUE(w.shows("wl-sort-menu"));
    EXPECT_TRUE(w.shows("wl-sort-Manual"));
    EXPECT_TRUE(w.shows("wl-sort-DivYield"));
    // This key exists but is not offered in the menu. It is reached through the Last column's
    // header in the table.
    EXPECT_FALSE(w.shows("wl-sort-RegularLast"));
    EXPECT_FALSE(w.shows("wl-sort-asc")) << "no Order section for the manual sort";
    w.click("wl-sort-ChangePercent");
    EXPECT_FALSE(w.read().sort_menu_open);
    EXPECT_EQ(w.read().sort_key, SortKey::ChangePercent);
    // Picking a key starts with the highest values first. A direction can be chosen only once such
    // a key is set, which is why the menu is opened a second time below.
    EXPECT_TRUE(w.read().descending);
    w.click("wl-sort-trigger");
    EXPECT_TRUE(w.shows("wl-sort-asc"));
    EXPECT_TRUE(w.drew("High \u2192 low"));
}

// A click on a new key sorts descending, and a click on the current key reverses it. A header
// without a sort key leaves the current sort alone.
TEST(WatchlistSort, TheLastHeaderSortsByTheRegularLast)
{
    DrawnWatchlist w;
    w.mode(storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    w.click("wl-th-Last");
    EXPECT_EQ(w.read().sort_key, SortKey::RegularLast);
    EXPECT_TRUE(w.read().descending);
    w.click("wl-th-Last");
    EXPECT_FALSE(w.read().descending) << "the same key flips";
    w.click("wl-th-Bid");
    EXPECT_EQ(w.read().sort_key, SortKey::RegularLast) << "Bid does not sort";
}

TEST(WatchlistStatusBar, CountsTheSelectedListsSymbols)
{
    // Only a count of one takes the singular, so zero reads as a plural.
    EXPECT_EQ(symbol_count_text(1), "1 symbol");
    EXPECT_EQ(symbol_count_text(0), "0 symbols");
    EXPECT_EQ(symbol_count_text(12), "12 symbols");
    DrawnWatchlist w;
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    EXPECT_TRUE(w.drew("1 symbol"));
    w.lists({ list(1, "Default") });
    w.redraw();
    EXPECT_TRUE(w.drew("0 symbols"));
    EXPECT_TRUE(w.drew("Type a symbol"));
}

TEST(WatchlistBody, ShowsLoadingThenTheEmptyPlaceholder)
{
    // No lists have been delivered yet, which the widget must tell apart from having received an
    // empty set of them.
    DrawnWatchlist w;
    EXPECT_TRUE(w.drew("Loading watchlists\u2026"));
    w.lists({});
    w.redraw();
    EXPECT_TRUE(w.drew("No watchlists"));
    w.click("wl-empty-create");
    // The button leads straight into manage mode with the editor set to a new name, so a user
    // without lists can create the first one.
    EXPECT_TRUE(w.read().manage_open);
    EXPECT_EQ(w.read().name_editor, NameEditorMode::New);
    EXPECT_TRUE(w.shows("wl-name-save"));
}

TEST(WatchlistBody, AFailedFirstLoadShowsTheFailureWithARetryInsteadOfLoadingForEver)
{
    DrawnWatchlist w;
    // The failure arrives before any lists do. The widget must then leave the loading state, as
    // nothing else would end it.
    w.harness.deliver(net::event::WatchlistUpdateFailed { "HTTP 503: down" });
    w.redraw();
    EXPECT_TRUE(w.drew("Couldn't load watchlists"));
    EXPECT_TRUE(w.drew("HTTP 503: down"));
    EXPECT_FALSE(w.drew("Loading watchlists\u2026"));
    // No frames in five idle seconds means that the failure view runs no animation and no polling
    // redraw.
    EXPECT_EQ(features::testing::frames_while_idle(w.harness.test, *w.drawn, std::chrono::seconds(5)), 0u)
        << "nothing is drawn until something changes";

    // Empties the recorded commands first, so the check after the click sees only what the retry
    // sent.
    w.harness.take_commands();
    w.click("watchlist-retry");
    EXPECT_EQ(w.harness.sent_commands(), std::vector<std::string> { "ReconnectSockets" }) << "no account is selected";
    EXPECT_TRUE(w.drew("Loading watchlists\u2026"));
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    EXPECT_TRUE(w.drew("1 symbol"));
}

TEST(WatchlistHeader, ManageModeShowsTheListsRowsAndDone)
{
    DrawnWatchlist w;
    w.lists({ list(1, "Tech", { "AAPL", "MSFT" }) });
    w.redraw();
    w.click("wl-manage");
    EXPECT_TRUE(w.shows("wl-manage-AAPL"));
    EXPECT_TRUE(w.shows("wl-del-MSFT"));
    EXPECT_TRUE(w.shows("wl-manage-done"));
    EXPECT_FALSE(w.shows("wl-view-toggle"));
    w.click("wl-del-MSFT");
    // Deleting takes effect as a save at once. It does not wait for Done, which only leaves manage
    // mode.
    EXPECT_EQ(w.command_names(), std::vector<std::string> { "SaveWatchlists" });
    w.click("wl-manage-done");
    EXPECT_FALSE(w.read().manage_open);
    EXPECT_TRUE(w.shows("wl-view-toggle"));
}

TEST(WatchlistHeader, TheListMenuSwitchesListsAndModes)
{
    DrawnWatchlist w;
    w.lists({ list(1, "Default", { "AAPL" }), list(2, "Tech", { "MSFT" }) });
    w.redraw();
    w.click("wl-list-trigger");
    ASSERT_TRUE(w.shows("wl-list-menu"));
    EXPECT_TRUE(w.shows("wl-view-Auto"));
    // The number in this id is the position in the menu, counted from zero, not the list's id.
    // Position 1 is the list with id 2, as the store's selection confirms.
    w.click("wl-list-1");
    EXPECT_FALSE(w.read().list_menu_open);
    EXPECT_EQ(w.store().selected, std::optional<std::int64_t>(2));
    EXPECT_TRUE(w.shows("wl-row-MSFT"));
    // Choosing a list closed the menu, so it has to be opened again to reach the view modes.
    w.click("wl-list-trigger");
    w.click("wl-view-Columns");
    EXPECT_EQ(storage::prefs_watchlist_view(*w.prefs), storage::WatchlistViewMode::Columns);
    EXPECT_TRUE(w.shows("wl-table-area"));
}

// A watchlist of one list in the columns view, its column menu open.
void open_column_menu(DrawnWatchlist& w)
{
    // The column button is drawn only in the columns layout, so the mode has to be set before the
    // click.
    w.mode(storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.redraw();
    w.click("wl-columns");
    ASSERT_TRUE(w.shows("wl-columns-menu"));
}

TEST(WatchlistHeader, TheColumnMenuListsTheSetsAndAppliesOne)
{
    DrawnWatchlist w;
    open_column_menu(w);
    // A fatal failure inside the helper returns only from the helper. Without this check the test
    // would go on with no menu open.
    if (HasFatalFailure())
        return;
    for (auto const* id : { "wl-set-1000", "wl-set-1004", "wl-set-new" })
        EXPECT_TRUE(w.shows(id)) << id;
    // The ids of the built-in sets start at 1000, and 1001 is the one named "Quotes". Applying it
    // leaves the menu open, so another set or a new one can be chosen directly.
    w.click("wl-set-1001");
    EXPECT_TRUE(w.read().columns_menu_open) << "the menu stays open";
    EXPECT_EQ(active_watchlist_column_set(w.read()), std::optional<std::string>("Quotes"));
    w.click("wl-set-new");
    EXPECT_TRUE(w.read().set_editor_open);
    EXPECT_TRUE(w.shows("wl-set-save"));
}

// The menu and the set name field compete for the same keys. While the field is focused it gets
// Home, End and Enter, and once it closes they go back to the menu.
TEST(WatchlistHeader, TheColumnMenuTakesItsKeysAndLeavesHomeEndAndEnterToTheSetNameFieldWhileItIsFocused)
{
    DrawnWatchlist w;
    open_column_menu(w);
    if (HasFatalFailure())
        return;
    // A row counts as highlighted when its element has a background. A row that is not drawn
    // counts as not highlighted.
    auto highlighted = [&](std::string const& row) {
        auto const* shown = w.harness.test.element(*w.drawn, gui::ElementId("wl-columns-menu-" + row));
        return shown && shown->style.background.has_value();
    };
    // Returns whether the key was handled, and redraws so that the next highlight check sees its
    // effect.
    auto press = [&](char const* key) {
        bool const taken = w.harness.test.press(*w.drawn, key);
        w.redraw();
        return taken;
    };
    EXPECT_FALSE(highlighted("all")) << "it opens with no row highlighted";
    EXPECT_TRUE(press("down"));
    EXPECT_TRUE(highlighted("all"));
    // From "all" the two presses go to row 0 and then to row 1, and the press of Up returns to row
    // 0.
    EXPECT_TRUE(press("down"));
    EXPECT_TRUE(press("down"));
    EXPECT_TRUE(press("up"));
    EXPECT_TRUE(highlighted("0")) << "the first entry, \"Price\"";
    EXPECT_TRUE(press("enter"));
    EXPECT_FALSE(watchlist_column_list(w.read()).front().visible) << "Enter toggled \"Price\" off";
    EXPECT_TRUE(w.read().columns_menu_open) << "and the menu stays open";
    EXPECT_TRUE(highlighted("0"));

    // The set name field has Home and End, and Enter saves the set instead of toggling a column.
    w.click("wl-set-new");
    ASSERT_TRUE(w.read().set_editor_open);
    EXPECT_FALSE(highlighted("0")) << "the editor took the highlight away";
    w.harness.test.type(*w.drawn, "ab");
    // Traced through, the text goes from "ab" to "Xab" after Home and X, then to "XabY" after End
    // and Y. Had the menu taken either key, a letter would land in the wrong place.
    press("home");
    w.harness.test.type(*w.drawn, "X");
    press("end");
    w.harness.test.type(*w.drawn, "Y");
    w.redraw();
    EXPECT_EQ(*kit::input_text(w.read().set_name_input.read(w.app())), "XabY");
    press("enter");
    auto const sets = watchlist_user_column_sets(w.read());
    ASSERT_EQ(sets.size(), 1U);
    EXPECT_EQ(sets.front().name, "XabY");
    // Had Enter also reached the menu, it could have switched this column on again. It must save
    // the set and do nothing else.
    EXPECT_FALSE(watchlist_column_list(w.read()).front().visible) << "\"Price\" stays off";
    EXPECT_TRUE(w.read().columns_menu_open);
    // With the field gone, Home and End move the highlight to the ends.
    ASSERT_FALSE(w.read().set_editor_open);
    EXPECT_TRUE(press("end"));
    EXPECT_TRUE(highlighted("reset"));
    EXPECT_TRUE(press("home"));
    EXPECT_TRUE(highlighted("all"));
}

TEST(WatchlistHeader, ASavedSetsDeleteButtonNamesItsActionInATooltip)
{
    DrawnWatchlist w;
    w.mode(storage::WatchlistViewMode::Columns);
    w.lists({ list(1, "Default", { "AAPL" }) });
    // The set is written straight to the preferences, so the test does not depend on the name
    // editor. Saved sets are numbered from 0 and built-in ones from 1000, which keeps their ids
    // apart.
    storage::set_watchlist_column_sets(
        { core::ColumnSet { "Mine", core::builtin_column_sets().front().columns } }, *w.prefs);
    w.redraw();
    w.click("wl-columns");
    ASSERT_TRUE(w.shows("wl-set-del-0"));
    EXPECT_FALSE(w.shows("wl-set-del-1000")) << "a built-in set cannot be deleted";
    EXPECT_FALSE(w.drew("Delete column set"));
    w.harness.test.mouse_move(*w.drawn, w.centre("wl-set-del-0"));
    w.redraw();
    // The tooltip waits before it appears. The redraw before this step lets the hover take effect,
    // and the clock is then moved by hand instead of really waiting.
    w.harness.test.advance_clock(std::chrono::milliseconds(500));
    w.redraw();
    EXPECT_TRUE(w.drew("Delete column set"));
}

// The add row stays open after a save so that several symbols can be entered in turn. While one
// save is out a second is refused, but its text is kept, and Enter sends it later.
TEST(WatchlistRows, TheAddRowOpensTheEditorKeepsItForTheNextSymbolAndEscapeOrAnEmptyEnterClosesIt)
{
    DrawnWatchlist w({ 400, 500 });
    w.lists({ list(1, "Default") });
    w.redraw();
    w.click("wl-add-cell");
    EXPECT_TRUE(w.shows("wl-symbol-field"));
    EXPECT_FALSE(w.drew("Type a symbol"));
    w.harness.test.press(*w.drawn, "escape");
    w.redraw();
    EXPECT_FALSE(w.shows("wl-symbol-field"));

    w.click("wl-add-cell");
    EXPECT_TRUE(w.shows("wl-symbol-field"));
    w.harness.test.type(*w.drawn, "newx");
    w.redraw();
    EXPECT_TRUE(w.shows("wl-symbol-field")) << "still editing";
    EXPECT_EQ(*kit::input_text(w.read().symbol_input.read(w.app())), "newx");
    w.harness.test.press(*w.drawn, "enter");
    w.redraw();
    EXPECT_EQ(w.notice(), std::nullopt);
    // Reading the names also empties the record, so each later check covers only what was sent
    // since the previous one.
    EXPECT_EQ(w.command_names(), std::vector<std::string> { "SaveWatchlists" }) << "a typed symbol is saved";
    EXPECT_TRUE(w.shows("wl-symbol-field")) << "the add row stays open for the next symbol";
    // There is no click before typing. The text arrives only if the field kept the focus after
    // Enter and was cleared of the first symbol.
    w.harness.test.type(*w.drawn, "next");
    w.harness.test.press(*w.drawn, "enter");
    w.redraw();
    EXPECT_EQ(w.notice(), std::string(still_saving_message)) << "the first save is still out";
    EXPECT_TRUE(w.command_names().empty());
    EXPECT_EQ(*kit::input_text(w.read().symbol_input.read(w.app())), "next") << "kept for another Enter";

    // The server's answer comes in two parts, the new lists and then the end of the save. Until
    // the second arrives, another Enter would be refused as before.
    w.lists({ list(1, "Default", { "NEWX" }) });
    w.saved();
    w.redraw();
    // Discards whatever the answer itself caused to be sent, so that only the effect of the next
    // key is seen.
    w.commands();
    w.harness.test.press(*w.drawn, "enter");
    w.redraw();
    auto const sent = w.command_names();
    // Only the presence of the save is checked, because other commands may be sent along with it.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SaveWatchlists"), sent.end()) << "the next symbol's keys reach it";
    w.lists({ list(1, "Default", { "NEWX", "NEXT" }) });
    w.saved();
    w.redraw();
    w.commands();
    w.harness.test.press(*w.drawn, "enter");
    w.redraw();
    EXPECT_FALSE(w.shows("wl-symbol-field")) << "Enter in the empty add row closes it";
    EXPECT_TRUE(w.command_names().empty());
}

} // namespace
} // namespace kovex::features::watchlist
