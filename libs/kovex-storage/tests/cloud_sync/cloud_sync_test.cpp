// Tests of the cloud-sync bookkeeping: categories and unit keys, cloud_sync.json and the signal channel.
#include <kovex/storage/cloud_sync/cloud_sync.h>

#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <kovex/testing/config_home.h>
#include <kovex/testing/file_faults.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kovex::storage {
namespace {

using kovex::testing::ConfigHome;
using kovex::testing::read_file;

namespace fs = std::filesystem;

TEST(CloudSync, CategoriesCsvNamesTheSixCategories)
{
    auto const csv = sync_categories_csv();
    EXPECT_EQ(csv, "desktop-prefs,desktop-hotkeys,desktop-canvas,desktop-dock,desktop-charts,desktop-dock-presets");
    // The six names hold 13 + 15 + 14 + 12 + 14 + 20 = 88 characters and five commas make 93, so a
    // stray separator or blank changes the total.
    EXPECT_EQ(csv.size(), 93u);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 5);
    EXPECT_EQ(csv.find(' '), std::string::npos);
}

// The mapping is checked in both directions: from a category to the files that hold its settings,
// and from a file back to the categories that an edit of it touches. A change to one direction has
// to be matched in the other.
TEST(CloudSync, CategoriesAndFiles)
{
    auto const prefs_files = sync_category_files(SyncCategory::DesktopPrefs);
    EXPECT_EQ(std::vector<std::string_view>(prefs_files.begin(), prefs_files.end()),
        (std::vector<std::string_view> { "prefs.json", "theme.txt" }));
    EXPECT_EQ(sync_category_files(SyncCategory::DesktopCharts).front(), "chart_state.json");
    EXPECT_EQ(sync_category_files(SyncCategory::DesktopDockPresets).front(), "dock_presets.json");

    struct Case {
        SyncFile file;
        std::string_view name;
        std::vector<SyncCategory> categories;
    };
    // prefs.json belongs to two categories, which is why the reverse lookup returns a list. The
    // vectors compare element by element, so the order, prefs before hotkeys, is part of what is
    // expected.
    for (auto const& [file, name, expected] : std::array<Case, 6> { {
             { SyncFile::PrefsJson, "prefs.json", { SyncCategory::DesktopPrefs, SyncCategory::DesktopHotkeys } },
             { SyncFile::ThemeTxt, "theme.txt", { SyncCategory::DesktopPrefs } },
             { SyncFile::CanvasJson, "canvas.json", { SyncCategory::DesktopCanvas } },
             { SyncFile::LayoutJson, "layout.json", { SyncCategory::DesktopDock } },
             { SyncFile::ChartStateJson, "chart_state.json", { SyncCategory::DesktopCharts } },
             { SyncFile::DockPresetsJson, "dock_presets.json", { SyncCategory::DesktopDockPresets } },
         } }) {
        auto const named = sync_file_categories(file);
        EXPECT_EQ(std::vector<SyncCategory>(named.begin(), named.end()), expected) << name;
    }
}

// The form of a key depends on its category. The prefs, hotkeys, canvas and dock cases use the
// exact word "state", charts take "slot" with a number from 1 to 10, and dock presets take
// "preset-" with 1 to 32 ASCII letters, digits, hyphens or underscores.
TEST(CloudSync, UnitKeys)
{
    // Builds suffixes of exact length, so that 32 characters, the longest accepted, and 33, the
    // first refused, can be told apart without counting letters in a literal.
    auto const letters = [](std::size_t count) { return std::string(count, 'a'); };
    struct Case {
        SyncCategory category;
        std::string key;
        bool matches;
    };
    // The slot number is judged by its value and not by its spelling: "slot0010" is 10 and passes,
    // twenty digits ending in 3 are still 3, and a plus sign is allowed. "slot0" and "slot11" fall
    // just outside the range, while "slot+" has no digits at all.
    for (auto const& [category, key, matches] : std::vector<Case> {
             { SyncCategory::DesktopPrefs, "state", true },
             { SyncCategory::DesktopPrefs, "slot1", false },
             { SyncCategory::DesktopHotkeys, "state", true },
             { SyncCategory::DesktopCanvas, "State", false },
             { SyncCategory::DesktopDock, "state ", false },
             { SyncCategory::DesktopCharts, "slot1", true },
             { SyncCategory::DesktopCharts, "slot10", true },
             { SyncCategory::DesktopCharts, "slot0010", true },
             { SyncCategory::DesktopCharts, "slot01", true },
             { SyncCategory::DesktopCharts, "slot+3", true },
             { SyncCategory::DesktopCharts, "slot11", false },
             { SyncCategory::DesktopCharts, "slot", false },
             { SyncCategory::DesktopCharts, "slot+", false },
             { SyncCategory::DesktopCharts, "slot-2", false },
             { SyncCategory::DesktopCharts, "slot0", false },
             { SyncCategory::DesktopCharts, "slot256", false },
             { SyncCategory::DesktopCharts, "slot00000000000000000003", true },
             { SyncCategory::DesktopCharts, "Slot3", false },
             { SyncCategory::DesktopCharts, "state", false },
             { SyncCategory::DesktopDockPresets, "preset-", false },
             { SyncCategory::DesktopDockPresets, "preset-a", true },
             { SyncCategory::DesktopDockPresets, "preset-" + letters(32), true },
             { SyncCategory::DesktopDockPresets, "preset-" + letters(33), false },
             { SyncCategory::DesktopDockPresets, "preset-aB3-_z", true },
             { SyncCategory::DesktopDockPresets, "preset-a.b", false },
             { SyncCategory::DesktopDockPresets, "preset-é", false },
             { SyncCategory::DesktopDockPresets, "state", false },
         })
        EXPECT_EQ(match_sync_slot_key(category, key), matches) << sync_category_name(category) << " / '" << key << "'";
}

// The name "desktop-dock" is also the beginning of "desktop-dock-presets". A lookup by bare prefix
// would mix the two, so the slash after the category has to take part in the match.
TEST(CloudSync, StoredUnitKeysKeepCategoriesApart)
{
    SyncState state;
    state.units["desktop-dock/state"] = {};
    state.units["desktop-dock-presets/preset-abc"] = {};
    state.units["desktop-charts/slot3"] = {};
    state.units["desktop-charts/slot10"] = {};
    // This key would not pass as a chart slot, yet it is expected back below: listing the stored
    // keys does not filter them by the key rules, so callers can meet keys of an unexpected form.
    state.units["desktop-charts/nonsense"] = {};
    EXPECT_EQ(stored_unit_keys(state, SyncCategory::DesktopDock), (std::vector<std::string> { "state" }));
    EXPECT_EQ(stored_unit_keys(state, SyncCategory::DesktopDockPresets), (std::vector<std::string> { "preset-abc" }));
    // Keys come back in text order, not in numeric or insertion order: "slot10" precedes "slot3"
    // because '1' sorts before '3'.
    EXPECT_EQ(stored_unit_keys(state, SyncCategory::DesktopCharts),
        (std::vector<std::string> { "nonsense", "slot10", "slot3" }));
    EXPECT_TRUE(stored_unit_keys(state, SyncCategory::DesktopPrefs).empty());
}

// Reading an absent unit yields a default CatState and leaves the map alone. Only the mutable
// lookup creates the entry, so code that merely asks about a unit does not add an empty one to the
// saved file.
TEST(CloudSync, CatStateLookupInsertsOnlyWhenChanging)
{
    SyncState state;
    EXPECT_EQ(sync_cat_state(state, SyncCategory::DesktopCharts, "slot3"), CatState {});
    EXPECT_TRUE(state.units.empty());
    sync_cat_state_mut(state, SyncCategory::DesktopCharts, "slot3").edited_at = 7;
    EXPECT_EQ(state.units.size(), 1u);
    EXPECT_EQ(sync_cat_state(state, SyncCategory::DesktopCharts, "slot3").edited_at, 7);
    EXPECT_EQ(sync_unit_path(SyncCategory::DesktopCharts, "slot3"), "desktop-charts/slot3");
}

// Pins the exact text: two-space indentation, units sorted by path, and no trailing newline.
// Members without a value are left out, so a state without a user has no "user" line and an
// untouched unit is written as {}.
TEST(CloudSync, WritesTheFileForm)
{
    EXPECT_EQ(encode_sync_state({}), "{\n  \"units\": {}\n}");

    SyncState state;
    state.user = "acct-1";
    // The time 1700000000123 does not fit in 32 bits, so narrowing the field would show up in the
    // expected text. The -5 further down shows that negative times are kept as well.
    state.units["desktop-prefs/state"] = { .synced = "74234e98afe7498fb5daf1f3", .edited_at = 1700000000123 };
    state.units["desktop-charts/slot1"] = {};
    state.units["desktop-dock/state"] = { .edited_at = -5 };
    EXPECT_EQ(encode_sync_state(state),
        "{\n"
        "  \"user\": \"acct-1\",\n"
        "  \"units\": {\n"
        "    \"desktop-charts/slot1\": {},\n"
        "    \"desktop-dock/state\": {\n"
        "      \"edited_at\": -5\n"
        "    },\n"
        "    \"desktop-prefs/state\": {\n"
        "      \"synced\": \"74234e98afe7498fb5daf1f3\",\n"
        "      \"edited_at\": 1700000000123\n"
        "    }\n"
        "  }\n"
        "}");
    // Omitted members must decode to the same defaults that caused them to be omitted, otherwise
    // this comparison fails for the empty chart unit.
    auto const back = decode_sync_state(encode_sync_state(state));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, state);
}

// Input may be looser than what the encoder writes. Null counts as absent, unknown members are
// skipped, and an array supplies the members by position, so ["u", {...}] sets the user first and
// the units second.
TEST(CloudSync, ReadsTolerantForms)
{
    struct Case {
        std::string_view text;
        SyncState expected;
    };
    // In the last case the unit key "a/b" occurs twice and the later value, 2, wins. Repeats are
    // tolerated among unit keys, unlike repeats of a record's own member such as "user".
    for (auto const& [text, expected] : std::vector<Case> {
             { "{}", {} },
             { "[]", {} },
             { R"({"user": null, "units": {"a/b": {"synced": null, "edited_at": null, "x": [1]}}, "v": 2})",
                 { .units = { { "a/b", {} } } } },
             { R"(["u", {"a/b": ["d", 3]}])",
                 { .user = "u", .units = { { "a/b", { .synced = "d", .edited_at = 3 } } } } },
             { R"({"units": {"a/b": {"edited_at": 1}, "a/b": {"edited_at": 2}}})",
                 { .units = { { "a/b", { .edited_at = 2 } } } } },
         }) {
        auto const state = decode_sync_state(text);
        ASSERT_TRUE(state) << text << " -> " << state.error().message;
        EXPECT_EQ(*state, expected) << text;
    }
}

// Any one bad member makes the whole text unreadable; no partial state comes back. Times must be
// written as integers, so even 12.0 is refused, and 9223372036854775808 is one more than a signed
// 64-bit integer can hold.
TEST(CloudSync, RefusesUnreadableFiles)
{
    for (std::string_view text : {
             R"({"units": {"a/b": {"edited_at": 1.5}}})",
             R"({"units": {"a/b": {"edited_at": 12.0}}})",
             R"({"units": {"a/b": {"edited_at": 9223372036854775808}}})",
             R"({"units": {"a/b": {"synced": 5}}})",
             R"({"user": "a", "user": "b"})",
             R"({"units": []})",
             "{\"user\": \"\xC3\"}",
             "{",
             "",
             "[1, 2, 3]",
         })
        EXPECT_FALSE(decode_sync_state(text)) << text;
}

// A missing file is the normal first start and loads as the empty state. After a save, the bytes
// on disk are exactly the encoder's output and the temporary file is gone.
TEST(CloudSync, SavesAndLoadsInTheConfigFolder)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-cloud-sync" };
    EXPECT_EQ(load_sync_state(), SyncState {});
    SyncState state;
    state.user = "acct";
    state.units["desktop-prefs/state"] = { .synced = "74234e98afe7498fb5daf1f3" };
    save_sync_state(state, clock);
    EXPECT_EQ(read_file(home.file("cloud_sync.json")), encode_sync_state(state));
    // A leftover temporary file would mean that the save did not finish by moving its content into
    // place.
    EXPECT_FALSE(fs::exists(home.file("cloud_sync.json").parent_path() / "cloud_sync.json.tmp"));
    EXPECT_EQ(load_sync_state(), state);
    EXPECT_EQ(sync_config_dir(), home.file("cloud_sync.json").parent_path());
}

TEST(CloudSync, TheFileNamingTheUserIsReadableByItsOwnerOnly)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-cloud-sync" };
    auto const file = home.file("cloud_sync.json");
    // One an earlier version left open to every user is made private by the next save.
    fs::create_directories(file.parent_path());
    // Starts from a file with readable content and, through the next call, mode 0644, so the mode
    // checked later must come from the save itself.
    std::ofstream(file, std::ios::binary) << "{}";
    fs::permissions(
        file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    SyncState state;
    state.user = "trader@example.com";
    // The first pass replaces the file that others could read, the second one saves over an
    // already private file. Both must end at 0600, so the mode may not depend on what was there
    // before.
    for (int save = 0; save < 2; ++save) {
        save_sync_state(state, clock);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << "save " << save << ": " << std::oct << static_cast<unsigned>(fs::status(file).permissions());
    }
    EXPECT_EQ(load_sync_state(), state);
}

// The text is valid JSON, but 1.5 is not an integer, so decoding fails. Loading then falls back to
// the empty state without touching the file, which leaves the damaged content available on disk.
TEST(CloudSync, UnreadableFileGivesTheEmptyStateAndStays)
{
    ConfigHome home { "kovex-cloud-sync" };
    fs::create_directories(home.file("cloud_sync.json").parent_path());
    std::string const damaged = R"({"units": {"desktop-prefs/state": {"edited_at": 1.5}}})";
    std::ofstream(home.file("cloud_sync.json"), std::ios::binary) << damaged;
    EXPECT_EQ(load_sync_state(), SyncState {});
    EXPECT_EQ(read_file(home.file("cloud_sync.json")), damaged);
}

TEST(CloudSync, UnknownConfigFolderWritesNothing)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-cloud-sync" };
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // The configuration folder falls back to the home folder when XDG_CONFIG_HOME is unset, so
    // both variables have to be removed before no folder can be determined.
    EXPECT_EQ(sync_config_dir(), std::nullopt);
    // Saving has no result to check: without a folder it returns quietly, and the load after it
    // gives the empty state instead of an error.
    save_sync_state(SyncState { .user = "acct" }, clock);
    EXPECT_EQ(load_sync_state(), SyncState {});
    EXPECT_FALSE(fs::exists(home.file("cloud_sync.json")));
}

// The save with "after" fails part way, and the earlier file must survive whole. Writing straight
// into cloud_sync.json would already have destroyed "before" by then.
TEST(CloudSync, FailedWriteKeepsThePreviousFile)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-cloud-sync" };
    save_sync_state(SyncState { .user = "before" }, clock);
    {
        // Writing more than one byte fails, whoever runs the test.
        kovex::testing::FileSizeLimit const limit(1);
        save_sync_state(SyncState { .user = "after" }, clock);
    }
    EXPECT_EQ(load_sync_state().user, "before");
}

// The channel holds one listener. What is emitted before registration is dropped, not queued, and
// a second registration gets nothing, even while the first receiver is in use.
TEST(CloudSync, ChannelDeliversOnlyToTheFirstListener)
{
    SyncChannel channel;
    channel.emit(SyncLoadStarting {});
    auto receiver = channel.register_listener();
    ASSERT_TRUE(receiver);
    EXPECT_FALSE(channel.register_listener());
    EXPECT_FALSE(receiver->try_receive()) << "a signal sent before registration was kept";

    int wakes = 0;
    // The waker runs once per emitted signal and before emit returns, which is why the count is
    // already 2 although nothing has been received yet.
    receiver->set_waker([&] { ++wakes; });
    channel.emit(SyncLocalEdit { { SyncCategory::DesktopCharts } });
    channel.emit(SyncHoldCategory { SyncCategory::DesktopDock });
    EXPECT_EQ(wakes, 2);
    auto first = receiver->try_receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<SyncLocalEdit>(*first), SyncLocalEdit { { SyncCategory::DesktopCharts } });
    // A wait of zero milliseconds still hands out a signal that is already queued, so this call
    // takes the second one in the order of sending.
    auto second = receiver->receive_for(std::chrono::milliseconds(0));
    ASSERT_TRUE(second);
    EXPECT_EQ(std::get<SyncHoldCategory>(*second).category, SyncCategory::DesktopDock);
    EXPECT_FALSE(receiver->try_receive());
}

TEST(CloudSync, SignalsAfterTheListenerIsGoneVanish)
{
    SyncChannel channel;
    bool notified = false;
    {
        auto receiver = channel.register_listener();
        ASSERT_TRUE(receiver);
        // This signal is still queued when the receiver is destroyed at the end of the block. It
        // is discarded unread and its callback is not run, so a sender waiting for that callback
        // would need another way out.
        channel.emit(SyncSignOutFlush { [&] { notified = true; } });
    }
    // Emitting without a living receiver must do no harm; the signal is simply lost.
    channel.emit(SyncResetCategory { SyncCategory::DesktopHotkeys });
    EXPECT_FALSE(channel.register_listener()) << "the slot is filled once for good";
    EXPECT_FALSE(notified);
}

// A failed pull travels as an ordinary signal: the error sits in the settings result next to the
// user, and the channel itself does not act on it. The callback stays untouched until the receiver
// calls it.
TEST(CloudSync, CarriesPulledSettingsAndTheirNotifier)
{
    SyncChannel channel;
    auto receiver = channel.register_listener();
    ASSERT_TRUE(receiver);
    bool notified = false;
    channel.emit(SyncPulled { "acct", fail("timed out"), [&] { notified = true; } });
    auto signal = receiver->try_receive();
    ASSERT_TRUE(signal);
    // This reference points into the signal, so the signal must stay alive while the settings and
    // the callback are used.
    auto& pulled = std::get<SyncPulled>(*signal);
    EXPECT_EQ(pulled.user, "acct");
    ASSERT_FALSE(pulled.settings);
    EXPECT_EQ(pulled.settings.error().message, "timed out");
    pulled.done();
    EXPECT_TRUE(notified);
}

// Expected categories per file, shared by the notice tests below. The order counts, because the
// lists are compared as vectors.
std::vector<SyncCategory> const prefs_json_categories { SyncCategory::DesktopPrefs, SyncCategory::DesktopHotkeys };
std::vector<SyncCategory> const theme_txt_categories { SyncCategory::DesktopPrefs };

// The free functions wrap a channel passed to them and follow its rules: the two notices sent
// before registration vanish, and later ones arrive in sending order. A file edit is translated
// into that file's categories on the way.
TEST(CloudSyncNotices, ReachTheRegisteredListenerOnly)
{
    SyncChannel channel;
    note_local_edit(SyncFile::PrefsJson, channel);
    send_sync_hold(SyncCategory::DesktopDock, channel);
    auto receiver = register_sync_listener(channel);
    ASSERT_TRUE(receiver);
    EXPECT_FALSE(receiver->try_receive());
    EXPECT_FALSE(register_sync_listener(channel));

    note_local_edit(SyncFile::PrefsJson, channel);
    note_local_edit(SyncFile::ThemeTxt, channel);
    send_sync_reset(SyncCategory::DesktopHotkeys, channel);
    emit_sync_signal(SyncLoadStarting {}, channel);
    auto const prefs = receiver->try_receive();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(std::get<SyncLocalEdit>(*prefs).categories, prefs_json_categories);
    auto const theme = receiver->try_receive();
    ASSERT_TRUE(theme);
    EXPECT_EQ(std::get<SyncLocalEdit>(*theme).categories, theme_txt_categories);
    auto const reset = receiver->try_receive();
    ASSERT_TRUE(reset);
    EXPECT_EQ(std::get<SyncResetCategory>(*reset).category, SyncCategory::DesktopHotkeys);
    auto const load = receiver->try_receive();
    ASSERT_TRUE(load);
    EXPECT_TRUE(std::holds_alternative<SyncLoadStarting>(*load));
    EXPECT_FALSE(receiver->try_receive());
}

TEST(CloudSyncNotices, APrefsEditSendsLocalEditOnceRegistered)
{
    kovex::testing::TempFolder folder("kovex-cloud-sync-prefs");
    auto const path = folder.path() / "prefs.json";
    SyncChannel channel;
    core::ManualClock const clock;
    // The store knows nothing of the channel; its local_edit callback makes the link. The
    // callbacks capture by reference and the clock is passed by address, so the path, channel and
    // clock are declared before the store and outlive it.
    PrefsStore store(PrefsStoreOptions {
        .file_path = [&] { return std::optional(path); },
        .local_edit = [&] { note_local_edit(SyncFile::PrefsJson, channel); },
        .clock = &clock,
    });

    // Flipping the flag makes this a real change whatever its default is. The file is written
    // although no listener exists yet, and the notice for this edit is lost.
    store.update([](Prefs& prefs) { prefs.quit_on_close = !prefs.quit_on_close; });
    EXPECT_TRUE(std::filesystem::exists(path));
    auto receiver = register_sync_listener(channel);
    ASSERT_TRUE(receiver);
    EXPECT_FALSE(receiver->try_receive());

    store.update([](Prefs& prefs) { prefs.quit_on_close = !prefs.quit_on_close; });
    auto const edit = receiver->try_receive();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(std::holds_alternative<SyncLocalEdit>(*edit));
    EXPECT_EQ(std::get<SyncLocalEdit>(*edit).categories, prefs_json_categories);
    // One update gives exactly one signal, even though prefs.json stands for two categories.
    EXPECT_FALSE(receiver->try_receive());
}

} // namespace
} // namespace kovex::storage
