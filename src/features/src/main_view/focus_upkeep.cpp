// The focus ring, the keyboard lock and their upkeep from frame to frame.
#include <kovex/features/main_view/focus_upkeep.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/web_chart/web_chart_view.h>

#include <algorithm>

namespace kovex::features {

namespace {

// Passes the end of a lock on to the widget itself. A widget that no longer has a view has nothing
// to be told and is skipped.
void tell_unlocked(MainView const& view, WidgetRef const& ref, gui::App& app)
{
    if (auto const widget = widget_view_handle(view, ref))
        canvas_widget_set_locked(*widget, false, app);
}

// Whether the widget still exists for the purpose of keeping its focus handle.
bool widget_still_exists(MainView const& view, WidgetRef const& ref, std::vector<core::TabId> const& tabs)
{
    // The primary widget always counts as existing, a canvas widget while its window is in the
    // canvas, a dock widget while its tab is in the list. The caller collects the tabs once for
    // all handles.
    if (std::holds_alternative<widget_ref::Primary>(ref))
        return true;
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        return std::any_of(view.canvas.windows.begin(), view.canvas.windows.end(),
            [&](core::CanvasWindow const& w) { return w.id == canvas->window; });
    auto const tab = std::get<widget_ref::Dock>(ref).tab;
    return std::find(tabs.begin(), tabs.end(), tab) != tabs.end();
}

// The lock's target: the view's own focus handle, else the frame's.
gui::FocusHandle lock_target(MainView& view, WidgetRef const& ref, gui::App& app)
{
    if (auto const widget = widget_view_handle(view, ref))
        if (auto handle = canvas_widget_focus_handle(*widget, app))
            return *handle;
    return widget_frame_focus_handle(view, ref);
}

// Finds the case where the keyboard rests on a widget's frame that the last completed frame did
// not draw. It relies on rendered_widgets_prev having been rolled over already.
bool focused_is_frame_of_undrawn_widget(MainView const& view, gui::Window const& window)
{
    auto const focused = window.focused();
    if (!focused)
        return false;
    return std::any_of(view.widget_focus_handles.begin(), view.widget_focus_handles.end(), [&](auto const& entry) {
        return entry.second.id() == *focused && !view.rendered_widgets_prev.contains(entry.first);
    });
}

// Moves focus after the current work instead of during it. The lock and the hidden web views are
// tested again then, since either may have changed meanwhile. Unless dirty or forced, focus moves
// only if it is still lost at that time.
void schedule_refocus(bool dirty, bool forced, gui::Window& window, gui::Context<MainView>& cx)
{
    cx.defer_in(window, [dirty, forced](MainView& view, gui::Window& w, gui::Context<MainView>&) {
        if (view.locked || view.web_views_hidden)
            return;
        if (dirty || forced || focus_lost_in_main_view(view, w))
            view.focus_handle.focus(w);
    });
}

} // namespace

// A widget can hold the ring or lock only where it is on show: not popped out, and in the mode it
// belongs to. A canvas widget needs its window, a dock widget an island holding its tab.
bool widget_can_take_lock(MainView const& view, WidgetRef const& ref)
{
    if (view.popouts.contains(ref))
        return false;
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        return view.mode == core::WorkspaceMode::Canvas
            && std::any_of(view.canvas.windows.begin(), view.canvas.windows.end(),
                [&](core::CanvasWindow const& w) { return w.id == canvas->window; });
    return view.mode == core::WorkspaceMode::Dock && core::dock_find_island_of_tab(view.dock, *dock_tab_of(ref));
}

// Creates the handle on first request and returns the same one afterwards, so focus survives from
// frame to frame. run_focus_upkeep erases it when the widget is gone.
gui::FocusHandle widget_frame_focus_handle(MainView& view, WidgetRef const& ref)
{
    return view.widget_focus_handles.try_emplace(ref).first->second;
}

// Gives the widget the lock, the ring and the keyboard. The former holder is told before the state
// changes and the new one after focus has moved. Locking the same widget again tells nobody and
// leaves focus alone unless force_focus is set.
void lock_widget(
    MainView& view, WidgetRef const& ref, bool force_focus, gui::Window& window, gui::Context<MainView>& cx)
{
    if (!widget_can_take_lock(view, ref))
        return;
    bool const same = view.locked == ref;
    if (view.locked && !same)
        tell_unlocked(view, *view.locked, cx.app());
    view.locked = ref;
    view.focused = ref;
    view.focus_display = true;
    // The widget may not have been drawn yet. This mark carries the lock through the next upkeep,
    // which would otherwise release it as undrawn.
    view.lock_just_set = true;
    if (!same || force_focus)
        lock_target(view, ref, cx.app()).focus(window);
    if (!same)
        if (auto const widget = widget_view_handle(view, ref))
            canvas_widget_set_locked(*widget, true, cx.app());
    unfocus_chart_webviews(view, cx.app());
    cx.notify();
}

void unlock_widget(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    // The lock is cleared before the widget is told, so whatever the telling sets off already sees
    // the view unlocked.
    if (auto const was = std::exchange(view.locked, std::nullopt))
        tell_unlocked(view, *was, cx.app());
    view.focus_handle.focus(window);
    cx.notify();
}

// Has no App at hand and so cannot tell the widget itself. A lost lock is queued on
// released_locks, and the dirty mark asks run_focus_upkeep to bring the keyboard back to the main
// view. A widget that had only the ring just loses it.
void forget_widget_focus(MainView& view, WidgetRef const& ref)
{
    if (view.focused == ref)
        view.focused.reset();
    if (view.locked == ref) {
        view.locked.reset();
        view.released_locks.push_back(ref);
        view.focus_dirty = true;
    }
}

// Returns 2 when the island's shown tab is locked, 1 when any of its tabs has the ring, and 0
// otherwise or while focus is not displayed. With the ring on a hidden tab the result is 1; a lock
// on a hidden tab never gives 2.
std::uint8_t island_focus_state(MainView const& view, core::Island const& island)
{
    if (!view.focus_display)
        return 0;
    if (auto const shown = core::island_shown_tab(island); shown && view.locked == widget_ref_of_tab(*shown))
        return 2;
    bool const any_focused = std::any_of(island.tabs.begin(), island.tabs.end(),
        [&](core::TabId tab) { return view.focused == widget_ref_of_tab(tab); });
    return any_focused ? 1 : 0;
}

// A path of one entry or none means that nothing further in has the keyboard.
bool inner_focus_present(gui::Window const& window)
{
    return window.context_path().size() > 1;
}

bool focus_lost_in_main_view(MainView const& view, gui::Window const& window)
{
    auto const focused = window.focused();
    if (!focused)
        return true;
    // Has to precede the last test: with the main view itself focused there may be no inner focus,
    // and that must not count as lost.
    if (*focused == view.focus_handle.id())
        return false;
    return window.focus_contains(*focused, view.focus_handle.id()) || !inner_focus_present(window);
}

// Meant to run once for each frame, because every call rolls the drawn sets over; a second call in
// the same frame would find an empty previous set and release a lock that is in order. The steps
// build on each other: the rollover feeds the lock's test, and the lock's outcome decides whether
// focus may move.
void run_focus_upkeep(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // 1. Locks released elsewhere are told now.
    for (auto const& ref : std::exchange(view.released_locks, {}))
        tell_unlocked(view, ref, app);
    // 2. The ring leaves a widget that cannot hold it; no widget holds it under a maximized chart.
    bool const maximized = view.maximized_chart.has_value();
    if (view.focused && (maximized || !widget_can_take_lock(view, *view.focused)))
        view.focused.reset();
    // 3. The frame sets roll over.
    view.rendered_widgets_prev = std::exchange(view.rendered_widgets, {});
    // 4. The lock stays, or goes with or without the dirty mark.
    bool const just_set = std::exchange(view.lock_just_set, false);
    if (view.locked) {
        // A copy, since view.locked is reset below before the widget is told.
        auto const held = *view.locked;
        bool const drawn = view.rendered_widgets_prev.contains(held);
        enum class Outcome { Keep, ReleaseDirty, Release } outcome = Outcome::Keep;
        // The widget cannot hold the lock, or was not drawn although the lock is not new. The
        // keyboard has nowhere to stay, so the release is marked dirty and focus goes back to the
        // main view.
        if (maximized || !widget_can_take_lock(view, held) || (!drawn && !just_set))
            outcome = Outcome::ReleaseDirty;
        else if (drawn && !just_set && inner_focus_present(window)) {
            // Here the widget is drawn but focus has gone to something else inside the window. The
            // lock ends without the dirty mark, so that focus stays where it went. A widget
            // without a frame handle counts as not holding focus.
            auto const handle = view.widget_focus_handles.find(held);
            if (handle == view.widget_focus_handles.end() || !handle->second.contains_focused(window))
                outcome = Outcome::Release;
        }
        if (outcome != Outcome::Keep) {
            view.locked.reset();
            if (outcome == Outcome::ReleaseDirty)
                view.focus_dirty = true;
            tell_unlocked(view, held, app);
        }
    }
    // 5. Handles of widgets that went are forgotten.
    auto const tabs = core::dock_all_tabs(view.dock);
    std::erase_if(
        view.widget_focus_handles, [&](auto const& entry) { return !widget_still_exists(view, entry.first, tabs); });
    // 6. Keyboard focus returns to the main view when nothing else should hold it.
    if (maximized || view.web_views_hidden || view.locked) {
        // Hidden web views drop the dirty mark for good. Under a maximized chart or a lock it is
        // kept, and takes effect in a later frame once neither stands in the way.
        if (view.web_views_hidden)
            view.focus_dirty = false;
        return;
    }
    if (focused_is_frame_of_undrawn_widget(view, window)) {
        // The mark is used up here, so the forced refocus below is not followed by a second one in
        // the next frame.
        bool const dirty = std::exchange(view.focus_dirty, false);
        schedule_refocus(dirty, true, window, cx);
        return;
    }
    // A dirty mark refocuses without asking where focus is. Otherwise focus must be lost both now
    // and when the deferred call runs.
    if (std::exchange(view.focus_dirty, false))
        schedule_refocus(true, false, window, cx);
    else if (focus_lost_in_main_view(view, window))
        schedule_refocus(false, false, window, cx);
}

// Has both kinds of web page, the web chart and the TV view, hand focus to their parent, so that
// keys reach the window again. A widget whose page or web view does not exist is passed over.
void unfocus_chart_webviews(MainView& view, gui::App& app)
{
    route_to_first_widget(view, [&](CanvasWidget const& widget) {
        if (auto const* chart = std::get_if<gui::Entity<web_chart::WebChartView>>(&widget)) {
            auto const& page = chart->read(app).page;
            if (page && page->web_view())
                page->web_view()->focus_parent();
        } else if (auto const tv = canvas_widget_tv(widget)) {
            if (auto const& web_view = tv->read(app).web_view)
                web_view->focus_parent();
        }
        return false; // every one of them
    });
}

void refocus_after_focus_lost(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    // Signed out the window draws the sign-in screen: a workspace handle focused there would be
    // dropped at the next frame, lose the focus again and be focused again, frame after frame.
    if (!view.workspace_active || view.web_views_hidden || view.maximized_chart || view.dialog_open)
        return;
    gui::FocusHandle target = view.focus_handle;
    if (view.locked) {
        // Both sets are asked, since the call can come before or after the rollover. If neither
        // has the locked widget, the lock is given up and the main view becomes the target.
        if (view.rendered_widgets_prev.contains(*view.locked) || view.rendered_widgets.contains(*view.locked))
            target = lock_target(view, *view.locked, cx.app());
        else
            tell_unlocked(view, *std::exchange(view.locked, std::nullopt), cx.app());
    }
    // Remembers where focus was at the time of the loss. If something else takes it before the
    // deferred call runs, the two differ and that newer focus is left alone.
    auto const noted = window.focused();
    cx.defer_in(window, [target, noted](MainView& v, gui::Window& w, gui::Context<MainView>&) {
        if (v.workspace_active && w.focused() == noted)
            target.focus(w);
    });
    cx.notify();
}

} // namespace kovex::features
