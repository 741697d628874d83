// The watchlist on a 2560 × 1440 screen at scale 2: after the sign-in, a list of 5,000 symbols
// is imported from a CSV file through the list menu, chosen with its keys, and the wheel over the
// rows scrolls the long list down and back up again.
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int scale = 2;
constexpr int symbol_count = 5'000;

class ScaledScreen : public TerminalOnScreen {
protected:
    DesktopScreen screen() const override { return { { 2560, 1440 }, scale }; }
};

// The first row of the last range of rows the watchlist logged as streamed.
std::optional<int> first_streamed_row(std::string const& log)
{
    static std::regex const line(R"(watchlist streams \d+ of 5000 symbol\(s\) \(rows (\d+)\.\.)");
    std::optional<int> first;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        first = std::stoi((*it)[1]);
    return first;
}

TEST_F(ScaledScreen, AFiveThousandSymbolWatchlistImportedFromCsvScrollsUnderTheWheel)
{
    auto const csv = desktop.artefact("long-watchlist.csv");
    {
        std::ofstream file(csv);
        file << "Symbol\n";
        for (int i = 0; i < symbol_count; ++i) {
            char symbol[16];
            std::snprintf(symbol, sizeof symbol, "WL%04d", i);
            file << symbol << "\n";
        }
    }

    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_to_watchlist(desktop, terminal));
    auto& log = *terminal.launcher;
    ASSERT_TRUE(wait_until(30s, [&] { return last_logged_position(log.err(), "watchlist list picker").has_value(); }))
        << log.err();
    std::this_thread::sleep_for(2s); // the intro is gone
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);
    // Logged in the window's logical pixels; the screen has two device pixels to each.
    auto const point_at = [&](std::pair<int, int> logical) {
        return std::to_string(frame->x + logical.first * scale) + " "
            + std::to_string(frame->y + logical.second * scale);
    };

    // The list menu's last three items are the import, the export and the flash switch: Up goes
    // round from the top to the last, then on.
    desktop.xdotool("mousemove " + point_at(*last_logged_position(log.err(), "watchlist list picker")) + " click 1");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("list-menu.png")));
    desktop.xdotool("key Up Up Up Return");
    std::optional<std::string> dialog;
    ASSERT_TRUE(wait_until(15s, [&] { return (dialog = desktop.visible_window_titled("Import")).has_value(); }))
        << "no file dialog\n"
        << log.err();
    std::this_thread::sleep_for(1s);
    desktop.xdotool("type --delay 20 '" + csv.string() + "'");
    desktop.xdotool("key Return");
    ASSERT_TRUE(wait_until(30s, [&] { return log.err().find("watchlist shows 5000 symbol(s)") != std::string::npos; }))
        << log.err();
    ASSERT_TRUE(wait_until(15s, [&] { return first_streamed_row(log.err()) == 0; })) << log.err();
    std::this_thread::sleep_for(1s);

    auto const rows = last_logged_position(log.err(), "watchlist rows");
    ASSERT_TRUE(rows);
    desktop.xdotool("mousemove " + point_at(*rows));
    desktop.xdotool("click --repeat 60 --delay 20 5");
    ASSERT_TRUE(wait_until(15s, [&] { return first_streamed_row(log.err()).value_or(0) > 10; }))
        << "60 wheel notches down did not move the list\n"
        << log.err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("scrolled-down.png")));
    auto const scrolled = *first_streamed_row(log.err());

    desktop.xdotool("click --repeat 60 --delay 20 4");
    EXPECT_TRUE(wait_until(15s, [&] { return first_streamed_row(log.err()) == 0; }))
        << "the wheel back up did not bring the list back from row " << scrolled << "\n"
        << log.err();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("scrolled-back.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
