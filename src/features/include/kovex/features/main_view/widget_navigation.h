// The workspace navigation keys: with no widget locked, keyboard focus rests on the main view and
// the arrow keys move the focus ring to the nearest widget that way, the lock key locks into the
// focused widget, the unlock key hides the ring, and the tab keys switch the focused island's
// shown tab. The widget navigation sink is the element that holds the main view's focus and hears
// those keys.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kovex::features {

// One widget the keys can reach, with its rectangle on screen.
struct NavEntry {
    WidgetRef ref;
    gui::Bounds bounds;
};

enum class NavDirection : std::uint8_t { Left = 0, Right = 1, Up = 2, Down = 3 };

// In the dock, the shown tab of every island drawn in the last frame, in tree order; on the
// canvas, every window in stacking order with its canvas rectangle. None popped out.
std::vector<NavEntry> navigable_widgets(MainView const& view);
// The nearest entry that way from `from`, scored by the gap along the way, twice the gap across
// and a hundredth of the offset; the first on a tie.
std::optional<WidgetRef> nearest_widget_in_direction(
    gui::Bounds from, NavDirection direction, std::span<NavEntry const> entries);
// The entry in the top band of 40 px that lies furthest left.
std::optional<WidgetRef> top_left_widget(std::span<NavEntry const> entries);

// A dialog, a maximized chart or the settings page covers the workspace: neither the navigation
// keys nor a press on a widget frame move the focus then.
bool workspace_covered(MainView const& view);

// Runs the navigation action ("left", "right", "up", "down", "lock", "unlock", "next_tab",
// "prev_tab"); whether it was handled. Nothing is handled while the workspace is covered.
bool move_widget_focus(MainView& view, std::string_view action, gui::Window& window, gui::Context<MainView>& cx);

// The zero-size element that tracks the main view's focus handle under the key context
// "WidgetNav" and passes the navigation keys to move_widget_focus.
gui::AnyElement render_widget_nav_sink(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
