// The click watch of a whole window (the ticket window, each pop-out window): the window's
// activations are noted, and the press that follows one closely is recorded as the window's
// activating click, which the order buttons then ignore.
#pragma once

#include <kovex/features/order_ticket/ticket_window_placement.h>

#include <gui/app.h>
#include <gui/input.h>
#include <gui/window.h>

#include <chrono>

namespace kovex::features::order_ticket {

// The app clock as the click watch counts time.
std::chrono::nanoseconds click_watch_now(gui::App& app);

// Every press in the window, seen before any control: the activating click is recorded for the
// window, any other press clears the record.
void note_watched_window_press(
    ClickWatchEntry& watch, gui::MouseDownEvent const& event, gui::Window& window, gui::App& app);

// Notes each activation of `window` in the watch `watch` of `view` for as long as the returned
// subscription is kept.
template<typename View>
gui::Subscription watch_window_activations(
    gui::Window& window, gui::WeakEntity<View> view, ClickWatchEntry View::*watch)
{
    return window.observe_window_activation([view = std::move(view), watch](gui::Window& w, gui::App& app) {
        if (w.is_window_active())
            view.update(
                app, [&](View& v, gui::Context<View>&) { note_mouse_activate(v.*watch, true, click_watch_now(app)); });
    });
}

} // namespace kovex::features::order_ticket
