// What the chart tests in the running terminal read off the screen: the main chart's island, the
// candles drawn in a part of the screen, and how much of a part of two pictures differs.
#pragma once

#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class QColor;
class QImage;

namespace kovex::e2e {

QColor rgb_of(std::uint32_t rgb);

// How far apart two colours are: the sum of their channels' differences.
int colour_distance(QColor a, QColor b);

// How many pixels of a part of two pictures differ.
int changed_pixels(QImage const& before, QImage const& after, WindowGeometry const& area);

// Whether a part of the screen holds enough pixels of both candle colours of the dark theme, the
// screen's picture saved to `png` meanwhile (waits up to 20 s for them).
::testing::AssertionResult candles_drawn(
    TerminalDesktop const& desktop, WindowGeometry const& area, std::filesystem::path const& png);

// Writes prefs.json with the web chart as the chart renderer, before the first start.
void choose_web_chart(TerminalDesktop const& desktop);

// Chooses `symbol` in the title bar's search, which moves the main chart and the widgets linked to
// it: Ctrl+L until the search says it has the focus, then the symbol typed and Enter.
::testing::AssertionResult choose_in_title_bar_search(
    TerminalDesktop& desktop, LaunchedTerminal& terminal, std::string const& symbol);

// Clicks the chart's tab, behind the option chain's, to bring it to the front; whether its
// pop-out button was drawn after that.
::testing::AssertionResult bring_chart_to_front(TerminalDesktop& desktop, LaunchedTerminal& terminal);

// The main chart's island on the screen, between its tab row and the positions' tabs, from the
// positions the terminal logs; none before they are logged.
std::optional<WindowGeometry> chart_island(TerminalDesktop const& desktop, LaunchedTerminal const& terminal);

} // namespace kovex::e2e
