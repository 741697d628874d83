// A native chart's pointer, wheel and key input, routed to the chart engine.
#include <kovex/features/native_chart/chart_pointer.h>

#include <kovex/chart/input.h>
#include <kovex/features/chart_trading/chart_ticket_clicks.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/native_chart/chart_cells.h>

#include <cmath>
#include <utility>

namespace kovex::features::native_chart {

namespace {

// The two side buttons share one engine value. They break out of the switch to the final return,
// which also covers a value that matches no case.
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

// These codes are the ones chart_cursor_style reads, so the two functions must change together. No
// hover zone gives the same code as the plot, and a zone not listed here gives 3, which becomes
// the plain arrow.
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

// The common end of every engine call: keep the cursor the engine asks for; whether the chart
// must redraw (the engine asked, or the cursor changed).
bool settle(ChartEngineInput const& input, chart::ChartInputResult const& result)
{
    // Must be read after the engine call, since that call may move the hover zone. The cursor
    // member refers to the caller's stored code, so assigning it through a const input still
    // updates the view.
    auto const cursor = engine_cursor_code(input.engine);
    bool const cursor_changed = cursor != input.cursor;
    input.cursor = cursor;
    return result.needs_redraw || cursor_changed;
}

// Every engine call takes its time from here, so presses, moves and releases are measured on one
// clock.
double input_time(ChartEngineInput const& input)
{
    return chart_time_ms(input.canvas, input.app.clock().now());
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: with x 10 and
// width 20, 10 is inside and 30 is outside.
bool inside(chart::ChartRect const& rect, chart::Point at)
{
    return at.x >= rect.x && at.x < rect.x + rect.w && at.y >= rect.y && at.y < rect.y + rect.h;
}

// Bundles references into the view for a single engine call, so the result must not outlive the
// view. The canvas and chart pointers are dereferenced unchecked and must be set.
ChartEngineInput view_input(NativeChartView& view, gui::App& app)
{
    return { view.chart->engine(), *view.canvas, view.cursor_code, app };
}

// After an engine call that changed the chart: the older history it may now show, a redraw.
void chart_changed(NativeChartView& view, bool changed, gui::Context<NativeChartView>& cx)
{
    if (!changed)
        return;
    view.chart->request_older_history();
    cx.notify();
}

// The pointer gone from the engine's view: no crosshair, none shared with the other cells.
void drop_crosshair(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    // The engine forgets the pointer first, and only then is the crosshair time shared; the other
    // order would hand the old position to the other cells.
    chart_changed(view, engine_leave(view_input(view, cx.app())), cx);
    share_crosshair_time(view, cx);
}

// A pan begun before a trade menu or review opened ends at the next move: the chart stays still
// under it.
bool end_pan_under_popup(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    // Both conditions are needed: without an open popup the pan goes on, and without a pressed
    // pointer there is nothing to end. In either case the move is left to the caller.
    auto input = view_input(view, cx.app());
    if (!chart_trading::trade_popup_open(view) || !input.engine.pointer.pressed)
        return false;
    // The pan is ended by a made-up release of the primary button rather than by the user's own.
    // True then tells the caller to stop, so this move does not reach the engine as well.
    auto const result = chart::chart_pointer_up(input.engine, 0, 0, chart::PointerButton::Primary, input_time(input));
    chart_changed(view, settle(input, result), cx);
    return true;
}

} // namespace

// Maps a height on the plot to a price. With top 0, height 200 and a range of 10 to 20, y 50 is a
// quarter down and gives 17.5, or 12.5 when inverted. A y outside the plot is not clamped and
// extends the scale, and a plot without height gives the lower price.
double price_at_y(double y, ChartPriceRange range, double top, double height)
{
    if (height <= 0)
        return range.lower;
    double d = (y - top) / height;
    if (!range.inverted)
        d = 1 - d;
    // A logarithmic scale interpolates between logarithms, so the middle of 10 to 1000 is 100. A
    // lower bound of zero or less has no logarithm, and such a range falls through to the linear
    // formula.
    if (range.logarithmic && range.lower > 0 && range.lower < range.upper) {
        double const low = std::log(range.lower);
        return std::exp(low + d * (std::log(range.upper) - low));
    }
    return range.lower + d * (range.upper - range.lower);
}

// Converts a window position to the engine's unzoomed coordinates: window x 150 with the canvas at
// 50 and zoom 2 gives 50. Without known bounds or with an empty canvas there is no position.
// Points outside the canvas are still converted, so a drag can continue past its edge.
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

bool engine_press(ChartEngineInput const& input, chart::Point at, gui::MouseDownEvent const& event)
{
    // The badge is tested before the engine sees the press, so opening the link does not also
    // begin a pan. False means the chart itself has nothing to redraw.
    if (event.button == gui::MouseButton::Left && inside(chart::attribution_badge_rect(input.engine), at)) {
        input.app.open_url(chart_attribution_url);
        return false;
    }
    double const time = input_time(input);
    // Only a click count of exactly 2 with the left button is a double click; a third quick click
    // goes down as an ordinary press.
    auto const result = event.button == gui::MouseButton::Left && event.click_count == 2
        ? chart::chart_double_click(input.engine, at.x, at.y, time)
        : chart::chart_pointer_down(input.engine, at.x, at.y, engine_button(event.button), time);
    return settle(input, result);
}

bool engine_release(ChartEngineInput const& input, gui::MouseUpEvent const& event)
{
    auto const at = chart_position(input.canvas, event.position);
    if (!at)
        return false;
    return settle(
        input, chart::chart_pointer_up(input.engine, at->x, at->y, engine_button(event.button), input_time(input)));
}

bool engine_move(ChartEngineInput const& input, gui::Point<float> position)
{
    auto const at = chart_position(input.canvas, position);
    if (!at)
        return false;
    return settle(input, chart::chart_pointer_move(input.engine, at->x, at->y, input_time(input)));
}

bool engine_leave(ChartEngineInput const& input)
{
    // Unlike a move, leaving needs no coordinates, so it is enough that the canvas has been given
    // bounds, even empty ones.
    if (!input.canvas.bounds)
        return false;
    return settle(input, chart::chart_pointer_leave(input.engine, input_time(input)));
}

bool engine_wheel(ChartEngineInput const& input, gui::ScrollWheelEvent const& event)
{
    auto const& modifiers = event.modifiers;
    // With control, alt or the platform key held the wheel is left to others, and the handler
    // reports it as not taken. Shift is passed on for the engine to interpret.
    if (modifiers.control || modifiers.alt || modifiers.platform)
        return false;
    auto const at = chart_position(input.canvas, event.position);
    if (!at)
        return false;
    // The engine's wheel axes run opposite to the window's, so both amounts change sign: a delta
    // of 3 lines arrives as -3. The unit goes along because the same number means a different
    // distance in lines and in pixels.
    chart::WheelEvent wheel { at->x, at->y, -static_cast<double>(event.delta.amount.x),
        -static_cast<double>(event.delta.amount.y),
        event.delta.unit == gui::ScrollDelta::Unit::Lines ? chart::WheelUnit::Lines : chart::WheelUnit::Pixels,
        modifiers.shift };
    return settle(input, chart::chart_wheel_input(input.engine, wheel, input_time(input)));
}

// Offers a press to the trading lines, then to the ticket click, then to the engine, and stops at
// the first that takes it. A press without a chart position returns before any state is touched.
void handle_chart_mouse_down(
    NativeChartView& view, gui::MouseDownEvent const& event, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto const at = chart_position(*view.canvas, event.position);
    if (!at)
        return;
    // The flag is cleared on every press, while its previous value is kept for ticket_click_down
    // below, which needs to know whether the press before this one had staged a ticket.
    bool const staged_before = std::exchange(view.click_staged, false);
    view.focus.focus(window);
    if (!view.entry.text.empty() || view.entry.adding) {
        // A press drops the timeframe being typed and its pending commit.
        view.entry.text.clear();
        view.entry.adding = false;
        ++view.entry.hint_counter;
        cx.notify();
    }
    // A press on the chart dismisses the layout menu and still goes on to act on the chart.
    if (view.layout_menu_open) {
        view.layout_menu_open = false;
        cx.notify();
    }
    focus_pressed_cell(view, cx);
    if (chart_trading::trading_mouse_down(view, *at, event, cx)) {
        // The engine gets none of a line's drag: its crosshair would stay at the press, its
        // price label on the axis over the moved line's.
        if (view.trading && view.trading->drag)
            drop_crosshair(view, cx);
        return;
    }
    if (chart_trading::ticket_click_down(view, *at, event, staged_before, cx))
        return;
    chart_changed(view, engine_press(view_input(view, cx.app()), *at, event), cx);
}

// Trading sees the move first and gets the raw window position along with whether the left button
// is held. The crosshair is shared only after the engine has moved, so the other cells receive the
// new time; a move taken earlier shares nothing from here.
void handle_chart_mouse_move(NativeChartView& view, gui::MouseMoveEvent const& event, gui::Context<NativeChartView>& cx)
{
    if (chart_trading::trading_mouse_move(view, event.position, event.pressed_button == gui::MouseButton::Left, cx))
        return;
    if (end_pan_under_popup(view, cx))
        return;
    chart_changed(view, engine_move(view_input(view, cx.app()), event.position), cx);
    share_crosshair_time(view, cx);
}

void handle_chart_mouse_up(
    NativeChartView& view, gui::MouseUpEvent const& event, gui::Window&, gui::Context<NativeChartView>& cx)
{
    // A release taken by trading stays away from the engine, just as the press that began a line's
    // drag did.
    if (chart_trading::trading_mouse_up(view, cx))
        return;
    chart_changed(view, engine_release(view_input(view, cx.app()), event), cx);
}

// Only leaving matters here, because the next move after entering brings the crosshair back by
// itself.
void handle_chart_hover_change(NativeChartView& view, bool hovered, gui::Context<NativeChartView>& cx)
{
    if (hovered)
        return;
    drop_crosshair(view, cx);
}

bool chart_wheel_handler(NativeChartView& view, gui::ScrollWheelEvent const& event, gui::Context<NativeChartView>& cx)
{
    // An open review swallows the wheel: true marks it as handled, though the chart neither
    // scrolls nor zooms beneath it.
    if (chart_trading::trade_review_open(view))
        return true;
    // Taken means that the engine asked for a redraw or the cursor changed, so a wheel turn
    // without effect is reported as not taken.
    bool const taken = engine_wheel(view_input(view, cx.app()), event);
    chart_changed(view, taken, cx);
    return taken;
}

// Translates a key name into the engine's spelling by exact match, so "left" becomes "ArrowLeft"
// and an unlisted key gives nothing. The views returned point at string literals and stay valid
// after the call.
std::optional<std::string_view> chart_engine_key_name(std::string_view key)
{
    static constexpr std::pair<std::string_view, std::string_view> keys[] = {
        { "+", "+" },
        { "=", "=" },
        { "-", "-" },
        { "0", "0" },
        { "home", "Home" },
        { "end", "End" },
        { "left", "ArrowLeft" },
        { "right", "ArrowRight" },
        { "up", "ArrowUp" },
        { "down", "ArrowDown" },
        { "escape", "Escape" },
    };
    for (auto const& [ours, engines] : keys)
        if (key == ours)
            return engines;
    return std::nullopt;
}

bool handle_chart_key(
    NativeChartView& view, gui::Keystroke const& keystroke, bool held, gui::Context<NativeChartView>& cx)
{
    // Trading gets every key first, also those the table does not list, and is the only one told
    // whether the key is held down.
    if (chart_trading::trading_key(view, keystroke, held, cx))
        return true;
    auto const engines = chart_engine_key_name(keystroke.key);
    if (!engines)
        return false;
    auto const& held_with = keystroke.modifiers;
    auto input = view_input(view, cx.app());
    auto const result = chart::chart_key_input(input.engine, *engines,
        chart::KeyModifiers { held_with.shift, held_with.control, held_with.alt, held_with.platform },
        input_time(input));
    bool const changed = settle(input, result);
    // The change is shown before the return value is decided, so an Escape that altered the chart
    // still redraws it although the key is reported as unused.
    chart_changed(view, changed, cx);
    // A key the engine used is the chart's, but for Escape, which still reaches what holds it.
    return changed && *engines != "Escape";
}

} // namespace kovex::features::native_chart
