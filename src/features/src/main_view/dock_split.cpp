// Splits, their resize handles and the handle drag.
#include <kovex/features/main_view/dock_split.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/dock_island.h>
#include <kovex/features/main_view/dock_split_sizes.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <string>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Builds the strip between children index and index + 1, with a thin line centred in it. Both
// children are read for their shares, so index + 1 must be a valid child; render_split ensures
// this by passing i - 1 from the second child on.
gui::AnyElement render_split_handle(core::Split const& split, std::size_t index, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    bool const row = split.axis == core::Axis::Row;
    // Serves as element id and hover group alike: split 7, handle 0 gives "rz-7-0". Hovering
    // anywhere on the strip thus thickens its own line from 1 to 2 px and no other.
    auto const name = "rz-" + std::to_string(split.id) + "-" + std::to_string(index);
    auto line = gui::div();
    line.bg(theme_color(&ThemePalette::border, app));
    auto hovered = gui::styled().bg(theme_color(&ThemePalette::text_muted, app));
    if (row) {
        line.w(gui::px(1)).h_full();
        hovered.w(gui::px(2));
    } else {
        line.h(gui::px(1)).w_full();
        hovered.h(gui::px(2));
    }
    line.group_hover(name, std::move(hovered));
    auto handle = gui::div();
    handle.id(gui::ElementId(name))
        .group(name)
        .flex()
        .items_center()
        .justify_center()
        .flex_shrink_0()
        .bg(theme_color(&ThemePalette::surface, app));
    if (row)
        handle.w(gui::px(SPLIT_HANDLE)).h_full().cursor(gui::CursorStyle::ResizeLeftRight);
    else
        handle.h(gui::px(SPLIT_HANDLE)).w_full().cursor(gui::CursorStyle::ResizeUpDown);
    // The two shares are noted as they stand at this render, and the pointer is left empty until
    // the press fills it in. resize_split_drag measures from these starting values.
    SplitHandleDrag const drag { split.id, index, {}, split.children[index].size, split.children[index + 1].size };
    handle
        .on_mouse_down(gui::MouseButton::Left,
            [self = cx.weak_entity(), drag](gui::MouseDownEvent const& event, gui::Window& window, gui::App& a) {
                window.stop_propagation();
                self.update(a, [&](MainView& view, gui::Context<MainView>& vcx) {
                    view.split_drag = drag;
                    view.split_drag->pointer = event.position;
                    vcx.notify();
                });
            })
        .child(std::move(line));
    return gui::AnyElement(std::move(handle));
}

// Lays the children out along the axis with a handle between neighbours, and recurses through
// render_dock_node for nested splits. Lengths come from the size this split had in the previous
// frame, while its recorder notes the new size for the next one.
gui::AnyElement render_split(MainView& view, core::Split const& split,
    std::map<std::uint64_t, gui::Bounds> const& last_splits, gui::Window& window, gui::Context<MainView>& cx)
{
    bool const row = split.axis == core::Axis::Row;
    auto const last = last_splits.find(split.id);
    // Stays empty for a split that was not measured last frame, such as one just created;
    // split_child_lengths then returns no lengths and the scale is 1.
    std::optional<float> extent;
    if (last != last_splits.end())
        extent = row ? last->second.size.width : last->second.size.height;
    float const font_scale = main_view_font_scale(view);
    auto const lengths = split_child_lengths(split, extent, font_scale);
    float const min_scale = split_min_scale(split, extent, font_scale);
    auto container = gui::div();
    container.flex()
        .size_full()
        .min_w(gui::px(0))
        .min_h(gui::px(0))
        .relative()
        .overflow_hidden()
        .child(bounds_recorder([bounds = view.bounds, id = split.id](gui::Bounds b) { bounds->splits[id] = b; }));
    if (row)
        container.flex_row().items_center();
    else
        container.flex_col();
    // A handle goes before each child but the first, so three children get handles 0 and 1.
    for (std::size_t i = 0; i < split.children.size(); ++i) {
        if (i > 0)
            container.child(render_split_handle(split, i - 1, cx));
        auto const& child = split.children[i];
        auto wrapper = gui::div();
        wrapper.flex();
        // Known lengths become the basis, and the shares only spread the difference when the room
        // has changed since the last frame. Without them the basis is 0 and the shares divide
        // everything: 0.3 and 0.7 grow by 30 and 70. The hundredfold keeps the factors from
        // summing below 1, which would leave room unfilled.
        if (lengths.size() == split.children.size())
            wrapper.flex_basis(gui::px(lengths[i])).flex_grow(child.size).flex_shrink(child.size);
        else
            wrapper.flex_basis(gui::px(0)).flex_grow(child.size * 100).flex_shrink(1);
        // The scale shrinks the minimums together when they do not fit. With 800 px needed and 600
        // px left after the handles it is 0.75, so a minimum of 400 px becomes 300 px. Across the
        // axis the minimum is 0, so content cannot force the split wider or taller.
        auto const minimum = core::dock_min_size(child.node, font_scale);
        if (row)
            wrapper.h_full().min_h(gui::px(0)).min_w(gui::px(minimum.width * min_scale));
        else
            wrapper.w_full().min_w(gui::px(0)).min_h(gui::px(minimum.height * min_scale));
        wrapper.child(render_dock_node(view, child.node, last_splits, window, cx));
        container.child(std::move(wrapper));
    }
    return gui::AnyElement(std::move(container));
}

} // namespace

// A node is either an island, which ends the recursion, or a split, which calls back here for each
// child.
gui::AnyElement render_dock_node(MainView& view, core::DockNode const& node,
    std::map<std::uint64_t, gui::Bounds> const& last_splits, gui::Window& window, gui::Context<MainView>& cx)
{
    if (auto const* island = std::get_if<core::Island>(&node))
        return render_dock_island(view, *island, window, cx);
    return render_split(view, std::get<core::Split>(node), last_splits, window, cx);
}

// Applies the current pointer position to the drag begun by a handle's press, and does nothing
// when no handle is held.
void resize_split_drag(MainView& view, gui::Point<float> pointer, gui::Context<MainView>& cx)
{
    if (!view.split_drag)
        return;
    auto const& drag = *view.split_drag;
    auto const* node = core::dock_find_node(view.dock, drag.split);
    auto const* split = node ? std::get_if<core::Split>(node) : nullptr;
    auto const bounds = view.bounds->splits.find(drag.split);
    // The split can leave the layout while its handle is held, or have no measured size yet. The
    // move is then skipped and the drag kept.
    if (!split || bounds == view.bounds->splits.end())
        return;
    bool const row = split->axis == core::Axis::Row;
    // The distance is counted from the press, not from the last move, and goes with the shares
    // noted then. A press at x 400 with the pointer now at 430 gives 30 px, however many moves
    // came between, so rounding does not add up.
    core::SplitDrag const resize { drag.split, drag.handle, drag.share_before, drag.share_after,
        row ? pointer.x - drag.pointer.x : pointer.y - drag.pointer.y,
        row ? bounds->second.size.width : bounds->second.size.height };
    core::dock_resize_split(view.dock, resize, main_view_font_scale(view));
    cx.notify();
}

// Clears the drag and learns in the same step whether there was one, so a release without a drag
// saves nothing. The layout is saved here once instead of on each move.
void end_split_drag(MainView& view, gui::Context<MainView>& cx)
{
    if (!std::exchange(view.split_drag, std::nullopt))
        return;
    save_dock(view);
    cx.notify();
}

} // namespace kovex::features
