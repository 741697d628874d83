// Session of a bar in the exchange's local time, and the shaded runs of an intraday chart.
#include <kovex/chart/session.h>

#include "floor_division.h"

#include <algorithm>
#include <cmath>

namespace kovex::chart {

namespace {

// Sorts bars into sessions by the exchange's wall clock, in minutes after local midnight.
// bar_session turns a UTC open time into such a minute, session_shade maps the session to a
// colour, and session_shades merges neighbouring bars of one colour into rectangles clipped to the
// plot. bar_end_time goes the other way, from the local close back to UTC.
constexpr std::int64_t ms_per_day = 86'400'000;
constexpr std::int64_t ms_per_minute = 60'000;

} // namespace

ChartSession default_session()
{
    // Times are minutes after local midnight: 570 is 09:30, 960 is 16:00, 240 is 04:00 and 1200 is
    // 20:00.
    ChartSession session;
    session.regular_open = 570;
    session.regular_close = 960;
    session.extended_open = 240;
    session.extended_close = 1200;
    session.pre_market_color = rgb_hex(0xff9800);
    session.pre_market_color.a = 0.08f;
    session.after_hours_color = rgb_hex(0x2962ff);
    session.after_hours_color.a = 0.08f;
    session.zone = resolve_time_zone("America/New_York");
    return session;
}

BarSession bar_session(ChartSession const& session, std::int64_t open_time_ms)
{
    // Each part is taken modulo a day first, so that no sum can overflow.
    auto const offset = static_cast<std::int64_t>(zone_offset_ms(session.zone, static_cast<double>(open_time_ms)));
    // An open at 14:30 UTC with an offset of -5 hours gives 52'200'000 + 68'400'000 = 120'600'000,
    // which wraps to 34'200'000, minute 570.
    std::int64_t const local
        = floor_mod(floor_mod(open_time_ms, ms_per_day) + floor_mod(offset, ms_per_day), ms_per_day);
    std::int64_t const minute = local / ms_per_minute;
    // Ranges include their start and exclude their end, so by default minute 959 is Regular and
    // 960 is AfterHours.
    if (session.regular_open <= minute && minute < session.regular_close)
        return BarSession::Regular;
    // Regular minutes have already returned, so what falls through here is the pre-market span,
    // 240 to 569 by default.
    if (minute >= session.regular_open || minute < session.extended_open)
        return session.regular_close <= minute && minute < session.extended_close ? BarSession::AfterHours
                                                                                  : BarSession::Outside;
    return BarSession::PreMarket;
}

std::int64_t bar_end_time(
    std::int64_t bar_interval, std::int64_t open_time_ms, std::optional<ChartSession> const& session)
{
    if (bar_interval < ms_per_day || !session)
        return open_time_ms + bar_interval;
    // The close's wall time on the last date, then back to UTC by the offset in force there.
    std::int64_t const last_date
        = (floor_div(open_time_ms, ms_per_day) + floor_div(bar_interval, ms_per_day) - 1) * ms_per_day;
    // The date is the UTC date of the open time: a seven-day bar opening on date D closes on D +
    // 6.
    std::int64_t const wall = last_date + std::int64_t { session->regular_close } * ms_per_minute;
    auto const offset_near = [&](std::int64_t utc) {
        return static_cast<std::int64_t>(zone_offset_ms(session->zone, static_cast<double>(utc)));
    };
    // The first lookup reads the wall time as if it were UTC, which can fall on the wrong side of
    // a clock change; the second asks at the corrected instant. With -5 hours, 16:00 becomes 21:00
    // UTC.
    return wall - offset_near(wall - offset_near(wall));
}

std::optional<Rgba> session_shade(ChartSession const& session, BarSession kind)
{
    switch (kind) {
    case BarSession::PreMarket: return session.pre_market_color;
    case BarSession::AfterHours: return session.after_hours_color;
    case BarSession::Regular:
    case BarSession::Outside: return std::nullopt;
    }
    return std::nullopt;
}

std::vector<SessionShade> session_shades(TimeScale const& scale, double plot_height, ChartSession const& session)
{
    std::vector<SessionShade> shades;
    if (scale.bar_interval < 1 || scale.bar_interval >= ms_per_day)
        return shades;
    double const half_bar = scale.bar_spacing / 2;
    // The negated comparisons also turn away NaN, and the empty check keeps size() - 1 below from
    // wrapping.
    if (scale.bar_times.empty() || !(half_bar > 0) || !std::isfinite(half_bar) || !(scale.plot_width > 0)
        || !(plot_height > 0))
        return shades;
    double const first_visible = std::max(0.0, std::floor(x_to_bar_index(scale, 0)));
    double const last_visible
        = std::min(std::ceil(x_to_bar_index(scale, scale.plot_width)), static_cast<double>(scale.bar_times.size() - 1));
    if (!std::isfinite(first_visible) || !std::isfinite(last_visible) || first_visible > last_visible)
        return shades;

    auto const emit = [&](std::size_t from, std::size_t to, Rgba color) {
        double const left = std::max(std::round(bar_index_to_x(scale, static_cast<double>(from)) - half_bar), 0.0);
        double const right
            = std::min(std::round(bar_index_to_x(scale, static_cast<double>(to)) + half_bar), scale.plot_width);
        if (left < right)
            shades.push_back({ left, right, color });
    };
    struct Run {
        std::size_t from;
        std::size_t to;
        Rgba color;
    };
    std::optional<Run> run;
    auto const last = static_cast<std::size_t>(last_visible);
    for (auto i = static_cast<std::size_t>(first_visible); i <= last; ++i) {
        auto const shade = session_shade(session, bar_session(session, scale.bar_times[i]));
        // Runs are joined by colour, not by session, so touching sessions of equal colour become
        // one rectangle.
        if (run && shade && *shade == run->color) {
            run->to = i;
            continue;
        }
        if (run)
            emit(run->from, run->to, run->color);
        run.reset();
        if (shade)
            run = Run { i, i, *shade };
    }
    // The last run has no later bar to end it.
    if (run)
        emit(run->from, run->to, run->color);
    return shades;
}

} // namespace kovex::chart
