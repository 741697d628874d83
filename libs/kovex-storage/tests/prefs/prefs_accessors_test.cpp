// Tests of the preference accessors and setters: stored texts, clamps, fallbacks, and that a
// setter saves only a real change.
#include <kovex/storage/prefs/prefs_accessors.h>

#include <kovex/storage/prefs/prefs_record.h>

#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace kovex::storage {
namespace {

namespace fs = std::filesystem;

// A store on <temp>/prefs.json whose notices count the saves.
struct AccessFixture {
    // Members are built in declaration order: file needs temp's path, and the store's callbacks
    // use file and saves. Destruction runs the other way, so the store goes first and the folder
    // last.
    testing::TempFolder temp { "kovex-prefs-access" };
    fs::path file { temp.path() / "prefs.json" };
    // Tests read this before and after a setter to tell a real save from a call that changed
    // nothing.
    int saves { 0 };
    core::ManualClock const clock;
    // The callbacks capture this and the options take the address of clock, so a fixture must stay
    // where it was constructed. Copying or moving it would leave the callbacks pointing at the old
    // object.
    PrefsStore store { PrefsStoreOptions { [this] { return std::optional(file); }, [this] { ++saves; }, &clock } };

    // The text is written in the body, after the store member already exists. Tests that pass a
    // text therefore rely on the store reading the file at a later call, not during its
    // construction. With an empty text no file is written at all.
    explicit AccessFixture(std::string_view text = {})
    {
        if (!text.empty())
            temp.write("prefs.json", text);
    }
    // Returns a copy of the raw record, so a test can see the stored member itself, without the
    // clamp or fallback that the accessors apply.
    Prefs record()
    {
        return store.read([](Prefs const& prefs) { return prefs; });
    }
    // Reads the disk and bypasses the store, which shows what a save really left in the file.
    std::string file_text() const { return kovex::testing::read_file(file); }
};

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();

TEST(PrefsAccess, FontScaleReadsClampedAndNonFiniteAsOne)
{
    struct Case {
        float stored;
        float expected;
    };
    // The readable range is 0.85 to 1.3, so 2.0 comes back as 1.3 and 0.5 as 0.85. The infinities
    // give 1.0 and not the nearest bound, which a plain clamp would return.
    for (auto const [stored, expected] : std::array<Case, 7> { {
             { 2.0f, 1.3f },
             { 0.5f, 0.85f },
             { 1.1f, 1.1f },
             { 1.3f, 1.3f },
             { not_a_number, 1.0f },
             { infinity, 1.0f },
             { -infinity, 1.0f },
         } }) {
        AccessFixture fixture;
        // Writes the member directly, past the clamp of set_font_scale, so the accessor alone has
        // to correct the value.
        fixture.store.update([&](Prefs& prefs) { prefs.appearance.font_scale = stored; });
        EXPECT_EQ(prefs_font_scale(fixture.store), expected) << stored;
    }
    // The same correction must hold when the out-of-range number comes from the file's text and
    // not from an update.
    AccessFixture from_file(R"({"appearance": {"font_scale": 2.0}})");
    EXPECT_EQ(prefs_font_scale(from_file.store), 1.3f);
}

TEST(PrefsAccess, SetFontScaleClampsAndStoresOneForNonFinite)
{
    struct Case {
        float argument;
        float stored;
    };
    for (auto const [argument, stored] : std::array<Case, 6> { {
             { 5.0f, 1.3f },
             { 0.1f, 0.85f },
             { 1.2f, 1.2f },
             { not_a_number, 1.0f },
             { infinity, 1.0f },
             { -infinity, 1.0f },
         } }) {
        AccessFixture fixture;
        // No row stores 0.9, so the call after this one has to change the record, and the count
        // goes from 1 to 2 in each row.
        set_font_scale(0.9f, fixture.store);
        set_font_scale(argument, fixture.store);
        EXPECT_EQ(fixture.record().appearance.font_scale, stored) << argument;
        EXPECT_EQ(fixture.saves, 2) << argument;
        // The repeat has to be judged by the value that would be stored, not by the argument. NaN
        // never equals itself, and 5.0 differs from the stored 1.3, so comparing arguments would
        // save again.
        set_font_scale(argument, fixture.store);
        EXPECT_EQ(fixture.saves, 2) << "the same value again saves nothing: " << argument;
    }
}

TEST(PrefsAccess, NumberFontMatchesExactTextsOnly)
{
    struct Case {
        std::string_view stored;
        NumberFont expected;
    };
    // "Menlo" differs from a known text by one capital and "" names nothing; both fall back to
    // Inter.
    for (auto const [stored, expected] : std::array<Case, 6> { {
             { "inter", NumberFont::Inter },
             { "system-ui", NumberFont::SystemUi },
             { "system-mono", NumberFont::SystemMono },
             { "menlo", NumberFont::Menlo },
             { "Menlo", NumberFont::Inter },
             { "", NumberFont::Inter },
         } }) {
        AccessFixture fixture;
        fixture.store.update([&](Prefs& prefs) { prefs.appearance.number_font = stored; });
        EXPECT_EQ(prefs_number_font(fixture.store), expected) << stored;
    }
    // The other direction: the setter turns the enumerator into its stored text.
    AccessFixture fixture;
    set_number_font(NumberFont::SystemMono, fixture.store);
    EXPECT_EQ(fixture.record().appearance.number_font, "system-mono");
}

TEST(PrefsAccess, UnknownNumberFontStaysInTheFileUntilASetterReplacesIt)
{
    // "Menlo" is not a known text, so it reads as Inter, but reading must not replace it in the
    // record.
    AccessFixture fixture(R"({"appearance": {"number_font": "Menlo"}})");
    EXPECT_EQ(prefs_number_font(fixture.store), NumberFont::Inter);
    // Setting an unrelated member saves the record. If the fallback had been written back, the
    // user's text would be lost at this point.
    set_ticket_pinned(true, fixture.store);
    EXPECT_NE(fixture.file_text().find("\"Menlo\""), std::string::npos) << fixture.file_text();
}

TEST(PrefsAccess, TableDensityDefaultsToStandardAndSettingItWritesOnce)
{
    // The optional separates an absent member from a stored text; both nullopt and the unknown
    // "Compact" read as Standard.
    struct Case {
        std::optional<std::string> stored;
        TableDensity expected;
    };
    for (auto const& [stored, expected] : std::array<Case, 5> { {
             { std::nullopt, TableDensity::Standard },
             { "compact", TableDensity::Compact },
             { "comfortable", TableDensity::Comfortable },
             { "standard", TableDensity::Standard },
             { "Compact", TableDensity::Standard },
         } }) {
        AccessFixture fixture;
        fixture.store.update([&](Prefs& prefs) { prefs.appearance.table_density = stored; });
        EXPECT_EQ(prefs_table_density(fixture.store), expected) << stored.value_or("(absent)");
    }
    AccessFixture fixture;
    // An absent member already reads as Standard, yet storing "standard" still changes the record,
    // so the first call saves. The second finds the same text and does not.
    set_table_density(TableDensity::Standard, fixture.store);
    EXPECT_EQ(fixture.saves, 1);
    EXPECT_EQ(fixture.record().appearance.table_density, "standard");
    set_table_density(TableDensity::Standard, fixture.store);
    EXPECT_EQ(fixture.saves, 1);
}

TEST(PrefsAccess, ChoiceTextsOfRendererDockAndTicket)
{
    AccessFixture fixture;
    // On a fresh record the native chart, the left dock and the floating ticket apply, so the
    // setters below move each choice away from its default and then back.
    EXPECT_FALSE(prefs_web_chart_selected(fixture.store));
    EXPECT_FALSE(prefs_dock_on_right(fixture.store));
    EXPECT_TRUE(prefs_ticket_floating(fixture.store));

    set_chart_renderer(ChartRenderer::Web, fixture.store);
    set_dock_side(DockSide::Right, fixture.store);
    set_ticket_floating(false, fixture.store);
    auto prefs = fixture.record();
    EXPECT_EQ(prefs.appearance.chart_renderer, "zazo-pro");
    EXPECT_EQ(prefs.appearance.dock_side, "right");
    EXPECT_EQ(prefs.ticket.host, "sidebar");
    EXPECT_TRUE(prefs_web_chart_selected(fixture.store));
    EXPECT_TRUE(prefs_dock_on_right(fixture.store));
    EXPECT_FALSE(prefs_ticket_floating(fixture.store));

    set_chart_renderer(ChartRenderer::Native, fixture.store);
    set_dock_side(DockSide::Left, fixture.store);
    set_ticket_floating(true, fixture.store);
    // The record is a copy, so it has to be taken again after the setters to show their effect.
    prefs = fixture.record();
    EXPECT_EQ(prefs.appearance.chart_renderer, "native");
    EXPECT_EQ(prefs.appearance.dock_side, "left");
    EXPECT_EQ(prefs.ticket.host, "floating");

    // The host is matched exactly: "Sidebar" with a capital is not "sidebar", so the ticket counts
    // as floating.
    set_ticket_host("Sidebar", fixture.store);
    EXPECT_TRUE(prefs_ticket_floating(fixture.store));
}

TEST(PrefsAccess, NegatedFlags)
{
    AccessFixture fixture;
    // The record keeps the opposite of what these accessors report: watchlist_flash_off and
    // quit_on_close. A false member therefore means the feature is on, and setting a feature to
    // false stores true.
    EXPECT_TRUE(prefs_watchlist_flash(fixture.store));
    EXPECT_TRUE(prefs_keep_running_in_background(fixture.store));
    set_watchlist_flash(false, fixture.store);
    set_keep_running_in_background(false, fixture.store);
    auto const prefs = fixture.record();
    EXPECT_TRUE(prefs.watchlist_flash_off);
    EXPECT_TRUE(prefs.quit_on_close);
    EXPECT_FALSE(prefs_watchlist_flash(fixture.store));
    EXPECT_FALSE(prefs_keep_running_in_background(fixture.store));
}

TEST(PrefsAccess, SetTvLowersTheVolumeToAtMostOneHundred)
{
    struct Case {
        std::uint8_t volume;
        std::uint8_t stored;
    };
    // The type holds up to 255 but 100 is the highest volume stored, so 150 becomes 100 while both
    // ends of the range, 0 and 100, pass unchanged.
    for (auto const [volume, stored] : std::array<Case, 3> { { { 150, 100 }, { 100, 100 }, { 0, 0 } } }) {
        AccessFixture fixture;
        set_tv(TvPrefs { volume, false, true }, fixture.store);
        // The cast makes the failure message print a number, since a uint8_t would be streamed as
        // a character.
        EXPECT_EQ(prefs_tv(fixture.store), (TvPrefs { stored, false, true })) << int(volume);
    }
}

TEST(PrefsAccess, ChartTimeframesAddOnceAndRemoveEveryCopy)
{
    AccessFixture fixture;
    add_chart_timeframe("3m", fixture.store);
    add_chart_timeframe("2h", fixture.store);
    // "3m" is already in the list, so three calls make two saves and the order of first adding
    // stays.
    add_chart_timeframe("3m", fixture.store);
    EXPECT_EQ(fixture.saves, 2);
    EXPECT_EQ(prefs_chart_timeframes(fixture.store), (std::vector<std::string> { "3m", "2h" }));

    // The repeated "3m" is put in through update, because add_chart_timeframe would refuse the
    // second copy.
    fixture.store.update([](Prefs& prefs) { prefs.chart_timeframes = { "3m", "2h", "3m" }; });
    // Taken after the update, so that a save made by the update itself is not counted as one of
    // the removal.
    auto const before = fixture.saves;
    remove_chart_timeframe("3m", fixture.store);
    EXPECT_EQ(fixture.saves, before + 1);
    EXPECT_EQ(prefs_chart_timeframes(fixture.store), (std::vector<std::string> { "2h" }));
    // Nothing in the list matches this text, so the record is unchanged and no save follows.
    remove_chart_timeframe("3M", fixture.store);
    EXPECT_EQ(fixture.saves, before + 1);
}

TEST(PrefsAccess, NewsSymbolsAbsentUntilSetAndAnEmptyListIsKept)
{
    AccessFixture fixture;
    EXPECT_EQ(prefs_news_symbols("dock:2", fixture.store), std::nullopt);
    // An empty list is a choice of its own and must not read back as "never set", which is
    // nullopt.
    set_news_symbols("dock:2", {}, fixture.store);
    EXPECT_EQ(prefs_news_symbols("dock:2", fixture.store), std::vector<std::string> {});
    set_news_symbols("dock:2", { "AAPL", "MSFT" }, fixture.store);
    EXPECT_EQ(prefs_news_symbols("dock:2", fixture.store), (std::vector<std::string> { "AAPL", "MSFT" }));
    // Keys are compared whole: "dock" finds nothing although "dock:2" begins with it.
    EXPECT_EQ(prefs_news_symbols("dock", fixture.store), std::nullopt);
}

TEST(PrefsAccess, ColumnListsAreStoredAsGivenAndReadNormalised)
{
    AccessFixture fixture;
    auto columns = default_watchlist_column_prefs();
    // Repeats the first column at the end. The setter stores the list with its repeat, and the
    // accessor drops it while reading, which brings the size back to that of the defaults.
    columns.push_back(columns.front());
    set_watchlist_columns(columns, fixture.store);
    EXPECT_EQ(fixture.record().watchlist_columns, columns);
    EXPECT_EQ(prefs_watchlist_columns(fixture.store), normalize_watchlist_columns(columns));
    EXPECT_EQ(prefs_watchlist_columns(fixture.store).size(), default_watchlist_column_prefs().size());

    // A partial list is also stored as given; the two columns it lacks are added when it is read.
    TapeColumnList tape { { TapeColumn::Size, false } };
    set_tape_columns(tape, fixture.store);
    EXPECT_EQ(fixture.record().tape_columns, tape);
    EXPECT_EQ(prefs_tape_columns(fixture.store), normalize_tape_columns(tape));
}

TEST(PrefsAccess, ChainSideWithARepeatedColumnReadsAsItsDefault)
{
    AccessFixture fixture;
    ChainColumns columns;
    // Leaves the call side with its first column twice and its second missing, so the whole side
    // is replaced by the default.
    columns.calls[1] = columns.calls[0];
    // A swap keeps the put side complete, so its unusual order must survive. The two sides are
    // judged separately.
    std::swap(columns.puts[0], columns.puts[6]);
    set_chain_columns(columns, fixture.store);
    auto const read = prefs_chain_columns(fixture.store);
    EXPECT_EQ(read.calls, core::default_call_columns);
    EXPECT_EQ(read.puts, columns.puts);
}

TEST(PrefsAccess, ChoosingAViewOnTheDefaultRecordSavesEvenWhenTheModeIsTheDefault)
{
    AccessFixture fixture;
    // The first choice also sets watchlist_view_v2, so the record changes even when the mode
    // itself does not. With the flag set, the same choice again changes nothing.
    set_watchlist_view(WatchlistViewMode::Columns, fixture.store);
    EXPECT_EQ(fixture.saves, 1);
    EXPECT_TRUE(fixture.record().watchlist_view_v2);
    set_watchlist_view(WatchlistViewMode::Columns, fixture.store);
    EXPECT_EQ(fixture.saves, 1);
    set_watchlist_view(WatchlistViewMode::Auto, fixture.store);
    EXPECT_EQ(prefs_watchlist_view(fixture.store), WatchlistViewMode::Auto);
}

TEST(PrefsAccess, PlainMembersRoundTripAndEqualValuesSaveNothing)
{
    AccessFixture fixture;
    auto defaults = default_order_defaults();
    defaults.order_type = "Market";
    set_order_defaults(defaults, fixture.store);
    set_watchlist_sort({ SortKey::Manual, true }, fixture.store);
    set_selected_watchlist(-7, fixture.store);
    set_prefs_shortcuts({ { "nav.search", "ctrl-k" } }, fixture.store);
    set_ticket_pinned(true, fixture.store);
    set_ai_chat_open(true, fixture.store);
    set_ai_chat_width(320.0f, fixture.store);
    // Seven setters, each given a value that differs from the fresh record, make seven saves.
    EXPECT_EQ(fixture.saves, 7);

    EXPECT_TRUE(order_defaults_equal(prefs_order_defaults(fixture.store), defaults));
    EXPECT_EQ(prefs_watchlist_sort(fixture.store), (WatchlistSort { SortKey::Manual, true }));
    EXPECT_EQ(prefs_selected_watchlist(fixture.store), -7);
    EXPECT_EQ(prefs_shortcuts(fixture.store), (std::map<std::string, std::string> { { "nav.search", "ctrl-k" } }));
    EXPECT_TRUE(prefs_ticket_pinned(fixture.store));
    EXPECT_EQ(prefs_ai_chat(fixture.store), (AiChatPrefs { true, 320.0f }));

    // The same seven values again; the count must stay at 7, so each setter has to compare before
    // it saves.
    set_order_defaults(defaults, fixture.store);
    set_watchlist_sort({ SortKey::Manual, true }, fixture.store);
    set_selected_watchlist(-7, fixture.store);
    set_prefs_shortcuts({ { "nav.search", "ctrl-k" } }, fixture.store);
    set_ticket_pinned(true, fixture.store);
    set_ai_chat_open(true, fixture.store);
    set_ai_chat_width(320.0f, fixture.store);
    EXPECT_EQ(fixture.saves, 7);

    // Passing nullopt clears the selection, which then reads as absent.
    set_selected_watchlist(std::nullopt, fixture.store);
    EXPECT_EQ(prefs_selected_watchlist(fixture.store), std::nullopt);
}

TEST(PrefsAccess, NonFiniteAssistantWidthStoresNoWidth)
{
    AccessFixture fixture;
    // NaN is stored as no width. A fresh record has no width either, so nothing changes and
    // nothing is saved.
    set_ai_chat_width(not_a_number, fixture.store);
    EXPECT_EQ(fixture.record().ai_chat.width, std::nullopt);
    EXPECT_EQ(fixture.saves, 0);
}

} // namespace
} // namespace kovex::storage
