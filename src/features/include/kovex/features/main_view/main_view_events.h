// What the main view does besides rendering: its subscriptions to the chat panel, to the
// application's windows, to its two inputs and to the main window's focus, and the handlers
// behind them.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/window.h>

namespace kovex::features {

// The chat panel's close request and the closing of any of the application's windows.
void subscribe_main_view_sources(MainView& view, gui::Window& window, gui::Context<MainView>& cx);
// Enter and blur of the "Tab name" box, Enter of the "Share code" box, and the main window's
// keyboard focus lost.
void subscribe_main_view_inputs(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// A window of the application closed (the ticket's or a pop-out, once those exist); redraws.
void on_window_closed(MainView& view, gui::WindowId closed, gui::Context<MainView>& cx);
// The "Tab name" text becomes the name of the canvas tab being renamed; canvas.json when it changed.
void commit_canvas_tab_rename(MainView& view, gui::Context<MainView>& cx);
// Sends the layout import for an 8-character "Share code" (trimmed, upper-cased) unless one is
// under way.
void import_layout_by_share_code(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features
