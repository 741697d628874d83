// The native chart in the running terminal (the chart renderer the settings start with): the
// signed-in workspace's main chart follows a sandbox symbol chosen in the title bar's search and
// draws its candles, and its crosshair follows the pointer; a Ctrl-click on it stages an order
// in the sidebar ticket and a Shift-click then sets the ticket's stop loss.
#include "chart_on_screen.h"
#include "child_process.h"
#include "demo_sign_in.h"
#include "sandbox_book.h"
#include "terminal_desktop.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// A picture of the screen a moment after the pointer went to (x, y).
QImage picture_with_pointer_at(TerminalDesktop const& desktop, int x, int y, std::filesystem::path const& png)
{
    desktop.xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    std::this_thread::sleep_for(700ms);
    if (!desktop.screenshot(png))
        return {};
    return QImage(QString::fromStdString(png.string()));
}

// A column of the island's upper part through a point, and a row of the island, nine pixels
// thick: the crosshair snaps to the nearest bar's middle. The volume bars along the bottom take
// a new scale as the sandbox's live volume grows: the column stays above them.
WindowGeometry column_through(WindowGeometry const& island, int x)
{
    return { x - 4, island.y, 9, island.height * 7 / 10 };
}

WindowGeometry row_through(WindowGeometry const& island, int y)
{
    return { island.x, y - 4, island.width, 9 };
}

// Starts the terminal, signs the demo user in and moves the main chart to KVXA by the title
// bar's search (the workspace starts on a symbol outside the sandbox's universe); the chart's
// island once its candles are drawn, their picture kept as `picture`.
::testing::AssertionResult open_sandbox_chart(TerminalDesktop& desktop, LaunchedTerminal& terminal,
    std::string const& picture, std::optional<WindowGeometry>& island)
{
    if (auto const launched = launch_with_sandbox(desktop, terminal); !launched)
        return launched;
    auto& launcher = *terminal.launcher;
    if (auto const signed_in = sign_in_demo_user(desktop, launcher, terminal.window, false); !signed_in)
        return signed_in;
    if (!wait_until(30s, [&] { return last_logged_position(launcher.err(), "dock tab Chart").has_value(); }))
        return ::testing::AssertionFailure() << "no chart tab: " << launcher.err();
    if (auto const chosen = choose_in_title_bar_search(desktop, terminal, "KVXA"); !chosen)
        return chosen;
    if (auto const front = bring_chart_to_front(desktop, terminal); !front)
        return front;
    island = chart_island(desktop, terminal);
    if (!island)
        return ::testing::AssertionFailure() << "no chart island";
    if (auto drawn = candles_drawn(desktop, *island, desktop.artefact(picture)); !drawn)
        return drawn << launcher.err();
    return ::testing::AssertionSuccess();
}

TEST_F(TerminalOnScreen, TheNativeChartDrawsTheCandlesOfASandboxSymbolAndItsCrosshairFollowsThePointer)
{
    LaunchedTerminal terminal;
    std::optional<WindowGeometry> island;
    ASSERT_TRUE(open_sandbox_chart(desktop, terminal, "native-chart.png", island));

    // With the pointer off the chart (over the island's tab row) no crosshair is drawn; over the
    // chart its lines run through the pointer, across the plot, and follow it. Both points lie in
    // the older bars, which the feed leaves alone.
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);
    auto const off = picture_with_pointer_at(
        desktop, island->x + island->width / 2, island->y - 30, desktop.artefact("native-chart-no-pointer.png"));
    int const x1 = island->x + island->width * 3 / 10;
    int const y1 = island->y + island->height * 2 / 5;
    int const x2 = island->x + island->width / 2;
    int const y2 = island->y + island->height * 3 / 5;
    auto const first = picture_with_pointer_at(desktop, x1, y1, desktop.artefact("native-chart-crosshair-1.png"));
    auto const second = picture_with_pointer_at(desktop, x2, y2, desktop.artefact("native-chart-crosshair-2.png"));
    ASSERT_FALSE(off.isNull());
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());

    // A dashed line across the plot changes a good share of its column and row; the first lines
    // went with the pointer (what stays changed there is where the second lines cross them).
    int const along_column = island->height * 7 / 10 / 4;
    int const along_row = island->width / 4;
    int const first_column = changed_pixels(off, first, column_through(*island, x1));
    int const first_row = changed_pixels(off, first, row_through(*island, y1));
    EXPECT_GE(first_column, along_column);
    EXPECT_GE(first_row, along_row);
    EXPECT_GE(changed_pixels(off, second, column_through(*island, x2)), along_column);
    EXPECT_GE(changed_pixels(off, second, row_through(*island, y2)), along_row);
    EXPECT_LT(changed_pixels(off, second, column_through(*island, x1)), first_column / 3);
    // The first row is compared only left of the second column: to the right lie the newest bars
    // and the price axis, which the feed changes between the pictures.
    auto const older_part = [&](int y) {
        auto row = row_through(*island, y);
        row.width = x2 - 10 - island->x;
        return row;
    };
    EXPECT_LT(changed_pixels(off, second, older_part(y1)), changed_pixels(off, first, older_part(y1)) / 3);

    EXPECT_TRUE(quit_launched(terminal));
}

// A left click at (x, y) on the screen with `key` held.
void click_holding(TerminalDesktop const& desktop, std::string const& key, int x, int y)
{
    desktop.xdotool(
        "mousemove " + std::to_string(x) + " " + std::to_string(y) + " keydown " + key + " click 1 keyup " + key);
}

TEST_F(TerminalOnScreen, ACtrlClickOnTheNativeChartStagesTheTicketAndAShiftClickSetsItsStopLoss)
{
    choose_sidebar_ticket(desktop);
    LaunchedTerminal terminal;
    std::optional<WindowGeometry> island;
    ASSERT_TRUE(open_sandbox_chart(desktop, terminal, "chart-clicks-candles.png", island));
    auto& launcher = *terminal.launcher;
    auto const logged_since = [&](std::size_t since, std::string const& label) {
        return wait_until(15s, [&] {
            auto const log = launcher.err();
            return last_logged_position(log.substr(std::min(since, log.size())), label).has_value();
        });
    };
    ASSERT_FALSE(last_logged_position(launcher.err(), "order ticket oet-qty")) << "no ticket before the click";

    auto const orders_before = occurrences(sandbox_orders(), "\"symbol\"");
    auto const before_stage = launcher.err().size();
    click_holding(desktop, "ctrl", island->x + island->width * 3 / 10, island->y + island->height * 2 / 5);
    ASSERT_TRUE(logged_since(before_stage, "order ticket oet-qty")) << "the ticket never opened: " << launcher.err();
    EXPECT_FALSE(last_logged_position(launcher.err(), "order ticket oet-sl")) << "no stop loss yet";

    // The sidebar took its share of the window: the chart is measured again once it has slid in.
    std::this_thread::sleep_for(2s);
    island = chart_island(desktop, terminal);
    ASSERT_TRUE(island);
    auto const before_exit = launcher.err().size();
    click_holding(desktop, "shift", island->x + island->width / 2, island->y + island->height * 3 / 5);
    EXPECT_TRUE(logged_since(before_exit, "order ticket oet-sl")) << "no stop loss row: " << launcher.err();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("chart-clicks-ticket.png")));
    EXPECT_EQ(occurrences(sandbox_orders(), "\"symbol\""), orders_before) << "staging sends nothing";

    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
