// The canvas tab strip's switch, add, close, rename and share-code box.
#include <kovex/features/main_view/canvas_tab_strip_actions.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/kit/prim/input/input_state.h>

#include <span>
#include <utility>
#include <vector>

namespace kovex::features {

namespace {

// Callers pass a list of ids that is their own, not a view into view.canvas, because the calls
// made here get a mutable view. Ids that are neither popped out nor on their way are skipped, so a
// second call for the same ids is harmless. The caller's action wins over the plain
// bring_back_popout when it is set.
void bring_back_canvas_popouts(MainView& view, std::span<std::uint64_t const> ids, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    for (auto const id : ids) {
        WidgetRef const ref { widget_ref::Canvas { id } };
        if (!popped_or_popping_out(view, ref))
            continue;
        if (actions.bring_back_popout)
            actions.bring_back_popout(view, ref, window, cx);
        else
            bring_back_popout(view, ref, cx);
    }
}

} // namespace

// Has to run before the canvas changes tab, because it works on view.canvas.windows as they stand.
// It ends what belongs to the tab being left: focus, lock, armed kind, picker, gestures, rename
// and popouts.
void leave_active_canvas_tab(
    MainView& view, CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // Copies each built widget's symbol into the canvas while the widget can still be asked.
    // Windows with no widget, or whose widget has no symbol, keep what the canvas already holds.
    for (auto const& live : view.canvas.windows)
        if (auto const widget = view.canvas_widgets.find(live.id); widget != view.canvas_widgets.end())
            if (auto const symbol = canvas_widget_symbol(widget->second, app))
                core::canvas_set_symbol(view.canvas, live.id, *symbol);
    view.focused.reset();
    // The old lock is queued in released_locks, and focus_dirty is set only if there was one.
    if (auto const was = std::exchange(view.locked, std::nullopt)) {
        view.released_locks.push_back(*was);
        view.focus_dirty = true;
    }
    view.placement.reset();
    if (actions.close_widget_picker)
        actions.close_widget_picker(view, window, cx);
    if (actions.end_gestures)
        actions.end_gestures(view, window, cx);
    view.renaming_tab.reset();
    // The ids are copied first, so the loop does not walk view.canvas.windows while popouts are
    // being brought back.
    std::vector<std::uint64_t> ids;
    for (auto const& live : view.canvas.windows)
        ids.push_back(live.id);
    bring_back_canvas_popouts(view, ids, actions, window, cx);
    cx.notify();
}

void switch_to_canvas_tab(MainView& view, std::size_t index, CanvasChromeActions const& actions, gui::Window& window,
    gui::Context<MainView>& cx)
{
    // Returning for the active tab also keeps its focus and lock. With 3 tabs and tab 1 active, 1
    // and 3 do nothing, while 0 and 2 switch.
    if (index == view.canvas.active_tab || index >= view.canvas.tabs.size())
        return;
    leave_active_canvas_tab(view, actions, window, cx);
    core::switch_canvas_tab(view.canvas, index);
    // Saved after the switch, so that the new active tab is what gets stored.
    save_canvas_now(view);
    cx.notify();
}

void add_canvas_tab_from_strip(
    MainView& view, CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    // Checked before leaving the tab, so a full strip changes nothing.
    if (view.canvas.tabs.size() >= core::max_canvas_tabs)
        return;
    leave_active_canvas_tab(view, actions, window, cx);
    core::add_canvas_tab(view.canvas, std::nullopt);
    save_canvas_now(view);
    cx.notify();
}

void close_canvas_tab_from_strip(MainView& view, std::size_t index, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    // The last tab cannot be closed.
    if (index >= view.canvas.tabs.size() || view.canvas.tabs.size() < 2)
        return;
    // Closing a tab in the background leaves the active tab's focus, armed kind and rename alone.
    if (index == view.canvas.active_tab)
        leave_active_canvas_tab(view, actions, window, cx);
    auto const closed = core::close_canvas_tab(view.canvas, index);
    if (!closed)
        return;
    for (auto const id : *closed)
        forget_widget_focus(view, widget_ref::Canvas { id });
    bring_back_canvas_popouts(view, *closed, actions, window, cx);
    save_canvas_now(view);
    prune_chart_slots(view);
    cx.notify();
}

// A pointer click with count 1 switches and one with count 2 or more opens the rename. Keyboard
// clicks switch whatever their count.
void on_canvas_tab_click(MainView& view, std::size_t index, gui::ClickEvent const& click,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    if (click.keyboard || click.click_count() < 2)
        switch_to_canvas_tab(view, index, actions, window, cx);
    else if (index < view.canvas.tabs.size())
        open_canvas_tab_rename(view, index, window, cx);
}

void open_canvas_tab_rename(MainView& view, std::size_t index, gui::Window& window, gui::Context<MainView>& cx)
{
    if (index >= view.canvas.tabs.size())
        return;
    view.renaming_tab = index;
    auto const& name = view.canvas.tabs[index].name;
    // The callback captures name and window by reference, so it is valid only during this call.
    view.tab_name_input.update(cx.app(), [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
        kit::set_input_text_if_changed(input, name, icx);
        kit::select_all_input(input, icx);
        kit::focus_input(input, window);
    });
    cx.notify();
}

void cancel_canvas_tab_rename(MainView& view, gui::Context<MainView>& cx)
{
    // Redraws only if a rename was open; the tab keeps its name.
    if (std::exchange(view.renaming_tab, std::nullopt))
        cx.notify();
}

void toggle_layout_import_box(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    view.layout_import_open = !view.layout_import_open;
    // The box is emptied on opening, not on closing, so an earlier code does not show up again.
    if (view.layout_import_open)
        view.share_code_input.update(cx.app(), [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
            kit::clear_input(input, icx);
            kit::focus_input(input, window);
        });
    cx.notify();
}

void close_layout_import_box(MainView& view, gui::Context<MainView>& cx)
{
    view.layout_import_open = false;
    cx.notify();
}

} // namespace kovex::features
