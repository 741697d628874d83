// Order times as the blotter shows them (sorted by the core's order_newer), and the UTC texts of a local day's range
// that the history request carries. Local means the computer's time zone.
#pragma once

#include <kovex/core/orders/order_instant.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_history {

// "—" for an empty text; an RFC 3339 time in local time as "%Y-%m-%d %H:%M:%S"; otherwise the
// part before the first "T", a blank and the part after it up to "+", "." or "Z"; otherwise the
// text as it is.
std::string format_order_time(std::string_view text);

using core::order_newer;
using core::order_time_text;

// The instant of a local day and second of that day, written in UTC as "%Y-%m-%dT%H:%M:%SZ". An
// ambiguous local time takes the earlier instant; one inside a daylight-saving gap is moved past
// the gap.
std::string utc_timestamp_text(std::chrono::year_month_day day, std::int64_t second_of_day);

// Unix seconds of a local wall-clock time given as seconds since 1970-01-01 of that wall clock,
// by the same rule.
std::int64_t local_wall_to_utc_seconds(std::int64_t wall_seconds);

} // namespace kovex::features::order_history
