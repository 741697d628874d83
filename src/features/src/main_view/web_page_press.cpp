// A press inside a chart or TV page.
#include <kovex/features/main_view/web_page_press.h>

#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/main_view/widget_views.h>

#include <kovex/kit/prim/menu_dismiss.h>

namespace kovex::features {

void on_web_page_press(MainView& view, WidgetRef const& pressed, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    reset_all_widget_searches(view, cx);
    if (auto const was = std::exchange(view.locked, std::nullopt))
        if (auto const widget = widget_view_handle(view, *was))
            canvas_widget_set_locked(*widget, false, app);
    // After this update: the menus' owners (the main view among them) are updated to close
    // them, and the window's focus listeners reach the main view.
    app.defer([window = widget_window(view, pressed)](gui::App& a) {
        while (kit::dismiss_top_menu(window, a)) { }
        if (auto* held = a.window(window))
            held->blur();
    });
    cx.notify();
}

} // namespace kovex::features
