// What the main window's root does with the actions it takes itself, and the title bar's
// commands. Each runs in an update of the application state and hands the work to the view it
// concerns.
#pragma once

#include <kovex/app/state/app_state.h>

#include <gui/elements/div.h>
#include <gui/window.h>

namespace kovex::storage {
class PrefsStore;
}

namespace kovex::app {

// The canvas zoom step: ×1.2 in, ×1/1.2 out, kept within [0.2, 1.2], the pan moved so that
// the viewport's centre stays where it was.
struct CanvasZoom {
    float zoom { 1 };
    gui::Point<float> pan {};
};
CanvasZoom canvas_zoom_step(CanvasFacts const& canvas, bool zoom_in);

// Opens or closes the settings page: opening refreshes its fields from the preferences and
// gives it the keyboard focus.
void toggle_settings_page(AppState& state, gui::Window& window, gui::Context<AppState>& cx);

// The widget of that kind (dock mode) or the canvas tab of that index (canvas mode).
void show_widget_or_tab(AppState& state, int panel_kind, gui::Context<AppState>& cx);

// kovex::CloseWindow in the main window: the same decision as its close button (to the
// background while the program keeps running, else the window closes).
void close_main_window(gui::Window& window, gui::App& app, storage::PrefsStore* prefs);

// The root's 21 action handlers, in their order, each acting in the bubble phase.
gui::Div with_main_window_actions(gui::Div root, gui::WeakEntity<AppState> state, storage::PrefsStore* prefs);

} // namespace kovex::app
