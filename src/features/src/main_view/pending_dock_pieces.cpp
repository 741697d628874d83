// The dock's drop targets, split lengths and chart count, until their own files join the tree.
#include <kovex/features/main_view/pending_dock_pieces.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kovex::features {

namespace {

// A dock edge attracts the pointer from less than this distance.
constexpr float edge_reach = 28;
// An island counts as lying on a dock edge when the two differ by no more than this, which absorbs
// small layout differences.
constexpr float edge_contact = 2;
// Height of the band at an island's top where side zones are off and a tab position is offered
// instead.
constexpr float strip_height = 25;
// A side zone covers the outer third of an island; it is both the limit and the starting best in
// island_zone.
constexpr float side_fraction = 1.0f / 3.0f;

// Null both for an unknown id and for an id that belongs to a node other than an island, so
// callers need only one test.
core::Island const* find_island(core::DockLayout const& layout, std::uint64_t id)
{
    auto const* node = core::dock_find_node(layout, id);
    return node ? std::get_if<core::Island>(node) : nullptr;
}

core::DockSize size_of(gui::Bounds const& bounds)
{
    return { bounds.size.width, bounds.size.height };
}

// Picks the closest dock edge that the hovered island lies on and the pointer is near; the top
// edge is not among the candidates. In a bottom left island, a pointer 10 from the left and 6 from
// the bottom gives Bottom. On equal distances the first one considered stays, in the order Left,
// Right, Bottom.
std::optional<core::DockSide> nearest_edge(DropTargetInputs const& in)
{
    if (!in.dock_bounds)
        return std::nullopt;
    auto const& dock = *in.dock_bounds;
    auto const& island = in.island_bounds;
    std::optional<core::DockSide> best;
    float best_distance = 0;
    auto consider = [&](core::DockSide side, bool touches, float distance) {
        if (!touches || distance >= edge_reach)
            return;
        if (!best || distance < best_distance) {
            best = side;
            best_distance = distance;
        }
    };
    consider(core::DockSide::Left, std::abs(island.left() - dock.left()) <= edge_contact, in.pointer.x - dock.left());
    consider(
        core::DockSide::Right, std::abs(island.right() - dock.right()) <= edge_contact, dock.right() - in.pointer.x);
    consider(core::DockSide::Bottom, std::abs(island.bottom() - dock.bottom()) <= edge_contact,
        dock.bottom() - in.pointer.y);
    return best;
}

// True when the drag would take the island's one and only tab. Splitting that island by its own
// tab would leave nothing on the other side, so island_zone then offers no side. A drag that makes
// a new instance leaves the tab in place and is not held back.
bool only_tab_is_dragged(core::Island const& island, DraggedTab const& tab)
{
    return !tab.new_instance && island.tabs.size() == 1
        && island.tabs.front() == core::TabId { tab.kind, tab.instance };
}

std::optional<core::DockSide> island_zone(DropTargetInputs const& in, core::Island const& island)
{
    auto const& bounds = in.island_bounds;
    // The size tests must come before the divisions below, which would otherwise divide by zero
    // for a collapsed island.
    if (in.pointer.y - bounds.top() < strip_height || bounds.size.width <= 0 || bounds.size.height <= 0
        || only_tab_is_dragged(island, in.tab))
        return std::nullopt;
    float const fx = std::clamp((in.pointer.x - bounds.left()) / bounds.size.width, 0.0f, 1.0f);
    float const fy = std::clamp((in.pointer.y - bounds.top()) / bounds.size.height, 0.0f, 1.0f);
    // Distances are shares of the island's size, so a wide island has wide side zones. In one of
    // 400 by 300 with the pointer 100 from the left and 150 from the top, they are 0.5, 0.5, 0.25
    // and 0.75; only Left is below a third, so Left wins.
    std::pair<core::DockSide, float> const distances[] = {
        { core::DockSide::Top, fy },
        { core::DockSide::Bottom, 1 - fy },
        { core::DockSide::Left, fx },
        { core::DockSide::Right, 1 - fx },
    };
    std::optional<core::DockSide> zone;
    // Starting at the limit instead of a large number makes the middle of the island yield no
    // side. The strict comparison gives a tie in a corner to the earlier entry, so Top and Bottom
    // go before Left and Right.
    float best = side_fraction;
    for (auto const& [side, distance] : distances)
        if (distance < best) {
            zone = side;
            best = distance;
        }
    return zone;
}

} // namespace

// Tries the targets from most to least specific: an edge of the whole dock, a side of the island,
// then joining the island's tabs. A target that does not fit falls through to the next, and
// monostate means that no drop is possible here.
DockDropTarget compute_dock_drop_target(DropTargetInputs const& in)
{
    if (!in.layout)
        return std::monostate {};
    auto const& layout = *in.layout;
    auto const* island = find_island(layout, in.island);
    if (!island)
        return std::monostate {};
    // nearest_edge yields a side only when dock_bounds is set, which is what allows the
    // dereference below. The fit is tested against the root node and the whole dock, not against
    // the island.
    if (auto const edge = nearest_edge(in))
        if (core::dock_drop_fits(layout, in.tab.kind, true, core::dock_node_id(layout.root), edge,
                size_of(*in.dock_bounds), in.font_scale))
            return EdgeDropTarget { *edge };
    auto const area = size_of(in.island_bounds);
    if (auto const zone = island_zone(in, *island))
        if (core::dock_drop_fits(layout, in.tab.kind, false, in.island, zone, area, in.font_scale))
            return IslandDropTarget { in.island, zone };
    if (core::dock_drop_fits(layout, in.tab.kind, false, in.island, std::nullopt, area, in.font_scale))
        return IslandDropTarget { in.island, std::nullopt };
    return std::monostate {};
}

// Gives the position before the first tab whose middle lies right of the pointer. With tabs at 0
// to 100 and 100 to 180 the middles are 50 and 140, so a pointer at 120 gives 1 and one at 150
// gives 2, the end. An unknown island gives 0.
std::size_t tab_insert_index(
    core::DockLayout const& layout, std::uint64_t island_id, float pointer_x, TabBoundsMap const& tabs)
{
    auto const* island = find_island(layout, island_id);
    if (!island)
        return 0;
    for (std::size_t i = 0; i < island->tabs.size(); ++i) {
        // A tab with no recorded bounds is skipped but still counts in the index, so the result
        // remains a position in island->tabs.
        auto const found = tabs.find({ island_id, i });
        if (found == tabs.end())
            continue;
        if (pointer_x < found->second.left() + found->second.size.width * 0.5f)
            return i;
    }
    return island->tabs.size();
}

// Works out the next hover from one island's view of the pointer. The current state is copied, not
// changed, so the caller can compare the two.
DockHover dock_hover_after_move(DockHover const& current, DropTargetInputs const& in, TabBoundsMap const& tabs)
{
    DockHover next = current;
    // When the pointer is outside this island, only what this island put up is taken down. A
    // target that belongs to another island must stay, or islands the pointer is not over would
    // wipe the hover of the one it is over.
    if (!in.island_bounds.contains(in.pointer)) {
        if (auto const* target = std::get_if<IslandDropTarget>(&current.target); target && target->island == in.island)
            next.target = std::monostate {};
        // An edge target belongs to the dock and names no island, so it is cleared only once the
        // pointer has left the dock or the dock's bounds are unknown.
        if (std::holds_alternative<EdgeDropTarget>(current.target)
            && (!in.dock_bounds || !in.dock_bounds->contains(in.pointer)))
            next.target = std::monostate {};
        if (next.strip && next.strip->island == in.island)
            next.strip.reset();
        return next;
    }
    next.target = compute_dock_drop_target(in);
    next.strip.reset();
    auto const* target = std::get_if<IslandDropTarget>(&next.target);
    // An insertion mark needs a drop into the tabs themselves, so an edge target or a side rules
    // it out even when the pointer is in the top band.
    if (target && target->island == in.island && !target->side && in.pointer.y - in.island_bounds.top() < strip_height
        && in.layout)
        next.strip = StripInsertion { in.island, tab_insert_index(*in.layout, in.island, in.pointer.x, tabs) };
    return next;
}

gui::AnyElement render_drop_indicator(std::optional<core::DockSide> side, float fraction, gui::App& app)
{
    auto const ring = kit::theme_color(&kit::ThemePalette::focus_ring, app);
    auto indicator = gui::div();
    indicator.absolute().rounded(gui::px(4)).border(gui::px(2)).border_color(ring).bg(ring.opacity(0.14f));
    auto const share = gui::relative(fraction);
    auto const zero = gui::px(0);
    // With no side the indicator covers the whole area and fraction goes unused. With one it spans
    // that side fully and takes the fraction in depth: Left with 0.5 is full height and half the
    // width.
    if (!side)
        indicator.inset(zero);
    else
        switch (*side) {
        case core::DockSide::Top: indicator.top(zero).left(zero).right(zero).h(share); break;
        case core::DockSide::Bottom: indicator.bottom(zero).left(zero).right(zero).h(share); break;
        case core::DockSide::Left: indicator.top(zero).bottom(zero).left(zero).w(share); break;
        case core::DockSide::Right: indicator.top(zero).bottom(zero).right(zero).w(share); break;
        }
    return gui::AnyElement(std::move(indicator));
}

// Divides the extent among the children by their sizes while holding each to its minimum. With 300
// available, equal sizes and minimums of 150, 50 and 50, the first pass gives 100 each and holds
// the first child at 150; the second pass splits the remaining 150 into 75 and 75. The result is
// empty when the extent is unknown or there are no children.
std::vector<float> split_child_lengths(core::Split const& split, std::optional<float> extent, float font_scale)
{
    if (!extent || split.children.empty())
        return {};
    auto const n = split.children.size();
    // Handles stand between the children, one fewer than there are children, and their room is
    // taken off before anything is shared.
    float const avail = std::max(*extent - SPLIT_HANDLE * static_cast<float>(n - 1), 0.0f);
    std::vector<float> minimums;
    float need = 0;
    for (auto const& child : split.children) {
        auto const size = core::dock_min_size(child.node, font_scale);
        minimums.push_back(split.axis == core::Axis::Row ? size.width : size.height);
        need += minimums.back();
    }
    // When the minimums together exceed the room, all shrink by the same factor: minimums of 150,
    // 50 and 50 in a room of 200 are scaled by 0.8 to 120, 40 and 40.
    float const scale = avail > 0 && avail < need ? avail / need : 1.0f;
    for (auto& minimum : minimums)
        minimum *= scale;
    // Shares divide what is left; a child held at its minimum leaves the division.
    std::vector<float> lengths(n, 0);
    std::vector<bool> frozen(n, false);
    // Holding one child leaves less for the others and may push another below its minimum, so the
    // division is repeated. Each repeat needs a newly held child and none is released, so the loop
    // ends after at most n + 1 passes.
    for (bool changed = true; changed;) {
        changed = false;
        float free = avail;
        float shares = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (frozen[i])
                free -= lengths[i];
            else
                shares += std::max(split.children[i].size, 0.0f);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (frozen[i])
                continue;
            float const share = std::max(split.children[i].size, 0.0f);
            // When the remaining sizes add up to nothing, the length starts at 0 instead of
            // dividing by zero, and the test below then lifts it to its minimum.
            lengths[i] = shares > 0 ? std::max(free, 0.0f) * share / shares : 0;
            if (lengths[i] < minimums[i]) {
                lengths[i] = minimums[i];
                frozen[i] = true;
                changed = true;
            }
        }
    }
    return lengths;
}

std::size_t count_chart_widgets(core::DockLayout const& dock, core::CanvasLayout const& canvas)
{
    // The count starts at one for the chart with instance 0, and the loop below leaves that
    // instance out, so it is counted once whether or not it is docked. A dock with chart instances
    // 0 and 2 and a single chart window on the canvas gives 3.
    std::size_t count = 1;
    for (auto const& tab : core::dock_all_tabs(dock))
        if (tab.kind == core::PanelKind::Chart && tab.instance != 0)
            ++count;
    auto count_windows = [&](std::vector<core::CanvasWindow> const& windows) {
        for (auto const& window : windows)
            if (window.kind == core::PanelKind::Chart)
                ++count;
    };
    count_windows(canvas.windows);
    for (auto const& tab : canvas.tabs)
        count_windows(tab.windows);
    return count;
}

// over is the number of charts beyond the limit: 1 gives the singular wording, any other number is
// written out.
std::string chart_sync_warning_text(std::size_t over)
{
    auto const subject = over == 1 ? std::string("This chart") : fmt::format("{} of these charts", over);
    return fmt::format("{} won't be synced to your account: cloud sync covers up to {} charts. Close a synced "
                       "chart and the oldest unsynced one takes its place.",
        subject, CHART_SYNC_LIMIT);
}

std::optional<std::string> chart_added_warning(std::size_t charts_before)
{
    // Takes the count from before the new chart. At CHART_SYNC_LIMIT - 1 the new chart fills the
    // last place and no warning is given; from CHART_SYNC_LIMIT on it is one too many. The text
    // then speaks of this one chart, however many were already over.
    if (charts_before < CHART_SYNC_LIMIT)
        return std::nullopt;
    return chart_sync_warning_text(1);
}

} // namespace kovex::features
