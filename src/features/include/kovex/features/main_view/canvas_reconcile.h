// What the canvas render brings in line with the shown tab before it draws: every window gets,
// keeps or loses the view of its kind (a new linkable view starts on its own saved symbol or its
// link group's), a window off screen stops its market data while one in view or popped out
// streams, the dock's widgets stop theirs, and the views that lay out by pixels hear the zoom.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/window.h>

#include <optional>
#include <string>

namespace kovex::features {

void reconcile_canvas_widgets(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// The symbol a new view of a linkable window starts on: its own saved one, or its group's,
// except that an own symbol whose underlying is the group's symbol is kept (an option keeps its
// contract while its group follows the underlying).
std::optional<std::string> canvas_starting_symbol(
    std::optional<std::string> const& own, std::optional<std::string> const& group);

// In canvas mode: a canvas window streams while it overlaps the viewport (every window does
// before the viewport was laid out) or is popped out; the dock's widgets only when popped out.
void set_canvas_market_data_activity(MainView const& view);

} // namespace kovex::features
