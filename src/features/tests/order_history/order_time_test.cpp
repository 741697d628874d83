// Order times: the blotter's text, the ordering by instant, and local day boundaries in UTC.
#include <kovex/features/order_history/order_time.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kovex::features::order_history {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
public:
    explicit ZoneGuard(char const* zone)
    {
        if (char const* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard()
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_old;
};

TEST(FormatOrderTime, WritesLocalTimeOrTheTextsParts)
{
    ZoneGuard zone("America/New_York");
    struct Case {
        char const* text;
        char const* shown;
    };
    for (auto const& [text, shown] : std::array<Case, 5> { {
             { "2024-05-01T13:45:12.5", "2024-05-01 13:45:12" },
             { "", "—" },
             { "yesterday", "yesterday" },
             { "2024-05-01T17:45:12Z", "2024-05-01 13:45:12" },
             { "2024-05-01T19:45:12.250+02:00", "2024-05-01 13:45:12" },
         } })
        EXPECT_EQ(format_order_time(text), shown) << text;
}

TEST(UtcTimestampText, MovesAGapPastItAndTakesTheEarlierOfAnOverlap)
{
    ZoneGuard zone("America/New_York");
    using namespace std::chrono;
    struct Case {
        year_month_day day;
        std::int64_t second;
        char const* utc;
    };
    for (auto const& [day, second, utc] : std::array<Case, 5> { {
             { 2024y / March / 15, 0, "2024-03-15T04:00:00Z" },
             { 2025y / March / 15, 86399, "2025-03-16T03:59:59Z" },
             { 2025y / February / 13, 0, "2025-02-13T05:00:00Z" },
             // 02:30 does not exist on 10 March 2024: it is read as 03:30 EDT.
             { 2024y / March / 10, 2 * 3600 + 1800, "2024-03-10T07:30:00Z" },
             // 01:30 on 3 November 2024 happens twice: the first, EDT.
             { 2024y / November / 3, 3600 + 1800, "2024-11-03T05:30:00Z" },
         } })
        EXPECT_EQ(utc_timestamp_text(day, second), utc) << utc;
}

} // namespace
} // namespace kovex::features::order_history
