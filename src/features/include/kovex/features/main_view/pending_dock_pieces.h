// The dock's geometry pieces the main view draws with, until their own files join the tree:
// where a dragged tab would drop and the hover it leaves, the strip insertion index, the drop
// indicator, the split children's lengths and the chart count behind the cloud-sync warning.
// The declarations are those the dock's own files will carry; this file then goes.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/core/workspace/dock_operations.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features {

struct IslandDropTarget {
    std::uint64_t island { 0 };
    std::optional<core::DockSide> side;
    bool operator==(IslandDropTarget const&) const = default;
};
struct EdgeDropTarget {
    core::DockSide side { core::DockSide::Left };
    bool operator==(EdgeDropTarget const&) const = default;
};
using DockDropTarget = std::variant<std::monostate, IslandDropTarget, EdgeDropTarget>;
struct StripInsertion {
    std::uint64_t island { 0 };
    std::size_t index { 0 };
    bool operator==(StripInsertion const&) const = default;
};
struct DraggedTab {
    std::uint64_t instance { 0 };
    core::PanelKind kind {};
    bool new_instance { false };
};
// (island id, tab index) -> the tab's bounds in window pixels, refilled every frame.
using TabBoundsMap = std::map<std::pair<std::uint64_t, std::size_t>, gui::Bounds>;
struct DropTargetInputs {
    core::DockLayout const* layout {};
    DraggedTab tab;
    std::uint64_t island { 0 };
    gui::Point<float> pointer;
    gui::Bounds island_bounds;
    std::optional<gui::Bounds> dock_bounds;
    float font_scale { 1 };
};
DockDropTarget compute_dock_drop_target(DropTargetInputs const& in);
std::size_t tab_insert_index(
    core::DockLayout const& layout, std::uint64_t island, float pointer_x, TabBoundsMap const& tabs);
struct DockHover {
    DockDropTarget target;
    std::optional<StripInsertion> strip;
    bool operator==(DockHover const&) const = default;
};
// The hover after one drag move over an island; the caller stores it and redraws only when it
// differs from `current`.
DockHover dock_hover_after_move(DockHover const& current, DropTargetInputs const& in, TabBoundsMap const& tabs);
gui::AnyElement render_drop_indicator(std::optional<core::DockSide> side, float fraction, gui::App& app);

inline constexpr float SPLIT_HANDLE = 4;
// The length along the axis each child is laid out at, from the split's extent; none when the
// extent is unknown (the caller then lays the children out by their shares alone).
std::vector<float> split_child_lengths(core::Split const& split, std::optional<float> extent, float font_scale);

inline constexpr std::size_t CHART_SYNC_LIMIT = 10;
std::size_t count_chart_widgets(core::DockLayout const& dock, core::CanvasLayout const& canvas);
std::string chart_sync_warning_text(std::size_t over);
// The warning to raise before one chart is added, none below the limit.
std::optional<std::string> chart_added_warning(std::size_t charts_before);

} // namespace kovex::features
