// The text of a render-timing report.
#include <kovex/app/perf/perf_report.h>

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <numeric>

namespace kovex::app {

namespace {

// Whole seconds plus the nanoseconds over them, in milliseconds.
double milliseconds(gui::Duration duration)
{
    // 1,500,000,000 ns splits into 1 s and 0.5 s and gives 1500.0. The count is read as
    // nanoseconds, so this relies on gui::Duration having that unit.
    std::int64_t const nanos = duration.count();
    double const seconds = static_cast<double>(nanos / 1'000'000'000);
    double const fraction = static_cast<double>(nanos % 1'000'000'000) / 1e9;
    return (seconds + fraction) * 1000.0;
}

gui::Duration phase_time(ScopeTiming const& timing)
{
    return timing.build + timing.prepaint + timing.paint;
}

bool has_phase_time(ScopeTiming const& timing)
{
    auto const zero = gui::Duration::zero();
    return timing.build != zero || timing.prepaint != zero || timing.paint != zero;
}

// Wrapped elements fill the phases and scopes fill the total, so this gives both kinds one scale
// to sort on. An entry that has both ranks by its phases alone.
gui::Duration sort_key(ScopeTiming const& timing)
{
    auto const phases = phase_time(timing);
    return phases != gui::Duration::zero() ? phases : timing.total;
}

// The nearest-rank 95th percentile of n sorted values.
std::size_t p95_index(std::size_t n)
{
    // The integer form of rounding 0.95 n up, less one for a zero-based index: n = 20 gives 1999 /
    // 100 - 1 = 18, and n = 1 gives 0. n must not be zero, or the subtraction wraps around.
    return std::min((95 * n + 99) / 100 - 1, n - 1);
}

} // namespace

std::string format_perf_report(std::vector<gui::Duration>& frame_times, ScopeTimings const& timings)
{
    std::size_t const n = frame_times.size();
    std::string text = fmt::format("perf: {} frames", n);
    if (n > 0) {
        // Sorts the caller's vector in place, so the order of the frames is lost. The percentile
        // lookup and back() as the maximum both depend on it.
        std::sort(frame_times.begin(), frame_times.end());
        auto const sum = std::accumulate(frame_times.begin(), frame_times.end(), gui::Duration::zero());
        auto const avg = sum / static_cast<std::int64_t>(n);
        text += fmt::format(", frame avg {:.1f}ms p95 {:.1f}ms max {:.1f}ms", milliseconds(avg),
            milliseconds(frame_times[p95_index(n)]), milliseconds(frame_times.back()));
    }

    std::vector<ScopeTimings::const_pointer> ordered;
    ordered.reserve(timings.size());
    for (auto const& entry : timings)
        ordered.push_back(&entry);
    // Longest first. The sort is stable, so entries with equal keys keep the map's order.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](auto const* a, auto const* b) { return sort_key(a->second) > sort_key(b->second); });

    for (auto const* entry : ordered) {
        auto const& [name, timing] = *entry;
        // A scope is averaged over its calls, and an entry with phases only, whose count is 0,
        // over the frames: 6 ms of paint in 3 frames prints as 2.00. The floor of 1 prevents a
        // division by zero when there are no frames either.
        auto const divisor = static_cast<std::int64_t>(std::max<std::size_t>(timing.count != 0 ? timing.count : n, 1));
        text += fmt::format(" | {} {}\u00D7{:.2f}ms", name, timing.count, milliseconds(timing.total / divisor));
        if (has_phase_time(timing))
            text += fmt::format(" (build {:.2f} prepaint {:.2f} paint {:.2f})", milliseconds(timing.build / divisor),
                milliseconds(timing.prepaint / divisor), milliseconds(timing.paint / divisor));
    }
    return text;
}

} // namespace kovex::app
