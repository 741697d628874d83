// Order-line tags kept apart on the price axis, time-label candidates and tick label lists.
#include <kovex/chart/axis_labels.h>

#include "pixel_snap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace kovex::chart {

namespace {

// Builds the texts that go on the axes: price tags for order lines, candidates for time labels,
// and tick labels for values and sub-panes. Price tags pass a visibility filter and then a
// two-pass layout that keeps them at least tag_spacing apart. Time ticks become x positions with
// measured half widths, in the form place_time_labels chooses from. The functions share no state
// and return new lists.
constexpr double tag_spacing = 16;
constexpr double tag_bottom_margin = 8;
constexpr double edge_margin = 20;

// Compares in the total order of doubles, so that any y sorts.
bool y_before(double a, double b)
{
    // Turns a double into an ordered integer: flipping the low 63 bits of a negative value makes
    // larger magnitudes sort lower, so -2 comes before -1 and -0 before +0.
    auto const key = [](double v) {
        auto bits = std::bit_cast<std::int64_t>(v);
        return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
    };
    return key(a) < key(b);
}

} // namespace

std::vector<PriceAxisLabel> price_axis_labels(PriceRange range, double pane_top, double pane_height,
    std::span<OrderLine const> order_lines, std::optional<double> price_increment, ChartChromeStyle const& chrome)
{
    std::vector<PriceAxisLabel> labels;
    double const bottom = pane_top + pane_height;
    for (auto const& line : order_lines) {
        if (!line.show_axis_label)
            continue;
        double const y = value_to_y(range, pane_top, pane_height, line.price);
        // The pane test takes the snapped position, edges included, but the tag keeps the
        // unsnapped y.
        double const snapped = snap_line(y);
        if (!std::isfinite(snapped) || !(pane_top <= snapped && snapped <= bottom) || !std::isfinite(y))
            continue;
        auto text = price_label(range, pane_height, line.price, price_increment);
        if (text.empty())
            continue;
        labels.push_back({ std::move(text), y, line.color.value_or(chrome.text) });
    }
    if (labels.empty())
        return labels;

    // Sorts positions instead of labels, so the result keeps the order of order_lines and equal
    // heights keep their input order.
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return y_before(labels[a].y, labels[b].y); });
    // First pass, top to bottom. With a pane bottom of 400, tags at 385 and 390 move to 385 and
    // 401; the pass below then brings them up to 376 and 392.
    for (std::size_t i = 1; i < order.size(); ++i)
        labels[order[i]].y = std::max(labels[order[i]].y, labels[order[i - 1]].y + tag_spacing);
    // Pushes the stack back up from the pane's bottom; the top is not limited.
    for (std::size_t i = order.size(); i-- > 0;) {
        double const limit = i + 1 == order.size() ? bottom - tag_bottom_margin : labels[order[i + 1]].y - tag_spacing;
        labels[order[i]].y = std::min(labels[order[i]].y, limit);
    }
    return labels;
}

std::vector<TimeLabelCandidate> time_label_candidates(std::span<TimeTick const> ticks, TimeScale const& scale,
    TextMeasurer const& measurer, double font_size, double plot_width)
{
    std::vector<TimeLabelCandidate> candidates;
    for (auto const& tick : ticks) {
        double const x = bar_index_to_x(scale, time_to_bar_index(scale, tick.time));
        double const width = measurer.measure(tick.label, font_size, 400);
        // A failed or empty measurement counts as zero width, so the tick can still be a
        // candidate.
        double const half_width = std::isfinite(width) && width > 0 ? width / 2 : 0;
        if (edge_margin <= x && x <= plot_width - edge_margin)
            candidates.push_back({ x, half_width, tick });
    }
    return candidates;
}

std::vector<PriceTick> tick_label_list(
    std::span<double const> values, PriceRange range, double pane_height, std::optional<double> price_increment)
{
    std::vector<PriceTick> list;
    list.reserve(values.size());
    // An empty text is kept here, so the entries match values one to one.
    for (double const value : values)
        list.push_back({ price_label(range, pane_height, value, price_increment), value });
    return list;
}

std::vector<std::vector<PriceTick>> pane_tick_labels(std::span<SubPane const> panes)
{
    std::vector<std::vector<PriceTick>> lists;
    lists.reserve(panes.size());
    for (auto const& pane : panes) {
        auto const values = linear_price_ticks(pane.range.min, pane.range.max, wanted_price_ticks(pane.height));
        lists.push_back(tick_label_list(values, pane.range, pane.height, std::nullopt));
    }
    return lists;
}

} // namespace kovex::chart
