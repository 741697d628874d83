// News stories: the tolerant reader, the merge of newer copies, the text filter and labels.
#include <kovex/core/news/news_item.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// Lets a failed comparison show the story.
void PrintTo(NewsItem const& item, std::ostream* out)
{
    *out << "{id=" << item.id << " title=\"" << item.title
         << "\" kind=" << (item.kind == NewsKind::PressRelease ? "PressRelease" : "News")
         << " symbols=" << testing::PrintToString(item.symbols)
         << " timestamp_ns=" << item.timestamp.time_since_epoch().count()
         << " body=" << testing::PrintToString(item.body) << " url=" << testing::PrintToString(item.url)
         << " authors=" << testing::PrintToString(item.authors) << '}';
}

} // namespace kovex::core

using namespace kovex::core;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// 2025-03-05 14:30:00 UTC, 9:30 in New York.
NewsTime const reference_instant { sys_days { 2025y / March / 5 } + 14h + 30min };
// Must stay below reference_instant, since globals in one source are set up in the order they are
// written.
std::int64_t const reference_ms = duration_cast<milliseconds>(reference_instant.time_since_epoch()).count();

// Carries nanoseconds, the precision of a story's timestamp, so the cases can state fractions
// below a millisecond.
NewsTime utc(year_month_day date, nanoseconds time_of_day = {})
{
    return NewsTime { sys_days { date } } + time_of_day;
}

// A typing error in a test's JSON is reported here with its text. ASSERT cannot be used in a
// function that returns a value, so the test goes on with a default Json.
kovex::Json parsed(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

// Reads one story against a clock that stands still, so a timestamp that falls back to the current
// time has a known value.
std::optional<NewsItem> read(std::string const& json, std::int64_t now_ms = reference_ms)
{
    ManualClock const clock(now_ms);
    return read_news_item(parsed(json), clock);
}

// Wraps extra members in a story that is otherwise readable, so that a case fails only because of
// the member it is about. The comma is added only when there are members, since JSON allows none
// before the closing brace.
std::string with_title(std::string const& members)
{
    return R"({"id":1,"title":"T")" + (members.empty() ? "" : "," + members) + "}";
}

// A story made directly, without the reader: nothing is trimmed, decoded or upper-cased, so
// callers have to pass symbols in their final form.
NewsItem story(std::string title, std::vector<std::string> symbols = {})
{
    NewsItem item;
    item.id = 1;
    item.title = std::move(title);
    item.symbols = std::move(symbols);
    return item;
}

} // namespace

TEST(NewsItemReader, ReadsEveryField)
{
    // The raw input differs from the result on purpose: the title is trimmed and decoded, the
    // symbols trimmed and upper-cased. The unknown member "other" must not make the story
    // unreadable.
    auto const item = read(R"({"id":42,"title":" AT&amp;T beats ","news_type":"press_release",
        "symbols":["t"," vz "],"timestamp":"2025-03-05T14:30:00Z","body":"<p>B</p>",
        "url":"https://news.example/42","authors":["Ann Lee"],"other":1})");
    ASSERT_TRUE(item);
    NewsItem expected;
    expected.id = 42;
    expected.title = "AT&T beats";
    expected.kind = NewsKind::PressRelease;
    expected.symbols = { "T", "VZ" };
    expected.timestamp = reference_instant;
    expected.body = "<p>B</p>";
    expected.url = "https://news.example/42";
    expected.authors = { "Ann Lee" };
    EXPECT_EQ(*item, expected);
    // The key pairs the id with the kind, so a press release and a news story with the same number
    // have different keys.
    EXPECT_EQ(news_key(*item), (NewsKey { 42, NewsKind::PressRelease }));
}

TEST(NewsItemReader, ReadsTheIdFromAnIntegerOrADecimalText)
{
    struct Case {
        std::string_view id;
        std::optional<std::int64_t> expected;
    };
    auto const max = std::numeric_limits<std::int64_t>::max();
    auto const min = std::numeric_limits<std::int64_t>::min();
    // A number must be written as an integer: 42.0 and 4e1 are refused although their values are
    // whole. Text may have surrounding white space, including Unicode spaces, and one sign. Both
    // forms accept the full signed 64-bit range, and 9223372036854775808, one above the maximum,
    // is refused instead of wrapping to a negative id.
    for (auto [id, expected] : std::array<Case, 22> { {
             { R"(" 42 ")", 42 },
             { R"("+7")", 7 },
             { R"("-3")", -3 },
             { "-3", -3 },
             { "0", 0 },
             { "9223372036854775807", max },
             { "-9223372036854775808", min },
             { R"("-9223372036854775808")", min },
             { R"("\u00A042\u3000")", 42 },
             { "42.0", std::nullopt },
             { "4e1", std::nullopt },
             { "9223372036854775808", std::nullopt },
             { "18446744073709551616", std::nullopt },
             { R"("9223372036854775808")", std::nullopt },
             { R"("+")", std::nullopt },
             { R"("")", std::nullopt },
             { R"("+-5")", std::nullopt },
             { R"("4 2")", std::nullopt },
             { R"("0x10")", std::nullopt },
             { R"("42.0")", std::nullopt },
             { "true", std::nullopt },
             { "null", std::nullopt },
         } }) {
        // The id is pasted in as raw JSON, so a case's own quotes decide whether it is text or a
        // number.
        auto const item = read(R"({"id":)" + std::string(id) + R"(,"title":"T"})");
        // An unreadable story and an absent id both compare as none, so good and bad cases fit in
        // one table.
        EXPECT_EQ(item ? std::optional(item->id) : std::nullopt, expected) << id;
    }
    // Leaving the id out is a separate case from giving one that cannot be read.
    EXPECT_FALSE(read(R"({"title":"T"})"));
}

TEST(NewsItemReader, NeedsATitleThatIsNotEmptyAfterTrimmingAndDecoding)
{
    struct Case {
        std::string_view title;
        std::optional<std::string> expected;
    };
    // Trimming comes before decoding and is not repeated. " &nbsp; " is trimmed to the entity,
    // which is not empty, and then becomes a title of one space. A title of plain spaces is empty
    // after trimming, so that story is refused, as is one whose title is a number.
    for (auto const& [title, expected] : std::array<Case, 7> { {
             { R"("AT&amp;T beats")", "AT&T beats" },
             { R"(" &nbsp; ")", " " },
             { R"("&nbsp;")", " " },
             { R"("  Fed holds  ")", "Fed holds" },
             { R"("   ")", std::nullopt },
             { R"("")", std::nullopt },
             { "7", std::nullopt },
         } }) {
        auto const item = read(R"({"id":1,"title":)" + std::string(title) + "}");
        EXPECT_EQ(item ? std::optional(item->title) : std::nullopt, expected) << title;
    }
    EXPECT_FALSE(read(R"({"id":1})"));
}

TEST(NewsItemReader, IsAPressReleaseOnlyForTheExactType)
{
    struct Case {
        std::string_view member;
        NewsKind kind;
    };
    // The type is compared exactly, with no trimming or change of case, unlike the symbols and the
    // title. Anything else, even a number or nothing, reads as ordinary news and does not make the
    // story unreadable.
    for (auto [member, kind] : std::array<Case, 5> { {
             { R"("news_type":"press_release")", NewsKind::PressRelease },
             { R"("news_type":"Press_Release")", NewsKind::News },
             { R"("news_type":" press_release")", NewsKind::News },
             { R"("news_type":1)", NewsKind::News },
             { "", NewsKind::News },
         } }) {
        auto const item = read(with_title(std::string(member)));
        ASSERT_TRUE(item) << member;
        EXPECT_EQ(item->kind, kind) << member;
    }
}

TEST(NewsItemReader, UpperCasesSymbolsAndDropsRepeats)
{
    struct Case {
        std::string_view member;
        std::vector<std::string> symbols;
    };
    // Repeats are found after trimming and upper-casing, so "aapl" and " AAPL " are one symbol,
    // and the order of first appearance stays. A single text counts as a list of one. Elements
    // that are not text are skipped without losing their neighbours, and an object gives no
    // symbols.
    for (auto const& [member, symbols] : std::array<Case, 6> { {
             { R"("symbols":["aapl"," AAPL ","msft",""])", { "AAPL", "MSFT" } },
             { R"("symbols":" tsla ")", { "TSLA" } },
             { R"("symbols":[1,null,"brk.b",["x"]])", { "BRK.B" } },
             { R"("symbols":"  ")", {} },
             { R"("symbols":{"a":"b"})", {} },
             { "", {} },
         } }) {
        auto const item = read(with_title(std::string(member)));
        ASSERT_TRUE(item) << member;
        EXPECT_EQ(item->symbols, symbols) << member;
    }
}

TEST(NewsItemReader, ReadsTheTimestampOrFallsBackToTheCurrentTime)
{
    struct Case {
        std::string_view members;
        std::optional<NewsTime> expected; // none: the clock's time
    };
    // Despite its name this is 14:30 UTC, the same instant as reference_instant.
    auto const noon = utc(2025y / March / 5, 14h + 30min);
    // A zone is required, either Z or an offset with a colon: 20:00+05:30 is 14:30 UTC. Digits
    // after the ninth decimal are cut. The member "created" is used only when "timestamp" is
    // absent; a null or unreadable timestamp goes straight to the clock. The years 1600 and 9999
    // are valid dates but do not fit in 64-bit nanoseconds, which reach from 1677 to 2262, so they
    // fall back as well.
    for (auto const& [members, expected] : std::array<Case, 19> { {
             { R"("timestamp":"2025-03-05T14:30:00Z")", noon },
             { R"("timestamp":"2025-03-05 09:30:00.125-05:00")", noon + 125ms },
             { R"("timestamp":"2025-03-05t14:30:00+00:00")", noon },
             { R"("timestamp":" 2025-03-05T20:00:00+05:30 ")", noon },
             { R"("timestamp":"2025-03-05T14:30:00.1234567899z")", noon + 123456789ns },
             { R"("timestamp":"2024-02-29T00:00:00Z")", utc(2024y / February / 29) },
             { R"("created":"2025-03-05T14:30:00Z")", noon },
             { R"("timestamp":"2025-03-05T14:30:00","created":"2025-03-05T14:30:00Z")", std::nullopt },
             { R"("timestamp":null,"created":"2025-03-05T14:30:00Z")", std::nullopt },
             { R"("timestamp":1741185000)", std::nullopt },
             { R"("timestamp":"2025-02-29T00:00:00Z")", std::nullopt },
             { R"("timestamp":"2025-03-05T24:00:00Z")", std::nullopt },
             { R"("timestamp":"2025-03-05T14:30:00.Z")", std::nullopt },
             { R"("timestamp":"2025-03-05T14:30:00+0500")", std::nullopt },
             { R"("timestamp":"2025-3-5T14:30:00Z")", std::nullopt },
             { R"("timestamp":"2025-03-05T14:30:00Z x")", std::nullopt },
             { R"("timestamp":"1600-01-01T00:00:00Z")", std::nullopt },
             { R"("timestamp":"9999-12-31T23:59:59Z")", std::nullopt },
             { "", std::nullopt },
         } }) {
        // The clock runs 7 ms ahead of the times in the table. Without this, falling back to the
        // clock would look just like reading 14:30:00 correctly.
        auto const item = read(with_title(std::string(members)), reference_ms + 7);
        ASSERT_TRUE(item) << members;
        auto const wanted = expected.value_or(reference_instant + 7ms);
        // Compares plain counts, so a failure prints the two nanosecond values.
        EXPECT_EQ(item->timestamp.time_since_epoch().count(), wanted.time_since_epoch().count()) << members;
    }
}

TEST(NewsItemReader, KeepsABodyAsDeliveredAndOnlyHttpLinks)
{
    struct Case {
        std::string_view members;
        std::optional<std::string> body;
        std::optional<std::string> url;
    };
    for (auto const& [members, body, url] : std::array<Case, 9> { {
             { R"("body":"  <p>x</p> ")", "  <p>x</p> ", std::nullopt },
             { R"("body":" \n\t ")", std::nullopt, std::nullopt },
             { R"("body":3)", std::nullopt, std::nullopt },
             { R"("url":" HTTPS://x ")", std::nullopt, "HTTPS://x" },
             { R"("url":"http://")", std::nullopt, "http://" },
             { R"("url":"ftp://x.example/f")", std::nullopt, std::nullopt },
             { R"("url":"news.example/42")", std::nullopt, std::nullopt },
             { R"~("url":"javascript:alert(1)")~", std::nullopt, std::nullopt },
             { R"("url":"  ")", std::nullopt, std::nullopt },
         } }) {
        auto const item = read(with_title(std::string(members)));
        ASSERT_TRUE(item) << members;
        EXPECT_EQ(item->body, body) << members;
        EXPECT_EQ(item->url, url) << members;
    }
}

TEST(NewsItemReader, ReadsAuthorsTrimmedWithRepeatsKept)
{
    struct Case {
        std::string_view member;
        std::vector<std::string> authors;
    };
    // Repeated names are kept here, unlike repeated symbols. Empty names and elements that are not
    // text are skipped, and a single text is a list of one.
    for (auto const& [member, authors] : std::array<Case, 4> { {
             { R"("authors":[" Ann ","","Bo","Ann",5])", { "Ann", "Bo", "Ann" } },
             { R"("authors":" Jane Roe ")", { "Jane Roe" } },
             { R"("authors":null)", {} },
             { "", {} },
         } }) {
        auto const item = read(with_title(std::string(member)));
        ASSERT_TRUE(item) << member;
        EXPECT_EQ(item->authors, authors) << member;
    }
}

TEST(NewsItemList, ReadsArraysAndSingleObjectsAndSkipsUnreadableStories)
{
    struct Case {
        std::string_view json;
        std::vector<std::int64_t> ids;
    };
    // One bad element does not cost the rest of the list: of five elements, those without a title,
    // with an unreadable id or that are not objects are skipped, and 1 and 4 come through in
    // order. A lone object is read like a list of one, and any other JSON gives an empty list.
    for (auto const& [json, ids] : std::array<Case, 6> { {
             { R"([{"id":1,"title":"A"},{"id":2},{"id":"x","title":"C"},7,{"id":4,"title":"D"}])", { 1, 4 } },
             { R"({"id":5,"title":"E"})", { 5 } },
             { R"({"title":"no id"})", {} },
             { "[]", {} },
             { R"("text")", {} },
             { "null", {} },
         } }) {
        ManualClock const clock(reference_ms);
        std::vector<std::int64_t> read_ids;
        for (auto const& item : read_news_items(parsed(json), clock))
            read_ids.push_back(item.id);
        EXPECT_EQ(read_ids, ids) << json;
    }
}

TEST(NewsItemMerge, TakesTheNewerCopyButKeepsAKnownBodyAndLink)
{
    struct Case {
        std::optional<std::string> stored_body, stored_url, newer_body, newer_url;
        std::optional<std::string> body, url;
    };
    // The rows read as stored body and link, newer body and link, then the result. The third shows
    // that the two are treated separately: a body arrives while the link stays absent.
    for (auto const& c : std::array<Case, 4> { {
             { "old", "http://old", std::nullopt, std::nullopt, "old", "http://old" },
             { "old", "http://old", "new", "http://new", "new", "http://new" },
             { std::nullopt, std::nullopt, "new", std::nullopt, "new", std::nullopt },
             { std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
         } }) {
        // The stored copy has a symbol and an author that the newer one lacks. They must
        // disappear, because only the body and the link survive a newer copy without them.
        NewsItem stored = story("Old title", { "AAPL" });
        stored.body = c.stored_body;
        stored.url = c.stored_url;
        stored.authors = { "A" };
        NewsItem newer = story("New title");
        newer.body = c.newer_body;
        newer.url = c.newer_url;
        newer.timestamp = reference_instant;
        merge_news_item(stored, newer);
        // The expected story is the newer one with just two fields set from the table, so any
        // other field carried over from the stored copy fails the comparison.
        NewsItem expected = newer;
        expected.body = c.body;
        expected.url = c.url;
        EXPECT_EQ(stored, expected);
    }
}

TEST(NewsItemFilter, MatchesWhenEveryTermIsInTheTitleOrIsASymbol)
{
    struct Case {
        std::string_view filter;
        bool matches;
    };
    // The capital dotted I (U+0130) lower-cases to two code points, i and U+0307. It is in the
    // title to show that title and filter are folded by the same Unicode rule, not only for ASCII
    // letters.
    auto const item = story("Apple beats earnings; \u00C9COLE \u0130stanbul", { "AAPL", "BRK.B" });
    // A term may be any part of the title but must equal a whole symbol, so "aapl" matches while
    // "aap" and "brk" do not. Terms are split at white space, including U+3000, and each one must
    // match on its own: "AaPl beats" takes one from the symbols and one from the title. A filter
    // with no terms matches every story.
    for (auto [filter, matches] : std::array<Case, 14> { {
             { "apple earnings", true },
             { "  EARNINGS\u3000apple ", true },
             { "aapl", true },
             { "AaPl beats", true },
             { "brk.b", true },
             { "aap", false },
             { "AAP", false },
             { "\u00E9cole", true },
             { "i\u0307stanbul", true },
             { "", true },
             { " \t ", true },
             { "apple misses", false },
             { "aapl msft", false },
             { "brk", false },
         } })
        EXPECT_EQ(news_item_matches(item, filter), matches) << filter;
    // The same "AAP" that is refused above matches here, because it stands in the title; the
    // symbol AAPL still does not count for it.
    EXPECT_TRUE(news_item_matches(story("Advance Auto (aap) rises", { "AAPL" }), "AAP"));
}

TEST(NewsItemLabels, SourceIsTheAuthorsOrTheDefaultSource)
{
    NewsItem item = story("T");
    // A story without authors shows the default source name rather than an empty label.
    EXPECT_EQ(news_source_label(item), "Benzinga");
    item.authors = { "A", "B" };
    EXPECT_EQ(news_source_label(item), "A, B");
}

TEST(NewsItemLabels, AgeCountsMinutesAndHoursThenShowsTheNewYorkDate)
{
    struct Case {
        NewsTime published;
        std::string_view label;
    };
    auto const now = reference_instant;
    // Units are cut, not rounded: 59,999 ms is still "now" and 86,399 seconds are "23h". A time in
    // the future also shows "now". From 24 hours on the label is a date, with the year only if it
    // differs from the current one in New York: 03:00 UTC on 1 January 2025 is still 31 December
    // 2024 there.
    for (auto const& [published, label] : std::array<Case, 12> { {
             { now - 59s, "now" },
             { now - 59999ms, "now" },
             { now + 1h, "now" },
             { now - 60s, "1m" },
             { now - 3599s, "59m" },
             { now - 3600s, "1h" },
             { now - 86399s, "23h" },
             { now - 86400s, "Mar 4" },
             { now - 48h, "Mar 3" },
             { utc(2024y / December / 30, 15h), "Dec 30, 2024" },
             { utc(2025y / January / 1, 3h), "Dec 31, 2024" },
             { utc(2025y / January / 1, 5h), "Jan 1" },
         } })
        EXPECT_EQ(news_age_label(published, now), label) << published.time_since_epoch().count();
}

TEST(NewsItemLabels, DayGroupsByNewYorkCalendarDate)
{
    struct Case {
        NewsTime published;
        std::string_view label;
    };
    // New York is five hours behind UTC on this date, so its day begins at 05:00 UTC.
    auto const now = reference_instant; // Wednesday 9:30 in New York
    // Days are compared by date, not by hours passed. 04:30 UTC on 5 March is 23:30 on the 4th, so
    // "Yesterday" although only ten hours have gone by. Other days of the current year get a
    // weekday, including days to come, while days of another year get the year instead.
    for (auto const& [published, label] : std::array<Case, 8> { {
             { utc(2025y / March / 5, 5h + 30min), "Today" },
             { utc(2025y / March / 5, 4h + 30min), "Yesterday" },
             { utc(2025y / March / 4, 5h), "Yesterday" },
             { utc(2025y / March / 4, 4h + 59min), "Monday, Mar 3" },
             { utc(2025y / March / 7, 15h), "Friday, Mar 7" },
             { utc(2025y / January / 1, 5h), "Wednesday, Jan 1" },
             { utc(2025y / January / 1, 4h), "Dec 31, 2024" },
             { utc(2026y / March / 5, 15h), "Mar 5, 2026" },
         } })
        EXPECT_EQ(news_day_label(published, now), label) << published.time_since_epoch().count();
}

TEST(NewsItemLabels, FullDateIsNewYorkTimeOnTheTwelveHourClock)
{
    struct Case {
        NewsTime instant;
        std::string_view label;
    };
    // Midnight and noon are both written as 12, told apart by AM and PM. 05:30 and 06:30 UTC on 2
    // November 2025 give the same label, since 1:30 comes twice that night and "ET" does not say
    // which. Seconds are cut, so 23:59:59.999 UTC stays 6:59 PM.
    for (auto const& [instant, label] : std::array<Case, 6> { {
             { reference_instant, "Mar 5, 2025 \u00B7 9:30 AM ET" },
             { utc(2025y / July / 4, 16h + 5min), "Jul 4, 2025 \u00B7 12:05 PM ET" },
             { utc(2025y / January / 1, 5h), "Jan 1, 2025 \u00B7 12:00 AM ET" },
             { utc(2025y / November / 2, 5h + 30min), "Nov 2, 2025 \u00B7 1:30 AM ET" },
             { utc(2025y / November / 2, 6h + 30min), "Nov 2, 2025 \u00B7 1:30 AM ET" },
             { utc(2025y / December / 31, 23h + 59min + 59s + 999ms), "Dec 31, 2025 \u00B7 6:59 PM ET" },
         } })
        EXPECT_EQ(news_full_date_label(instant), label) << instant.time_since_epoch().count();
}

TEST(NewsItemLabels, FullDateOfTheMarketOpenOnMarchFifth)
{
    EXPECT_EQ(news_full_date_label(reference_instant), "Mar 5, 2025 \u00B7 9:30 AM ET");
}

TEST(NewsItemLabels, InstantsFarApartNeverOverflow)
{
    auto const earliest = NewsTime::min();
    auto const latest = NewsTime::max();
    // The span between the two extremes is about twice what a signed 64-bit count can hold, so a
    // plain subtraction would overflow. The story lies in the future and so must read "now".
    EXPECT_EQ(news_age_label(latest, earliest), "now");
    // The other way round, the story is far older than a day and from another year, where both
    // labels have the same form: the date with its year.
    EXPECT_EQ(news_age_label(earliest, latest), news_day_label(earliest, latest));
    // Asks only for some text, because the point is that the largest instant can be formatted at
    // all.
    EXPECT_FALSE(news_full_date_label(latest).empty());
}

TEST(NewsItemReader, IdTextWithSpacesReadsAndAFractionalNumberIsRefused)
{
    // The two id rules most easily broken together: reading text leniently must not make number
    // reading lenient as well.
    auto const spaced = read(R"({"id":" 42 ","title":"T"})");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->id, 42);
    EXPECT_FALSE(read(R"({"id":42.0,"title":"T"})"));
}
