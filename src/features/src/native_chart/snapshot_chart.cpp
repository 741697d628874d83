// The snapshot chart: its bars and zone, its theme colours, its element and its input.
#include <kovex/features/native_chart/snapshot_chart.h>

#include <kovex/chart/time_zone.h>
#include <kovex/features/native_chart/chart_pointer.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <cstdlib>

namespace kovex::features::native_chart {

namespace {

// Bar times count milliseconds, so this is the length of one day on their scale and the line
// between daily and intraday spacing.
constexpr std::int64_t day_ms = 86'400'000;

// The preset is narrowed to a byte so that it can be compared with the one stored in the chart.
std::uint8_t current_preset(gui::App& app)
{
    return static_cast<std::uint8_t>(kit::active_theme_preset(app));
}

// Wraps a handler so that each mouse or wheel event reaches it with the engine, canvas and cursor
// of the live chart. The handler returns whether something changed, and only then is a repaint
// requested. The captured handle is weak, so a listener does not keep the chart alive.
template<typename F>
auto snapshot_listener(gui::WeakEntity<SnapshotChart> self, F fn)
{
    return [self, fn = std::move(fn)](auto const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](SnapshotChart& chart, gui::Context<SnapshotChart>& cx) {
            ChartEngineInput const input { *chart.engine, *chart.canvas, chart.cursor, app };
            if (fn(input, event, window))
                cx.notify();
        });
    };
}

} // namespace

// A single pair of neighbours less than a day apart makes the whole set intraday. Bars 300,000 ms
// apart get the New York zone, while bars exactly 86,400,000 ms apart fail the strict comparison
// and get no zone. The absolute difference makes ascending and descending bars equal.
chart::ZoneId snapshot_time_zone(std::vector<chart::Bar> const& bars)
{
    // Starting at 1 gives each bar a predecessor. With no bars or just one the loop does not run,
    // and the result is no zone.
    for (std::size_t i = 1; i < bars.size(); ++i)
        if (std::llabs(bars[i].time - bars[i - 1].time) < day_ms)
            return chart::resolve_time_zone("America/New_York");
    return chart::no_zone;
}

// The order matters: the preset styles the engine, and the engine must exist before the bars are
// set, because set_snapshot_bars dereferences it.
SnapshotChart new_snapshot_chart(std::vector<chart::Bar> bars, std::uint8_t tag, gui::App& app)
{
    SnapshotChart chart;
    chart.theme_preset = current_preset(app);
    chart.engine = std::make_shared<chart::ChartEngineState>(
        chart::new_chart(preset_chrome(chart.theme_preset), preset_options(chart.theme_preset)));
    chart.engine->badge_expanded = true;
    chart.canvas->created = app.clock().now();
    chart.tag = tag;
    set_snapshot_bars(chart, std::move(bars));
    return chart;
}

void set_snapshot_bars(SnapshotChart& chart, std::vector<chart::Bar> bars)
{
    // The zone has to be worked out before the next line moves the bars away.
    chart.engine->time_zone = snapshot_time_zone(bars);
    chart::set_chart_bars(*chart.engine, std::move(bars), chart::KeepAnchor::No);
}

gui::AnyElement render_snapshot_chart(SnapshotChart& chart, gui::Window&, gui::Context<SnapshotChart>& cx)
{
    // The theme is checked at every render, so a switch takes effect at the next one. Storing the
    // new preset keeps later renders from restyling the engine again.
    if (auto const preset = current_preset(cx.app()); preset != chart.theme_preset) {
        chart.theme_preset = preset;
        chart::set_chart_chrome_style(*chart.engine, preset_chrome(preset));
        chart::set_chart_options(*chart.engine, preset_options(preset));
    }
    auto const self = cx.weak_entity();
    // The painter captures the engine's shared pointer by value, so the engine outlives the render
    // call that built this element. The first callback has nothing to prepare.
    auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [engine = chart.engine, canvas = chart.canvas](gui::Bounds bounds, gui::Window& window, gui::App& app) {
            // No zoom, no shared crosshair.
            canvas->zoom = 1;
            // A true result asks for another frame, so painting repeats until the painter reports
            // false.
            if (paint_chart_canvas(bounds, *engine, *canvas, {}, wall_clock_unix_ms(), window, app))
                window.request_animation_frame();
        });
    painter.size_full();
    auto element = gui::div();
    element.id("snapshot-chart")
        .relative()
        .size_full()
        .cursor(chart_cursor_style(chart.cursor))
        .on_mouse_down(gui::MouseButton::Left,
            snapshot_listener(self,
                [](ChartEngineInput const& input, gui::MouseDownEvent const& event, gui::Window& window) {
                    // A press that maps to no chart position is left to propagate and causes no
                    // repaint.
                    auto const at = chart_position(input.canvas, event.position);
                    if (!at)
                        return false;
                    window.stop_propagation();
                    return engine_press(input, *at, event);
                }))
        .on_mouse_up(gui::MouseButton::Left,
            snapshot_listener(self,
                [](ChartEngineInput const& input, gui::MouseUpEvent const& event, gui::Window&) {
                    return engine_release(input, event);
                }))
        .on_mouse_move(snapshot_listener(self,
            [](ChartEngineInput const& input, gui::MouseMoveEvent const& event, gui::Window&) {
                return engine_move(input, event.position);
            }))
        .on_scroll_wheel(snapshot_listener(self,
            [](ChartEngineInput const& input, gui::ScrollWheelEvent const& event, gui::Window& window) {
                // Only a wheel event the engine used is stopped; otherwise elements further out
                // can still scroll.
                bool const taken = engine_wheel(input, event);
                if (taken)
                    window.stop_propagation();
                return taken;
            }))
        .on_hover([self](bool hovered, gui::Window&, gui::App& app) {
            // Entering needs no work here, since moves are reported separately. Leaving lets the
            // engine drop its pointer state and repaints if that changed something.
            if (hovered)
                return;
            self.update(app, [&](SnapshotChart& chart, gui::Context<SnapshotChart>& c) {
                if (engine_leave({ *chart.engine, *chart.canvas, chart.cursor, app }))
                    c.notify();
            });
        })
        .child(std::move(painter));
    return gui::AnyElement(std::move(element));
}

gui::AnyElement SnapshotChart::render(gui::Window& window, gui::Context<SnapshotChart>& cx)
{
    return render_snapshot_chart(*this, window, cx);
}

} // namespace kovex::features::native_chart
