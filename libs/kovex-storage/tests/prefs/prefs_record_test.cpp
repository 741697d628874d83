// Tests of the preferences record: the default record and its written form, member forms,
// repeated keys, the unknown top-level members kept in order, and that every member is compared
// and saved.
#include <kovex/storage/prefs/prefs_record.h>

#include <kovex/core/json.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

// The top-level keys of written prefs, in order.
std::vector<std::string> written_keys(Prefs const& prefs)
{
    // A text that cannot be read is recorded as a failure but does not end the test; the list then
    // stays empty, so the caller's comparison of keys fails as well.
    auto const value = read_value_text(write_prefs_json(prefs));
    EXPECT_TRUE(value) << value.error().to_string();
    std::vector<std::string> keys;
    if (value)
        for (auto const& [key, member] : value->items())
            keys.push_back(key);
    return keys;
}

// For texts that are expected to be readable. A refused text is reported with its error and the
// default record is returned, so the calling test runs on; tests that expect a refusal call
// parse_prefs_text themselves.
Prefs parsed(std::string_view text)
{
    auto prefs = parse_prefs_text(text);
    EXPECT_TRUE(prefs) << text << ": " << (prefs ? "" : prefs.error().to_string());
    return prefs ? std::move(*prefs) : default_prefs();
}

// The compact text of one written member, or "absent".
std::string written_member(Prefs const& prefs, std::string_view key)
{
    // The answer "absent" cannot be mistaken for a value: a member holding null gives null, and a
    // member holding the string absent would come back with its JSON quotes.
    auto const value = read_value_text(write_prefs_json(prefs));
    if (!value || !value->contains(key))
        return "absent";
    return write_compact(value->at(std::string(key)));
}

// The order is part of the expectation, since the tests compare this list with written_keys
// element by element. Members left out at their default are not listed. Tests that expect more
// keys append them to a copy, which works for quit_on_close and the unknown members because these
// are written after all of the keys here.
std::vector<std::string> const always_written {
    "selected_watchlist_id",
    "orders",
    "appearance",
    "watchlist_sort",
    "watchlist_columns",
    "watchlist_view",
    "positions_columns",
    "chain_columns",
    "orders_columns",
    "tape_columns",
    "ticket",
    "tv",
    "ai_chat",
};

TEST(PrefsRecord, EmptyObjectReadsAsTheDefaultRecord)
{
    // The first check compares written texts, and the ones after it pin single values, because a
    // wrong default would appear on both sides of the first comparison and go unnoticed.
    auto const prefs = parsed("{}");
    EXPECT_EQ(write_prefs_json(prefs), write_prefs_json(default_prefs()));
    EXPECT_FALSE(prefs.selected_watchlist_id);
    EXPECT_EQ(prefs.tv, TvPrefs {});
    EXPECT_EQ(prefs.watchlist_view, WatchlistViewMode::Columns);
    EXPECT_EQ(prefs.watchlist_columns, default_watchlist_column_prefs());
    // Both halves are needed: empty() is also true for a JSON null, and the catch-all has to be an
    // object even when nothing is in it.
    EXPECT_TRUE(prefs.unknown_members.is_object() && prefs.unknown_members.empty());
}

TEST(PrefsRecord, DefaultIsWrittenAsTheThirteenAlwaysWrittenMembers)
{
    auto const text = write_prefs_json(default_prefs());
    EXPECT_EQ(written_keys(default_prefs()), always_written);
    // Start and end together fix the layout: two spaces for each level, an unset id written as
    // null rather than left out, an empty ai_chat kept on one line as {}, and no newline after the
    // last brace.
    EXPECT_TRUE(
        text.starts_with("{\n  \"selected_watchlist_id\": null,\n  \"orders\": {\n    \"order_type\": \"Limit\","))
        << text;
    EXPECT_TRUE(text.ends_with(",\n  \"ai_chat\": {}\n}")) << text;
}

TEST(PrefsRecord, MembersAtTheirDefaultAreLeftOutWhereTheirFormSays)
{
    // Each of these members is present in the text but holds its default, so it must vanish on
    // writing. Leaving a member out is decided by its value, not by whether the text that was read
    // contained it.
    auto const prefs = parsed(R"({"quit_on_close": false, "watchlist_column_sets": [], "shortcuts": {},
        "chart_timeframes": [], "watchlist_view_v2": false, "watchlist_flash_off": false, "news_symbols": {}})");
    EXPECT_EQ(written_keys(prefs), always_written);
}

TEST(PrefsRecord, SelectedWatchlistIdTakesSigned64BitIntegersOrNull)
{
    struct Case {
        std::string_view text;
        std::string_view written; // or the error kind expected
        std::optional<ReadErrorKind> error;
    };
    // The accepted numbers include both ends of the signed 64-bit range. One above the upper end,
    // 9223372036854775808, is still an integer and so gives InvalidValue, while 12.0 and 1e3 are
    // whole numbers written as floating point and give WrongType.
    for (auto const& [text, written, error] : std::array<Case, 8> { {
             { "null", "null", {} },
             { "-7", "-7", {} },
             { "9223372036854775807", "9223372036854775807", {} },
             { "-9223372036854775808", "-9223372036854775808", {} },
             { "9223372036854775808", "", ReadErrorKind::InvalidValue },
             { "12.0", "", ReadErrorKind::WrongType },
             { "1e3", "", ReadErrorKind::WrongType },
             { R"("12")", "", ReadErrorKind::WrongType },
         } }) {
        // The text of the case is pasted in unquoted, so it is read as JSON exactly as it stands
        // in the table; the last case brings its own quotes and is therefore a JSON string.
        auto const prefs = parse_prefs_text(R"({"selected_watchlist_id": )" + std::string(text) + "}");
        if (error) {
            // The fatal form ends the test here if the text was accepted, because the next lines
            // ask the result for an error it would not hold.
            ASSERT_FALSE(prefs) << text;
            EXPECT_EQ(prefs.error().kind, *error) << text << ": " << prefs.error().to_string();
            EXPECT_NE(prefs.error().to_string().find("selected_watchlist_id"), std::string::npos) << text;
        } else {
            ASSERT_TRUE(prefs) << text << ": " << prefs.error().to_string();
            EXPECT_EQ(written_member(*prefs, "selected_watchlist_id"), written) << text;
        }
    }
}

TEST(PrefsRecord, RefusesMembersOutsideTheirForm)
{
    struct Case {
        std::string_view text;
        ReadErrorKind kind;
        std::string_view named;
    };
    // The last column is a piece of the message that lets a user find the place. For tv and orders
    // given in a wrong shape it is the name of the record type, for a value inside tv it is the
    // dotted path, as in tv.volume. The volume 256 has the right type but lies outside the range,
    // hence InvalidValue. A key repeated inside orders is refused just like one at the top level.
    for (auto const& [text, kind, named] : std::array<Case, 14> { {
             { "[]", ReadErrorKind::WrongType, "Prefs" },
             { R"("prefs")", ReadErrorKind::WrongType, "Prefs" },
             { "null", ReadErrorKind::WrongType, "Prefs" },
             { R"({"quit_on_close": 1})", ReadErrorKind::WrongType, "quit_on_close" },
             { R"({"quit_on_close": null})", ReadErrorKind::WrongType, "quit_on_close" },
             { R"({"watchlist_columns": null})", ReadErrorKind::WrongType, "watchlist_columns" },
             { R"({"tv": null})", ReadErrorKind::WrongType, "TvPrefs" },
             { R"({"tv": {"volume": 256}})", ReadErrorKind::InvalidValue, "tv.volume" },
             { R"({"orders": "Limit"})", ReadErrorKind::WrongType, "OrderDefaults" },
             { R"({"appearance": "dark"})", ReadErrorKind::WrongType, "appearance" },
             { R"({"orders": {"order_type": "Limit", "order_type": "Market"}})", ReadErrorKind::RepeatedKey,
                 "order_type" },
             { R"({"shortcuts": {"nav.quit": 1}})", ReadErrorKind::WrongType, "shortcuts" },
             { R"({"news_symbols": {"dock": "AAPL"}})", ReadErrorKind::WrongType, "news_symbols" },
             { R"({"chart_timeframes": ["5m", 5]})", ReadErrorKind::WrongType, "chart_timeframes" },
         } }) {
        auto const prefs = parse_prefs_text(text);
        ASSERT_FALSE(prefs) << text;
        EXPECT_EQ(prefs.error().kind, kind) << text << ": " << prefs.error().to_string();
        EXPECT_NE(prefs.error().to_string().find(named), std::string::npos)
            << text << ": " << prefs.error().to_string();
    }
}

// The two ways of reading differ on purpose here. The text reader sees both "orders" keys and
// refuses, even with another member between them. The generic value has already merged them,
// keeping the last, so the object reader finds one "orders" with quantity 5 and has nothing left
// to refuse.
TEST(PrefsRecord, RepeatedKnownKeyFailsTheTextButNotTheGenericValue)
{
    constexpr std::string_view text = R"({"orders": {"quantity": 2}, "tv": {}, "orders": {"quantity": 5}})";
    auto const from_text = parse_prefs_text(text);
    ASSERT_FALSE(from_text);
    EXPECT_EQ(from_text.error().kind, ReadErrorKind::RepeatedKey);
    EXPECT_NE(from_text.error().to_string().find("\"orders\""), std::string::npos) << from_text.error().to_string();

    auto value = read_value_text(text);
    ASSERT_TRUE(value) << value.error().to_string();
    auto const from_value = parse_prefs_object(std::move(*value));
    ASSERT_TRUE(from_value) << from_value.error().to_string();
    EXPECT_EQ(from_value->orders.quantity, 5.0);
}

// Read from a generic value, the record accepts and refuses what its text reader does for a
// text that repeats no key, with the same error kind and member.
TEST(PrefsRecord, ObjectReaderAgreesWithTheTextReader)
{
    // The table does not say which texts are accepted, only that both readers must decide alike.
    // Every text has to be valid JSON and free of repeated keys, otherwise read_value_text fails
    // or the readers may rightly differ.
    for (std::string_view text : std::array<std::string_view, 9> {
             "{}",
             "[]",
             R"({"tv": [150, false], "later": {"b": 1, "a": 2}})",
             R"({"tv": {"volume": 256}})",
             R"({"appearance": "dark", "quit_on_close": true})",
             R"({"selected_watchlist_id": 12.0})",
             R"({"watchlist_view": "Auto"})",
             R"({"chain_columns": {"calls": ["Bid"]}})",
             R"({"positions_columns": [["qty", true], {"qty": null}]})",
         }) {
        auto const from_text = parse_prefs_text(text);
        auto value = read_value_text(text);
        ASSERT_TRUE(value) << text;
        auto const from_value = parse_prefs_object(std::move(*value));
        // Agreement is settled first and fatally, since the branch below looks at from_text alone
        // and then takes the record or the error from both results.
        ASSERT_EQ(bool(from_text), bool(from_value)) << text;
        if (from_text) {
            EXPECT_EQ(write_prefs_json(*from_text), write_prefs_json(*from_value)) << text;
        } else {
            EXPECT_EQ(from_text.error().kind, from_value.error().kind) << text;
            EXPECT_EQ(from_text.error().path, from_value.error().path) << text;
            // A value that has already been parsed no longer knows its line and column, so its
            // errors carry the path but no position. This is the one part in which the two errors
            // may differ.
            EXPECT_FALSE(from_value.error().position) << text;
        }
    }
}

// The migration of "auto" to "columns" belongs to the store; the reader keeps what it reads.
TEST(PrefsRecord, ReaderLeavesTheWatchlistViewAsStored)
{
    // With no mark in the text, the reader must return Auto and leave watchlist_view_v2 false. If
    // it changed either, the store could no longer tell an old file from one whose user chose
    // "auto" after the migration.
    auto const unmarked = parsed(R"({"watchlist_view": "auto"})");
    EXPECT_EQ(unmarked.watchlist_view, WatchlistViewMode::Auto);
    EXPECT_FALSE(unmarked.watchlist_view_v2);
    EXPECT_EQ(written_member(unmarked, "watchlist_view"), R"("auto")");
    EXPECT_EQ(written_member(unmarked, "watchlist_view_v2"), "absent");

    // The view is also accepted as an object with the mode as its key and null as its value. It is
    // written back in the plain string form.
    auto const marked = parsed(R"({"watchlist_view": {"auto": null}, "watchlist_view_v2": true})");
    EXPECT_EQ(written_member(marked, "watchlist_view"), R"("auto")");
    EXPECT_EQ(written_member(marked, "watchlist_view_v2"), "true");
}

// Entries of the catch-all under a known key cannot be written without breaking the file.
TEST(PrefsRecord, UnknownMembersNeverShadowKnownOnes)
{
    auto prefs = default_prefs();
    // The entry "tv" collides with a known member, and "extra" does not. Writing both would put
    // "tv" into the text twice, which the text reader refuses as a repeated key, so the writer has
    // to drop the colliding entry and keep the other.
    prefs.unknown_members["tv"] = "loud";
    prefs.unknown_members["extra"] = 1;
    auto const reread = parse_prefs_text(write_prefs_json(prefs));
    ASSERT_TRUE(reread) << reread.error().to_string();
    EXPECT_EQ(reread->tv, TvPrefs {});
    EXPECT_EQ(write_compact(reread->unknown_members), R"({"extra":1})");
}

TEST(PrefsRecord, UnknownMembersSurviveAfterTheKnownOnes)
{
    // An unknown key may be repeated, unlike a known one: "zeta" keeps the place of its first
    // appearance, before "slot", and takes the value of its last. Although quit_on_close comes
    // last in this text, it is written ahead of both, because known members go first.
    auto const prefs = parsed(R"({"zeta": {"b": 1, "a": [2.0, -3, 18446744073709551615]}, "tv": {},
        "slot": 256, "zeta": {"b": true, "a": null}, "quit_on_close": true})");
    auto keys = always_written;
    keys.insert(keys.end(), { "quit_on_close", "zeta", "slot" });
    EXPECT_EQ(written_keys(prefs), keys);
    EXPECT_EQ(written_member(prefs, "zeta"), R"({"b":true,"a":null})");
    EXPECT_EQ(written_member(prefs, "slot"), "256");

    // The number forms must survive: 2.0 stays a floating-point number instead of becoming 2, and
    // 18446744073709551615, the largest unsigned 64-bit integer, keeps all its digits. Only the
    // spelling may change, as 1e3 is written as 1000.0; a second pass then changes nothing more.
    auto const kinds = parsed(R"({"n": {"b": 1, "a": [2.0, -3, 18446744073709551615, 1e3]}})");
    EXPECT_EQ(written_member(kinds, "n"), R"({"b":1,"a":[2.0,-3,18446744073709551615,1000.0]})");
    EXPECT_EQ(written_member(parsed(write_prefs_json(kinds)), "n"), written_member(kinds, "n"));
}

// Thousands of unknown members keep the order they were read in through a write and a read, and
// compare as a map: the same members in the reverse order are equal, one other value or key is not.
TEST(PrefsRecord, ManyUnknownMembersKeepTheirOrderAndCompareAsAMap)
{
    constexpr int count = 4000;
    // The nested braces form a list holding one pair whose first part is a string, which the JSON
    // library turns into an object: member(5) is {"n":5}.
    auto const member = [](int number) { return Value { { "n", number } }; };
    // A key order that is neither the keys' text order nor the numbers' order.
    std::vector<int> numbers;
    // 7919 and 4000 share no factor, so the products modulo 4000 visit each number from 0 to 3999
    // exactly once, beginning 0, 3919, 3838. That matters because a repeated number would yield a
    // repeated key. The largest product, 3999 * 7919, still fits an int.
    for (int i = 0; i < count; ++i)
        numbers.push_back((i * 7919) % count);
    auto prefs = default_prefs();
    auto keys = always_written;
    for (auto const number : numbers) {
        // The key is taken from the expected list when the member is added, so the list and the
        // record cannot drift apart.
        keys.push_back("x" + std::to_string(number));
        core::json_append_new_member(prefs.unknown_members, keys.back(), member(number));
    }
    auto reversed = default_prefs();
    for (auto number = numbers.rbegin(); number != numbers.rend(); ++number)
        core::json_append_new_member(reversed.unknown_members, "x" + std::to_string(*number), member(*number));

    auto const text = write_prefs_json(prefs);
    EXPECT_EQ(written_keys(prefs), keys);
    auto const reread = parse_prefs_text(text);
    ASSERT_TRUE(reread) << reread.error().to_string();
    // Equality ignores the order of unknown members, so it cannot show that the order survived;
    // the comparison of the two texts on the next line does.
    EXPECT_TRUE(prefs_equal(*reread, prefs));
    EXPECT_EQ(write_prefs_json(*reread), text);

    EXPECT_TRUE(prefs_equal(prefs, reversed));
    EXPECT_TRUE(prefs_equal(reversed, prefs));
    auto other_value = reversed;
    // The first member of the reversed record is the last one of the other, and -1 is a number no
    // member has. The key sets stay the same and one value differs.
    other_value.unknown_members.front() = member(-1);
    EXPECT_FALSE(prefs_equal(prefs, other_value));
    auto other_key = reversed;
    // The last key, "x81", is replaced by "y" with the same value. Both records then have equally
    // many members and the same values, so a comparison that only counted members or only looked
    // at values would miss the difference.
    other_key.unknown_members.erase(keys.back());
    core::json_append_new_member(other_key.unknown_members, "y", member(numbers.back()));
    EXPECT_FALSE(prefs_equal(prefs, other_key));
}

TEST(PrefsRecord, MapsTakeTheLastOfARepeatedKeyAndWriteInKeyOrder)
{
    // Keys inside these two maps follow other rules than the top level: the repeated "nav.b" is no
    // error and ends as "z", and the entries are sorted on writing, unlike unknown members. Only
    // keys are sorted, so "MSFT" stays ahead of "AAPL", and the empty list under "dock:2" is kept.
    auto const prefs = parsed(R"({"shortcuts": {"nav.b": "x", "chart.a": "y", "nav.b": "z"},
        "news_symbols": {"dock:2": [], "dock": ["MSFT", "AAPL"]}})");
    EXPECT_EQ(written_member(prefs, "shortcuts"), R"({"chart.a":"y","nav.b":"z"})");
    EXPECT_EQ(written_member(prefs, "news_symbols"), R"({"dock":["MSFT","AAPL"],"dock:2":[]})");
}

TEST(PrefsRecord, ReadsAndWritesEveryMemberBack)
{
    // This is letter for letter what the writer produces, so indentation, member order and number
    // forms all count, and a new known member has to be added at its written place. Some values
    // guard against tidying up: empty column lists must not be refilled with defaults, the doubled
    // "Bid" in calls must stay, and so must the empty shortcut for nav.quit.
    constexpr std::string_view text = R"({
  "selected_watchlist_id": 42,
  "orders": {
    "order_type": "Market",
    "time_in_force": "GTC",
    "quantity": 5.0,
    "skip_preview": true,
    "follow_live_price": false,
    "review_above": 1000.0
  },
  "appearance": {
    "font_scale": 1.1,
    "number_font": "menlo",
    "chart_renderer": "zazo-pro",
    "dock_side": "right",
    "table_density": "compact"
  },
  "watchlist_sort": {
    "key": "symbol",
    "descending": true
  },
  "watchlist_columns": [
    {
      "column": "last",
      "visible": false
    }
  ],
  "watchlist_column_sets": [
    {
      "name": "Mine",
      "columns": []
    }
  ],
  "watchlist_view": "auto",
  "watchlist_view_v2": true,
  "watchlist_flash_off": true,
  "positions_columns": [],
  "chain_columns": {
    "calls": [
      "Bid",
      "Bid",
      "Iv",
      "OpenInterest",
      "Volume",
      "Last",
      "Ask"
    ],
    "puts": [
      "Bid",
      "Ask",
      "Last",
      "Volume",
      "OpenInterest",
      "Iv",
      "Delta"
    ]
  },
  "orders_columns": [],
  "tape_columns": [
    {
      "column": "size",
      "visible": false
    }
  ],
  "ticket": {
    "host": "sidebar",
    "pinned": true
  },
  "shortcuts": {
    "nav.quit": ""
  },
  "tv": {
    "volume": 150,
    "muted": false,
    "paused": true
  },
  "ai_chat": {
    "open": true,
    "width": 452.5
  },
  "news_symbols": {
    "dock": [
      "AAPL"
    ]
  },
  "chart_timeframes": [
    "2h",
    "3m"
  ],
  "quit_on_close": true,
  "later": {
    "b": 1,
    "a": 2
  }
})";
    auto const prefs = parsed(text);
    EXPECT_EQ(write_prefs_json(prefs), text);
    EXPECT_EQ(prefs.watchlist_view, WatchlistViewMode::Auto);
    EXPECT_TRUE(prefs.watchlist_view_v2);
}

TEST(PrefsRecord, MembersAreReadInTheOrderOfTheText)
{
    // Both tv and orders are wrong. Written order would put orders first, but the error has to
    // name tv, which comes first in the text.
    auto const prefs = parse_prefs_text(R"({"tv": null, "quit_on_close": true, "orders": "Limit"})");
    ASSERT_FALSE(prefs);
    EXPECT_EQ(prefs.error().path, "tv") << prefs.error().to_string();
}

// The compact text of member `key` of the prefs.json text, or "absent".
std::string member_of_text(std::string const& text, std::string_view key)
{
    // Works on a text already at hand, such as the contents of a saved file, where written_member
    // starts from a record. A text that cannot be read also gives "absent".
    auto const value = read_value_text(text);
    if (!value || !value->contains(key))
        return "absent";
    return write_compact(value->at(std::string(key)));
}

// What a store on a temporary folder writes for the record.
std::string saved_text(Prefs const& prefs)
{
    // The folder, the path and the clock are declared before the store because it uses them
    // through a reference and a pointer, and locals are destroyed in reverse order. A fresh folder
    // for each call means the store starts from the default record.
    kovex::testing::TempFolder const temp { "kovex-prefs-record" };
    auto const file = temp.path() / "prefs.json";
    core::ManualClock const clock;
    PrefsStore store { PrefsStoreOptions { .file_path = [&] { return std::optional(file); }, .clock = &clock } };
    // The whole record is replaced in one update, so the store's own change check decides whether
    // anything is written. If that check overlooked a member, no file would appear.
    store.update([&](Prefs& record) { record = prefs; });
    // Read while the store still exists, so the text comes from the update itself and not from a
    // write at the store's end.
    return kovex::testing::read_file(file);
}

TEST(PrefsRecord, ChangingAnySingleMemberMakesTheRecordsUnequalAndIsSaved)
{
    struct Case {
        std::string_view member; // "key" or "key.member"
        void (*change)(Prefs&);
    };
    // Each change must give a value other than the default, or the case proves nothing; that is
    // why some flags, such as tv.muted and orders.follow_live_price, are set to false. The chain
    // columns simply borrow the default of the other side. The last case stands for the unknown
    // members.
    auto const cases = std::to_array<Case>({
        { "selected_watchlist_id", [](Prefs& p) { p.selected_watchlist_id = 7; } },
        { "orders.order_type", [](Prefs& p) { p.orders.order_type = "Market"; } },
        { "orders.time_in_force", [](Prefs& p) { p.orders.time_in_force = "GTC"; } },
        { "orders.quantity", [](Prefs& p) { p.orders.quantity = 3.0; } },
        { "orders.skip_preview", [](Prefs& p) { p.orders.skip_preview = true; } },
        { "orders.follow_live_price", [](Prefs& p) { p.orders.follow_live_price = false; } },
        { "orders.review_above", [](Prefs& p) { p.orders.review_above = 100.0; } },
        { "appearance.font_scale", [](Prefs& p) { p.appearance.font_scale = 1.2f; } },
        { "appearance.number_font", [](Prefs& p) { p.appearance.number_font = "menlo"; } },
        { "appearance.chart_renderer", [](Prefs& p) { p.appearance.chart_renderer = "zazo-pro"; } },
        { "appearance.dock_side", [](Prefs& p) { p.appearance.dock_side = "right"; } },
        { "appearance.table_density", [](Prefs& p) { p.appearance.table_density = "compact"; } },
        { "watchlist_sort.key", [](Prefs& p) { p.watchlist_sort.key = SortKey::Pe; } },
        { "watchlist_sort.descending", [](Prefs& p) { p.watchlist_sort.descending = true; } },
        { "watchlist_columns", [](Prefs& p) { p.watchlist_columns[0].visible = false; } },
        { "watchlist_column_sets",
            [](Prefs& p) {
                p.watchlist_column_sets = { { "Mine", {} } };
            } },
        { "watchlist_view", [](Prefs& p) { p.watchlist_view = WatchlistViewMode::Compact; } },
        { "watchlist_view_v2", [](Prefs& p) { p.watchlist_view_v2 = true; } },
        { "watchlist_flash_off", [](Prefs& p) { p.watchlist_flash_off = true; } },
        { "positions_columns", [](Prefs& p) { p.positions_columns[0].visible = false; } },
        { "chain_columns.calls", [](Prefs& p) { p.chain_columns.calls = core::default_put_columns; } },
        { "chain_columns.puts", [](Prefs& p) { p.chain_columns.puts = core::default_call_columns; } },
        { "orders_columns", [](Prefs& p) { p.orders_columns[0].visible = false; } },
        { "tape_columns", [](Prefs& p) { p.tape_columns[0].visible = false; } },
        { "ticket.host", [](Prefs& p) { p.ticket.host = "sidebar"; } },
        { "ticket.pinned", [](Prefs& p) { p.ticket.pinned = true; } },
        { "shortcuts",
            [](Prefs& p) {
                p.shortcuts = { { "nav.quit", "" } };
            } },
        { "tv.volume", [](Prefs& p) { p.tv.volume = 50; } },
        { "tv.muted", [](Prefs& p) { p.tv.muted = false; } },
        { "tv.paused", [](Prefs& p) { p.tv.paused = true; } },
        { "ai_chat.open", [](Prefs& p) { p.ai_chat.open = true; } },
        { "ai_chat.width", [](Prefs& p) { p.ai_chat.width = 400.0f; } },
        { "news_symbols",
            [](Prefs& p) {
                p.news_symbols = { { "dock", {} } };
            } },
        { "chart_timeframes", [](Prefs& p) { p.chart_timeframes = { "2h" }; } },
        { "quit_on_close", [](Prefs& p) { p.quit_on_close = true; } },
        { "later", [](Prefs& p) { p.unknown_members["later"] = 1; } },
    });
    auto const default_text = write_prefs_json(default_prefs());
    for (auto const& [member, change] : cases) {
        auto changed = default_prefs();
        change(changed);
        EXPECT_FALSE(prefs_equal(changed, default_prefs())) << member;

        auto const text = saved_text(changed);
        ASSERT_FALSE(text.empty()) << member << " was not saved";
        // For "orders.quantity" the key is "orders"; without a dot, find gives npos and substr
        // returns the whole name. The comparison below then shows that the change reached the
        // written member, where a member left out at its default counts as "absent".
        auto const key = member.substr(0, member.find('.'));
        EXPECT_NE(member_of_text(text, key), member_of_text(default_text, key)) << member << ": " << text;
        auto const reread = parse_prefs_text(text);
        ASSERT_TRUE(reread) << member << ": " << reread.error().to_string();
        EXPECT_TRUE(prefs_equal(*reread, changed)) << member << ": " << text;
    }
    // Makes the table complete: a top-level key added to the record without a case fails here.
    // Only the part before the dot is compared, so a new member inside orders or tv needs its case
    // added by hand.
    for (auto const key : prefs_keys())
        EXPECT_TRUE(
            std::ranges::any_of(cases, [&](Case const& c) { return c.member.substr(0, c.member.find('.')) == key; }))
            << "no case changes " << key;
}

} // namespace
} // namespace kovex::storage
