// The timeframe strip's list, its buttons and what their clicks do.
#include <kovex/features/native_chart/timeframe_strip.h>

#include <kovex/features/native_chart/chart_buttons.h>
#include <kovex/features/native_chart/interval_list.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/elements/div.h>

#include <algorithm>

namespace kovex::features::native_chart {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Without prefs the list is empty and the strip falls back to the standard intervals and the
// current one.
std::vector<std::string> saved_timeframes(NativeChartView const& view)
{
    return view.prefs ? storage::prefs_chart_timeframes(*view.prefs) : std::vector<std::string> {};
}

// Builds one button. Clicking it selects the interval; a removable one also tracks the pointer and
// shows a close mark while hovered.
gui::AnyElement timeframe_button(
    NativeChartView const& view, TimeframeButton const& entry, gui::Window&, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    auto const text = format_chart_interval(entry.interval);
    bool const active = entry.interval == view.chart->interval();
    auto const self = cx.weak_entity();
    auto button = kit::row_box();
    // The id comes from the interval, not from its place in the strip, so adding or removing a
    // neighbour does not change it.
    button.id(gui::ElementId("native-chart-tf-" + text))
        .items_center()
        .p_x(design_px(6))
        .p_y(design_px(2))
        .rounded(design_px(4))
        .text_size(design_px(12))
        .cursor(gui::CursorStyle::PointingHand)
        .text_color(theme_color(active ? &ThemePalette::text : &ThemePalette::text_muted, app))
        .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
        .on_click(view_click(self,
            [interval = entry.interval](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                select_timeframe(v, interval, c);
            }))
        .child(timeframe_button_label(entry.interval));
    // The current interval keeps the hover background permanently, besides its stronger text
    // colour.
    if (active)
        button.bg(theme_color(&ThemePalette::hover_bg, app));
    // Standard intervals, and a current one that is not saved, stop here and so never get hover
    // tracking or a close mark.
    if (!entry.removable)
        return gui::AnyElement(std::move(button));
    button.on_hover([self, interval = entry.interval](bool hovered, gui::Window&, gui::App& a) {
        self.update(a, [&](NativeChartView& v, gui::Context<NativeChartView>& c) {
            set_hovered_timeframe(v, interval, hovered, c);
        });
    });
    // An empty hover state equals no interval, so no mark is shown until the pointer is over a
    // removable button.
    if (view.hovered_timeframe == entry.interval) {
        auto remove = gui::div();
        remove.id(gui::ElementId("native-chart-tf-remove-" + text))
            .ml(design_px(3))
            .text_color(theme_color(&ThemePalette::text_muted, app))
            .hover(gui::styled().text_color(theme_color(&ThemePalette::text, app)))
            .on_click([self, interval = entry.interval](gui::ClickEvent const&, gui::Window& window, gui::App& a) {
                // The mark sits inside the button, so without this the same click could also
                // select the interval being removed.
                window.stop_propagation();
                self.update(a, [&](NativeChartView& v, gui::Context<NativeChartView>& c) {
                    remove_custom_timeframe(v, interval, c);
                });
            })
            .child(kit::new_icon(kit::IconName::Close).w(design_px(10)).h(design_px(10)).into_element());
        button.child(std::move(remove));
    }
    return gui::AnyElement(std::move(button));
}

} // namespace

// Merges the standard and saved intervals and marks those outside the standard set as removable.
std::vector<TimeframeButton> timeframe_strip_buttons(ChartInterval current, std::span<std::string const> saved)
{
    auto const standard = standard_chart_intervals();
    std::vector<TimeframeButton> buttons;
    for (auto const interval : merge_sorted_pairs(standard, saved))
        buttons.push_back({ interval, !is_standard_chart_interval(interval) });
    // The chart may show an interval that is in neither list. It is then appended at the end, so
    // the strip still has an active button; it cannot be removed because there is no saved entry
    // behind it.
    if (std::ranges::none_of(buttons, [&](auto const& b) { return b.interval == current; }))
        buttons.push_back({ current, false });
    return buttons;
}

// Minutes that make whole hours are shortened: 240 gives "4h", while 90 stays "90m". Zero is kept
// out of the hour branch and gives "0m". Other units use the common format.
std::string timeframe_button_label(ChartInterval interval)
{
    if (interval.unit != IntervalUnit::Minutes)
        return format_chart_interval(interval);
    if (interval.count % 60 == 0 && interval.count > 0)
        return std::to_string(interval.count / 60) + "h";
    return std::to_string(interval.count) + "m";
}

// Choosing the interval already shown does nothing, so the chart is not asked to set it again.
void select_timeframe(NativeChartView& view, ChartInterval interval, gui::Context<NativeChartView>& cx)
{
    if (view.chart->interval() == interval)
        return;
    view.chart->set_interval(interval);
    cx.notify();
}

// When the pointer moves from one button to the next, the new button's enter may arrive before the
// old one's leave. A leave therefore clears the state only if it still names that same button.
void set_hovered_timeframe(
    NativeChartView& view, ChartInterval interval, bool hovered, gui::Context<NativeChartView>& cx)
{
    auto const before = view.hovered_timeframe;
    if (hovered)
        view.hovered_timeframe = interval;
    else if (view.hovered_timeframe == interval)
        view.hovered_timeframe.reset();
    // Comparing with the earlier value avoids a repaint for events that changed nothing.
    if (view.hovered_timeframe != before)
        cx.notify();
}

// Removes the saved entry but leaves the chart's interval alone. If that interval is the one
// shown, timeframe_strip_buttons appends it again, now without a close mark.
void remove_custom_timeframe(NativeChartView& view, ChartInterval interval, gui::Context<NativeChartView>& cx)
{
    if (view.prefs)
        storage::remove_chart_timeframe(format_chart_interval(interval), *view.prefs);
    // The hovered button is about to go away, so the state is cleared here and does not wait for a
    // leave event.
    view.hovered_timeframe.reset();
    // Strips in other windows read the saved list only when they render, so each window is
    // refreshed.
    for (auto* window : cx.app().windows())
        window->refresh();
    cx.notify();
}

// Puts the entry into adding mode with nothing typed. From that state timeframe_entry_step takes a
// first key of 1 to 9 as the start of the text and treats other keys as giving up.
void open_timeframe_entry_for_add(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    // Keys are typed on the view, not in a text field, so it needs the focus after the click on
    // the plus button.
    view.focus.focus(window);
    view.entry.text.clear();
    view.entry.hint.reset();
    // Makes commit and hint timers that are still waiting find a different counter and stop.
    ++view.entry.hint_counter;
    view.entry.adding = true;
    cx.notify();
}

gui::AnyElement render_timeframe_strip(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto strip = kit::row_box();
    strip.id("native-chart-tf-strip").items_center().gap(design_px(2));
    // Kept in a local because the button list is built from a span over these strings.
    auto const saved = saved_timeframes(view);
    for (auto const& entry : timeframe_strip_buttons(view.chart->interval(), saved))
        strip.child(timeframe_button(view, entry, window, cx));
    // The plus button looks pressed for as long as the entry is in adding mode.
    strip.child(chart_icon_button(gui::ElementId("native-chart-tf-add"), kit::IconName::Plus, "Add custom timeframe",
        view.entry.adding,
        view_click(cx.weak_entity(),
            [](NativeChartView& v, gui::Window& w, gui::Context<NativeChartView>& c) {
                open_timeframe_entry_for_add(v, w, c);
            }),
        22, window, cx.app()));
    return gui::AnyElement(std::move(strip));
}

} // namespace kovex::features::native_chart
