// The maximized chart.
#include <kovex/features/main_view/chart_maximize.h>

#include <kovex/features/main_view/widget_views.h>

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

} // namespace kovex::features
