// Tests of prefs.json as a file: the member-by-member reading of a damaged text in the order of
// the text, and saving a record as a function of its own.
#include <kovex/storage/prefs/prefs_file.h>

#include <kovex/testing/captured_log.h>
#include <kovex/testing/file_faults.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;

// The text between the first "(" of a warning and its end: the error it quotes.
std::string quoted_error(std::string const& warning)
{
    // Given "prefs.json: dropped unreadable tv (tv: ...)", this returns "(tv: ...)". The warning
    // must contain a "(", because substr throws when find returns npos.
    return warning.substr(warning.find('('));
}

TEST(PrefsFileTolerant, MembersAreTakenInTheOrderOfTheTextAndEachDropQuotesItsOwnError)
{
    // Declared before the parse so that the warnings made by it are captured.
    CapturedLog const log("kovex_storage::prefs");
    auto const prefs = parse_prefs_tolerant(R"({"tv": null, "quit_on_close": true, "orders": "Limit"})");
    ASSERT_TRUE(prefs) << prefs.error().to_string();
    EXPECT_TRUE(prefs->quit_on_close);
    // A dropped member keeps its default while the readable one between the two bad members is
    // taken.
    EXPECT_EQ(prefs->tv, TvPrefs {});
    EXPECT_TRUE(order_defaults_equal(prefs->orders, default_order_defaults()));

    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].starts_with("prefs.json: dropped unreadable tv (")) << warnings[0];
    EXPECT_TRUE(warnings[1].starts_with("prefs.json: dropped unreadable orders (")) << warnings[1];
    // Columns count from 1 in the whole text, not within the member: null starts at column 8, and
    // "Limit" below at column 47.
    EXPECT_EQ(
        quoted_error(warnings[0]), "(tv: expected TvPrefs (an object or an array), found null at line 1, column 8)")
        << warnings[0];
    EXPECT_EQ(quoted_error(warnings[1]),
        "(orders: expected OrderDefaults (an object or an array), found text at line 1, column 47)")
        << warnings[1];
    // The whole read fails at "tv", the first unreadable member of the text, not at "orders",
    // which the record declares first.
    auto const whole = parse_prefs_text(R"({"tv": null, "quit_on_close": true, "orders": "Limit"})");
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error().path, "tv");
}

TEST(PrefsFileTolerant, AKeyGivenTwiceInsideAMemberKeepsTheMemberWithItsLastValue)
{
    CapturedLog const log("kovex_storage::prefs");
    auto const prefs
        = parse_prefs_tolerant(R"({"tv": {"volume": 20, "volume": 30}, "quit_on_close": true, "orders": "Limit"})");
    ASSERT_TRUE(prefs) << prefs.error().to_string();
    // Of 20 and then 30 the later value stays. The repeat causes no warning, so the one warning is
    // for orders.
    EXPECT_EQ(prefs->tv.volume, 30);
    EXPECT_TRUE(prefs->quit_on_close);
    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("prefs.json: dropped unreadable orders (orders: ")) << warnings[0];
}

TEST(PrefsFileTolerant, AMemberThatDoesNotParseIsDroppedAloneAndTheRestKeptInOrder)
{
    struct Case {
        std::string_view name;
        std::string bad;
        std::string error;
    };
    // Both bad values start at column 45. The outer object is level 1, so the 127th bracket, at 45
    // + 126 = 171, is the first one too deep. In the second value the stray comma is its ninth
    // character, at column 53.
    std::vector<Case> const cases {
        { "nested deeper than the reader takes", std::string(200, '[') + std::string(200, ']'),
            "(bad: nesting deeper than 127 levels at line 1, column 171)" },
        { "no JSON", "{\"a\": 1,, \"b\": 2}",
            "(bad: syntax error while parsing object key - unexpected ','; "
            "expected string literal at line 1, column 53)" },
    };
    for (auto const& [name, bad, error] : cases) {
        auto const text
            = R"({"quit_on_close": true, "before": 1, "bad": )" + bad + R"(, "tv": {"volume": 5}, "after": 2})";
        // A byte order mark before the object changes nothing but the columns of its first line.
        for (std::string const mark : { "", "\xEF\xBB\xBF" }) {
            // A new capture for each run, so the count of one warning is not mixed with the run
            // before.
            CapturedLog const log("kovex_storage::prefs");
            auto const prefs = parse_prefs_tolerant(mark + text);
            ASSERT_TRUE(prefs) << name << ": " << prefs.error().to_string();
            EXPECT_TRUE(prefs->quit_on_close) << name;
            EXPECT_EQ(prefs->tv.volume, 5) << name;
            // Unknown members on both sides of the bad one are kept in their order, and the bad
            // one is not kept among them.
            EXPECT_EQ(write_compact(prefs->unknown_members), R"({"before":1,"after":2})") << name;
            auto const warnings = log.warnings();
            ASSERT_EQ(warnings.size(), 1u) << name;
            // The byte order mark shifts the reported column, so the full message is compared only
            // without it.
            if (mark.empty()) {
                EXPECT_EQ(warnings[0], "prefs.json: dropped unreadable bad " + error) << name;
            } else {
                EXPECT_TRUE(warnings[0].starts_with("prefs.json: dropped unreadable bad (bad: ")) << warnings[0];
            }
        }
    }
}

// A store on <temp>/cfg/prefs.json would call save_prefs like this; the tests call it directly.
struct SaveFixture {
    kovex::testing::TempFolder temp { "kovex-prefs-file" };
    // The fixture does not create the cfg folder, so a save into it must do so.
    fs::path file { temp.path() / "cfg" / "prefs.json" };
    int notices { 0 };

    // Without an argument may_replace is an empty function, and the save goes ahead. The notice
    // captures this, so the fixture must outlive the target.
    PrefsSaveTarget target(std::function<bool(fs::path const&)> may_replace = {})
    {
        return { file, std::move(may_replace), [this] { ++notices; } };
    }
};

TEST(PrefsFileSave, WritesTheIndentedRecordCreatingTheFolderThenNotifies)
{
    core::ManualClock const clock;
    SaveFixture fixture;
    auto prefs = default_prefs();
    prefs.quit_on_close = true;
    save_prefs(prefs, fixture.target(), clock);
    EXPECT_EQ(kovex::testing::read_file(fixture.file), write_prefs_json(prefs));
    EXPECT_EQ(fixture.notices, 1);
}

TEST(PrefsFileSave, EveryFailureIsLoggedAndTheNoticeStillGoesOut)
{
    core::ManualClock const clock;
    struct Case {
        std::string_view what;
        bool fail_the_write;
        bool may_replace;
        std::string_view warning; // the start of the one warning, or empty for none
    };
    for (auto const& [what, fail_the_write, may_replace, warning] : std::array<Case, 2> { {
             { "the write fails", true, true, "failed to write prefs.json: " },
             { "the file may not be replaced", false, false, "" },
         } }) {
        SaveFixture fixture;
        // An older file is put in place first, so finding "{}" afterwards shows that the save left
        // it untouched.
        fs::create_directories(fixture.file.parent_path());
        fixture.temp.write("cfg/prefs.json", "{}");
        // Writing more than one byte fails, whoever runs the test.
        std::optional<kovex::testing::FileSizeLimit> limit;
        // Set after the "{}" was written, since those two bytes would already exceed the limit of
        // one. The limit belongs to this pass of the loop, so it is gone before the next row.
        if (fail_the_write)
            limit.emplace(1);
        CapturedLog const log("kovex_storage::prefs");
        save_prefs(default_prefs(), fixture.target([&](fs::path const&) { return may_replace; }), clock);
        EXPECT_EQ(kovex::testing::read_file(fixture.file), "{}") << what;
        // The notice does not mean that the file was written: it goes out after a failed write,
        // with a warning, and after a refused replacement, without one.
        EXPECT_EQ(fixture.notices, 1) << what;
        auto const warnings = log.warnings();
        if (warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << what;
        } else {
            ASSERT_EQ(warnings.size(), 1u) << what;
            EXPECT_TRUE(warnings[0].starts_with(warning)) << what << ": " << warnings[0];
        }
    }
}

TEST(PrefsFileSave, WithoutAPathDoesNothingAtAll)
{
    core::ManualClock const clock;
    int notices = 0;
    CapturedLog const log("kovex_storage::prefs");
    // Having no path differs from a failed save: neither a notice nor a warning follows.
    save_prefs(default_prefs(), { std::nullopt, {}, [&] { ++notices; } }, clock);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(log.warnings().empty());
}

} // namespace
} // namespace kovex::storage
