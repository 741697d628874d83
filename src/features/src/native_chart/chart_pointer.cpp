// A native chart's pointer, wheel and key input, routed to the chart engine.
#include <kovex/features/native_chart/chart_pointer.h>

#include <kovex/chart/input.h>

#include <cmath>

namespace kovex::features::native_chart {

namespace {

chart::PointerButton engine_button(gui::MouseButton button)
{
    switch (button) {
    case gui::MouseButton::Left: return chart::PointerButton::Primary;
    case gui::MouseButton::Middle: return chart::PointerButton::Middle;
    case gui::MouseButton::Right: return chart::PointerButton::Secondary;
    case gui::MouseButton::Back:
    case gui::MouseButton::Forward: break;
    }
    return chart::PointerButton::BackForward;
}

std::uint8_t engine_cursor_code(chart::ChartEngineState const& engine)
{
    if (!engine.hover_zone)
        return 0;
    switch (*engine.hover_zone) {
    case chart::HoverZone::Plot: return 0;
    case chart::HoverZone::PriceAxis: return 1;
    case chart::HoverZone::TimeAxis: return 2;
    }
    return 3;
}

double now_ms(NativeChartView const& view, gui::App& app)
{
    return chart_time_ms(*view.canvas, app.clock().now());
}

// The common end of every engine call: keep the cursor the engine asks for and, when the
// chart changed, ask for older history and redraw. Whether anything changed.
bool finish_engine_input(
    NativeChartView& view, chart::ChartInputResult const& result, gui::Context<NativeChartView>& cx)
{
    auto const cursor = engine_cursor_code(view.chart->engine());
    bool const cursor_changed = cursor != view.cursor_code;
    view.cursor_code = cursor;
    if (!result.needs_redraw && !cursor_changed)
        return false;
    view.chart->request_older_history();
    cx.notify();
    return true;
}

bool inside(chart::ChartRect const& rect, chart::Point at)
{
    return at.x >= rect.x && at.x < rect.x + rect.w && at.y >= rect.y && at.y < rect.y + rect.h;
}

} // namespace

double price_at_y(double y, ChartPriceRange range, double top, double height)
{
    if (height <= 0)
        return range.lower;
    double d = (y - top) / height;
    if (!range.inverted)
        d = 1 - d;
    if (range.logarithmic && range.lower > 0 && range.lower < range.upper) {
        double const low = std::log(range.lower);
        return std::exp(low + d * (std::log(range.upper) - low));
    }
    return range.lower + d * (range.upper - range.lower);
}

std::optional<chart::Point> chart_position(ChartCanvasState const& canvas, gui::Point<float> window_position)
{
    if (!canvas.bounds || canvas.bounds->size.width <= 0 || canvas.bounds->size.height <= 0)
        return std::nullopt;
    double const zoom = effective_canvas_zoom(canvas.zoom);
    return chart::Point { (static_cast<double>(window_position.x) - canvas.bounds->origin.x) / zoom,
        (static_cast<double>(window_position.y) - canvas.bounds->origin.y) / zoom };
}

gui::CursorStyle chart_cursor_style(std::uint8_t code)
{
    switch (code) {
    case 0: return gui::CursorStyle::Crosshair;
    case 1: return gui::CursorStyle::ResizeUpDown;
    case 2: return gui::CursorStyle::ResizeLeftRight;
    default: return gui::CursorStyle::Arrow;
    }
}

void handle_chart_mouse_down(
    NativeChartView& view, gui::MouseDownEvent const& event, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto const at = chart_position(*view.canvas, event.position);
    if (!at)
        return;
    view.focus.focus(window);
    if (!view.entry.text.empty() || view.entry.adding) {
        // A press drops the timeframe being typed and its pending commit.
        view.entry.text.clear();
        view.entry.adding = false;
        ++view.entry.hint_counter;
        cx.notify();
    }
    auto& engine = view.chart->engine();
    if (event.button == gui::MouseButton::Left && inside(chart::attribution_badge_rect(engine), *at)) {
        cx.app().open_url(chart_attribution_url);
        return;
    }
    double const time = now_ms(view, cx.app());
    auto const result = event.button == gui::MouseButton::Left && event.click_count == 2
        ? chart::chart_double_click(engine, at->x, at->y, time)
        : chart::chart_pointer_down(engine, at->x, at->y, engine_button(event.button), time);
    finish_engine_input(view, result, cx);
}

void handle_chart_mouse_move(NativeChartView& view, gui::MouseMoveEvent const& event, gui::Context<NativeChartView>& cx)
{
    auto const at = chart_position(*view.canvas, event.position);
    if (!at)
        return;
    auto const result = chart::chart_pointer_move(view.chart->engine(), at->x, at->y, now_ms(view, cx.app()));
    finish_engine_input(view, result, cx);
}

void handle_chart_mouse_up(
    NativeChartView& view, gui::MouseUpEvent const& event, gui::Window&, gui::Context<NativeChartView>& cx)
{
    auto const at = chart_position(*view.canvas, event.position);
    if (!at)
        return;
    auto const result = chart::chart_pointer_up(
        view.chart->engine(), at->x, at->y, engine_button(event.button), now_ms(view, cx.app()));
    finish_engine_input(view, result, cx);
}

void handle_chart_hover_change(NativeChartView& view, bool hovered, gui::Context<NativeChartView>& cx)
{
    if (hovered || !view.canvas->bounds)
        return;
    finish_engine_input(view, chart::chart_pointer_leave(view.chart->engine(), now_ms(view, cx.app())), cx);
}

bool chart_wheel_handler(NativeChartView& view, gui::ScrollWheelEvent const& event, gui::Context<NativeChartView>& cx)
{
    auto const& modifiers = event.modifiers;
    if (modifiers.control || modifiers.alt || modifiers.platform)
        return false;
    auto const at = chart_position(*view.canvas, event.position);
    if (!at)
        return false;
    chart::WheelEvent wheel { at->x, at->y, -static_cast<double>(event.delta.amount.x),
        -static_cast<double>(event.delta.amount.y),
        event.delta.unit == gui::ScrollDelta::Unit::Lines ? chart::WheelUnit::Lines : chart::WheelUnit::Pixels,
        modifiers.shift };
    auto const result = chart::chart_wheel_input(view.chart->engine(), wheel, now_ms(view, cx.app()));
    return finish_engine_input(view, result, cx);
}

bool handle_chart_key(NativeChartView& view, gui::Keystroke const& keystroke, gui::Context<NativeChartView>& cx)
{
    auto const& modifiers = keystroke.modifiers;
    if (modifiers.control || modifiers.alt || modifiers.platform || modifiers.function)
        return false;
    static constexpr std::pair<std::string_view, std::string_view> keys[] = {
        { "+", "+" },
        { "=", "=" },
        { "-", "-" },
        { "_", "_" },
        { "0", "0" },
        { "home", "Home" },
        { "end", "End" },
        { "left", "ArrowLeft" },
        { "right", "ArrowRight" },
        { "escape", "Escape" },
    };
    for (auto const& [ours, engines] : keys) {
        if (keystroke.key != ours)
            continue;
        auto const result = chart::chart_key_input(view.chart->engine(), engines,
            chart::KeyModifiers { modifiers.shift, false, false, false }, now_ms(view, cx.app()));
        finish_engine_input(view, result, cx);
        return true;
    }
    return false;
}

} // namespace kovex::features::native_chart
