// The window root: every window's root view. It wraps the window's content in one full-size
// element with the interface font, the base colours, the rem size that scales the interface and
// the window's Tab keys, and owns what the kit shows above the content: the notifications and
// the open and closing dialogs. `Roots`, an App global, finds a window's root.
#pragma once

#include <kovex/kit/prim/notification.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/view.h>
#include <gui/window.h>

#include <map>
#include <optional>
#include <vector>

namespace kovex::kit {

// A dialog in the root's open list.
struct OpenDialog {
    gui::AnyView view;
};

struct Root {
    std::vector<OpenDialog> open_dialogs;
    // Dialogs playing their exit animation.
    std::vector<gui::AnyView> closing_dialogs;
    gui::AnyView content;
    gui::Entity<NotificationList> notification_list;
    // Removes the window's entry from Roots when this root is released.
    gui::Subscription release_subscription;

    gui::AnyElement render(gui::Window& window, gui::Context<Root>& cx);
};

// Window id to that window's root, held weakly.
struct Roots {
    std::map<gui::WindowId, gui::WeakEntity<Root>> roots;
};

// 14 px times the interface font scale.
gui::Pixels root_rem_size(float font_scale);

// Makes the window's root around its content and enters it in Roots (replacing an older
// entry of the window).
gui::Entity<Root> window_root(gui::AnyView content, gui::Window& window, gui::App& app);

// The window's root; none without Roots, an entry, or a live root.
std::optional<gui::Entity<Root>> root_of(gui::Window const& window, gui::App& app);
// The same for callers always drawn inside a root: a missing root stops the program.
gui::Entity<Root> expect_root(gui::Window const& window, gui::App& app);

// The window's notifications at its top-right corner; none without a root.
std::optional<gui::AnyElement> root_notification_layer(gui::Window& window, gui::App& app);

} // namespace kovex::kit
