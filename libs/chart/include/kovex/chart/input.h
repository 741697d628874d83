// Pointer, wheel and key input turned into chart actions, the actions applied to the view,
// price scale and crosshair, and the animation step that runs before every frame.
#pragma once

#include <kovex/chart/chart.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::chart {

namespace action {

// Sets spacing and offset within the view limits and stops all motion.
struct SetView {
    double spacing { 0 };
    double offset { 0 };
};
// Animates the spacing while the bar at `anchor_index` stays at x `anchor_x`.
struct ZoomAt {
    double spacing { 0 };
    double anchor_index { 0 };
    double anchor_x { 0 };
};
struct ScrollBars {
    double delta { 0 };
};
struct PriceAxisPress {
    double x { 0 };
    double y { 0 };
};
struct PriceAxisDrag {
    double dy { 0 }; // px since the press
};
struct PricePanPress {
    double y { 0 };
};
struct PricePanDrag {
    double dy { 0 }; // px since the press
};
struct AutoPriceScale {
    double x { 0 };
    double y { 0 };
};
struct FitContent { };
struct ScrollToLatest { };
struct MoveCrosshair {
    std::int64_t delta { 0 }; // bars
};
enum class ChartEnd : std::uint8_t { First = 0, Last = 1 };
struct CrosshairToEnd {
    ChartEnd end { ChartEnd::Last };
};
// The pointer position for the crosshair; none when absent.
struct Pointer {
    bool present { false };
    double x { 0 };
    double y { 0 };
};
struct HoverZone {
    chart::HoverZone zone { chart::HoverZone::Plot };
};

} // namespace action

using ChartAction = std::variant<action::SetView, action::ZoomAt, action::ScrollBars, action::PriceAxisPress,
    action::PriceAxisDrag, action::PricePanPress, action::PricePanDrag, action::AutoPriceScale, action::FitContent,
    action::ScrollToLatest, action::MoveCrosshair, action::CrosshairToEnd, action::Pointer, action::HoverZone>;

struct ChartInputResult {
    bool needs_redraw { false };
    bool animating { false };
    std::optional<HoverZone> hover_zone;

    bool operator==(ChartInputResult const&) const = default;
};

enum class PointerButton : std::uint8_t { Primary = 0, Middle = 1, Secondary = 2, BackForward = 3 };

enum class WheelUnit : std::uint8_t { Pixels = 0, Lines = 1, Pages = 2 };

// Deltas with both signs flipped by the host.
struct WheelEvent {
    double x { 0 };
    double y { 0 };
    double dx { 0 };
    double dy { 0 };
    WheelUnit unit { WheelUnit::Pixels };
    bool shift { false };
};

struct KeyModifiers {
    bool shift { false };
    bool control { false };
    bool alt { false };
    bool platform { false };
};

// Times are ms of a monotonic clock.
ChartInputResult chart_pointer_down(ChartEngineState& state, double x, double y, PointerButton button, double time_ms);
ChartInputResult chart_pointer_move(ChartEngineState& state, double x, double y, double time_ms);
ChartInputResult chart_pointer_up(ChartEngineState& state, double x, double y, PointerButton button, double time_ms);
ChartInputResult chart_double_click(ChartEngineState& state, double x, double y, double time_ms);
ChartInputResult chart_pointer_leave(ChartEngineState& state, double time_ms);
ChartInputResult chart_wheel_input(ChartEngineState& state, WheelEvent const& wheel, double time_ms);
// Keys: "+", "=", "-", "_", "0", "Home", "End", "ArrowLeft", "ArrowRight", "Escape".
ChartInputResult chart_key_input(ChartEngineState& state, std::string_view key, KeyModifiers modifiers, double time_ms);

ChartInputResult apply_chart_actions(ChartEngineState& state, std::vector<ChartAction> actions, double time_ms);

// One step of the zoom, scroll and price-range animation; false when none runs.
bool advance_chart_animation(ChartEngineState& state, double time_ms);

} // namespace kovex::chart
