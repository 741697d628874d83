// Conversions between UTC instants and local date and time in the IANA zone America/New_York.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/result.h>

#include <chrono>

namespace kovex::core {

using UtcMs = std::chrono::sys_time<std::chrono::milliseconds>;
using NewYorkMs = std::chrono::local_time<std::chrono::milliseconds>;

// Every function fails when the system's time-zone database lacks America/New_York.
Result<NewYorkMs> new_york_local_time(UtcMs instant);
Result<std::chrono::year_month_day> new_york_date(UtcMs instant);
Result<std::chrono::year_month_day> new_york_today(Clock const& clock);

// The instant a New York wall-clock time names; fails for a time skipped or repeated by a
// daylight-saving change.
Result<UtcMs> new_york_instant(NewYorkMs local);

// 16:00 New York time on `date`, when options expire.
Result<UtcMs> new_york_close(std::chrono::year_month_day date);

} // namespace kovex::core
