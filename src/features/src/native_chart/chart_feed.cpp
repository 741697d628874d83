// The chart proxy's history query and replies, the symbol facts and the bar of a time.
#include <kovex/features/native_chart/chart_feed.h>

#include <kovex/core/json.h>
#include <kovex/core/percent_encode.h>
#include <kovex/core/saturated.h>
#include <kovex/core/text.h>
#include <kovex/features/widget_helpers/chart_bar_resample.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kovex::features::native_chart {

namespace {

// Only the source-bar count of a derived interval is capped by this. A 10-minute interval folded
// from 5-minute bars has a factor of 2, so 15,000 wanted bars would need 30,000 source bars and
// the query asks for 20,000.
constexpr std::uint64_t max_countback = 20'000;
// Both windows are minutes after midnight: 570 to 960 is 09:30 to 16:00, and 240 to 1200 is 04:00
// to 20:00. They stand in when the symbol reply has no usable session text.
constexpr SessionWindow default_regular { 570, 960 };
constexpr SessionWindow default_extended { 240, 1200 };

std::int64_t floor_div(std::int64_t value, std::int64_t divisor)
{
    return chart_bars::floor_div(value, divisor);
}

// Rounds up by flooring the negated value: 1500 over 1000 becomes -floor(-1.5), which is 2.
std::int64_t ceil_div(std::int64_t value, std::int64_t divisor)
{
    return -chart_bars::floor_div(-value, divisor);
}

// A number or numeric text that is finite.
std::optional<double> finite_number(Json const* value)
{
    if (!value)
        return std::nullopt;
    auto const number = core::json_number_value(*value);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// Finds the subsession entry with this id and reads its span. The first match decides: if its
// session text is absent or malformed the result is empty, and later entries with the same id are
// not tried.
std::optional<SessionWindow> subsession_span(Json const& reply, std::string_view id)
{
    Json const* list = core::json_find(reply, "subsessions");
    if (!list || !list->is_array())
        return std::nullopt;
    for (auto const& entry : *list) {
        auto const entry_id = core::json_get_string(entry, "id");
        if (entry_id && *entry_id == id) {
            auto const session = core::json_get_string(entry, "session");
            return session ? session_span_minutes(*session) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<SessionWindow> span_of(Json const& reply, std::string_view key)
{
    auto const text = core::json_get_string(reply, key);
    return text ? session_span_minutes(*text) : std::nullopt;
}

// Turns four digits into minutes after midnight, so "0930" gives 570. "2400" is accepted as 1440
// so that a session can end at midnight, while "2401" and "2430" are refused by the last test.
std::optional<std::uint16_t> hhmm(std::string_view text)
{
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int const hours = (text[0] - '0') * 10 + (text[1] - '0');
    int const minutes = (text[2] - '0') * 10 + (text[3] - '0');
    if (hours > 24 || minutes > 59 || hours * 60 + minutes > 1440)
        return std::nullopt;
    return static_cast<std::uint16_t>(hours * 60 + minutes);
}

} // namespace

// Asks for a time range and a bar count together. The range is padded because closed hours hold no
// bars: 100 daily bars reach back 180 days with the 1.8 pad. Without an end the query runs up to
// now and is marked as the first request.
std::string build_chart_history_query(std::string_view symbol, ChartInterval interval, std::uint64_t bars,
    std::optional<std::int64_t> end, std::int64_t now)
{
    std::int64_t const end_ms = end.value_or(now);
    std::uint64_t countback = bars;
    double bar_seconds = 0;
    double pad = 1.8;
    std::string resolution;
    // A count of 0 is read as 1, which keeps the bar length and the time range from collapsing to
    // nothing.
    std::uint32_t const count = std::max<std::uint32_t>(interval.count, 1);
    switch (interval.unit) {
    // Minute intervals are requested at the resolution of their source bars. If 10 minutes folds
    // from 5, then 300 bars become 600 source bars of 300 seconds, and the pad of 4 makes the
    // range 720,000 seconds, or 200 hours.
    case IntervalUnit::Minutes: {
        std::uint32_t const step = chart_bars::resample_base_minutes(count);
        std::uint64_t const factor = count / step;
        // A derived interval is folded from its source bars: ask for as many of those.
        if (factor >= 2)
            countback = std::min(bars * factor, max_countback);
        bar_seconds = step * 60.0;
        pad = 4;
        resolution = std::to_string(step);
        break;
    }
    case IntervalUnit::Days: bar_seconds = count * 86'400.0; break;
    case IntervalUnit::Weeks: bar_seconds = count * 604'800.0; break;
    case IntervalUnit::Months: bar_seconds = count * 2'629'800.0; break;
    }
    // The minute case has already set its resolution to the source step; the other units send the
    // interval itself.
    if (interval.unit != IntervalUnit::Minutes)
        resolution = format_chart_interval({ count, interval.unit });
    // Computed as a double and converted with saturation, since a very large bar count could
    // exceed the 64-bit range.
    std::int64_t const span = core::saturated(bar_seconds * static_cast<double>(countback) * 1000 * pad);
    // Subtracting a large span from a very early end would overflow, so the start stops at the
    // smallest value instead. The span > 0 test comes first because only then is the sum in the
    // comparison certain not to overflow.
    std::int64_t const start = span > 0 && end_ms < std::numeric_limits<std::int64_t>::min() + span
        ? std::numeric_limits<std::int64_t>::min()
        : end_ms - span;
    // The start is rounded down and the end up to whole seconds, so the range sent never loses
    // part of a second at either side: 1,500 ms becomes 1 as a start and 2 as an end. Symbol and
    // resolution are encoded because a character such as & would otherwise end the parameter.
    return "/v1/chart/history?symbol=" + core::percent_encode(symbol)
        + "&resolution=" + core::percent_encode(resolution) + "&from=" + std::to_string(floor_div(start, 1000))
        + "&to=" + std::to_string(ceil_div(end_ms, 1000)) + "&countback=" + std::to_string(countback)
        + "&includeExtended=true&firstDataRequest=" + (end ? "0" : "1");
}

std::string chart_symbols_path(std::string_view symbol)
{
    return "/v1/chart/symbols?symbol=" + core::percent_encode(symbol);
}

ChartHistoryReply parse_chart_history_reply(std::string_view body)
{
    return core::read_history_answer(body);
}

// Gives nothing for unreadable JSON, for a status of "error" and for a reply without a textual
// name. Other missing fields get defaults, so a sparse reply still yields a usable symbol.
std::optional<ChartSymbolInfo> parse_chart_symbol_info(std::string_view body)
{
    auto parsed = core::json_read(body);
    if (!parsed)
        return std::nullopt;
    Json const& reply = *parsed;
    auto const status = core::json_get_string(reply, "s");
    if (status && *status == "error")
        return std::nullopt;
    // The ticker is looked up only when the name key is absent. A name that is present but not a
    // string rejects the reply even if a ticker is there.
    Json const* name_value = core::json_find(reply, "name");
    if (!name_value)
        name_value = core::json_find(reply, "ticker");
    if (!name_value || !name_value->is_string())
        return std::nullopt;
    ChartSymbolInfo info;
    double const movement = finite_number(core::json_find(reply, "minmov")).value_or(1);
    auto scale = finite_number(core::json_find(reply, "pricescale"));
    // A missing, zero or negative scale becomes 100, which also keeps the division below from
    // dividing by zero. With minmov 25 and pricescale 100 the tick is 0.25; with neither given it
    // is 0.01.
    if (!scale || !(*scale > 0))
        scale = 100;
    info.min_tick = movement / *scale;
    info.description = core::json_get_string(reply, "description").value_or(name_value->get<std::string>());
    info.exchange = core::json_get_string(reply, "listed_exchange")
                        .value_or(core::json_get_string(reply, "exchange").value_or(std::string {}));
    info.time_zone = core::json_get_string(reply, "timezone").value_or("America/New_York");
    auto const type = core::json_get_string(reply, "type");
    info.is_option = type && *type == "option";

    auto const session_text = core::json_get_string(reply, "session");
    auto const regular_sub = subsession_span(reply, "regular");
    // A symbol that trades around the clock leaves here without session windows being assigned,
    // unless the reply names a regular subsession, which then takes part in the choice below.
    if (session_text && *session_text == "24x7" && !regular_sub)
        return info;
    auto const session = span_of(reply, "session");
    auto const subsession_id = core::json_get_string(reply, "subsession_id");
    bool session_is_extended = false;
    SessionWindow regular = default_regular;
    // An explicit regular subsession wins. Otherwise a main session that covers 09:30 to 16:00 and
    // is wider, such as "0400-2000", is taken as the extended window and regular keeps its
    // default. Any other readable session, such as "0930-1300", becomes the regular window itself,
    // as does a wide one when subsession_id is "regular".
    if (regular_sub) {
        regular = *regular_sub;
    } else if (session && !(subsession_id && *subsession_id == "regular") && session->start <= 570
        && session->end >= 960 && !(*session == default_regular)) {
        session_is_extended = true;
    } else if (session) {
        regular = *session;
    }
    // The extended window is sought from the most explicit source to the least: the extended
    // subsession, the session_extended field, the premarket and postmarket pair, then the wide
    // main session. Each step runs only if the earlier ones found nothing.
    std::optional<SessionWindow> extended = subsession_span(reply, "extended");
    if (!extended)
        extended = span_of(reply, "session_extended");
    if (!extended) {
        auto const pre = subsession_span(reply, "premarket");
        auto const post = subsession_span(reply, "postmarket");
        // Both halves are needed, because one alone gives just one edge. A premarket from 240 and
        // a postmarket to 1200 join into 240 to 1200, with the regular hours in between.
        if (pre && post)
            extended = SessionWindow { pre->start, post->end };
    }
    if (!extended && session_is_extended)
        extended = session;
    SessionWindow wide = extended.value_or(default_extended);
    // Widening keeps the regular window inside the extended one. A regular session of 120 to 960
    // with the default extended 240 to 1200 gives 120 to 1200.
    wide.start = std::min(wide.start, regular.start);
    wide.end = std::max(wide.end, regular.end);
    info.sessions = ChartSessions { regular, wide };
    return info;
}

// Reduces a comma-separated session list to one span from the earliest start to the latest end, so
// "0400-0930,1600-2000" gives 240 to 1200 and the gap is not kept. One bad part makes the whole
// text invalid, and so does a session that passes midnight, since its start is not below its end.
std::optional<SessionWindow> session_span_minutes(std::string_view text)
{
    std::optional<SessionWindow> span;
    std::size_t from = 0;
    // The comparison includes the end of the text, so empty text and the empty part after a
    // trailing comma are still examined, and both are refused for having no dash.
    while (from <= text.size()) {
        std::size_t const comma = text.find(',', from);
        std::string_view part
            = text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        // What follows a colon is dropped, so "0930-1600:23456" is read as "0930-1600".
        if (auto const colon = part.find(':'); colon != std::string_view::npos)
            part = part.substr(0, colon);
        part = core::trim(part);
        std::size_t const dash = part.find('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        auto const start = hhmm(core::trim(part.substr(0, dash)));
        auto const end = hhmm(core::trim(part.substr(dash + 1)));
        if (!start || !end || !(*start < *end))
            return std::nullopt;
        if (!span)
            span = SessionWindow { *start, *end };
        span->start = std::min(span->start, *start);
        span->end = std::max(span->end, *end);
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    return span;
}

// Finds the start of the bar that holds a time. The first anchor not later than the time decides,
// so anchors must come newest first, the order recent_bar_times gives for ascending bar times; an
// older anchor in front would be used instead of the nearest one.
std::int64_t bar_bucket_start(ChartInterval interval, std::int64_t time, std::span<std::int64_t const> anchors)
{
    // An interval counts as derived when it spans at least two source bars, the same threshold the
    // history query uses. The count > 0 test must come before the division by a base worked out
    // from it.
    bool const derived = interval.unit == IntervalUnit::Minutes && interval.count > 0
        && interval.count / chart_bars::resample_base_minutes(interval.count) >= 2;
    for (std::int64_t const anchor : anchors)
        if (anchor <= time)
            return chart_bars::calendar_period_start(interval, anchor, time, derived);
    // With no anchor at or before the time, minute bars are aligned to the UTC epoch: for 5
    // minutes the step is 300,000 ms, so time 1,000,000 falls in the bar starting at 900,000.
    if (interval.unit == IntervalUnit::Minutes) {
        std::int64_t const step = std::int64_t { std::max<std::uint32_t>(interval.count, 1) } * chart_bars::minute_ms;
        return floor_div(time, step) * step;
    }
    // The other units fall back to the start of the local day. The floor is taken in local time
    // and converted back, because flooring the UTC value would cut the day at UTC midnight.
    std::int64_t const local = chart_bars::utc_ms_to_local_ms(time);
    return chart_bars::local_ms_to_utc_ms(floor_div(local, chart_bars::day_ms) * chart_bars::day_ms);
}

// Returns up to eight times from the end of the list in reverse order. Fewer bars give a shorter
// list and none gives an empty one, because the count is limited before the iterator is advanced.
std::vector<std::int64_t> recent_bar_times(std::span<std::int64_t const> bar_times)
{
    std::size_t const count = std::min<std::size_t>(bar_times.size(), 8);
    return { bar_times.rbegin(), bar_times.rbegin() + static_cast<std::ptrdiff_t>(count) };
}

} // namespace kovex::features::native_chart
