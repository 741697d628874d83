// Pop-out windows: a widget of the workspace shown in an operating-system window of its own and
// brought back. The same view entity the main window drew is drawn there, and the main window
// shows a "Bring back" placeholder in its place. Opening runs as a task on the UI thread; a
// token per opening lets a bring-back meanwhile win, and the late window is closed unrecorded.
// Closing windows happens after the update that asks for it. Pop-outs are never saved.
#pragma once

#include <kovex/features/main_view/dock_tab_buttons.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>
#include <gui/window_options.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::features {

// Whether the widget is drawn in a pop-out window, or on its way there (its window opening).
bool popped_or_popping_out(MainView const& view, WidgetRef const& ref);

// The window a request opens: its title, the content size with the pop-out's title bar (28 px
// times the font size) added to the height, the least size likewise, centred on the primary
// display, framed as the main window is (no desktop frame).
gui::WindowOptions popout_window_options(PopoutRequest const& request, float font_scale);

// Nothing when the widget is out or opening; else the window is asked for and the widget is
// opening.
void open_popout(MainView& view, PopoutRequest request, gui::Context<MainView>& cx);

// The canvas window's widget, at zoom 1, at the window's own size in canvas units (the kind's
// default size when the window is not live) with the kind's least size at the font scale.
void popout_canvas_window(MainView& view, std::uint64_t id, gui::Context<MainView>& cx);
// What popping the canvas window out would open; none without a widget.
std::optional<PopoutRequest> canvas_popout_request(MainView const& view, std::uint64_t id, gui::App& app);

// The opening's outcome, in an update of the main view: the window, or the framework's error
// text. Whether it was still wanted; a stale one leaves everything as it was and its window is
// for the caller to close.
bool finish_popout_open(MainView& view, WidgetRef const& ref, std::uint64_t token,
    std::optional<gui::WindowId> const& opened, std::string const& error, gui::Context<MainView>& cx);

// Home from either state: the opening is abandoned, the record goes and its window closes after
// the update. Redraws.
void bring_back_popout(MainView& view, WidgetRef const& ref, gui::Context<MainView>& cx);
// Every widget out or opening comes back (at sign-out).
void bring_back_all_popouts(MainView& view, gui::Context<MainView>& cx);
// A window closed: the widget it showed comes home (its window is gone already).
void popout_window_closed(MainView& view, gui::WindowId closed, gui::Context<MainView>& cx);

// The window that shows the widget: its pop-out window when it is out, else the main window.
gui::WindowId widget_window(MainView const& view, WidgetRef const& ref);

// "popout-bring-back", centred in its parent: the framed-square glyph and "Bring back".
gui::AnyElement render_popout_placeholder(MainView& view, WidgetRef const& ref, gui::Context<MainView>& cx);

// The dock island's pop-out button's operations.
DockPopoutActions dock_popout_actions();

} // namespace kovex::features
