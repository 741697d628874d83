// Order times read as instants, and orders ordered by them.
#include <kovex/core/orders/order_instant.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::core {
namespace {

// Checks how order time text becomes milliseconds since the Unix epoch and how two orders are
// ranked by those instants. A time without a zone is read as UTC when the zone is optional and
// refused when it is required; trailing text also refuses.
TEST(ParseOrderInstant, ReadsZonesAndFractions)
{
    struct Case {
        char const* text;
        ZoneRequired zone;
        std::optional<std::int64_t> ms;
    };
    for (auto const& [text, zone, ms] : std::array<Case, 6> { {
             { "1970-01-01T00:00:01Z", ZoneRequired::Yes, 1000 },
             { "1970-01-01T02:00:01.5+02:00", ZoneRequired::Yes, 1500 },
             { "1970-01-01T00:00:01.25", ZoneRequired::No, 1250 },
             { "1970-01-01T00:00:01.25", ZoneRequired::Yes, std::nullopt },
             { "yesterday", ZoneRequired::No, std::nullopt },
             { "1970-01-01T00:00:01Zjunk", ZoneRequired::No, std::nullopt },
         } })
        EXPECT_EQ(parse_order_instant(text, zone), ms) << text;
}

TEST(OrderNewer, ComparesInstantsAndFallsBackToText)
{
    OrderRecord offset;
    offset.updated_at = "2024-05-01T12:00:00+02:00";
    OrderRecord utc;
    utc.updated_at = "2024-05-01T11:00:00Z";
    OrderRecord created;
    created.created_at = "2024-05-01T11:00:00.5Z";
    // Noon at +02:00 is 10:00 UTC, so 11:00Z is newer although its text sorts lower.
    EXPECT_TRUE(order_newer(utc, offset));
    // With no update time the creation time counts, here half a second later.
    EXPECT_TRUE(order_newer(created, utc));
    OrderRecord unreadable;
    unreadable.updated_at = "zzz";
    // "zzz" gives no instant, so the texts are compared and "z" sorts after "2".
    EXPECT_TRUE(order_newer(unreadable, utc));
}

} // namespace
} // namespace kovex::core
