// The maximized chart.
#include <kovex/features/main_view/chart_maximize.h>

#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_frame.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features {

void toggle_chart_maximized(MainView& view, WidgetRef const& chart, gui::Context<MainView>& cx)
{
    if (view.popouts.contains(chart))
        return;
    if (view.maximized_chart == chart)
        view.maximized_chart.reset();
    else
        view.maximized_chart = chart;
    cx.notify();
}

std::optional<WidgetRef> live_maximized_chart(MainView& view)
{
    if (view.maximized_chart && !widget_ref_live(view, *view.maximized_chart))
        view.maximized_chart.reset();
    return view.maximized_chart;
}

std::optional<gui::Entity<web_chart::WebChartView>> drawable_maximized_chart(MainView& view)
{
    auto const ref = live_maximized_chart(view);
    if (!ref)
        return std::nullopt;
    auto const widget = widget_view_handle(view, *ref);
    auto const* chart = widget ? std::get_if<gui::Entity<web_chart::WebChartView>>(&*widget) : nullptr;
    // A popped-out chart draws in its own window; the main window shows its workspace again.
    if (!chart || popped_or_popping_out(view, *ref)) {
        view.maximized_chart.reset();
        return std::nullopt;
    }
    return *chart;
}

std::optional<gui::AnyElement> render_maximized_chart(MainView& view, gui::App& app)
{
    auto const chart = drawable_maximized_chart(view);
    if (!chart)
        return std::nullopt;
    // The dock and canvas renders do not run: the TV pages are parked here, each left showing
    // only in a pop-out window of its own.
    follow_tv_popouts(view, app);
    park_tv_views(all_tv_views(view), app);
    return gui::AnyElement(gui::div()
                               .id("maximized-chart")
                               .size_full()
                               .bg(kit::theme_color(&kit::ThemePalette::surface, app))
                               .child(widget_view_element(gui::AnyView(*chart), false)));
}

} // namespace kovex::features
