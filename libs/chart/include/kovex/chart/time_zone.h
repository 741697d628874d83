// Exchange time zones: an IANA zone name resolved once to a compact id, and the zone's UTC
// offset at any instant. Local time of an instant t is t + zone_offset_ms(zone, t).
#pragma once

#include <cstdint>
#include <string_view>

namespace kovex::chart {

// A position in the process's list of zone names; never stored, since the numbering belongs
// to the zone database in use.
using ZoneId = std::uint16_t;

// No zone: times are shown in UTC.
inline constexpr ZoneId no_zone = 0xFFFF;

// Exact name first, then the first name equal without regard to ASCII case; an empty name,
// "UTC" and an unknown name give no_zone.
ZoneId resolve_time_zone(std::string_view name);

// The zone's total UTC offset (standard plus daylight saving) in force at the UTC instant, in
// ms, east positive. 0 for no zone, an unknown id, and an instant that is not finite or lies
// beyond ±8.64e15 ms. Does not allocate once the zone was resolved.
double zone_offset_ms(ZoneId zone, double utc_ms);

} // namespace kovex::chart
