// The drop target of a dragged dock tab, the strip gap it would take and the hover kept while it
// moves, all from the layout and the bounds the last frame recorded; and the drop indicator.
#include <kovex/features/main_view/dock_drop_target.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::features {

namespace {

using core::DockSide;

// The islands' zones within this fraction of a side take the drop to that side.
constexpr float ZONE_REACH = 1.0F / 3.0F;
// The drop indicator's fill: the focus ring colour at this alpha.
constexpr float INDICATOR_FILL_ALPHA = 0.14F;

core::DockSize size_of(gui::Bounds const& bounds)
{
    return core::DockSize { bounds.size.width, bounds.size.height };
}

core::Island const* find_island(core::DockLayout const& layout, std::uint64_t id)
{
    auto const* node = core::dock_find_node(layout, id);
    return node ? std::get_if<core::Island>(node) : nullptr;
}

// Whether the island's only tab is the one being dragged: dropping it there changes nothing but
// the centre. A new-instance payload is a tab of no island.
bool holds_only_the_dragged_tab(core::DockLayout const& layout, std::uint64_t island, DraggedTab const& tab)
{
    if (tab.new_instance)
        return false;
    auto const* found = find_island(layout, island);
    return found && found->tabs.size() == 1 && found->tabs.front() == core::TabId { tab.kind, tab.instance };
}

// The edge of the dock the pointer aims at: one the island touches and the pointer is near, the
// nearest of them, Left before Right before Bottom on equal distance. There is no top edge.
std::optional<DockSide> aimed_dock_edge(DropTargetInputs const& in)
{
    if (!in.dock_bounds)
        return std::nullopt;
    auto const& dock = *in.dock_bounds;
    auto const& island = in.island_bounds;
    struct Edge {
        DockSide side;
        bool touches;
        float distance;
    };
    std::array<Edge, 3> const edges { {
        { DockSide::Left, std::abs(island.left() - dock.left()) <= DOCK_EDGE_SLACK, in.pointer.x - dock.left() },
        { DockSide::Right, std::abs(island.right() - dock.right()) <= DOCK_EDGE_SLACK, dock.right() - in.pointer.x },
        { DockSide::Bottom, std::abs(island.bottom() - dock.bottom()) <= DOCK_EDGE_SLACK,
            dock.bottom() - in.pointer.y },
    } };
    std::optional<Edge> nearest;
    for (auto const& edge : edges)
        if (edge.touches && edge.distance < DOCK_EDGE_REACH && (!nearest || edge.distance < nearest->distance))
            nearest = edge;
    return nearest ? std::optional<DockSide>(nearest->side) : std::nullopt;
}

// The island's zone under the pointer: its centre (none) in the header, on an island without
// size or holding only the dragged tab; else the side whose distance is below a third, the
// smallest of them, Top before Bottom before Left before Right on equal distance.
std::optional<DockSide> aimed_island_zone(DropTargetInputs const& in)
{
    auto const& island = in.island_bounds;
    if (in.pointer.y - island.top() < DROP_HEADER_HEIGHT || !(island.size.width > 0) || !(island.size.height > 0)
        || holds_only_the_dragged_tab(*in.layout, in.island, in.tab))
        return std::nullopt;
    auto const fx = std::clamp((in.pointer.x - island.left()) / island.size.width, 0.0F, 1.0F);
    auto const fy = std::clamp((in.pointer.y - island.top()) / island.size.height, 0.0F, 1.0F);
    struct Zone {
        DockSide side;
        float distance;
    };
    std::array<Zone, 4> const zones { {
        { DockSide::Top, fy },
        { DockSide::Bottom, 1 - fy },
        { DockSide::Left, fx },
        { DockSide::Right, 1 - fx },
    } };
    std::optional<Zone> nearest;
    for (auto const& zone : zones)
        if (zone.distance < ZONE_REACH && (!nearest || zone.distance < nearest->distance))
            nearest = zone;
    return nearest ? std::optional<DockSide>(nearest->side) : std::nullopt;
}

bool island_takes(DropTargetInputs const& in, std::optional<DockSide> side)
{
    return core::dock_drop_fits(
        *in.layout, in.tab.kind, false, in.island, side, size_of(in.island_bounds), in.font_scale);
}

bool is_target_on_island(DockDropTarget const& target, std::uint64_t island)
{
    auto const* on_island = std::get_if<IslandDropTarget>(&target);
    return on_island && on_island->island == island;
}

} // namespace

DockDropTarget compute_dock_drop_target(DropTargetInputs const& in)
{
    if (!in.layout)
        return std::monostate {};
    if (auto const edge = aimed_dock_edge(in);
        edge && core::dock_drop_fits(*in.layout, in.tab.kind, true, 0, edge, size_of(*in.dock_bounds), in.font_scale))
        return EdgeDropTarget { *edge };
    auto const zone = aimed_island_zone(in);
    if (zone && island_takes(in, zone))
        return IslandDropTarget { in.island, zone };
    if (island_takes(in, std::nullopt))
        return IslandDropTarget { in.island, std::nullopt };
    return std::monostate {};
}

std::size_t tab_insert_index(
    core::DockLayout const& layout, std::uint64_t island, float pointer_x, TabBoundsMap const& tabs)
{
    auto const* found = find_island(layout, island);
    if (!found)
        return 0;
    for (std::size_t i = 0; i < found->tabs.size(); ++i) {
        auto const bounds = tabs.find({ island, i });
        if (bounds != tabs.end() && pointer_x < bounds->second.left() + bounds->second.size.width * 0.5F)
            return i;
    }
    return found->tabs.size();
}

DockHover dock_hover_after_move(DockHover const& current, DropTargetInputs const& in, TabBoundsMap const& tabs)
{
    if (!in.island_bounds.contains(in.pointer)) {
        // Every island hears every move: one the pointer is not over only lets go of its own
        // target, and of an edge target once the pointer left the dock too.
        auto const leaves_edge = std::holds_alternative<EdgeDropTarget>(current.target)
            && !(in.dock_bounds && in.dock_bounds->contains(in.pointer));
        if (is_target_on_island(current.target, in.island) || leaves_edge)
            return DockHover {};
        return current;
    }
    DockHover hover { compute_dock_drop_target(in), std::nullopt };
    auto const* on_island = std::get_if<IslandDropTarget>(&hover.target);
    if (on_island && on_island->island == in.island && !on_island->side
        && in.pointer.y - in.island_bounds.top() < DROP_HEADER_HEIGHT)
        hover.strip = StripInsertion { in.island, tab_insert_index(*in.layout, in.island, in.pointer.x, tabs) };
    return hover;
}

gui::AnyElement render_drop_indicator(std::optional<core::DockSide> side, float fraction, gui::App& app)
{
    auto const ring = kit::theme_color(&kit::ThemePalette::focus_ring, app);
    auto indicator = gui::div();
    indicator.id("drop-indicator")
        .absolute()
        .rounded(gui::px(4))
        .border(gui::px(2))
        .border_color(ring)
        .bg(ring.opacity(INDICATOR_FILL_ALPHA));
    auto const part = gui::relative(fraction);
    if (!side) {
        indicator.inset(gui::px(0));
    } else if (*side == DockSide::Top || *side == DockSide::Bottom) {
        (*side == DockSide::Top ? indicator.top(gui::px(0)) : indicator.bottom(gui::px(0)))
            .left(gui::px(0))
            .right(gui::px(0))
            .h(part);
    } else {
        (*side == DockSide::Left ? indicator.left(gui::px(0)) : indicator.right(gui::px(0)))
            .top(gui::px(0))
            .bottom(gui::px(0))
            .w(part);
    }
    return gui::AnyElement(std::move(indicator));
}

} // namespace kovex::features
