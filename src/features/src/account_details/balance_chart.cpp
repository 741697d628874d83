// The balance chart's painter, run by the chart's canvas in each paint phase.
#include <kovex/features/account_details/balance_chart.h>

#include <kovex/features/account_details/balance_chart_geometry.h>
#include <kovex/features/account_details/dollars_text.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>
#include <gui/text.h>

#include <algorithm>
#include <array>

namespace kovex::features {

namespace {

// Paints the balance chart in layers, later ones over earlier ones: a dashed reference line, the
// shaded area, the line itself, the mark on the last point and, under the pointer, a guide with a
// tooltip. The series is turned into screen points once, and all layers draw from them. A screen
// point has the same index as its sample, which is how the hover finds the value and the date to
// show.
gui::Quad marker(gui::Point<float> centre, float side, gui::Hsla background)
{
    gui::Quad quad;
    quad.bounds = { { centre.x - side / 2, centre.y - side / 2 }, { side, side } };
    // Radii of half the side make the square a circle.
    quad.corner_radii = { side / 2, side / 2, side / 2, side / 2 };
    quad.background = background;
    return quad;
}

gui::ShapedLine shape_tooltip_text(std::string const& text, gui::Hsla color, gui::Window& window)
{
    // The run's length is in bytes and has to cover the whole text.
    auto run = window.text_style().to_run(text.size());
    run.color = color;
    std::array<gui::TextRun, 1> const runs { run };
    return window.text_system().shape_line(text, 11, runs);
}

// The caller must have checked that `inputs.hover` is set and that there is at least one point.
void paint_hover(gui::Bounds bounds, ChartPlot const& plot, std::span<gui::Point<float> const> screen,
    BalanceChartInputs const& inputs, gui::Hsla line, gui::Window& window)
{
    gui::App& app = window.app();
    float const x = inputs.hover->x;
    // The negated form turns away a NaN position as well. Both edges count as inside.
    if (!(x >= bounds.left() && x <= bounds.right()))
        return;
    // The guide, the dot and the tooltip sit at the nearest sample, not at the pointer, so the
    // value shown is one from the series and never interpolated.
    std::size_t const index = nearest_point_index(screen, x);
    auto const point = screen[index];

    gui::Quad guide;
    guide.bounds = { { point.x, plot.top }, { 1, plot.height } };
    guide.background = kit::theme_color(&kit::ThemePalette::text_muted, app).opacity(0.5f);
    window.paint_quad(guide);
    window.paint_quad(marker(point, 6, line));

    auto const& sample = inputs.series.points[index];
    auto const value = shape_tooltip_text(
        format_optional_dollars(sample.value), kit::theme_color(&kit::ThemePalette::text, app), window);
    auto const date
        = shape_tooltip_text(utc_date_text(sample.time), kit::theme_color(&kit::ThemePalette::text_muted, app), window);
    // Both texts are shaped before the box is placed, because its width follows the wider of them.
    auto const box = tooltip_box(point, std::max(value.width(), date.width()), bounds);

    gui::Quad tooltip;
    tooltip.bounds = box;
    tooltip.corner_radii = { 4, 4, 4, 4 };
    tooltip.background = kit::theme_color(&kit::ThemePalette::popover, app);
    tooltip.border_widths = { 1, 1, 1, 1 };
    tooltip.border_color = kit::theme_color(&kit::ThemePalette::border, app);
    window.paint_quad(tooltip);
    // The offset of 8 is half of the 16 that `tooltip_box` adds to the text's width. The date
    // starts one line of 15 below the value: 4 + 15 = 19.
    value.paint({ box.left() + 8, box.top() + 4 }, 15, window);
    date.paint({ box.left() + 8, box.top() + 19 }, 15, window);
}

} // namespace

void paint_balance_chart(gui::Bounds bounds, BalanceChartInputs const& inputs, gui::Window& window, gui::App& app)
{
    // The code below takes the first and last points, which an empty series does not have.
    if (inputs.series.points.empty())
        return;
    auto const plot = chart_plot(bounds);
    auto const screen = chart_screen_points(inputs.series, plot);
    auto const line = kit::rgb_to_hsla(inputs.line_color);

    // The reference lies at the height of the first sample, so the line above it means a value
    // higher than at the start of the series.
    gui::Path reference;
    reference.move_to({ plot.left, screen.front().y }).line_to({ plot.left + plot.width, screen.front().y });
    window.paint_path({ std::move(reference), kit::theme_color(&kit::ThemePalette::text_muted, app).opacity(0.6f),
        gui::StrokeStyle { 1, { 4, 4 } } });

    gui::Path area;
    area.move_to(screen.front());
    for (std::size_t i = 1; i < screen.size(); ++i)
        area.line_to(screen[i]);
    // From the last point the outline drops to the plot's bottom, runs back under the first point
    // and closes, which makes the line a fillable shape.
    area.line_to({ screen.back().x, plot.bottom }).line_to({ screen.front().x, plot.bottom }).close();
    window.paint_path({ std::move(area), gui::linear_gradient(180, { line.opacity(0.28f), 0 }, { line.opacity(0), 1 }),
        std::nullopt });

    // The line needs a path of its own: stroking the closed area would also draw its sides and
    // bottom.
    gui::Path stroke;
    stroke.move_to(screen.front());
    for (std::size_t i = 1; i < screen.size(); ++i)
        stroke.line_to(screen[i]);
    window.paint_path({ std::move(stroke), line, gui::StrokeStyle { 1.5f, {} } });

    // The halo goes first, so that the solid dot lies on top. With sides of 14 and 6, a ring 4 px
    // wide shows around the dot.
    auto halo = marker(screen.back(), 14, line.opacity(0.18f));
    halo.border_widths = { 1, 1, 1, 1 };
    halo.border_color = line.opacity(0.6f);
    window.paint_quad(halo);
    window.paint_quad(marker(screen.back(), 6, line));

    if (inputs.hover)
        paint_hover(bounds, plot, screen, inputs, line, window);
}

} // namespace kovex::features
