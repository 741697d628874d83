// Order times as the blotter shows and sorts them, and the UTC texts of a local day's range that
// the history request carries. Local means the computer's time zone.
#pragma once

#include <kovex/core/orders/order_record.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_history {

// Unix milliseconds of an RFC 3339 date and time with its zone ("2024-05-01T13:45:12.5Z",
// "…+02:00"). None for anything else.
std::optional<std::int64_t> parse_order_instant(std::string_view text);

// "—" for an empty text; an RFC 3339 time in local time as "%Y-%m-%d %H:%M:%S"; otherwise the
// part before the first "T", a blank and the part after it up to "+", "." or "Z"; otherwise the
// text as it is.
std::string format_order_time(std::string_view text);

// The updated time, or the created time when that is empty.
std::string const& order_time_text(core::OrderRecord const& order);

// Newest first: by parsed instant when both times parse (an offset or fractional digits never
// reorder them; a time without a zone counts as UTC), else by the texts compared byte by byte.
bool order_newer(core::OrderRecord const& a, core::OrderRecord const& b);

// The instant of a local day and second of that day, written in UTC as "%Y-%m-%dT%H:%M:%SZ". An
// ambiguous local time takes the earlier instant; one inside a daylight-saving gap is moved past
// the gap.
std::string utc_timestamp_text(std::chrono::year_month_day day, std::int64_t second_of_day);

// Unix seconds of a local wall-clock time given as seconds since 1970-01-01 of that wall clock,
// by the same rule.
std::int64_t local_wall_to_utc_seconds(std::int64_t wall_seconds);

} // namespace kovex::features::order_history
