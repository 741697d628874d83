// Trading sessions: the regular and extended hours of an exchange in its local minutes, the
// session a bar falls in, and the runs of pre-market and after-hours bars that an intraday
// chart shades.
#pragma once

#include <kovex/chart/bar_time.h>
#include <kovex/chart/color.h>
#include <kovex/chart/time_zone.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kovex::chart {

// Minutes after local midnight; the closes are exclusive.
struct ChartSession {
    std::uint16_t regular_open { 0 };
    std::uint16_t regular_close { 0 };
    std::uint16_t extended_open { 0 };
    std::uint16_t extended_close { 0 };
    Rgba pre_market_color;
    Rgba after_hours_color;
    ZoneId zone { no_zone };

    bool operator==(ChartSession const&) const = default;
};

// United States equities: 04:00 to 09:30 pre-market, 09:30 to 16:00 regular, 16:00 to 20:00
// after hours, New York time.
ChartSession default_session();

enum class BarSession : std::uint8_t {
    Regular,
    PreMarket,
    AfterHours,
    Outside, // no trading hours: not shaded
};

// The session of a bar by the local minute of its open time.
BarSession bar_session(ChartSession const& session, std::int64_t open_time_ms);

// When a bar that opened at `open_time_ms` ends: `bar_interval` later for intraday bars; a daily
// or longer bar, stamped at 00:00 UTC of its first trading date, ends at the regular close of
// the last date it spans in the session's zone. Without a session every bar ends an interval on.
std::int64_t bar_end_time(
    std::int64_t bar_interval, std::int64_t open_time_ms, std::optional<ChartSession> const& session);

// The tint of a session's bars; none for regular and outside hours.
std::optional<Rgba> session_shade(ChartSession const& session, BarSession kind);

// One shaded run of neighbouring bars of the same tint, from x `left` to x `right` of the plot,
// over the plot's full height.
struct SessionShade {
    double left { 0 };
    double right { 0 };
    Rgba color;

    bool operator==(SessionShade const&) const = default;
};

// The shaded runs among the visible bars, left to right, clipped to the plot. Only intraday
// charts (a bar interval of 1 ms up to a day) are shaded.
std::vector<SessionShade> session_shades(TimeScale const& scale, double plot_height, ChartSession const& session);

} // namespace kovex::chart
