// The canvas's actions records for the pieces drawn over it.
#include <kovex/features/main_view/canvas_chrome_actions.h>

#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_navigation.h>
#include <kovex/features/main_view/canvas_placement.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/widget_symbol_search.h>

namespace kovex::features {

// The callbacks capture nothing and work on the view they are handed, so a record can be built
// anew whenever one is needed.
WidgetPickerActions canvas_widget_picker_actions()
{
    WidgetPickerActions actions;
    actions.viewport = [](MainView const& view) -> std::optional<core::CanvasArea> {
        // The size is unknown at times, and the picker then gets none rather than an area of zero.
        auto const size = canvas_viewport_size(view);
        if (!size)
            return std::nullopt;
        return core::CanvasArea { size->width, size->height };
    };
    actions.place_window = [](MainView& view, WidgetPlacement const& placement, gui::Window&,
                               gui::Context<MainView>& cx) {
        core::CanvasRect const rect { placement.position.x, placement.position.y, placement.size.w, placement.size.h };
        auto const id = append_canvas_window(view, placement.kind, rect, cx);
        // When no window was added, the focus stays where it was and nothing is saved or revealed.
        if (!id)
            return;
        // The new window is named by its id because its index isn't stable: raising a window moves
        // it to the end of the list.
        view.focused = widget_ref::Canvas { *id };
        view.focus_display = true;
        save_canvas_soon(view, cx);
        reveal_canvas_window(view, *id, cx);
    };
    actions.set_placement
        = [](MainView& view, std::optional<core::PanelKind> kind, gui::Window&, gui::Context<MainView>& cx) {
              // Only records which kind is being placed, or none to end the placement; the window
              // itself is made by place_window.
              view.placement = kind;
              cx.notify();
          };
    return actions;
}

CanvasChromeState canvas_chrome_state(MainView const& view)
{
    // Filled by position, so the values must follow the order of the fields in CanvasChromeState.
    // It is a snapshot: later changes to the view need a new one.
    return { view.canvas_bounds->viewport, view.pan_tool, view.widget_picker.has_value() };
}

// Most entries only drop the window argument their function has no use for, which gives the
// callbacks a common shape; the exceptions are noted below.
CanvasChromeActions canvas_chrome_actions()
{
    CanvasChromeActions actions;
    actions.begin_window_move = [](MainView& view, CanvasMoveStart const& start, gui::Window&,
                                    gui::Context<MainView>& cx) { begin_window_move(view, start, cx); };
    actions.begin_window_resize = [](MainView& view, CanvasResizeStart const& start, gui::Window&,
                                      gui::Context<MainView>& cx) { begin_window_resize(view, start, cx); };
    actions.begin_minimap_drag
        = [](MainView& view, gui::Point<float> pointer, gui::Window&, gui::Context<MainView>& cx) {
              // This function gets no context and so can't ask for a redraw itself, which is why
              // the callback does it.
              begin_minimap_drag(view, pointer);
              cx.notify();
          };
    actions.zoom_in = [](MainView& view, gui::Window&, gui::Context<MainView>& cx) { zoom_canvas_in(view, cx); };
    actions.zoom_out = [](MainView& view, gui::Window&, gui::Context<MainView>& cx) { zoom_canvas_out(view, cx); };
    actions.fit_to_view
        = [](MainView& view, gui::Window&, gui::Context<MainView>& cx) { fit_canvas_to_view(view, cx); };
    actions.toggle_pan_tool
        = [](MainView& view, gui::Window&, gui::Context<MainView>& cx) { toggle_pan_tool(view, cx); };
    actions.toggle_widget_picker = [](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        // The picker gets its own actions record on each toggle, along with the window.
        toggle_widget_picker(view, canvas_widget_picker_actions(), window, cx);
    };
    actions.close_widget_picker
        = [](MainView& view, gui::Window&, gui::Context<MainView>& cx) { close_widget_picker(view, cx); };
    // Ending gestures goes through the same function as leaving the canvas tab, so a change to
    // leave_canvas_tab also changes what this callback does.
    actions.end_gestures = [](MainView& view, gui::Window&, gui::Context<MainView>& cx) { leave_canvas_tab(view, cx); };
    // Uses save_canvas_soon, as placing a window does, and not the direct save_canvas_now.
    actions.save_canvas = [](MainView& view, gui::Window&, gui::Context<MainView>& cx) { save_canvas_soon(view, cx); };
    actions.close_window = [](MainView& view, std::uint64_t id, gui::Window&, gui::Context<MainView>& cx) {
        close_canvas_window(view, id, cx);
    };
    actions.popout_window = [](MainView& view, std::uint64_t id, gui::Window&, gui::Context<MainView>& cx) {
        popout_canvas_window(view, id, cx);
    };
    // Takes a whole WidgetRef where the neighbouring callbacks take a canvas window's id.
    actions.bring_back_popout = [](MainView& view, WidgetRef const& ref, gui::Window&, gui::Context<MainView>& cx) {
        bring_back_popout(view, ref, cx);
    };
    actions.toggle_symbol_search
        = [](MainView& view, std::uint64_t id, gui::Window& window, gui::Context<MainView>& cx) {
              // The search works on a WidgetRef, so the plain id is wrapped as a canvas reference
              // first.
              toggle_widget_symbol_search(view, widget_ref::Canvas { id }, window, cx);
          };
    return actions;
}

} // namespace kovex::features
