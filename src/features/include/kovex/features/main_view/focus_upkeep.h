// The main view's keyboard model on top of the window's focus: the widget with the focus ring
// (`focused`), the one holding the keyboard lock (`locked`, whose own shortcuts then work), one
// focus handle per widget, and the upkeep the shell runs every frame before it draws the
// workspace: it tells widgets that lost the lock, drops a focus or lock whose widget is gone,
// hidden or no longer holds the keyboard, forgets the handles of widgets that went, and hands
// keyboard focus back to the main view when nothing else should have it.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <kovex/core/workspace/dock_tree.h>

#include <gui/app.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <cstdint>

namespace kovex::features {

// The widget is in the current workspace mode's layout and not shown in a pop-out.
bool widget_can_take_lock(MainView const& view, WidgetRef const& ref);
// The widget frame's focus handle, made on first use.
gui::FocusHandle widget_frame_focus_handle(MainView& view, WidgetRef const& ref);

// Gives the widget the keyboard lock (and the focus ring); keyboard focus moves into it unless it
// held the lock already and `force_focus` is off. Redraws.
void lock_widget(
    MainView& view, WidgetRef const& ref, bool force_focus, gui::Window& window, gui::Context<MainView>& cx);
// Takes the lock away; keyboard focus goes back to the main view, the ring stays. Redraws.
void unlock_widget(MainView& view, gui::Window& window, gui::Context<MainView>& cx);
// A widget that goes (closed, hidden, popped out) leaves the focus and the lock; a lost lock is
// told to its view by the next frame.
void forget_widget_focus(MainView& view, WidgetRef const& ref);

// 0 without the ring; 2 when the island's shown tab holds the lock; 1 when one of its tabs is
// focused; else 0.
std::uint8_t island_focus_state(MainView const& view, core::Island const& island);
// An element below the window's root has keyboard focus.
bool inner_focus_present(gui::Window const& window);
// Nothing is focused, the focus sits above the main view, or nothing below the root has it;
// false when the main view itself is focused.
bool focus_lost_in_main_view(MainView const& view, gui::Window const& window);

// The per-frame upkeep, before the workspace is drawn.
void run_focus_upkeep(MainView& view, gui::Window& window, gui::Context<MainView>& cx);
// Takes native keyboard focus away from the web pages of chart and TV widgets, back to the window.
void unfocus_chart_webviews(MainView& view, gui::App& app);
// The main window lost keyboard focus: it goes back to the locked widget while that is drawn,
// else the lock goes and the main view takes the focus. Redraws. Nothing while signed out.
void refocus_after_focus_lost(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
