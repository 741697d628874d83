// The canvas side of the workspace navigation keys: the windows the arrow keys move between
// (their canvas rectangles), and bringing a window into view when it gets the focus ring (raised,
// then the canvas pans to it over 0.26 s) or the lock (raised and panned just enough, at once).
// A pan by the user during the animation ends it; the view it leaves is written through the
// delayed save, so a run of arrow keys makes one write.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_navigation.h>

#include <gui/app.h>
#include <gui/executor.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace kovex::features {

inline constexpr gui::Duration canvas_reveal_duration = std::chrono::milliseconds(260);
inline constexpr gui::Duration canvas_reveal_step = std::chrono::milliseconds(8);

// Every window of the shown tab in stacking order (none popped out), with its canvas rectangle.
std::vector<NavEntry> canvas_navigable_widgets(MainView const& view);

// Raises the window and pans, animated, so that it is centred (or, when larger than the viewport
// less 48 px, shows its start edge 24 px inside).
void reveal_canvas_window(MainView& view, std::uint64_t id, gui::Context<MainView>& cx);
// Raises the window and pans at once just enough to show it, 24 px inside the edge it was past;
// a running reveal first jumps to its end.
void scroll_canvas_window_into_view(MainView& view, std::uint64_t id, gui::Context<MainView>& cx);

} // namespace kovex::features
