// Zone ids over the system's IANA time-zone database, read through the date/tz library.
#include <kovex/chart/time_zone.h>

#include "floor_division.h"
#include "zone_rule.h"

#include <kovex/core/fs_read.h>
#include <kovex/core/text.h>

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kovex::chart {

namespace {

// The instants whose offset is asked of the database: ±100,000,000 days.
constexpr double instant_limit_ms = 8.64e15;

// Where the date/tz library reads the system's compiled zone files.
constexpr std::string_view zone_folder = "/usr/share/zoneinfo/";

// A zone file is a few kilobytes; anything far larger is not one.
constexpr std::size_t zone_file_limit = 1 << 20;

// The compiled files list changes up to 2037 only, and date/tz leaves the last period open;
// within that period the file's own rule for later years decides.
constexpr date::sys_seconds open_ended { std::chrono::sys_days { std::chrono::year { 9000 } / 1 / 1 } };

struct ZoneEntry {
    explicit ZoneEntry(date::time_zone const& zone)
        : zone(&zone)
    {
    }

    date::time_zone const* zone;
    // Read on the zone's first use, then only read.
    std::once_flag later_rule_read;
    std::optional<ZoneRule> later_rule;
};

struct ZoneList {
    std::deque<ZoneEntry> zones; // index = ZoneId; a deque, because entries cannot move
    std::unordered_map<std::string_view, ZoneId> ids_by_name;
};

ZoneList load_zone_list()
{
    ZoneList list;
    try {
        auto const& database = date::get_tzdb();
        // The system database lists link names (US/Eastern) as zones of their own, so every
        // name of the release gets an id.
        for (auto const& zone : database.zones) {
            if (list.zones.size() >= no_zone)
                break;
            auto const id = static_cast<ZoneId>(list.zones.size());
            list.zones.emplace_back(zone);
            list.ids_by_name.emplace(zone.name(), id);
        }
    } catch (std::exception const&) {
        // Without a readable database every name resolves to no zone and times stay in UTC.
    }
    return list;
}

// Built once, on first use; afterwards only each entry's rule for later years is filled, once,
// behind its own flag. The database it points into lives for the whole process.
ZoneList& zone_list()
{
    static ZoneList list = load_zone_list();
    return list;
}

std::optional<ZoneRule> read_later_rule(std::string const& name)
{
    auto const file = core::read_regular_file(std::string(zone_folder) + name, zone_file_limit);
    if (!file)
        return std::nullopt;
    auto const footer = tzif_footer(*file);
    return footer ? parse_zone_rule(*footer) : std::nullopt;
}

// The first query reads the zone's rules (the database's and the file's rule for later years);
// later queries only read them.
std::chrono::seconds offset_at(ZoneEntry& entry, date::sys_seconds instant)
{
    try {
        std::call_once(entry.later_rule_read, [&entry] { entry.later_rule = read_later_rule(entry.zone->name()); });
        auto const info = entry.zone->get_info(instant);
        if (entry.later_rule && info.end >= open_ended)
            return std::chrono::seconds { zone_rule_offset_s(*entry.later_rule, instant.time_since_epoch().count()) };
        return info.offset;
    } catch (std::exception const&) {
        return std::chrono::seconds { 0 };
    }
}

} // namespace

ZoneId resolve_time_zone(std::string_view name)
{
    if (name.empty() || name == "UTC")
        return no_zone;
    auto& list = zone_list();
    ZoneId id = no_zone;
    if (auto const found = list.ids_by_name.find(name); found != list.ids_by_name.end()) {
        id = found->second;
    } else {
        for (std::size_t i = 0; i < list.zones.size(); ++i) {
            if (core::equals_ignore_ascii_case(list.zones[i].zone->name(), name)) {
                id = static_cast<ZoneId>(i);
                break;
            }
        }
    }
    // A zone's rules are read on its first query; doing that here keeps every later offset
    // query free of allocation.
    if (id != no_zone)
        offset_at(list.zones[id], date::sys_seconds {});
    return id;
}

double zone_offset_ms(ZoneId zone, double utc_ms)
{
    if (zone == no_zone || !std::isfinite(utc_ms) || std::abs(utc_ms) > instant_limit_ms)
        return 0.0;
    auto& list = zone_list();
    if (zone >= list.zones.size())
        return 0.0;
    // Whole milliseconds, then whole seconds by floor division, so that an instant before 1970
    // falls on the earlier day.
    auto const ms = static_cast<std::int64_t>(std::floor(utc_ms));
    std::int64_t const seconds = floor_div(ms, 1000);
    date::sys_seconds const instant { std::chrono::seconds { seconds } };
    return static_cast<double>(offset_at(list.zones[zone], instant).count()) * 1000.0;
}

} // namespace kovex::chart
