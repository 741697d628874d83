// What the canvas tab strip does: leaving the live tab (its windows' symbols remembered, the
// focus, lock, armed kind, picker, gesture and rename put away, its pop-outs brought back),
// switching to a tab by a click or by Ctrl+1 to Ctrl+5, adding and closing tabs, the rename
// opened by a double click, and the share-code box. Every change of the tabs writes canvas.json
// at once: each is one click, never a burst.
#pragma once

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstddef>

namespace kovex::features {

// The first half of every tab switch; saves nothing.
void leave_active_canvas_tab(
    MainView& view, CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// Leaves the live tab and shows tab `index`, saves and redraws; nothing at all when the tab is
// live already or does not exist (Ctrl+3 with two tabs).
void switch_to_canvas_tab(MainView& view, std::size_t index, CanvasChromeActions const& actions, gui::Window& window,
    gui::Context<MainView>& cx);

// A tab named by the default rule, empty, at zoom 1, becomes the live one; nothing at five tabs.
void add_canvas_tab_from_strip(
    MainView& view, CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// Closes tab `index` (nothing for the only tab or a stale index): the live tab is left first;
// its windows leave the focus, their pop-outs come back, and the saved state of the charts that
// went is dropped.
void close_canvas_tab_from_strip(MainView& view, std::size_t index, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx);

// A single click (or one made with the keyboard) switches to the tab; a double click opens the
// rename on it.
void on_canvas_tab_click(MainView& view, std::size_t index, gui::ClickEvent const& click,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// The rename box takes the tab's name, all of it selected, and the keyboard.
void open_canvas_tab_rename(MainView& view, std::size_t index, gui::Window& window, gui::Context<MainView>& cx);
// Escape: the rename closes without applying the text; redraws when one was open.
void cancel_canvas_tab_rename(MainView& view, gui::Context<MainView>& cx);

// The import button: opening empties the share-code field and gives it the keyboard; closing
// keeps its text.
void toggle_layout_import_box(MainView& view, gui::Window& window, gui::Context<MainView>& cx);
void close_layout_import_box(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features
