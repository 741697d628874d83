// The canvas's actions records for the pieces drawn over it.
#include <kovex/features/main_view/canvas_chrome_actions.h>

#include <kovex/features/main_view/canvas_navigation.h>
#include <kovex/features/main_view/canvas_placement.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_view_actions.h>

namespace kovex::features {

WidgetPickerActions canvas_widget_picker_actions()
{
    WidgetPickerActions actions;
    actions.viewport = [](MainView const& view) -> std::optional<core::CanvasArea> {
        auto const size = canvas_viewport_size(view);
        if (!size)
            return std::nullopt;
        return core::CanvasArea { size->width, size->height };
    };
    actions.place_window = [](MainView& view, WidgetPlacement const& placement, gui::Window&,
                               gui::Context<MainView>& cx) {
        core::CanvasRect const rect { placement.position.x, placement.position.y, placement.size.w, placement.size.h };
        auto const id = append_canvas_window(view, placement.kind, rect, cx);
        if (!id)
            return;
        view.focused = widget_ref::Canvas { *id };
        view.focus_display = true;
        save_canvas_soon(view, cx);
        reveal_canvas_window(view, *id, cx);
    };
    actions.set_placement
        = [](MainView& view, std::optional<core::PanelKind> kind, gui::Window&, gui::Context<MainView>& cx) {
              view.placement = kind;
              cx.notify();
          };
    return actions;
}

} // namespace kovex::features
