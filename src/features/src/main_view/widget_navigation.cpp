// The navigation keys' targets and actions, and the sink that hears them.
#include <kovex/features/main_view/widget_navigation.h>

#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/canvas_navigation.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/storage/stores.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::features {

namespace {

// Turns the navigation keys into moves of focus among the widgets on screen. A key reaches the
// zero-size sink, is looked up as an action name and goes to the mover, which gathers one entry
// per reachable widget with its bounds, finds the entry standing for the focused widget and picks
// a neighbour by score. With nothing to start from, the top-left widget is taken instead. Focus
// and its display flag live on the main view, and the boolean results say whether the key was used
// up, which decides whether it travels further.
constexpr float nav_tolerance = 6;
// Height of the rows into which tops are grouped when looking for the top-left widget, so that a
// few pixels of difference in height do not outweigh being further left.
constexpr float nav_band = 40;

// Walks the tree depth first in child order, so the islands come out in layout order. The pointers
// refer into the given tree and hold only while it is unchanged.
void collect_islands(core::DockNode const& node, std::vector<core::Island const*>& out)
{
    if (auto const* island = std::get_if<core::Island>(&node)) {
        out.push_back(island);
        return;
    }
    for (auto const& child : std::get<core::Split>(node).children)
        collect_islands(child.node, out);
}

// Distance between two ranges on one axis, zero where they overlap or touch. For 0 to 100 against
// 130 to 200 the second test gives 30.
float gap_between(float start, float end, float other_start, float other_end)
{
    if (other_end <= start)
        return start - other_end;
    if (other_start >= end)
        return other_start - end;
    return 0;
}

// The entry that stands for the focused widget: a dock widget navigates from its island.
std::optional<NavEntry> nav_anchor(MainView const& view, WidgetRef const& ref, std::span<NavEntry const> entries)
{
    // A canvas widget has to be among the entries itself; if it isn't, there is no anchor and the
    // callers fall back to the top-left widget.
    if (std::holds_alternative<widget_ref::Canvas>(ref)) {
        auto const found
            = std::find_if(entries.begin(), entries.end(), [&](NavEntry const& entry) { return entry.ref == ref; });
        if (found == entries.end())
            return std::nullopt;
        return *found;
    }
    // For the dock, the reference leads to its tab, then to the island holding that tab, then to
    // the tab the island shows. The result may therefore name another widget than the focused one,
    // since the entries hold only shown tabs.
    auto const tab = dock_tab_of(ref);
    if (!tab)
        return std::nullopt;
    auto const island_id = core::dock_find_island_of_tab(view.dock, *tab);
    if (!island_id)
        return std::nullopt;
    auto const* island = std::get_if<core::Island>(core::dock_find_node(view.dock, *island_id));
    auto const shown = island ? core::island_shown_tab(*island) : std::nullopt;
    if (!shown)
        return std::nullopt;
    auto const found = std::find_if(
        entries.begin(), entries.end(), [&](NavEntry const& entry) { return entry.ref == widget_ref_of_tab(*shown); });
    // Still possible here: the shown tab may be popped out or its island may have no recorded
    // bounds, and both are left out of the entries.
    if (found == entries.end())
        return std::nullopt;
    return *found;
}

// Moves the active tab of the focused widget's island one step and takes the focus along. False
// means there is no such island to act on, so the key is left to others.
bool step_tab(MainView& view, bool forward, gui::Context<MainView>& cx)
{
    if (view.mode != core::WorkspaceMode::Dock || !view.focused)
        return false;
    auto const tab = dock_tab_of(*view.focused);
    if (!tab)
        return false;
    auto const island_id = core::dock_find_island_of_tab(view.dock, *tab);
    auto* node = island_id ? core::dock_find_node(view.dock, *island_id) : nullptr;
    auto* island = node ? std::get_if<core::Island>(node) : nullptr;
    if (!island)
        return false;
    auto const n = island->tabs.size();
    // Guards both the modulo by zero and the indexing below. An empty island still counts as
    // having handled the key.
    if (n > 0) {
        // The stored index may lie past the end, so it is clamped first: an index of 7 with 3 tabs
        // counts as 2, and a step forward then gives 0.
        auto const current = std::min<std::uint64_t>(island->active, n - 1);
        // Going back adds n before taking 1 away because the values are unsigned. From tab 0 of 3
        // that is (0 + 3 - 1) % 3 = 2.
        island->active = forward ? (current + 1) % n : (current + n - 1) % n;
        view.focused = widget_ref_of_tab(island->tabs[island->active]);
    }
    save_dock(view);
    view.focus_display = true;
    cx.notify();
    return true;
}

} // namespace

// Yields at most one entry per island, the tab it shows, in tree order. That order matters later,
// because ties in the searches go to the earlier entry.
std::vector<NavEntry> navigable_widgets(MainView const& view)
{
    if (view.mode == core::WorkspaceMode::Canvas)
        return canvas_navigable_widgets(view);
    std::vector<NavEntry> entries;
    std::vector<core::Island const*> islands;
    collect_islands(view.dock.root, islands);
    for (auto const* island : islands) {
        auto const shown = core::island_shown_tab(*island);
        if (!shown)
            continue;
        auto const ref = widget_ref_of_tab(*shown);
        auto const bounds = view.bounds->islands.find(island->id);
        // A popped-out widget is no target in the main window, and an island without recorded
        // bounds has no position to measure from.
        if (view.popouts.contains(ref) || bounds == view.bounds->islands.end())
            continue;
        entries.push_back({ ref, bounds->second });
    }
    return entries;
}

// Scores each entry lying on the wanted side and returns the lowest score, or nothing when no
// entry lies there. The order of the entries matters only for equal scores, where the first one
// stays.
std::optional<WidgetRef> nearest_widget_in_direction(
    gui::Bounds from, NavDirection direction, std::span<NavEntry const> entries)
{
    auto const centre = from.center();
    std::optional<WidgetRef> best;
    float best_score = std::numeric_limits<float>::infinity();
    for (auto const& entry : entries) {
        auto const& c = entry.bounds;
        // Leaves out the starting widget, which is itself among the entries. The comparison is by
        // bounds, so another entry with exactly the same bounds is passed over too.
        if (c == from)
            continue;
        auto const other = c.center();
        bool horizontal = direction == NavDirection::Left || direction == NavDirection::Right;
        float primary = 0;
        switch (direction) {
        case NavDirection::Left:
            // The candidate's near edge may pass the starting centre by up to the tolerance, and
            // its own centre must lie strictly on the wanted side. With the centre at x = 200, a
            // right edge at 205 qualifies and one at 207 does not. The other three cases mirror
            // this.
            if (!(c.right() <= centre.x + nav_tolerance && other.x < centre.x))
                continue;
            // Clamped because a candidate that passed the test may still overlap the starting
            // widget, and a negative distance would reward the overlap.
            primary = std::max(0.0f, from.left() - c.right());
            break;
        case NavDirection::Right:
            if (!(c.left() >= centre.x - nav_tolerance && other.x > centre.x))
                continue;
            primary = std::max(0.0f, c.left() - from.right());
            break;
        case NavDirection::Up:
            if (!(c.bottom() <= centre.y + nav_tolerance && other.y < centre.y))
                continue;
            primary = std::max(0.0f, from.top() - c.bottom());
            break;
        case NavDirection::Down:
            if (!(c.top() >= centre.y - nav_tolerance && other.y > centre.y))
                continue;
            primary = std::max(0.0f, c.top() - from.bottom());
            break;
        }
        // The gap across the direction of travel, zero when the two widgets share any stretch of
        // that axis.
        float const cross = horizontal ? gap_between(from.top(), from.bottom(), c.top(), c.bottom())
                                       : gap_between(from.left(), from.right(), c.left(), c.right());
        float const offset = horizontal ? std::abs(c.top() - from.top()) : std::abs(c.left() - from.left());
        // Being out of line costs double, and the offset only settles near ties. Going right from
        // a widget with top 0 and bottom 400, two stacked neighbours 10 away with tops 0 and 200
        // score 10 and 12, so the upper wins. One 4 away but 20 below the bottom edge scores at
        // least 44.
        float const score = primary + 2 * cross + 0.01f * offset;
        if (score < best_score) {
            best_score = score;
            best = entry.ref;
        }
    }
    return best;
}

std::optional<WidgetRef> top_left_widget(std::span<NavEntry const> entries)
{
    std::optional<NavEntry> best;
    for (auto const& entry : entries) {
        if (!best) {
            best = entry;
            continue;
        }
        // Tops of 10 and 35 both fall in band 0, so the left edge decides between them. Tops of 35
        // and 45 fall in bands 0 and 1, so the first wins wherever it lies.
        auto const band = std::floor(entry.bounds.top() / nav_band);
        auto const best_band = std::floor(best->bounds.top() / nav_band);
        if (band < best_band || (band == best_band && entry.bounds.left() < best->bounds.left()))
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return best->ref;
}

bool workspace_covered(MainView const& view)
{
    return view.dialog_open || view.maximized_chart || view.web_views_hidden;
}

// Returns true when the action was used up, which the sink takes as the sign to stop the key. An
// unknown name, a covered workspace or an action with nothing to act on returns false.
bool move_widget_focus(MainView& view, std::string_view action, gui::Window& window, gui::Context<MainView>& cx)
{
    if (workspace_covered(view))
        return false;
    constexpr std::pair<std::string_view, NavDirection> directions[] = {
        { "left", NavDirection::Left },
        { "right", NavDirection::Right },
        { "up", NavDirection::Up },
        { "down", NavDirection::Down },
    };
    for (auto const& [id, direction] : directions) {
        if (action != id)
            continue;
        auto const entries = navigable_widgets(view);
        if (entries.empty())
            return false;
        std::optional<WidgetRef> target;
        auto const anchor = view.focused ? nav_anchor(view, *view.focused, entries) : std::nullopt;
        // With an anchor at the edge of the layout the target stays empty: the focus does not
        // move, yet the focus display is switched on below and the key counts as used.
        target = anchor ? nearest_widget_in_direction(anchor->bounds, direction, entries) : top_left_widget(entries);
        if (target) {
            view.focused = target;
            // Only canvas widgets need this, since a canvas window can lie outside the part in
            // view.
            if (auto const* canvas = std::get_if<widget_ref::Canvas>(&*target))
                reveal_canvas_window(view, canvas->window, cx);
        }
        view.focus_display = true;
        cx.notify();
        return true;
    }
    if (action == "lock") {
        auto const entries = navigable_widgets(view);
        auto const anchor = view.focused ? nav_anchor(view, *view.focused, entries) : std::nullopt;
        // The anchor's reference is used rather than the focused one, so in the dock the lock goes
        // to the tab the island shows.
        auto const target = anchor ? std::optional(anchor->ref) : top_left_widget(entries);
        if (!target)
            return false;
        if (auto const* canvas = std::get_if<widget_ref::Canvas>(&*target))
            scroll_canvas_window_into_view(view, canvas->window, cx);
        lock_widget(view, *target, true, window, cx);
        return true;
    }
    if (action == "unlock") {
        // With no focus display to take away the key is not used up, so other handlers can still
        // have it.
        if (!view.focus_display)
            return false;
        view.focus_display = false;
        cx.notify();
        return true;
    }
    if (action == "next_tab" || action == "prev_tab")
        return step_tab(view, action == "next_tab", cx);
    return false;
}

// The element takes no room and exists to hold the focus handle, so that key presses arrive here
// while no widget has taken them. The handler holds the view weakly and so does not keep it alive.
gui::AnyElement render_widget_nav_sink(MainView& view, gui::Window&, gui::Context<MainView>& cx)
{
    auto const self = cx.weak_entity();
    auto sink = gui::div();
    sink.id("widget-nav-sink")
        .absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .w(gui::px(0))
        .h(gui::px(0))
        .track_focus(view.focus_handle)
        .key_context("WidgetNav")
        .on_key_down([self](gui::KeyDownEvent const& event, gui::Window& window, gui::App& app) {
            self.update(app, [&](MainView& v, gui::Context<MainView>& vcx) {
                // The key lookup needs the preferences store, which is reached through the files
                // object, so without it the key is left alone.
                if (!v.files)
                    return;
                auto const action = app::shortcut_action_for_keystroke(
                    app::ShortcutScope::Nav, event.keystroke, app::shortcut_cache(app), v.files->prefs_store());
                // Propagation stops only when the action did something; otherwise the keystroke
                // goes on to other handlers.
                if (action && move_widget_focus(v, *action, window, vcx))
                    window.stop_propagation();
            });
        });
    return gui::AnyElement(std::move(sink));
}

} // namespace kovex::features
