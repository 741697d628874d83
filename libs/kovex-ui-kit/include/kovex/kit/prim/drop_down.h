// Where a view's drop-down menu goes: from a point of its positioned parent under the trigger,
// it hangs below the trigger, or stands above it when there is room only there, drawn above the
// window's content and kept inside the window; taller than the room it has, it scrolls.
#pragma once

#include <gui/element.h>
#include <gui/length.h>

#include <cstddef>
#include <optional>

namespace kovex::kit {

// How far popovers and menus keep from the window's edges.
inline constexpr float menu_window_margin_px = 8;

struct DropDownPlace {
    // From the positioned parent's top to the trigger's bottom edge, where the menu hangs.
    gui::AbsoluteLength top {};
    // From the parent's left edge to the menu's; or, when set, from the parent's right edge to
    // the menu's right edge.
    gui::AbsoluteLength left {};
    std::optional<gui::AbsoluteLength> right {};
    // How tall the trigger is: a menu going up stands above it.
    gui::AbsoluteLength trigger_height {};
};

// The menu (its root a scroll container, so that a short room makes it scroll) placed so, as a
// deferred child of the given priority.
gui::AnyElement drop_down_menu(gui::AnyElement menu, DropDownPlace const& place, std::size_t priority = 1);

} // namespace kovex::kit
