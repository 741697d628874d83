// The signed-in main window with the default dock and the trading day, at a screen's size, scale,
// theme and font size, as the layout checks draw it, and the screens they draw it at.
#pragma once

#include "workspace_harness.h"

#include <kovex/kit/theme/theme_presets.h>

#include <gui/element.h>
#include <gui/geometry.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::testing {

struct Screen {
    int width { 0 };
    int height { 0 };
    float scale { 1 };
};
inline constexpr std::array<Screen, 4> screens { {
    { 1280, 720, 1 },
    { 1920, 1080, 1 },
    { 2560, 1440, 1 },
    { 2560, 1440, 2 },
} };
// A laptop's screen, a small desktop's and a desktop's.
inline constexpr std::array<Screen, 3> dock_screens { { { 1280, 720, 1 }, { 1600, 900, 1 }, { 1920, 1080, 1 } } };

// The window's size in logical pixels and its scale.
std::string screen_name(Screen screen);

// A screen at a font size: the default, or "Larger" (a quarter larger).
struct EssentialsFit {
    Screen screen;
    float font_scale;
};
inline constexpr float larger_font = 1.25F;
inline constexpr std::array<EssentialsFit, 6> essentials_fits { {
    { dock_screens[0], 1 },
    { dock_screens[1], 1 },
    { dock_screens[2], 1 },
    { screens[0], larger_font },
    { screens[1], larger_font },
    { screens[3], larger_font },
} };

// The edge of a data table's sideways area that hides columns still to be scrolled into view.
enum class TableEdge : std::uint8_t { Right, Left };

// The main window signed in with the default dock (or the one given), at a screen's size and
// scale, in a theme.
struct MainWindow {
    explicit MainWindow(
        Screen screen, kit::ThemePreset theme, float font_scale = 1, std::optional<core::DockLayout> dock = {});

    // The title bar's buttons and each island's pop-out button, inside the window and not cut
    // off by what holds them. `sideways` names an element that scrolls its content sideways: a
    // text it cuts at its left or right edge is shown whole by scrolling it. A data table's
    // sideways area brings into view what it cuts at its `scrollable` edge: the right one while
    // the tables show their first columns, the left one once they are scrolled to their last.
    // With `within`, only the texts drawn inside those areas are looked at.
    std::vector<std::string> faults(std::optional<gui::ElementId> const& sideways = std::nullopt,
        TableEdge scrollable = TableEdge::Right, std::vector<gui::Bounds> const& within = {});

    // The ticket docked in the sidebar with an order of AAPL staged from the watchlist, the
    // sidebar's spring run to rest; whether the sidebar shows it.
    bool dock_ticket_in_sidebar();

    // The areas that scroll their columns sideways: each data table's and the watchlist's quotes.
    std::vector<gui::RenderedElement const*> sideways_areas();

    Workspace w;
};

// What stands beside the dock and narrows it: nothing, the ticket docked in the sidebar, or the
// assistant's panel.
enum class SidePanel : std::uint8_t { None, SidebarTicket, Assistant };

// "", "SidebarTicket" or "Assistant", as the cases' names tell it.
std::string side_panel_name(SidePanel panel);

// Opens what stands beside the dock, its spring run to rest, and draws the window again.
void open_side_panel(MainWindow& main, SidePanel panel);

} // namespace kovex::features::testing
