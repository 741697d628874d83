// The pop-out window's root view.
#include <kovex/features/main_view/popout_view.h>

#include <kovex/features/order_ticket/window_click_watch.h>
#include <kovex/kit/prim/dialog.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/title_bar.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <vector>

namespace kovex::features {

// Draws the contents of a pop-out window: a bar with the title, the widget's view in the space
// below it, and the kit's dialog and notification layers on top when there are any. The root
// tracks the view's focus handle and notes each mouse press in click_watch during the capture
// phase, before the controls under the pointer see it.
gui::AnyElement PopoutView::render(gui::Window& window, gui::Context<PopoutView>& cx)
{
    auto& app = cx.app();
    std::vector<gui::AnyElement> bar;
    bar.emplace_back(gui::div()
                         .id("popout-title")
                         .pl(kit::design_px(10))
                         .text_size(kit::design_px(12))
                         .font_weight(500)
                         .text_color(kit::theme_color(&kit::ThemePalette::text_muted, app))
                         .child(std::string(title)));
    auto inner = gui::div();
    // The zero minimum height lets this item shrink below the height of its content, so a tall
    // widget cannot push the column past the window's bottom edge.
    inner.id("popout-content").flex_1().w_full().min_h(gui::px(0)).child(view);
    auto outer = gui::div();
    outer.id("popout-root")
        .flex()
        .flex_col()
        .size_full()
        .track_focus(focus_handle)
        .capture_any_mouse_down(
            [self = cx.weak_entity()](gui::MouseDownEvent const& event, gui::Window& w, gui::App& a) {
                self.update(a, [&](PopoutView& v, gui::Context<PopoutView>&) {
                    order_ticket::note_watched_window_press(v.click_watch, event, w, a);
                });
            })
        .bg(kit::theme_color(&kit::ThemePalette::surface, app))
        .child(kit::title_bar(gui::Pixels(popout_title_bar_height), std::move(bar), window))
        .child(std::move(inner));
    // The layers are added after the bar and the content, so a dialog paints over both and a
    // notification over a dialog.
    if (auto dialogs = kit::root_dialog_layer(window, app))
        outer.child(std::move(*dialogs));
    if (auto notifications = kit::root_notification_layer(window, app))
        outer.child(std::move(*notifications));
    return gui::AnyElement(std::move(outer));
}

} // namespace kovex::features
