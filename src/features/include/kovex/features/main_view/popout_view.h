// The root view of a pop-out window: a 28 px title bar of its own (the window has no desktop
// frame, like the main window) with the widget's title, then the very view the main window
// showed, then the window's dialogs and notifications. Its root watches the window's activations
// so that the click which only brings the window forward does not act on the widget.
#pragma once

#include <kovex/features/order_ticket/ticket_window_placement.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/view.h>
#include <gui/window.h>

#include <string>
#include <vector>

namespace kovex::features {

inline constexpr float popout_title_bar_height = 28;

struct PopoutView {
    std::string title;
    gui::AnyView view;
    gui::FocusHandle focus_handle;
    order_ticket::ClickWatchEntry click_watch {};
    std::vector<gui::Subscription> subscriptions {};

    gui::AnyElement render(gui::Window& window, gui::Context<PopoutView>& cx);
};

} // namespace kovex::features
