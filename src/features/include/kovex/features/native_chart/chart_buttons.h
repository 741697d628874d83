// The small controls the chart's toolbar rows, legend and popovers share: a click that updates
// the chart view, the square icon button and a popover's section heading.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/kit/prim/icon.h>

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/input.h>
#include <gui/window.h>

#include <string>

namespace kovex::features::native_chart {

// A click listener that runs `fn(view, window, cx)` on the chart view while it lives.
template<typename F>
gui::ClickListener view_click(gui::WeakEntity<NativeChartView> self, F fn)
{
    return [self, fn = std::move(fn)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        self.update(app, [&](NativeChartView& view, gui::Context<NativeChartView>& cx) { fn(view, window, cx); });
    };
}

// A ghost kit button of `side` px with a 12 px icon and a tooltip (none when empty), drawn
// selected on request.
gui::AnyElement chart_icon_button(gui::ElementId id, kit::IconName icon, std::string tooltip, bool selected,
    gui::ClickListener click, float side, gui::Window& window, gui::App& app);

// The 296 px column of a chart popover on the surface colour, outlined, shadowed and taking the
// pointer.
gui::Div popover_frame(char const* id, gui::App& app);

// A section heading of a chart popover: 11 px, weight 600, muted.
gui::AnyElement popover_heading(std::string text, gui::App& app);

} // namespace kovex::features::native_chart
