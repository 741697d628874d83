// Small elements the workspace's pieces share: an invisible layer that records its parent's
// bounds as they are laid out, a paint-only layer that hears every pointer event of the window,
// and the small square that holds a header's icon.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/geometry.h>
#include <gui/input.h>
#include <gui/window.h>

#include <functional>

namespace kovex::features {

// Absolutely placed over its whole (relatively placed) parent; `record` gets the parent's bounds
// in window pixels at each layout.
gui::AnyElement bounds_recorder(std::function<void(gui::Bounds)> record);

// Draws nothing; while it is painted, `heard` gets every pointer event of the window in the
// bubble phase, wherever the pointer is (drags that must follow it beyond their element).
gui::AnyElement window_pointer_layer(std::function<void(gui::MouseEvent const&, gui::App&)> heard);

// A square of `size` px with its content centred, corner radius 4 px and the hover background.
gui::Div icon_box(gui::ElementId id, float size, gui::App& app);

} // namespace kovex::features
