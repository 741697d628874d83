// The canvas's tool rail: a strip along the left edge (or the right one, with the appearance's
// dock side "right") holding the widget search button, which opens the widget picker, and one
// button per widget kind, which arms that kind to be placed with the mouse.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <array>
#include <string>

namespace kovex::features {

inline constexpr float canvas_rail_width = 52;
// How far the other floating tools keep from the rail's edge: the rail and 12 px.
inline constexpr float canvas_rail_clearance = 64;

// The kinds of the rail's buttons, top to bottom (News before Tv).
inline constexpr std::array<core::PanelKind, core::panel_kind_count> canvas_rail_kinds { core::PanelKind::Watchlist,
    core::PanelKind::OptionChain, core::PanelKind::Chart, core::PanelKind::Positions, core::PanelKind::OrderHistory,
    core::PanelKind::ActiveTrader, core::PanelKind::TimeSales, core::PanelKind::Level2, core::PanelKind::AccountDetails,
    core::PanelKind::OrderEntry, core::PanelKind::News, core::PanelKind::Tv };

// "palette-Watchlist", "palette-OptionChain", … "palette-Tv".
std::string canvas_palette_id(core::PanelKind kind);

// Arms the kind for placement, or disarms it when it is the armed one; redraws.
void toggle_palette_kind(MainView& view, core::PanelKind kind, gui::Context<MainView>& cx);

gui::AnyElement render_canvas_tool_rail(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
