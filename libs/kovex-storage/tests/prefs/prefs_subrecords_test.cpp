// Tests of the preferences' sub-records: defaults, the object and array forms, the written
// forms and the reading errors.
#include <kovex/storage/prefs/prefs_subrecords.h>

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kovex::storage {
namespace {

// Reads `text` with `read` and writes the record back compactly, or names the error.
template<typename Read, typename Write>
std::string round_trip(std::string_view text, Read read, Write write)
{
    // The result holds either a record or an error, so it is tested before it is dereferenced.
    // Both outcomes come back as one string, which lets a table check successes and failures
    // through the same function pointer.
    auto record = read_record_text(text, read);
    if (!record)
        return "error: " + record.error().to_string();
    return write_compact(write(*record));
}

// The wrappers each bind one record's reader to its writer behind the same signature, so that they
// fit `RoundTrip` and different records can share a table.
std::string ai_chat(std::string_view text)
{
    return round_trip(text, read_ai_chat_prefs, ai_chat_prefs_value);
}
std::string tv(std::string_view text)
{
    return round_trip(text, read_tv_prefs, tv_prefs_value);
}
std::string ticket(std::string_view text)
{
    return round_trip(text, read_ticket_prefs, ticket_prefs_value);
}
std::string appearance(std::string_view text)
{
    return round_trip(text, read_appearance, appearance_value);
}
std::string orders(std::string_view text)
{
    return round_trip(text, read_order_defaults, order_defaults_value);
}

using RoundTrip = std::string (*)(std::string_view);

// Unset members do not all write alike: the chat's `width` and the appearance's `dock_side` are
// left out, while the ticket's `host` is written as null.
TEST(PrefsSubRecords, ReadAndWriteBack)
{
    struct Case {
        RoundTrip record;
        std::string_view text;
        // Compared as exact text, so the order of the members and the form of the numbers count: a
        // font scale read from `2` has to come back as `2.0`.
        std::string_view written;
    };
    // An array fills the members in their written order and may stop early: `[0, false]` sets
    // `volume` and `muted` and leaves `paused` at its default. An unknown key such as `theme` is
    // passed over. The array's size has to follow the rows: too small does not compile, too large
    // adds a row whose null `record` the loop would call.
    for (auto const& [record, text, written] :
        std::array<Case, 20> { {
            { ai_chat, "{}", "{}" },
            { ai_chat, "[]", "{}" },
            { ai_chat, R"({"open": false, "width": null})", "{}" },
            { ai_chat, R"({"open": true, "width": 452.5})", R"({"open":true,"width":452.5})" },
            { ai_chat, R"({"width": 1.1})", R"({"width":1.1})" },
            { tv, "{}", R"({"volume":10,"muted":true,"paused":false})" },
            { tv, R"({"volume": 150})", R"({"volume":150,"muted":true,"paused":false})" },
            { tv, "[0, false]", R"({"volume":0,"muted":false,"paused":false})" },
            { ticket, "{}", R"({"host":null,"pinned":false})" },
            { ticket, R"({"host": "Sidebar", "pinned": true})", R"({"host":"Sidebar","pinned":true})" },
            { appearance, "{}", R"({"font_scale":1.0,"number_font":"inter","chart_renderer":"native"})" },
            { appearance, R"({"font_scale": 2})",
                R"({"font_scale":2.0,"number_font":"inter","chart_renderer":"native"})" },
            { appearance, R"({"dock_side": null})",
                R"({"font_scale":1.0,"number_font":"inter","chart_renderer":"native"})" },
            { appearance, R"([1.1, "menlo"])",
                R"({"font_scale":1.1,"number_font":"menlo","chart_renderer":"native"})" },
            { appearance, R"({"theme": "dark"})",
                R"({"font_scale":1.0,"number_font":"inter","chart_renderer":"native"})" },
            { appearance, R"({"dock_side": "right", "table_density": "Tight"})",
                R"({"font_scale":1.0,"number_font":"inter","chart_renderer":"native","dock_side":"right","table_density":"Tight"})" },
            { orders, "{}",
                R"({"order_type":"Limit","time_in_force":"DAY","quantity":1.0,"skip_preview":false,"follow_live_price":true})" },
            { orders, R"({"quantity": 2.5, "review_above": null})",
                R"({"order_type":"Limit","time_in_force":"DAY","quantity":2.5,"skip_preview":false,"follow_live_price":true})" },
            { orders, R"(["Market", "GTC", 3, true, false, 0])",
                R"({"order_type":"Market","time_in_force":"GTC","quantity":3.0,"skip_preview":true,"follow_live_price":false,"review_above":0.0})" },
            { orders, R"({"time_in_force": "day"})",
                R"({"order_type":"Limit","time_in_force":"day","quantity":1.0,"skip_preview":false,"follow_live_price":true})" },
        } })
        EXPECT_EQ(record(text), written) << text;
}

TEST(PrefsSubRecords, RefuseValuesOutsideTheirForm)
{
    struct Case {
        RoundTrip record;
        std::string_view text;
        // Only a fragment of the message, so that a row pins the member, record or reason it names
        // and not the whole wording.
        std::string_view error_part;
    };
    // `volume` is read as an integer, so `50.0` is refused although it is whole, and 256 is
    // refused where the table above accepts 150. Null stands for "unset" only where a member can
    // be unset: `font_scale` and `pinned` refuse it. An array may be shorter than the record but
    // not longer, as the ticket's third element shows.
    for (auto const& [record, text, error_part] : std::array<Case, 13> { {
             { tv, R"({"volume": 256})", "out of range" },
             { tv, R"({"volume": -1})", "volume" },
             { tv, R"({"volume": 50.0})", "floating-point" },
             { tv, "null", "TvPrefs" },
             { orders, R"("Limit")", "OrderDefaults" },
             { orders, R"({"order_type": "Limit", "order_type": "Market"})", "order_type" },
             { orders, R"({"quantity": "2"})", "quantity" },
             { appearance, R"({"font_scale": null})", "font_scale" },
             { appearance, R"({"number_font": 1})", "number_font" },
             { ticket, R"({"pinned": null})", "pinned" },
             { ticket, R"([null, false, 1])", "TicketPrefs" },
             { ai_chat, R"({"open": 1})", "open" },
             { ai_chat, R"({"open": true)", "line 1" },
         } }) {
        auto const result = record(text);
        // The prefix is checked as well as the fragment because a written record can contain the
        // fragment too: `volume` also stands in the text of a TV record that was read
        // successfully.
        EXPECT_TRUE(result.starts_with("error: ")) << text << " gave " << result;
        EXPECT_NE(result.find(error_part), std::string::npos) << text << " gave " << result;
    }
}

TEST(PrefsSubRecords, ErrorKindsNameTheFailure)
{
    struct Case {
        std::string_view text;
        ReadErrorKind kind;
    };
    // 256 is a number of the right type with a value that does not fit, hence `InvalidValue`,
    // while `50.0` already fails as a type. The array has four elements for a record of three
    // members, hence `WrongLength`.
    for (auto [text, kind] : std::array<Case, 5> { {
             { R"({"volume": 256})", ReadErrorKind::InvalidValue },
             { R"({"volume": 50.0})", ReadErrorKind::WrongType },
             { R"({"muted": true, "muted": false})", ReadErrorKind::RepeatedKey },
             { "[10, true, false, 1]", ReadErrorKind::WrongLength },
             { R"("loud")", ReadErrorKind::WrongType },
         } }) {
        auto const record = read_record_text(text, read_tv_prefs);
        // `error()` may be asked for only when the read failed, so a row that reads successfully
        // ends the test here.
        ASSERT_FALSE(record) << text;
        EXPECT_EQ(record.error().kind, kind) << text << ": " << record.error().to_string();
    }
}

TEST(PrefsSubRecords, GenericValueKeepsTheLastOfARepeatedKey)
{
    // Reading in two steps changes the outcome: the generic value has already dropped the first
    // `order_type` when the record's reader sees it. `read_record_text` refuses the same text, as
    // the table of refusals shows.
    auto const value = read_value_text(R"({"order_type": "Limit", "order_type": "Market"})");
    ASSERT_TRUE(value) << value.error().to_string();
    auto const defaults = read_record_value(*value, read_order_defaults);
    ASSERT_TRUE(defaults) << defaults.error().to_string();
    EXPECT_EQ(defaults->order_type, "Market");
}

TEST(PrefsSubRecords, DefaultsEqualTheTables)
{
    // The defaults can be had from the function and from the type's own initial values; a default
    // changed in one place only fails here.
    EXPECT_EQ(default_appearance(), Appearance {});
    EXPECT_EQ(default_appearance().font_scale, 1.0f);
    EXPECT_EQ(default_appearance().number_font, "inter");
    EXPECT_FALSE(default_appearance().dock_side);
    EXPECT_TRUE(order_defaults_equal(default_order_defaults(), OrderDefaults {}));
    auto changed = default_order_defaults();
    // An unset `review_above` and one set to zero are different values, so the comparison must not
    // treat a missing number as 0.
    changed.review_above = 0.0;
    EXPECT_FALSE(order_defaults_equal(changed, default_order_defaults()));
    changed = default_order_defaults();
    // NaN is unequal to itself, and the comparison keeps that rule: a record whose quantity is NaN
    // does not even equal itself.
    changed.quantity = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(order_defaults_equal(changed, changed));
}

// The stored values are kept as read; the working values come from kovex-core's readers.
TEST(PrefsSubRecords, StoredOrderDefaultsGiveTheirWorkingValues)
{
    struct Case {
        std::string_view text;
        double quantity;
        double review_above;
    };
    // The quantity becomes a whole number from 1 to 999999 in these rows: 2.5 gives 3, not the 2
    // of rounding half to even, 0 and -4 give 1, and 1e9 gives the upper end. A missing or
    // negative `review_above` gives 25000, but 0 is kept as a value of its own.
    for (auto [text, quantity, review_above] : std::array<Case, 6> { {
             { R"({"quantity": 2.5})", 3.0, 25000.0 },
             { R"({"quantity": 0})", 1.0, 25000.0 },
             { R"({"quantity": -4})", 1.0, 25000.0 },
             { R"({"quantity": 1e9})", 999999.0, 25000.0 },
             { R"({"review_above": -5})", 1.0, 25000.0 },
             { R"({"review_above": 0})", 1.0, 0.0 },
         } }) {
        auto const defaults = read_record_text(text, read_order_defaults);
        ASSERT_TRUE(defaults) << text << ": " << defaults.error().to_string();
        EXPECT_EQ(core::order_defaults_quantity(*defaults), quantity) << text;
        EXPECT_EQ(core::order_defaults_review_above(*defaults), review_above) << text;
    }
}

TEST(PrefsSubRecords, FloatMembersReadAsTheNearestFiniteFloat)
{
    struct Case {
        std::string_view text;
        float font_scale;
    };
    // 18446744073709551615 is 2^64 - 1, which a float cannot hold, so it reads as the nearest one,
    // 2^64. 1e300 lies beyond the range of float and stops at the largest finite value instead of
    // becoming infinity.
    for (auto [text, font_scale] : std::array<Case, 4> { {
             { R"({"font_scale": 1.1})", 1.1f },
             { R"({"font_scale": 2})", 2.0f },
             { R"({"font_scale": 18446744073709551615})", 18446744073709551615.0f },
             { R"({"font_scale": 1e300})", std::numeric_limits<float>::max() },
         } }) {
        auto const read = read_record_text(text, read_appearance);
        ASSERT_TRUE(read) << text << ": " << read.error().to_string();
        EXPECT_EQ(read->font_scale, font_scale) << text;
    }
}

TEST(PrefsSubRecords, MembersThatAreNotFiniteAreWrittenSoThatTheyReadBack)
{
    Appearance appearance = default_appearance();
    // `float32_value` turns infinity into null, and the reader refuses a null `font_scale`. The
    // record's writer therefore cannot pass that null on, or the stored preferences would no
    // longer load; the member reads back as its default, 1.0.
    appearance.font_scale = std::numeric_limits<float>::infinity();
    auto const read_appearance_back = read_record_text(write_compact(appearance_value(appearance)), read_appearance);
    ASSERT_TRUE(read_appearance_back) << read_appearance_back.error().to_string();
    EXPECT_EQ(read_appearance_back->font_scale, 1.0f);

    auto defaults = default_order_defaults();
    defaults.quantity = std::numeric_limits<double>::quiet_NaN();
    // The two members recover differently: `quantity` returns to its default, while
    // `review_above`, which may be unset, comes back unset.
    defaults.review_above = std::numeric_limits<double>::infinity();
    auto const read_orders_back = read_record_text(write_compact(order_defaults_value(defaults)), read_order_defaults);
    ASSERT_TRUE(read_orders_back) << read_orders_back.error().to_string();
    EXPECT_EQ(read_orders_back->quantity, default_order_defaults().quantity);
    EXPECT_FALSE(read_orders_back->review_above);

    AiChatPrefs chat;
    chat.width = std::numeric_limits<float>::quiet_NaN();
    // A width of NaN is left out just like one that was never set, so the record writes as an
    // empty object.
    EXPECT_EQ(write_compact(ai_chat_prefs_value(chat)), "{}");
}

TEST(PrefsSubRecords, FloatsWriteTheirShortestText)
{
    struct Case {
        float value;
        std::string_view written;
    };
    // The text is the shortest that gives the same float again. Widened to double first, 1.1f
    // would print as 1.100000023841858. Whole numbers keep their `.0`, and JSON has no form for
    // NaN or infinity, so both become null.
    for (auto [value, written] : std::array<Case, 5> { {
             { 1.0f, "1.0" },
             { 1.1f, "1.1" },
             { 452.5f, "452.5" },
             { std::numeric_limits<float>::quiet_NaN(), "null" },
             { std::numeric_limits<float>::infinity(), "null" },
         } })
        EXPECT_EQ(write_compact(float32_value(value)), written) << value;
}

} // namespace
} // namespace kovex::storage
