// The canvas's zoom toolbar (top-left: zoom out, the zoom percentage, zoom in, "Fit to view",
// "Reset") and its hand-tool button (top-right), each clear of the tool rail's side, each
// hiding the canvas beneath it from the pointer and recording its painted bounds.
#pragma once

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <string>

namespace kovex::features {

// A text button of the toolbar: 24 px high, at least 24 px wide, 12 px muted text; the caller
// adds the click.
gui::Div canvas_toolbar_button(std::string label, std::string id, gui::App& app);

// The zoom in percent, rounded half away from zero: 0.8333333 gives "83%".
std::string canvas_zoom_label(float zoom);

gui::AnyElement render_canvas_zoom_toolbar(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);
gui::AnyElement render_canvas_hand_tool(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// "Reset": the live tab takes the default windows again, fitted to the canvas when its size is
// known; saved, with the saved state of the charts that went dropped. Redraws.
void canvas_reset_view(MainView& view, CanvasChromeState const& state, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
