// The chart tests' screen readings.
#include "chart_on_screen.h"

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace kovex::e2e {

using namespace std::chrono_literals;

namespace {

// Reads the running terminal for the chart tests in two ways: pixels from screenshots, and places
// from the positions the terminal logs. Logged positions count from the window's corner, so the
// window's frame is added before a click or a measurement; areas are therefore in screen pixels
// and fit a screenshot of the screen directly. The rectangle from chart_island can serve as the
// area for candles_drawn and changed_pixels. Steps that depend on the terminal's timing poll or
// are tried again, and report a failure with the log or the counts instead of ending the test
// themselves.
struct CandlePixels {
    int up { 0 };
    int down { 0 };
};

CandlePixels candle_pixels(QImage const& image, WindowGeometry const& frame, QColor up, QColor down)
{
    // The limit is on the sum of three channels: a colour off by 7 in each (21) still matches, one
    // off by 8 in each (24) does not.
    auto const near = [](QColor a, QColor b) { return colour_distance(a, b) < 24; };
    CandlePixels count;
    // An area that reaches past the picture's right or bottom edge is cut there. A picture that
    // failed to load has size 0, so an on-screen area counts nothing in it.
    for (int y = frame.y; y < frame.y + frame.height && y < image.height(); ++y)
        for (int x = frame.x; x < frame.x + frame.width && x < image.width(); ++x) {
            QColor const here(image.pixel(x, y));
            count.up += near(here, up);
            count.down += near(here, down);
        }
    return count;
}

} // namespace

QColor rgb_of(std::uint32_t rgb)
{
    // Expects 0xRRGGBB: 0x26A69A gives 38, 166, 154. Bits above the lowest 24 are dropped.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

int colour_distance(QColor a, QColor b)
{
    // Ranges from 0 for equal colours to 765 for black against white; alpha plays no part.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

int changed_pixels(QImage const& before, QImage const& after, WindowGeometry const& area)
{
    int changed = 0;
    for (int y = area.y; y < area.y + area.height && y < before.height() && y < after.height(); ++y)
        for (int x = area.x; x < area.x + area.width && x < before.width() && x < after.width(); ++x) {
            // Small differences are tolerated: a distance of exactly 24 still counts as unchanged.
            changed += colour_distance(QColor(before.pixel(x, y)), QColor(after.pixel(x, y))) > 24;
        }
    return changed;
}

::testing::AssertionResult candles_drawn(
    TerminalDesktop const& desktop, WindowGeometry const& area, std::filesystem::path const& png)
{
    CandlePixels drawn;
    // The colours come from the dark preset, not from the running terminal, so the counts mean
    // something only while it draws in that theme.
    auto const& palette = kit::preset_palette(kit::ThemePreset::Dark);
    // Each try waits a second before its screenshot, so even a chart that is already drawn costs
    // that second. Every try writes to the same path, which leaves the last picture there for a
    // failed test.
    if (wait_until(20s, [&] {
            std::this_thread::sleep_for(1s);
            if (!desktop.screenshot(png))
                return false;
            QImage const image(QString::fromStdString(png.string()));
            drawn = candle_pixels(image, area, rgb_of(palette.up), rgb_of(palette.down));
            // Both colours must pass 200 in the same picture. The counts live outside the lambda
            // so that the failure message can give those of the last try.
            return drawn.up > 200 && drawn.down > 200;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "candle pixels: " << drawn.up << " up, " << drawn.down << " down";
}

void choose_web_chart(TerminalDesktop const& desktop)
{
    auto const folder = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal";
    std::filesystem::create_directories(folder);
    storage::Prefs prefs;
    // The file is written whole from default preferences with only the renderer changed, so an
    // existing prefs.json loses its other settings.
    prefs.appearance.chart_renderer
        = std::string(storage::enum_name(storage::ChartRenderer::Web, storage::chart_renderer_names));
    std::ofstream(folder / "prefs.json") << storage::write_prefs_json(prefs);
}

::testing::AssertionResult choose_in_title_bar_search(
    TerminalDesktop& desktop, LaunchedTerminal& terminal, std::string const& symbol)
{
    auto& launcher = *terminal.launcher;
    // The shortcut is lost if it comes while the signed-in window is still taking the focus: it
    // is pressed again until the search logs that it has the focus.
    auto const focused = [&] { return occurrences(launcher.err(), "title bar symbol search focused"); };
    // Counted before the first press, so that focus lines from an earlier search do not pass for
    // an answer to this one.
    auto const before = focused();
    bool has_focus = false;
    for (int attempt = 0; attempt < 3 && !has_focus; ++attempt) {
        desktop.xdotool("key ctrl+l");
        has_focus = wait_until(3s, [&] { return focused() > before; });
    }
    if (!has_focus)
        return ::testing::AssertionFailure() << "the title bar's search never took the focus\n" << launcher.err();
    desktop.xdotool("type --delay 60 '" + symbol + "'");
    // Success means only that the keys were sent; a caller that needs the chart on the new symbol
    // has to wait for that itself.
    desktop.xdotool("key Return");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult bring_chart_to_front(TerminalDesktop& desktop, LaunchedTerminal& terminal)
{
    auto& launcher = *terminal.launcher;
    // A click can come while the window still settles (its tab row moves as the title bar is laid
    // out) or while a popup that the click only closes is open: it is given three times, each at
    // the tab's last logged place. A click on a tab already in front changes nothing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto const frame = desktop.geometry(terminal.window);
        auto const tab = last_logged_position(launcher.err(), "dock tab Chart");
        if (!frame || !tab)
            return ::testing::AssertionFailure() << "no window or no chart tab";
        desktop.xdotool("mousemove " + std::to_string(frame->x + tab->first) + " "
            + std::to_string(frame->y + tab->second) + " click 1");
        if (wait_until(
                5s, [&] { return last_logged_position(launcher.err(), "dock pop-out button of Chart").has_value(); }))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the chart's tab was not shown\n" << launcher.err();
}

std::optional<WindowGeometry> chart_island(TerminalDesktop const& desktop, LaunchedTerminal const& terminal)
{
    // One copy of the log serves all three lookups, so a line logged meanwhile cannot mix older
    // and newer text.
    auto const& log = terminal.launcher->err();
    auto const frame = desktop.geometry(terminal.window);
    auto const popout = last_logged_position(log, "dock pop-out button of Chart");
    auto const below = last_logged_position(log, "dock tab Positions");
    auto const left = last_logged_position(log, "dock tab Chain");
    if (!frame || !popout || !below || !left)
        return std::nullopt;
    // With the frame at 0,0, the Chain tab at 100,60, the pop-out button at 900,60 and the
    // Positions tab at 120,700, this gives x 80, y 80, width 820 and height 600: it ends at the
    // button's x and 20 pixels above the lower tabs.
    return WindowGeometry { frame->x + left->first - 20, frame->y + popout->second + 20,
        popout->first - left->first + 20, below->second - popout->second - 40 };
}

} // namespace kovex::e2e
