// Tests of the preferences store: lazy loading, member-by-member recovery, the migration of the
// watchlist view, the change check, saving, the copy of an unreadable file and synced records.
#include <kovex/storage/prefs/prefs_store.h>

#include <kovex/core/clock.h>
#include <kovex/core/log.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <kovex/testing/file_faults.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <kovex/testing/captured_log.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kovex::storage {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;
using namespace std::string_view_literals;

std::string file_text(fs::path const& path)
{
    return kovex::testing::read_file(path);
}

// The folder has to exist, since directory_iterator throws otherwise; the tests call this after
// write_file or after a save. The directory order is unspecified, so callers check that there is
// exactly one copy before they look at the first.
std::vector<fs::path> set_aside_copies(fs::path const& folder)
{
    std::vector<fs::path> copies;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("prefs.json.bad-"))
            copies.push_back(entry.path());
    return copies;
}

// A store on <temp>/cfg/prefs.json that counts its local-edit notices.
struct StoreFixture {
    // The order of the members matters. The paths are built from the temporary folder, and the
    // store comes last so that it is destroyed first, while the folder, the counter and the clock
    // it may still need for a pending write are alive.
    kovex::testing::TempFolder temp { "kovex-prefs-store" };
    // This folder is not created here, so tests can see whether the store creates it and when.
    fs::path folder { temp.path() / "cfg" };
    fs::path file { folder / "prefs.json" };
    int notices { 0 };
    core::ManualClock clock { 1'700'000'000'000 };
    // The callbacks capture this, so a fixture has to stay where it was constructed.
    PrefsStore store { PrefsStoreOptions {
        [this] { return std::optional(file); },
        [this] { ++notices; },
        &clock,
    } };

    // Call this before the first read or update. The store loads the file on first use, not when
    // it is constructed, which is why a fixture can be built first and given its file afterwards.
    void write_file(std::string_view text)
    {
        fs::create_directories(folder);
        temp.write("cfg/prefs.json", text);
    }
    // Returns a copy, so it stays valid after later updates. The first call also makes the store
    // load the file, and some tests call it for that alone.
    Prefs record()
    {
        return store.read([](Prefs const& prefs) { return prefs; });
    }
};

TEST(PrefsStore, WithoutAFileAnswersDefaultsAndCreatesNothing)
{
    StoreFixture fixture;
    CapturedLog const log("kovex_storage::prefs");
    EXPECT_TRUE(prefs_equal(fixture.record(), default_prefs()));
    // An update that changes nothing still runs, but it must not leave an empty folder or a file
    // of defaults behind.
    fixture.store.update([](Prefs&) {});
    EXPECT_FALSE(fs::exists(fixture.folder));
    EXPECT_EQ(fixture.notices, 0);
    EXPECT_TRUE(log.warnings().empty());
}

TEST(PrefsStore, FirstChangeCreatesTheFolderAndWritesTheRecord)
{
    StoreFixture fixture;
    fixture.store.update([](Prefs& prefs) { prefs.quit_on_close = true; });
    EXPECT_EQ(fixture.notices, 1);
    // Read with the strict reader, so the file has to be fully valid and not merely recoverable.
    // No temporary file may remain beside it either.
    auto const stored = parse_prefs_text(file_text(fixture.file));
    ASSERT_TRUE(stored) << stored.error().to_string();
    EXPECT_TRUE(stored->quit_on_close);
    EXPECT_FALSE(fs::exists(fixture.folder / "prefs.json.tmp"));
}

TEST(PrefsStore, TextThatIsNoJsonObjectLogsOnceAndGivesDefaults)
{
    // The first two texts are not complete JSON, while the last two are valid JSON of the wrong
    // kind. All four end in the same single warning, and loading leaves the file as it was.
    for (std::string_view text : { "", "{\"tv\":", "[1,2]", "null" }) {
        // A new fixture for each text is needed because a store loads its file only once.
        StoreFixture fixture;
        fixture.write_file(text);
        CapturedLog const log("kovex_storage::prefs");
        EXPECT_TRUE(prefs_equal(fixture.record(), default_prefs())) << text;
        auto const warnings = log.warnings();
        ASSERT_EQ(warnings.size(), 1u) << text;
        EXPECT_TRUE(warnings[0].starts_with("prefs.json parse failed (")) << warnings[0];
        EXPECT_TRUE(warnings[0].ends_with("); using defaults")) << warnings[0];
        EXPECT_EQ(file_text(fixture.file), text);
    }
}

TEST(PrefsStore, UnreadableMemberIsDroppedAndEverythingElseKept)
{
    StoreFixture fixture;
    // Only "appearance" has a wrong form. Its default takes its place, its neighbours on both
    // sides keep their values, and the unknown "zeta" is carried along.
    fixture.write_file(R"({"zeta": {"b": 1, "a": [true]}, "appearance": "large", "tv": {"volume": 42},)"
                       R"( "quit_on_close": true})");
    CapturedLog const log("kovex_storage::prefs");
    auto const prefs = fixture.record();
    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("prefs.json: dropped unreadable appearance (")) << warnings[0];
    EXPECT_EQ(prefs.appearance, default_appearance());
    EXPECT_EQ(prefs.tv.volume, 42);
    EXPECT_TRUE(prefs.quit_on_close);
    EXPECT_EQ(prefs.unknown_members, nlohmann::ordered_json::parse(R"({"zeta": {"b": 1, "a": [true]}})"));

    fixture.store.update([](Prefs& record) { record.tv.muted = false; });
    auto const written = file_text(fixture.file);
    // The saved text must end with the unknown member, its inner keys still in the order b, a. The
    // leading comma shows that known members were written before it.
    auto const tail = std::string(",\n  \"zeta\": {\n    \"b\": 1,\n    \"a\": [\n      true\n    ]\n  }\n}");
    EXPECT_TRUE(written.ends_with(tail)) << written;
}

TEST(PrefsStore, EachUnreadableMemberWarnsInFileOrderQuotingItsOwnError)
{
    StoreFixture fixture;
    // The valid "orders" stands between two unreadable members, so there must be exactly two
    // warnings, and in the order of the text.
    fixture.write_file(R"({"tv": null, "orders": {}, "quit_on_close": 1})");
    CapturedLog const log("kovex_storage::prefs");
    fixture.record();
    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].starts_with("prefs.json: dropped unreadable tv (")) << warnings[0];
    EXPECT_TRUE(warnings[1].starts_with("prefs.json: dropped unreadable quit_on_close (")) << warnings[1];
    // Cuts the line from its first bracket on, where the quoted error begins. That error has to
    // start with the dropped member's own name, which shows that the cause was not taken from
    // another member.
    auto const error_of = [](std::string const& line) { return line.substr(line.find('(')); };
    EXPECT_TRUE(error_of(warnings[0]).starts_with("(tv: ")) << warnings[0];
    EXPECT_TRUE(error_of(warnings[1]).starts_with("(quit_on_close: ")) << warnings[1];
}

TEST(PrefsStore, OldAutoWatchlistViewBecomesColumns)
{
    struct Case {
        std::string_view text;
        WatchlistViewMode expected;
    };
    // Only "auto" without the mark becomes Columns; the same word with the mark is a real choice
    // and stays. The last case has an unreadable tv as well, so the migration must also run when
    // the text is recovered member by member.
    for (auto const& [text, expected] : std::array<Case, 4> { {
             { R"({"watchlist_view": "auto"})", WatchlistViewMode::Columns },
             { R"({"watchlist_view": "auto", "watchlist_view_v2": true})", WatchlistViewMode::Auto },
             { R"({"watchlist_view": "compact"})", WatchlistViewMode::Compact },
             { R"({"watchlist_view": "auto", "tv": "loud"})", WatchlistViewMode::Columns },
         } }) {
        auto const prefs = parse_prefs_tolerant(text);
        ASSERT_TRUE(prefs) << text;
        EXPECT_EQ(prefs->watchlist_view, expected) << text;
        // The mark is set in all cases, even where the view was not changed. Once it is saved, a
        // later choice of "auto" is no longer taken for the old default.
        EXPECT_TRUE(prefs->watchlist_view_v2) << text;
    }
}

TEST(PrefsStore, DefaultsUsedForAFailedLoadAreNotMigrated)
{
    StoreFixture fixture;
    fixture.write_file("not json");
    // Nothing was read from the file here, so there was nothing to migrate, and the record is the
    // plain default with the mark still false.
    EXPECT_FALSE(fixture.record().watchlist_view_v2);
}

TEST(PrefsStore, UpdateToTheSameValueWritesNothingAndSendsNoNotice)
{
    StoreFixture fixture;
    fixture.write_file(R"({"quit_on_close": true})");
    // The file is compact and holds a single member, while the store writes an indented text with
    // many, so even a rewrite with equal values would show as a difference.
    auto const before = file_text(fixture.file);
    fixture.store.update([](Prefs& prefs) { prefs.quit_on_close = true; });
    EXPECT_EQ(fixture.notices, 0);
    EXPECT_EQ(file_text(fixture.file), before);

    fixture.store.update([](Prefs& prefs) { prefs.quit_on_close = false; });
    EXPECT_EQ(fixture.notices, 1);
    EXPECT_NE(file_text(fixture.file), before);
}

TEST(PrefsStore, UnreadableFileIsKeptBesideItselfBeforeTheFirstSave)
{
    // The last is a readable file followed by the NUL bytes a crash can leave at its end.
    for (std::string_view text :
        { "{\"orders\": ["sv, "\xff\xfe{}"sv, R"({"appearance": 7})"sv, "{\"tv\": {\"volume\": 5}}\n\0\0\0\0"sv }) {
        StoreFixture fixture;
        fixture.write_file(text);
        fixture.record();
        EXPECT_TRUE(set_aside_copies(fixture.folder).empty()) << "loading alone keeps no copy: " << text;

        // The copy has to hold the exact bytes of the old file, because this save replaces them
        // with a record that may have lost members.
        fixture.store.update([](Prefs& prefs) { prefs.quit_on_close = true; });
        auto const copies = set_aside_copies(fixture.folder);
        ASSERT_EQ(copies.size(), 1u) << text;
        EXPECT_EQ(file_text(copies[0]), text);
        EXPECT_TRUE(parse_prefs_text(file_text(fixture.file))) << text;

        // The value differs from the one just saved, so this really is a second save. By now the
        // file is the store's own output and needs no copy.
        fixture.store.update([](Prefs& prefs) { prefs.quit_on_close = false; });
        EXPECT_EQ(set_aside_copies(fixture.folder).size(), 1u) << "only the first save keeps a copy: " << text;
    }
}

TEST(PrefsStore, ABadByteOrARepeatedKeyCostsNoOtherMemberSaysSoAndTheFileIsKeptAside)
{
    struct Case {
        std::string_view text;
        std::int64_t watchlist_id;
        // The member after the repair of its text, or the default when it no longer reads.
        Appearance appearance;
        std::vector<std::string> warnings; // their starts, in order
    };
    // These are only the beginnings of the warnings, since the text after them varies with the
    // case.
    std::string const repaired = "prefs.json: invalid UTF-8 replaced by U+FFFD (first at line 1, column ";
    std::string const dropped = "prefs.json: dropped unreadable appearance (appearance";
    // Column 53 is the opening quote of the second "selected_watchlist_id", so the warning points
    // to the repetition and not to the first key.
    std::string const repeat
        = R"(prefs.json: kept the last value of a repeated key (the key "selected_watchlist_id" is given more than )"
          R"(once at line 1, column 53))";
    auto repaired_font = default_appearance();
    repaired_font.number_font = "int\uFFFDer";
    // Where the damage sits decides what is lost. A bad byte inside a string becomes U+FFFD and
    // the font name survives with it; inside or right after a number the replacement makes the
    // value unreadable, so appearance is dropped too. A NUL is valid UTF-8 and gives no repair
    // warning. Some literals are split after \xFF because a hex escape takes in all hex digits
    // that follow, here the e of "er" and the 5.
    std::vector<Case> const cases {
        { "{\"selected_watchlist_id\": 7, \"appearance\": {\"number_font\": \"int\xFF"
          "er\"}, \"quit_on_close\": true}",
            7, repaired_font, { repaired } },
        { "{\"selected_watchlist_id\": 7, \"appearance\": {\"font_scale\": 1.\xFF"
          "5}, \"quit_on_close\": true}",
            7, default_appearance(), { repaired, dropped } },
        { "{\"selected_watchlist_id\": 7, \"appearance\": {\"font_scale\": 1.5\xFF}, \"quit_on_close\": true}", 7,
            default_appearance(), { repaired, dropped } },
        { "{\"selected_watchlist_id\": 7, \"appearance\": {\"font_scale\": \0}, \"quit_on_close\": true}"sv, 7,
            default_appearance(), { dropped } },
        { R"({"selected_watchlist_id": 1, "quit_on_close": true, "selected_watchlist_id": 2})", 2, default_appearance(),
            { repeat } },
        // A text that does not parse is read member by member, and says the same.
        { R"({"selected_watchlist_id": 1, "quit_on_close": true, "selected_watchlist_id": 2, "tv": tru})", 2,
            default_appearance(),
            { "prefs.json: dropped unreadable tv (tv: syntax error while parsing value - invalid literal; last read: "
              "'tru' at line 1, column 90)",
                repeat } },
    };
    for (auto const& [text, watchlist_id, appearance, expected] : cases) {
        StoreFixture fixture;
        fixture.write_file(text);
        CapturedLog const log("kovex_storage::prefs");
        auto const prefs = fixture.record();
        EXPECT_EQ(prefs.selected_watchlist_id, std::optional<std::int64_t>(watchlist_id)) << text;
        EXPECT_TRUE(prefs.quit_on_close) << text;
        EXPECT_EQ(prefs.appearance.number_font, appearance.number_font) << text;
        EXPECT_EQ(prefs.appearance.font_scale, appearance.font_scale) << text;
        auto const warnings = log.warnings();
        // Fatal on a different count, since the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(warnings.size(), expected.size()) << text << ": " << ::testing::PrintToString(warnings);
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_TRUE(warnings[i].starts_with(expected[i])) << text << ": " << warnings[i];
        EXPECT_TRUE(set_aside_copies(fixture.folder).empty()) << text;

        // A copy is due in every case, including those where no member was dropped: a replaced
        // byte or the first value of a repeated key would otherwise be gone after this save.
        fixture.store.update([](Prefs& record) { record.tv.volume = 3; });
        auto const copies = set_aside_copies(fixture.folder);
        ASSERT_EQ(copies.size(), 1u) << text;
        EXPECT_EQ(file_text(copies[0]), text);
    }
}

TEST(PrefsStore, ReadableOrMissingFileIsNotCopied)
{
    // Without a file there is nothing to copy, and a file that reads without complaint loses
    // nothing by being rewritten.
    for (bool with_file : { false, true }) {
        StoreFixture fixture;
        if (with_file)
            fixture.write_file(R"({"tv": {"volume": 5}})");
        fixture.store.update([](Prefs& prefs) { prefs.quit_on_close = true; });
        EXPECT_TRUE(set_aside_copies(fixture.folder).empty()) << with_file;
    }
}

TEST(PrefsStore, FailedWriteKeepsTheOldFileLogsAndStillNotifies)
{
    StoreFixture fixture;
    fixture.write_file(R"({"tv": {"volume": 5}})");
    CapturedLog const log("kovex_storage::prefs");
    {
        // Writing more than one byte fails, whoever runs the test.
        kovex::testing::FileSizeLimit const limit(1);
        fixture.store.update([](Prefs& prefs) { prefs.tv.volume = 6; });
    }
    EXPECT_EQ(file_text(fixture.file), R"({"tv": {"volume": 5}})");
    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("failed to write prefs.json: ")) << warnings[0];
    // Memory and disk now differ: the record holds volume 6 and the file still 5. The notice is
    // sent nonetheless, because it reports the local edit and not the successful write.
    EXPECT_EQ(fixture.notices, 1);
    EXPECT_EQ(fixture.record().tv.volume, 6);
}

TEST(PrefsStore, WithoutAFolderWorksInMemoryOnly)
{
    int notices = 0;
    core::ManualClock const clock;
    // An empty path means there is no place to save. The change is kept in memory, and unlike
    // after a failed write, no notice is sent.
    PrefsStore store({ [] { return std::optional<fs::path>(); }, [&] { ++notices; }, &clock });
    store.update([](Prefs& prefs) { prefs.quit_on_close = true; });
    EXPECT_TRUE(store.read([](Prefs const& prefs) { return prefs.quit_on_close; }));
    EXPECT_EQ(notices, 0);
}

TEST(PrefsStore, ThrowingUpdateLeavesTheRecordAsItWas)
{
    StoreFixture fixture;
    // The member is changed before the exception is thrown, so the test would fail if the store
    // let the callback's partial work reach its record. The exception itself must arrive at the
    // caller.
    EXPECT_THROW(fixture.store.update([](Prefs& prefs) {
        prefs.quit_on_close = true;
        throw std::runtime_error("interrupted");
    }),
        std::runtime_error);
    EXPECT_FALSE(fixture.record().quit_on_close);
    EXPECT_EQ(fixture.notices, 0);
}

TEST(PrefsStore, ApplySyncedKeepsLocalShortcutsAndAlwaysSaves)
{
    StoreFixture fixture;
    fixture.store.update([](Prefs& prefs) { prefs.shortcuts = { { "nav.search", "ctrl-k" } }; });
    ASSERT_EQ(fixture.notices, 1);

    // The document disagrees with the local record on the shortcut. Everything else is taken over
    // from it, including the unknown "later", but "nav.search" has to stay "ctrl-k".
    auto const document = nlohmann::ordered_json::parse(
        R"({"shortcuts": {"nav.search": "ctrl-j"}, "quit_on_close": true, "later": 1})");
    EXPECT_TRUE(fixture.store.apply_synced(document));
    auto const prefs = fixture.record();
    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas of the map type and its braces.
    EXPECT_EQ(prefs.shortcuts, (std::map<std::string, std::string> { { "nav.search", "ctrl-k" } }));
    EXPECT_TRUE(prefs.quit_on_close);
    EXPECT_EQ(prefs.unknown_members, nlohmann::ordered_json::parse(R"({"later": 1})"));
    EXPECT_EQ(fixture.notices, 2);

    // The same document again changes nothing, yet it counts as a save and sends a third notice,
    // where update would have stayed silent.
    EXPECT_TRUE(fixture.store.apply_synced(document));
    EXPECT_EQ(fixture.notices, 3) << "an equal document is saved as well";
}

TEST(PrefsStore, ApplySyncedRefusesADocumentThatIsNoObject)
{
    StoreFixture fixture;
    // Valid JSON of the wrong kind, an array and a string. Each has to be refused with a message,
    // without a save or a notice.
    for (auto const& document : { nlohmann::ordered_json::array(), nlohmann::ordered_json("text") }) {
        auto const applied = fixture.store.apply_synced(document);
        ASSERT_FALSE(applied) << document.dump();
        EXPECT_FALSE(applied.error().message.empty());
    }
    EXPECT_EQ(fixture.notices, 0);
    EXPECT_FALSE(fs::exists(fixture.file));
}

TEST(PrefsStore, EqualityComparesUnknownMembersAsAMapAndNaNNeverEqual)
{
    auto left = default_prefs();
    auto right = default_prefs();
    left.unknown_members = nlohmann::ordered_json::parse(R"({"a": 1, "b": [2]})");
    // The same members in the other order. Comparing the two ordered JSON objects directly would
    // take their order into account, so prefs_equal needs its own comparison for them.
    right.unknown_members = nlohmann::ordered_json::parse(R"({"b": [2], "a": 1})");
    EXPECT_TRUE(prefs_equal(left, right));
    right.unknown_members["a"] = 3;
    EXPECT_FALSE(prefs_equal(left, right));

    auto nan = default_prefs();
    // NaN is unequal even to itself, and the comparison keeps that rule: a record holding one does
    // not equal itself, though both arguments are the same object.
    nan.appearance.font_scale = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(prefs_equal(nan, nan));
}

} // namespace
} // namespace kovex::storage

namespace kovex::storage {
namespace {

TEST(PrefsStore, AnUnsavedChangeIsReadAtOnceAndWrittenOnceWhenSaved)
{
    StoreFixture fixture;
    // This first change sets the quantity to the value it already has by default, so nothing is
    // left waiting. The test relies on that default being 1.
    fixture.store.update_unsaved([](Prefs& prefs) { prefs.orders.quantity = 1; });
    EXPECT_FALSE(fixture.store.has_unsaved_change());
    fixture.store.update_unsaved([](Prefs& prefs) { prefs.orders.quantity = 15; });
    EXPECT_EQ(fixture.record().orders.quantity, 15);
    EXPECT_TRUE(fixture.store.has_unsaved_change());
    EXPECT_FALSE(fs::exists(fixture.file));
    EXPECT_EQ(fixture.notices, 0);

    // Only now does the file appear, with the last value, and a single notice is sent for the
    // save; the unsaved changes themselves sent none.
    fixture.store.save_pending();
    EXPECT_FALSE(fixture.store.has_unsaved_change());
    EXPECT_EQ(nlohmann::json::parse(file_text(fixture.file))["orders"]["quantity"], 15);
    EXPECT_EQ(fixture.notices, 1);
    // Nothing is waiting: a second save writes nothing.
    fixture.store.save_pending();
    EXPECT_EQ(fixture.notices, 1);
}

TEST(PrefsStore, AnUnsavedChangeIsWrittenWhenTheStoreEnds)
{
    kovex::testing::TempFolder temp { "kovex-prefs-unsaved" };
    auto const file = temp.path() / "prefs.json";
    core::ManualClock clock { 1'700'000'000'000 };
    {
        // The inner block ends the store before the file is checked, while the path and the clock
        // outlive it for the final write. The notice callback is left empty, so the store must
        // manage without one.
        PrefsStore store { PrefsStoreOptions { [&] { return std::optional(file); }, {}, &clock } };
        store.update_unsaved([](Prefs& prefs) { prefs.orders.quantity = 42; });
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(nlohmann::json::parse(file_text(file))["orders"]["quantity"], 42);
}

TEST(PrefsStore, AnOrdinaryChangeAlsoWritesTheUnsavedOne)
{
    StoreFixture fixture;
    fixture.store.update_unsaved([](Prefs& prefs) { prefs.orders.quantity = 7; });
    // An ordinary update writes the whole record, so the waiting quantity goes into the file with
    // it. Both changes share one notice, and nothing is left pending.
    fixture.store.update([](Prefs& prefs) { prefs.quit_on_close = true; });
    EXPECT_FALSE(fixture.store.has_unsaved_change());
    EXPECT_EQ(fixture.notices, 1);
    auto const written = nlohmann::json::parse(file_text(fixture.file));
    EXPECT_EQ(written["orders"]["quantity"], 7);
}

} // namespace
} // namespace kovex::storage
