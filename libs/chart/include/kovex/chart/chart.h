// One chart's whole engine state and the entry points through which its host sets it up, loads
// bars, studies, order-flow prints and order lines, and asks it about its layout.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/bar_time.h>
#include <kovex/chart/chrome.h>
#include <kovex/chart/options.h>
#include <kovex/chart/order_line.h>
#include <kovex/chart/price_scale.h>
#include <kovex/chart/session.h>
#include <kovex/chart/studies.h>
#include <kovex/chart/study_tail.h>
#include <kovex/chart/time_zone.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovex::chart {

// Widths of the price axis right of the plot and the time axis below it.
inline constexpr double price_axis_width = 64;
inline constexpr double time_axis_height = 22;

inline constexpr double initial_bar_spacing = 8;
inline constexpr double initial_right_offset = 6;
inline constexpr double min_bar_spacing = 0.5;
inline constexpr double max_bar_spacing = 1000;

// The running zoom, scroll and price-range animation.
struct ChartMotion {
    bool running { false };
    double last_step_ms { 0 }; // monotonic time of the last step
    double target_spacing { initial_bar_spacing };
    double anchor_index { 0 }; // fractional bar index kept under the zoom anchor
    double anchor_x { 0 };
    double scroll_target { 0 }; // the right offset a scroll-to heads for
    bool scrolling { false };
    double zoom_time_constant_ms { 70 };
    double scroll_time_constant_ms { 130 };
    double price_time_constant_ms { 80 };
};

struct HoverPoint {
    double x { 0 };
    double y { 0 };

    bool operator==(HoverPoint const&) const = default;
};

// Where the pointer is, for the host's cursor.
enum class HoverZone : std::uint8_t { Plot = 0, PriceAxis = 1, TimeAxis = 2 };

// What a press drags until its release.
enum class DragMode : std::uint8_t { Pan = 0, PriceAxis = 1, TimeAxis = 2 };

// Press, drag and hover bookkeeping of the input entries.
struct PointerState {
    bool pressed { false };
    bool dragged { false }; // moved more than 2 px since the press
    DragMode drag_mode { DragMode::Pan };
    bool vertical_pan { false };
    double press_x { 0 };
    double press_y { 0 };
    double press_offset { 0 };
    double press_spacing { 0 };
    std::optional<HoverZone> zone; // the zone last reported; none until the pointer enters
    bool inside { false };
    double last_x { 0 };
    double last_y { 0 };
};

struct ChartEngineState {
    ChartOptions options; // always clamped
    ChartChromeStyle chrome;
    bool badge_expanded { false };

    // Written by the host.
    std::optional<double> price_increment;
    ZoneId time_zone { no_zone };
    std::optional<ChartSession> session;

    std::vector<Bar> bars; // strictly increasing times
    std::vector<std::int64_t> bar_times; // the times of `bars`
    std::int64_t bar_interval { 0 };

    std::vector<ChartStudy> studies;
    std::vector<StudyOutput> study_outputs; // one per study, in study order
    std::vector<StudyTail> study_tails; // one per study, for updates at the last bar
    FlowPrints flow_prints;
    std::vector<OrderLine> order_lines;
    // Bumped by every change of the bars, the studies and their outputs, the order-flow prints
    // and the order lines, so that a host can keep what it drew of them while it stays.
    std::uint64_t content_revision { 0 };

    double widget_width { 0 };
    double widget_height { 0 };
    double device_scale { 1 };
    double plot_width { 0 };
    double plot_height { 0 };
    double bar_spacing { initial_bar_spacing };
    double right_offset { initial_right_offset };
    bool fitted { false };

    std::optional<PriceRange> manual_range;
    std::optional<PriceRange> drag_start_range;
    double drag_pane_height { 0 };
    PriceRange displayed_range;
    PriceRange target_range;
    bool range_initialised { false };

    PointerState pointer;
    std::optional<HoverPoint> hover; // present only while the pointer is inside the plot
    std::optional<std::size_t> hovered_bar;
    std::optional<HoverZone> hover_zone;

    ChartMotion motion;
};

ChartEngineState new_chart(ChartChromeStyle chrome, ChartOptions options);

// Ignored unless width and height are finite and above 0; a scale that is not finite and above
// 0 counts as 1. Sizes are snapped to whole device pixels.
void set_chart_viewport(ChartEngineState& state, double width, double height, double device_scale);

void set_chart_options(ChartEngineState& state, ChartOptions options);
void set_chart_chrome_style(ChartEngineState& state, ChartChromeStyle chrome);

// Whether a bulk load keeps what is under the view: prepending older history keeps it, a new
// symbol or interval does not.
enum class KeepAnchor : bool { No, Yes };

// Replaces all bars; of two bars with the same time the later one in the list wins.
void set_chart_bars(ChartEngineState& state, std::vector<Bar> bars, KeepAnchor keep_anchor);

// Folds a live bar in: the newest bar's time replaces it, a newer time appends. False for an
// older bar, which changes nothing.
bool push_chart_bar(ChartEngineState& state, Bar bar);

// Replaces the studies and recomputes every output.
void set_chart_studies(ChartEngineState& state, std::vector<ChartStudy> studies);

// Adds each print to its bar's footprint; the outputs are recomputed when a study reads them.
void add_flow_prints(ChartEngineState& state, std::span<FlowPrint const> prints);

void clear_flow_data(ChartEngineState& state);

// Whether a study reads order-flow prints; the host subscribes the order-flow feed only then.
bool chart_has_tick_study(ChartEngineState const& state);

void set_chart_order_lines(ChartEngineState& state, std::vector<OrderLine> order_lines);

// Back to auto scale.
void reset_price_scale(ChartEngineState& state);

// The time scale's fields of the state; it borrows the state's times.
TimeScale chart_time_scale(ChartEngineState const& state);

// Sets spacing and offset from a wish within the view limits; a non-finite wish keeps the
// current value. Also settles the zoom target on the new spacing.
void set_chart_view(ChartEngineState& state, double spacing, double offset);

// The same limits without touching the motion, for the animation step.
void limit_chart_view(ChartEngineState& state, double spacing, double offset);

// Shows the newest 200 bars (all when fewer) and the right margin, and returns to auto scale.
void fit_chart(ChartEngineState& state);

std::optional<std::size_t> hovered_bar_index(ChartEngineState const& state);

// Fractional bar indices at the plot's left and right edges.
struct BarRange {
    double left { 0 };
    double right { 0 };

    bool operator==(BarRange const&) const = default;
};
BarRange visible_bar_range(ChartEngineState const& state);

struct PaneExtent {
    double top { 0 };
    double height { 0 };

    bool operator==(PaneExtent const&) const = default;
};

struct ChartRect {
    double x { 0 };
    double y { 0 };
    double w { 0 };
    double h { 0 };

    bool operator==(ChartRect const&) const = default;
};

// The main price pane; its top is always 0.
PaneExtent pane_layout(ChartEngineState const& state);
ChartRect main_pane_rect(ChartEngineState const& state);

struct CrosshairReadout {
    std::optional<std::size_t> bar_index;
    std::optional<std::int64_t> bar_time;
    double x { 0 };
    double y { 0 };
    double slot { 0 }; // the rounded fractional bar index at x
    double price { 0 };

    bool operator==(CrosshairReadout const&) const = default;
};
// An oscillator pane below the main pane, with its study and its value range over the visible
// bars.
struct SubPane {
    double top { 0 };
    double height { 0 };
    std::size_t study_index { 0 };
    PriceRange range;

    bool operator==(SubPane const&) const = default;
};
std::vector<SubPane> chart_sub_panes(ChartEngineState const& state);

std::optional<CrosshairReadout> crosshair_readout(ChartEngineState const& state);

// The hit rectangle of the attribution badge at the plot's bottom left.
ChartRect attribution_badge_rect(ChartEngineState const& state);

} // namespace kovex::chart
