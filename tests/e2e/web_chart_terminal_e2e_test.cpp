// The web chart in the running terminal: with the web page chosen as the chart renderer (stored
// as the settings store it), the signed-in workspace's main chart loads the program's chart page,
// which boots, follows a sandbox symbol chosen in the title bar's search, asks the sandbox for its
// history through the program and draws the bars.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// prefs.json with the web chart as the renderer, before the first start.
void choose_web_chart(TerminalDesktop const& desktop)
{
    auto const folder = std::filesystem::path(desktop.environment().at("XDG_CONFIG_HOME")) / "kovex-terminal";
    std::filesystem::create_directories(folder);
    storage::Prefs prefs;
    prefs.appearance.chart_renderer
        = std::string(storage::enum_name(storage::ChartRenderer::Web, storage::chart_renderer_names));
    std::ofstream(folder / "prefs.json") << storage::write_prefs_json(prefs);
}

// The id of the first history request of `symbol` (of any symbol when empty) the page made
// through the program, as the terminal logs it.
std::optional<std::string> history_request(std::string const& log, std::string const& symbol)
{
    std::regex const line(R"(chart page request (\d+): GET /v1/chart/history\?(?:\S*&)?symbol=)"
        + (symbol.empty() ? std::string(R"([^&\s]+)") : symbol) + R"((?:&|\s))");
    std::smatch found;
    if (!std::regex_search(log, found, line))
        return std::nullopt;
    return found[1].str();
}

// Waits until the page asked for the history of `symbol` (of any when empty) and the program
// answered it.
::testing::AssertionResult history_answered(ChildProcess& launcher, std::string const& symbol)
{
    std::optional<std::string> request;
    if (!wait_until(30s, [&] { return (request = history_request(launcher.err(), symbol)).has_value(); }))
        return ::testing::AssertionFailure() << "no history request of " << symbol << "\n" << launcher.err();
    if (!wait_until(30s, [&] {
            return launcher.err().find("chart page request " + *request + " answered: ok") != std::string::npos;
        }))
        return ::testing::AssertionFailure() << "the history of " << symbol << " was not answered\n" << launcher.err();
    return ::testing::AssertionSuccess();
}

// How many pixels of a part of the screen's picture are of the page's candle colours (the rising and
// falling colours of the theme, which the page is handed in its init document).
struct CandlePixels {
    int up { 0 };
    int down { 0 };
};

QColor rgb_of(std::uint32_t rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

CandlePixels candle_pixels(QImage const& image, WindowGeometry const& frame, QColor up, QColor down)
{
    auto const near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    };
    CandlePixels count;
    for (int y = frame.y; y < frame.y + frame.height && y < image.height(); ++y)
        for (int x = frame.x; x < frame.x + frame.width && x < image.width(); ++x) {
            QColor const here(image.pixel(x, y));
            count.up += near(here, up);
            count.down += near(here, down);
        }
    return count;
}

TEST_F(TerminalOnScreen, TheMainChartShowsTheWebChartPageWhichBootsAndDrawsTheSandboxBars)
{
    choose_web_chart(desktop);
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    ASSERT_TRUE(wait_until(30s, [&] { return last_logged_position(launcher.err(), "dock tab Chart").has_value(); }))
        << launcher.err();

    // The main chart's page boots and asks for its symbol's history, which the sandbox answers
    // (with no bars: the workspace starts on a symbol outside the sandbox's universe).
    ASSERT_TRUE(wait_until(60s, [&] { return launcher.err().find("chart page booted") != std::string::npos; }))
        << launcher.err();
    ASSERT_TRUE(history_answered(launcher, ""));

    // A sandbox symbol chosen in the title bar's search goes to the main chart, whose page asks
    // for its history.
    desktop.xdotool("key ctrl+l");
    std::this_thread::sleep_for(500ms);
    desktop.xdotool("type --delay 60 'KVXA'");
    desktop.xdotool("key Return");
    ASSERT_TRUE(history_answered(launcher, "KVXA"));

    // The chart's tab, behind the option chain's, is brought to the front; the bars are drawn
    // in its island (between its tab row and the positions' tabs) a moment later.
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);
    auto const tab = last_logged_position(launcher.err(), "dock tab Chart");
    ASSERT_TRUE(tab);
    desktop.xdotool("mousemove " + std::to_string(frame->x + tab->first) + " " + std::to_string(frame->y + tab->second)
        + " click 1");
    ASSERT_TRUE(wait_until(10s, [&] {
        return last_logged_position(launcher.err(), "dock pop-out button of Chart").has_value();
    })) << launcher.err();
    auto const popout = last_logged_position(launcher.err(), "dock pop-out button of Chart");
    ASSERT_TRUE(popout);
    auto const below = last_logged_position(launcher.err(), "dock tab Positions");
    ASSERT_TRUE(below);
    auto const left = last_logged_position(launcher.err(), "dock tab Chain");
    ASSERT_TRUE(left);
    WindowGeometry const island { frame->x + left->first - 20, frame->y + popout->second + 20,
        popout->first - left->first + 20, below->second - popout->second - 40 };
    auto const png = desktop.artefact("web-chart.png");
    CandlePixels drawn;
    ASSERT_TRUE(wait_until(20s,
        [&] {
            std::this_thread::sleep_for(1s);
            if (!desktop.screenshot(png))
                return false;
            QImage const image(QString::fromStdString(png.string()));
            auto const& palette = kit::preset_palette(kit::ThemePreset::Dark);
            drawn = candle_pixels(image, island, rgb_of(palette.up), rgb_of(palette.down));
            return drawn.up > 200 && drawn.down > 200;
        }))
        << "candle pixels: " << drawn.up << " up, " << drawn.down << " down";
    // Nothing the host sent reached the page before the page could take it.
    EXPECT_EQ(launcher.err().find("is not a function"), std::string::npos) << launcher.err();

    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
