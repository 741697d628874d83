// The dock tree drawn node by node: an island by the island render, a split with its children
// side by side (row) or stacked (column), sized by their shares and never below their minimum
// sizes, with a resize handle between every two neighbours. A held handle follows the pointer
// through the window-level listeners; layout.json is written once, when it is let go.
#pragma once

#include <kovex/core/workspace/dock_tree.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <map>

namespace kovex::features {

// `last_splits`: the splits' bounds as the previous frame laid them out.
gui::AnyElement render_dock_node(MainView& view, core::DockNode const& node,
    std::map<std::uint64_t, gui::Bounds> const& last_splits, gui::Window& window, gui::Context<MainView>& cx);

// A pointer move while a handle is held: the two neighbours' shares follow the movement since the
// press, within their minimums. Nothing is saved.
void resize_split_drag(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx);
// The handle was let go: the drag ends and layout.json is written, once.
void end_split_drag(MainView& view, gui::Context<MainView>& cx);

} // namespace kovex::features
