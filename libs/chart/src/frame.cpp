// One frame of the chart: the drawing steps in the order that makes the layers come out right.
#include <kovex/chart/draw.h>

#include <kovex/chart/axis_labels.h>
#include <kovex/chart/badge.h>
#include <kovex/chart/candles.h>
#include <kovex/chart/chart.h>
#include <kovex/chart/crosshair.h>
#include <kovex/chart/grid.h>
#include <kovex/chart/order_line_draw.h>
#include <kovex/chart/price_axis.h>
#include <kovex/chart/price_ticks.h>
#include <kovex/chart/profile_draw.h>
#include <kovex/chart/session.h>
#include <kovex/chart/study_draw.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kovex::chart {

namespace {

// Composes a frame in two stages that share one display list. draw_chart_base draws what does not
// depend on the pointer, and draw_chart_pointer appends the sub-pane values, the crosshair and the
// badge. Steps get their geometry and options from a DrawContext, built for the main pane or for
// one sub-pane. chart_base_key gathers state behind the first stage, with the clock reduced to the
// countdown text. The order of the steps is part of the result, since commands of equal layer
// paint in the order they were pushed.
DrawContext main_context(ChartEngineState const& state, PaneExtent pane, TextMeasurer const& measurer)
{
    return { state.price_increment, state.displayed_range, chart_time_scale(state), state.plot_height, state.chrome,
        state.options, measurer, pane.top, pane.height, state.time_zone, state.session };
}

// Differs from the main context in the value range, the extent and the absent price increment. The
// plot height remains that of the whole plot, not of the pane.
DrawContext pane_context(ChartEngineState const& state, SubPane const& pane, TextMeasurer const& measurer)
{
    return { std::nullopt, pane.range, chart_time_scale(state), state.plot_height, state.chrome, state.options,
        measurer, pane.top, pane.height, state.time_zone, state.session };
}

// The session must be set, as it is dereferenced here; draw_chart_base checks that before calling.
void draw_session_shading(DisplayList& list, ChartEngineState const& state)
{
    for (auto const& shade : session_shades(chart_time_scale(state), state.plot_height, *state.session))
        push_draw_command(list, layer_background,
            FillRect { 0, shade.color, shade.left, 0, shade.right - shade.left, state.plot_height });
}

// The index has to be valid in both vectors, which callers ensure by looping to the shorter
// length.
bool in_main_pane(ChartEngineState const& state, std::size_t i)
{
    return state.studies[i].visible && state.study_outputs[i].overlay;
}

// The visible-range profiles first, then every main-pane study's own drawing; the order-flow
// footprints are looked up per bar only when some profile needs them.
void draw_main_pane_studies(DisplayList& list, ChartEngineState const& state, DrawContext const& context)
{
    // The two vectors are matched by index, and a study without an output, or the reverse, is left
    // out.
    std::size_t const count = std::min(state.studies.size(), state.study_outputs.size());
    bool wants_visible_profile = false;
    for (std::size_t i = 0; i < count; ++i)
        wants_visible_profile
            = wants_visible_profile || (in_main_pane(state, i) && state.study_outputs[i].visible_profile);
    if (wants_visible_profile) {
        // Looked up once and shared by all profiles. The result points into flow_prints, so it is
        // used only while the state is unchanged.
        auto const flow = flow_per_bar(state.bars, state.flow_prints);
        for (std::size_t i = 0; i < count; ++i)
            if (in_main_pane(state, i))
                draw_visible_range_profile(list, state.study_outputs[i], state.bars, flow, context);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (in_main_pane(state, i))
            draw_study_output(list, state.study_outputs[i], context);
}

void draw_pane_study(DisplayList& list, ChartEngineState const& state, SubPane const& pane, DrawContext const& context)
{
    if (pane.study_index < state.study_outputs.size())
        draw_study_output(list, state.study_outputs[pane.study_index], context);
}

void draw_badge(DisplayList& list, ChartEngineState const& state)
{
    // The negated comparisons also stop a NaN size.
    if (!(state.plot_width > 0) || !(state.plot_height > 0))
        return;
    auto badge = layout_attribution_badge(state.chrome.background, 0, state.plot_height, state.plot_height, 24);
    // The layout call is not given this flag, so it is set before drawing.
    badge.expanded = state.badge_expanded;
    draw_attribution_badge(list, badge);
}

} // namespace

ChartBaseKey chart_base_key(ChartEngineState const& state, std::int64_t now_ms)
{
    // The time enters only as the countdown text, so the key changes with whole seconds, not with
    // each millisecond, and not at all by time when the countdown is off. Hover and the badge
    // state are absent because the base drawing does not read them. Bars, studies and order lines
    // are not copied in either; content_revision is the field left to reflect changes to them.
    return { state.content_revision, state.options, state.chrome, state.price_increment, state.time_zone, state.session,
        state.widget_width, state.widget_height, state.device_scale, state.plot_width, state.plot_height,
        state.bar_spacing, state.right_offset, state.displayed_range,
        last_bar_countdown(state.options, state.bar_interval, state.bars, now_ms, state.session) };
}

// Without bars this comes down to the background, whatever draw_grid yields and the axis bands.
// The axis texts, studies and sub-panes all need bars.
DisplayList draw_chart_base(ChartEngineState const& state, std::int64_t now_ms, TextMeasurer const& measurer)
{
    DisplayList list;
    auto const pane = pane_layout(state);
    bool const has_bars = !state.bars.empty();
    auto const context = main_context(state, pane, measurer);
    auto const scale = chart_time_scale(state);

    // The grid and the price axis share these ticks, which puts each label at the height of its
    // line. The list stays empty without bars.
    std::vector<PriceTick> price_ticks;
    if (has_bars)
        price_ticks = price_axis_ticks(state.displayed_range, pane.height, state.price_increment);

    bool const widget_usable = std::isfinite(state.widget_width) && state.widget_width > 0
        && std::isfinite(state.widget_height) && state.widget_height > 0;
    // Pushed first, since the session shading and grid lines use the same layer and would be
    // covered by a later fill.
    if (widget_usable)
        push_draw_command(list, layer_background,
            FillRect { 0, state.chrome.background, 0, 0, state.widget_width, state.widget_height });

    // Shading goes before the grid so that the grid lines remain visible across it.
    if (has_bars && state.session)
        draw_session_shading(list, state);
    draw_grid(list, context, price_ticks);

    // Declared outside the block because the captions below need the same panes and ticks again.
    std::vector<SubPane> panes;
    std::vector<std::vector<PriceTick>> pane_ticks;
    if (has_bars) {
        panes = chart_sub_panes(state);
        // Entry i belongs to panes[i], and the loops below rely on this pairing.
        pane_ticks = pane_tick_labels(panes);
        for (std::size_t i = 0; i < panes.size(); ++i)
            draw_horizontal_grid(list, pane_context(state, panes[i], measurer), pane_ticks[i]);

        draw_candles(list, state.bars, { scale, state.device_scale, pane.top, pane.height, state.displayed_range },
            state.chrome, state.options);
        draw_main_pane_studies(list, state, context);
        draw_order_lines(list, state.order_lines, context);
        draw_volume_bars(list, state.bars, { scale, state.device_scale, pane.top, pane.height, state.displayed_range },
            state.options);
        draw_order_line_captions(list, context, state.order_lines);
        for (auto const& sub_pane : panes)
            draw_pane_study(list, state, sub_pane, pane_context(state, sub_pane, measurer));
    }

    // The bands hide whatever the plot drawing spills into the axis areas. They must come before
    // the time axis and the last price, which use the same layer and would otherwise vanish
    // beneath them.
    draw_axis_bands(
        list, state.widget_width, state.widget_height, state.plot_width, state.plot_height, state.chrome.background);

    if (has_bars) {
        draw_price_axis(list, context, price_ticks, state.chrome.text);
        auto const tags = price_axis_labels(
            state.displayed_range, pane.top, pane.height, state.order_lines, state.price_increment, state.chrome);
        draw_order_line_tags(list, context, tags);
        // now_ms serves only the countdown shown with the price.
        draw_last_price(list, context, state.bars, now_ms);
        for (std::size_t i = 0; i < panes.size(); ++i)
            draw_sub_pane_caption(list, pane_context(state, panes[i], measurer), pane_ticks[i],
                state.study_outputs[panes[i].study_index], state.widget_width);
        draw_time_axis(list, context, state.widget_height, state.chrome.text);
    }
    return list;
}

void draw_chart_pointer(DisplayList& list, ChartEngineState const& state, TextMeasurer const& measurer)
{
    std::vector<SubPane> panes;
    if (!state.bars.empty()) {
        panes = chart_sub_panes(state);
        // With no bar under the pointer the values are those of the last bar. The subtraction
        // relies on the check above that bars exist.
        std::size_t const legend_bar = hovered_bar_index(state).value_or(state.bars.size() - 1);
        for (auto const& sub_pane : panes)
            draw_sub_pane_values(
                list, pane_context(state, sub_pane, measurer), state.study_outputs[sub_pane.study_index], legend_bar);
    }

    // Without bars the pane list is empty, so only the main crosshair is drawn.
    if (state.hover) {
        draw_crosshair(list, main_context(state, pane_layout(state), measurer), *state.hover);
        // Each sub-pane gets the same point, and the height test inside the call leaves out those
        // the pointer is not in.
        for (auto const& sub_pane : panes)
            draw_pane_crosshair_label(list, pane_context(state, sub_pane, measurer), *state.hover);
    }

    // The badge needs neither bars nor a hover point, just a widget with some area.
    if (state.widget_width > 0 && state.widget_height > 0)
        draw_badge(list, state);
}

// The pointer stage grows the list it is given, so a caller that keeps a base list for several
// frames has to append to a copy of it.
DisplayList draw_chart(ChartEngineState const& state, std::int64_t now_ms, TextMeasurer const& measurer)
{
    auto list = draw_chart_base(state, now_ms, measurer);
    draw_chart_pointer(list, state, measurer);
    return list;
}

} // namespace kovex::chart
