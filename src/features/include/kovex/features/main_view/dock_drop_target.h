// Where a dock tab dragged over the dock would land: the centre or a side of an island, a place
// in an island's tab strip, or an outer edge of the whole dock; the hover kept while the tab
// moves, and the translucent indicator that shows it.
#pragma once

#include <kovex/core/workspace/dock_layout.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/core/workspace/workspace_vocabulary.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <variant>

namespace kovex::features {

// core::DockSide is Top=0, Bottom=1, Left=2, Right=3; the centre of an island is no side.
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

// The value a dock tab or an add-menu row drags. A new-instance payload names no tab of the
// tree yet: the drop hands out its instance number.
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

// An island's header: a pointer this close to its top aims at the island's centre and strip.
inline constexpr float DROP_HEADER_HEIGHT = 25;
// A pointer nearer than this to an outer side of the dock aims at that edge of the dock.
inline constexpr float DOCK_EDGE_REACH = 28;
// An island takes part in an edge of the dock when its own side is this close to it.
inline constexpr float DOCK_EDGE_SLACK = 2;
// The fractions the indicator covers: an island's side, and an edge of the whole dock.
inline constexpr float ISLAND_DROP_FRACTION = 0.5F;
inline constexpr float DOCK_EDGE_DROP_FRACTION = 0.22F;

// The target for a pointer inside the island: an edge of the dock when the island touches it and
// the pointer is near it, else the island's side nearest the pointer or its centre; none when the
// dragged kind fits nowhere there.
DockDropTarget compute_dock_drop_target(DropTargetInputs const& in);

// The gap of the island's strip before the first tab whose midpoint lies right of the pointer;
// the number of tabs when none does, 0 for an unknown island.
std::size_t tab_insert_index(
    core::DockLayout const& layout, std::uint64_t island, float pointer_x, TabBoundsMap const& tabs);

struct DockHover {
    DockDropTarget target;
    std::optional<StripInsertion> strip;
    bool operator==(DockHover const&) const = default;
};

// The hover after one drag move over an island (steps 1-3 of the hover rule); the caller
// stores it and redraws only when it differs from `current`.
DockHover dock_hover_after_move(DockHover const& current, DropTargetInputs const& in, TabBoundsMap const& tabs);

// An absolutely placed translucent box over `fraction` of its parent along the side, or over the
// whole parent without one.
gui::AnyElement render_drop_indicator(std::optional<core::DockSide> side, float fraction, gui::App& app);

} // namespace kovex::features
