// Tests of the dock presets store: name rules and limits with their messages, identifiers, list
// order, loading and saving dock_presets.json, and the cloud-sync entry points.
#include <kovex/storage/dock_presets/dock_presets_store.h>

#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/config_home.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kovex::storage {
namespace {

using kovex::testing::CapturedLog;
using kovex::testing::ConfigHome;
using kovex::testing::read_file;
using kovex::testing::write_file;

namespace fs = std::filesystem;

// Takes dock presets through the store: the operations on names, limits and identifiers change a
// plain vector, saving writes that vector to dock_presets.json, and loading gives it back sorted
// and without duplicates. Tests that touch the file first create a ConfigHome, so that loads and
// saves use its folder. A save also sends a notice on the sync channel, and a file that could not
// be read completely is copied aside before it is replaced. The sync tests apply keyed changes to
// that same file and load it again to see the outcome.
DockPreset preset(std::string id, std::string name, std::int64_t created = 0)
{
    // Both times get the same value, so a test can tell from a differing updated time that an
    // operation touched the preset.
    return DockPreset { std::move(id), std::move(name), {}, created, created };
}

std::vector<DockPreset> presets_named(std::size_t count)
{
    // Identifiers and names both carry the index, so no two entries clash under the duplicate rule
    // when a test adds more.
    std::vector<DockPreset> presets;
    for (std::size_t i = 0; i < count; ++i)
        presets.push_back(preset("id" + std::to_string(i), "Preset " + std::to_string(i)));
    return presets;
}

std::vector<std::string> ids(std::vector<DockPreset> const& presets)
{
    std::vector<std::string> result;
    for (auto const& each : presets)
        result.push_back(each.id);
    return result;
}

// The folder must exist, because this form of directory_iterator throws when it cannot open it.
// Only the start of the file name is compared; what follows "bad-" is left open.
std::vector<fs::path> set_aside_copies(fs::path const& folder)
{
    std::vector<fs::path> copies;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("dock_presets.json.bad-"))
            copies.push_back(entry.path());
    return copies;
}

TEST(DockPresetLimits, EleventhPresetIsRefusedWithItsMessage)
{
    // Nine presets leave room for exactly one more, so the test meets both sides of the limit of
    // ten.
    auto presets = presets_named(9);
    ASSERT_TRUE(create_preset(presets, "Tenth", {}, 1));
    ASSERT_EQ(presets.size(), 10u);

    auto refused = create_preset(presets, "Eleventh", {}, 2);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, PresetErrorKind::TooManyPresets);
    EXPECT_EQ(fmt_preset_error(refused.error()),
        "You already have 10 presets, the most you can save. Delete one, or overwrite one with this layout.");
    // A refused create leaves the list as it was.
    EXPECT_EQ(presets.size(), 10u);

    // The list is still full, yet the blank name is what gets reported: the name is checked before
    // the count.
    auto blank = create_preset(presets, "  ", {}, 2);
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().kind, PresetErrorKind::EmptyName);
    EXPECT_EQ(fmt_preset_error(blank.error()), "Give the preset a name.");
}

TEST(DockPresetLimits, NameLengthCountsCharacters)
{
    std::string forty;
    // This character takes two bytes in UTF-8, so forty of them are 80 bytes. A limit that counted
    // bytes would refuse the name.
    for (int i = 0; i < 40; ++i)
        forty += "\u00E9";
    // The surrounding spaces go before counting: 42 characters come in, 40 remain, and the trimmed
    // name is what the caller gets back.
    EXPECT_EQ(validate_preset_name({}, " " + forty + " "), forty);
    auto refused = validate_preset_name({}, forty + "\u00E9");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, PresetErrorKind::NameTooLong);
    EXPECT_EQ(fmt_preset_error(refused.error()), "Preset names can be up to 40 characters.");
}

TEST(DockPresetNames, DuplicateFoldsOnlyAsciiCase)
{
    // The stored "Morning " has a trailing space and still clashes with "morning", so spaces and
    // ASCII case are set aside on the stored side as well. The accented name differs only in the
    // case of non-ASCII letters and counts as another name.
    std::vector<DockPreset> presets { preset("a", "Morning "), preset("b", "\u00C9T\u00C9") };
    auto refused = validate_preset_name(presets, "morning");
    ASSERT_FALSE(refused);
    // The error carries the name as stored, space included, because the message quotes it to the
    // user.
    EXPECT_EQ(refused.error(), (PresetError { PresetErrorKind::DuplicateName, "Morning " }));
    EXPECT_EQ(fmt_preset_error(refused.error()),
        "There's already a preset named \u201CMorning \u201D. Overwrite it or pick another name.");
    EXPECT_FALSE(create_preset(presets, "morning", {}, 1));
    EXPECT_EQ(validate_preset_name(presets, "\u00E9t\u00E9"), "\u00E9t\u00E9");
}

TEST(DockPresetNames, RenameToOwnNameInOtherCaseUpdates)
{
    std::vector<DockPreset> presets { preset("a", "Morning", 5) };
    // Renaming to the identical name succeeds but changes nothing, so the updated time stays 5
    // instead of becoming 9.
    ASSERT_TRUE(rename_preset(presets, "a", "Morning", 9));
    EXPECT_EQ(presets[0].updated, 5);
    // The preset being renamed is left out of the duplicate check; otherwise changing only the
    // case of its name would clash with itself.
    ASSERT_TRUE(rename_preset(presets, "a", "MORNING", 9));
    EXPECT_EQ(presets[0].name, "MORNING");
    EXPECT_EQ(presets[0].updated, 9);
    EXPECT_EQ(presets[0].created, 5);
}

TEST(DockPresetOperations, UnknownIdentifierIsGone)
{
    std::vector<DockPreset> presets { preset("a", "A") };
    // "B" is a valid, free name, which leaves the unknown identifier as the only reason to refuse.
    auto renamed = rename_preset(presets, "zz", "B", 1);
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error().kind, PresetErrorKind::PresetGone);
    EXPECT_EQ(fmt_preset_error(renamed.error()), "That preset is gone (deleted on another device?).");
    auto overwritten = overwrite_preset_content(presets, "zz", {}, 1);
    ASSERT_FALSE(overwritten);
    EXPECT_EQ(overwritten.error().kind, PresetErrorKind::PresetGone);
    // Deleting reports an unknown identifier by returning false, not with a PresetGone error as
    // the other two operations do.
    EXPECT_FALSE(delete_preset(presets, "zz"));
    EXPECT_EQ(presets.size(), 1u);
    EXPECT_TRUE(delete_preset(presets, "a"));
    EXPECT_TRUE(presets.empty());
}

TEST(DockPresetOperations, OverwriteKeepsNameAndCreation)
{
    std::vector<DockPreset> presets { preset("a", "A", 3) };
    PresetContent content;
    content.symbol = "SPY";
    // Only the content and the updated time are replaced: updated goes from 3 to 8, while the
    // creation time stays 3 and so keeps the preset's place in the list.
    ASSERT_TRUE(overwrite_preset_content(presets, "a", content, 8));
    EXPECT_EQ(presets[0].content.symbol, "SPY");
    EXPECT_EQ(presets[0].name, "A");
    EXPECT_EQ(presets[0].created, 3);
    EXPECT_EQ(presets[0].updated, 8);
}

TEST(DockPresetIds, TwelveLowercaseHexDigits)
{
    // The identifiers differ from run to run, so only their form can be checked here; the exact
    // conversion is tested below with given bits.
    for (int i = 0; i < 50; ++i) {
        auto id = new_preset_id();
        ASSERT_EQ(id.size(), 12u) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
    // Twelve hex digits hold 48 bits, and small values are padded with zeros on the left. A value
    // of 44 set bits fills eleven digits and gets one zero, and in the last line the top 16 bits,
    // FFFF, are cut off.
    EXPECT_EQ(preset_id_from_bits(0xABCull), "000000000abc");
    EXPECT_EQ(preset_id_from_bits((1ull << 44) - 1), "0fffffffffff");
    EXPECT_EQ(preset_id_from_bits(0xFFFF'1234'5678'9ABCull), "123456789abc");
}

TEST(DockPresetIds, NewsViewKeys)
{
    // The first view has no number in its key; later ones append theirs after a colon. These are
    // the keys used in a preset's news member.
    EXPECT_EQ(news_view_key(0), "dock");
    EXPECT_EQ(news_view_key(3), "dock:3");
}

TEST(DockPresetIds, SyncKeys)
{
    struct Case {
        std::string key;
        bool expected;
    };
    // After "preset-" come 1 to 32 letters, digits, underscores or hyphens. The generated
    // identifiers of twelve hex digits fit within that.
    for (auto const& [key, expected] : std::array<Case, 6> { {
             { "preset-", false },
             { "preset-a", true },
             { "preset-" + std::string(32, 'a'), true },
             { "preset-" + std::string(33, 'a'), false },
             { "preset-a.b", false },
             { "preset-A_9-z", true },
         } })
        EXPECT_EQ(is_preset_sync_key(key), expected) << key;
}

TEST(DockPresetOrder, SortsByCreationThenIdentifier)
{
    // Three presets share the creation time 3, so the identifier decides among them, and "x" comes
    // before "xx" because it is its beginning.
    std::vector<DockPreset> presets { preset("zz", "Z", 5), preset("yy", "Y", 3), preset("xx", "X", 3),
        preset("x", "W", 3) };
    sort_dock_presets(presets);
    EXPECT_EQ(ids(presets), (std::vector<std::string> { "x", "xx", "yy", "zz" }));
}

TEST(DockPresetStore, LoadOrdersByCreationThenIdAndDropsDuplicatesAndBadElements)
{
    ConfigHome home { "kovex-dock-presets" };
    // "yy" occurs twice, and the copy created at 1 wins although it stands later in the file: the
    // list is sorted before duplicates are dropped. "bad" lacks its name and layout and is left
    // out alone. What remains is yy at 1, xx at 3 and zz at 5.
    write_file(home.file("dock_presets.json"), R"({"presets": [
        {"id": "zz", "name": "Z", "createdAt": 5, "layout": null},
        {"id": "yy", "name": "Y", "createdAt": 3, "layout": null},
        {"id": "xx", "name": "X", "createdAt": 3, "layout": null},
        {"id": "yy", "name": "Y early", "createdAt": 1, "layout": null},
        {"id": "bad"}
    ]})");
    auto presets = load_dock_presets();
    EXPECT_EQ(ids(presets), (std::vector<std::string> { "yy", "xx", "zz" }));
    EXPECT_EQ(presets.at(0).name, "Y early");
}

TEST(DockPresetStore, MissingOrMalformedFileLoadsEmpty)
{
    ConfigHome home { "kovex-dock-presets" };
    EXPECT_TRUE(load_dock_presets().empty());
    write_file(home.file("dock_presets.json"), "{\"presets\": ");
    EXPECT_TRUE(load_dock_presets().empty());
    // Loading must not touch a file it cannot read. Neither its bytes change nor does a copy
    // appear, as setting aside is left to the save.
    EXPECT_EQ(read_file(home.file("dock_presets.json")), "{\"presets\": ");
    EXPECT_TRUE(set_aside_copies(home.folder()).empty());
}

TEST(DockPresetStore, SaveWritesTheFileAndLoadReadsItBackAndTellsCloudSync)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    SyncChannel channel;
    // The listener is registered before the save, so that the notice has somewhere to arrive.
    auto receiver = register_sync_listener(channel);
    ASSERT_TRUE(receiver);
    std::vector<DockPreset> presets;
    PresetContent content;
    // The members are deliberately not in alphabetical order, which lets the last checks show that
    // the file keeps the order of the layout.
    content.layout = Value::parse(R"({"b": 1, "a": 2})");
    content.news["dock"] = { "SPY" };
    auto id = create_preset(presets, "  Morning ", content, 42);
    ASSERT_TRUE(id);
    save_dock_presets(presets, channel, clock);
    // There is no waiting here: the notice must already be in the channel when save_dock_presets
    // returns.
    auto const notice = receiver->try_receive();
    ASSERT_TRUE(notice);
    // The notice names only the category that changed, not the presets.
    EXPECT_EQ(std::get<SyncLocalEdit>(*notice), SyncLocalEdit { { SyncCategory::DesktopDockPresets } });
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(fs::exists(home.folder() / "dock_presets.json.tmp"));
    auto text = read_file(home.file("dock_presets.json"));
    EXPECT_TRUE(text.starts_with("{\n  \"presets\": [\n")) << text;
    EXPECT_FALSE(text.ends_with("\n")) << text;

    auto loaded = load_dock_presets();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, *id);
    // The spaces were removed when the preset was created, so the file never held them.
    EXPECT_EQ(loaded[0].name, "Morning");
    EXPECT_EQ(loaded[0].created, 42);
    EXPECT_EQ(write_compact(loaded[0].content.layout), R"({"b":1,"a":2})");
    EXPECT_EQ(loaded[0].content.news, content.news);
}

TEST(DockPresetStore, UnreadableFileIsSetAsideBeforeTheFirstSave)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    SyncChannel channel;
    write_file(home.file("dock_presets.json"), "not json at all");
    auto presets = load_dock_presets();
    EXPECT_TRUE(presets.empty());
    // Loading has already failed on the file, but it is copied only when a save is about to
    // replace it.
    EXPECT_TRUE(set_aside_copies(home.folder()).empty());

    ASSERT_TRUE(create_preset(presets, "Morning", {}, 1));
    save_dock_presets(presets, channel, clock);
    auto copies = set_aside_copies(home.folder());
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds the old bytes unchanged, so nothing from the unreadable file is lost by the
    // save.
    EXPECT_EQ(read_file(copies[0]), "not json at all");
    EXPECT_EQ(load_dock_presets().size(), 1u);

    // The file now reads, so a later save copies nothing more.
    save_dock_presets(load_dock_presets(), channel, clock);
    EXPECT_EQ(set_aside_copies(home.folder()).size(), 1u);
}

TEST(DockPresetStore, FileWithABadPresetIsSetAsideBeforeTheSave)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    SyncChannel channel;
    // The second element lacks name and layout. The file as a whole reads, but saving the one
    // loaded preset would erase the other, so this too calls for a copy.
    write_file(
        home.file("dock_presets.json"), R"({"presets": [{"id": "a", "name": "A", "layout": null}, {"id": "b"}]})");
    auto presets = load_dock_presets();
    ASSERT_EQ(presets.size(), 1u);
    save_dock_presets(presets, channel, clock);
    EXPECT_EQ(set_aside_copies(home.folder()).size(), 1u);
}

TEST(DockPresetStore, APresetWhoseIdIsTakenIsDroppedWithAWarningAndTheFileSetAsideBeforeTheSave)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    SyncChannel channel;
    // The second entry was created earlier, at 1, so it is the one that is kept; the "second
    // preset" of the warning is the second by creation time, not by position in the file.
    std::string const text = R"({"presets": [{"id": "a", "name": "A", "createdAt": 2, "layout": null},)"
                             R"( {"id": "a", "name": "A again", "createdAt": 1, "layout": null}]})";
    write_file(home.file("dock_presets.json"), text);
    // The capture starts before the load, since that is when the warning is logged.
    CapturedLog const log("kovex_storage::dock_presets");
    auto presets = load_dock_presets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "A again");
    EXPECT_EQ(
        log.warnings(), std::vector<std::string> { R"(dock_presets.json: dropped a second preset with the id "a")" });
    EXPECT_TRUE(set_aside_copies(home.folder()).empty());

    save_dock_presets(presets, channel, clock);
    auto const copies = set_aside_copies(home.folder());
    ASSERT_EQ(copies.size(), 1u);
    // The copy is the full original text, including the dropped "A".
    EXPECT_EQ(read_file(copies[0]), text);
}

TEST(DockPresetStore, AnUnreadableUnknownMemberIsDroppedWithAWarningAndTheFileSetAsideBeforeTheSave)
{
    core::ManualClock const clock;
    using namespace std::string_literals;
    struct Case {
        std::string_view name;
        std::string member;
    };
    for (auto const& [name, member] : std::array<Case, 3> { {
             { "a NUL byte in a string", "\"a\0b\""s },
             { "nesting 200 deep", std::string(200, '[') + std::string(200, ']') },
             { "a lone surrogate", R"("\ud800")" },
         } }) {
        // Every case gets its own folder, otherwise the copies of earlier cases would be counted
        // as well.
        ConfigHome home { "kovex-dock-presets" };
        SyncChannel channel;
        auto const text = R"({"presets": [{"id": "a", "name": "A", "layout": null}], "zeta": )" + member + "}";
        write_file(home.file("dock_presets.json"), text);
        CapturedLog const log("kovex_storage::dock_presets");
        auto const presets = load_dock_presets();
        EXPECT_EQ(ids(presets), std::vector<std::string> { "a" }) << name;
        auto const warnings = log.warnings();
        ASSERT_EQ(warnings.size(), 1u) << name << ": " << ::testing::PrintToString(warnings);
        // Only the start is compared, because the rest of the warning may differ with the kind of
        // value.
        EXPECT_TRUE(warnings[0].starts_with("dock_presets.json: dropped unreadable ")) << name << ": " << warnings[0];

        save_dock_presets(presets, channel, clock);
        auto const copies = set_aside_copies(home.folder());
        ASSERT_EQ(copies.size(), 1u) << name;
        EXPECT_EQ(read_file(copies[0]), text) << name;
    }
}

TEST(DockPresetStore, NoFolderIsReported)
{
    core::ManualClock const clock;
    // ConfigHome comes first and both variables are removed after it, which leaves the store
    // without any place to derive its folder from.
    ConfigHome home { "kovex-dock-presets" };
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // Writing reports the missing folder as an error, while loading treats it like a missing file
    // and gives an empty list.
    auto written = write_dock_presets_file({}, clock);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "no data dir");
    EXPECT_TRUE(load_dock_presets().empty());
}

TEST(DockPresetSync, EntriesAreKeyedByPresetId)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    // "b" is older and comes first in the preset order, but the entries are ordered by key, so
    // "preset-a" is at the front.
    ASSERT_TRUE(write_dock_presets_file({ preset("b", "B", 1), preset("a", "A", 2) }, clock));
    auto entries = presets_sync_entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.begin()->first, "preset-a");
    EXPECT_EQ(entries.at("preset-b")["id"], "b");
}

TEST(DockPresetSync, BadKeyFailsTheWholeApply)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    ASSERT_TRUE(write_dock_presets_file({ preset("a", "A", 1) }, clock));
    auto const before = read_file(home.file("dock_presets.json"));
    // The first change is a valid deletion and the second has a key without the preset prefix. The
    // file must stay byte for byte the same, so a change ahead of the bad key may not be stored
    // either.
    auto applied = apply_remote_presets({ { "preset-a", std::nullopt }, { "layout", Value::object() } }, clock);
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().message, "not a preset key");
    EXPECT_EQ(read_file(home.file("dock_presets.json")), before);

    // The same deletion succeeds by itself, which shows that the other key was what stopped it.
    ASSERT_TRUE(apply_remote_presets({ { "preset-a", std::nullopt } }, clock));
    EXPECT_TRUE(load_dock_presets().empty());
}

TEST(DockPresetSync, PulledPresetIsStoredUnderItsKey)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    // The value claims the identifier "other", but the key decides: the preset is stored as "k1",
    // so later changes under that key find it.
    auto value = Value::parse(R"({"id": "other", "name": "Pulled", "createdAt": 4, "layout": {"x": 1}})");
    ASSERT_TRUE(apply_remote_presets({ { "preset-k1", value } }, clock));
    auto presets = load_dock_presets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].id, "k1");
    EXPECT_EQ(presets[0].name, "Pulled");

    // A pulled value that is not a preset object is an error for the caller, not skipped as a bad
    // element of the local file would be.
    auto refused = apply_remote_presets({ { "preset-k2", Value(3) } }, clock);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("DockPreset"), std::string::npos) << refused.error().message;
}

// Pulled changes apply in order, so each identifier ends with its last change: a preset, or none
// after a deletion; presets under identifiers no change names stay.
TEST(DockPresetSync, EachIdentifierTakesItsLastChange)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-presets" };
    ASSERT_TRUE(write_dock_presets_file({ preset("a", "A", 1), preset("b", "B", 2), preset("c", "C", 3) }, clock));
    // Wrapped in an optional because a change without a value is a deletion. The id is a decoy,
    // since the key supplies the real one.
    auto const pulled = [](std::string_view name, std::int64_t created) {
        return std::optional(
            Value { { "id", "ignored" }, { "name", name }, { "createdAt", created }, { "layout", nullptr } });
    };
    // "a" ends as A2 with time 6, "b" is deleted and comes back as B1 with time 4, "d" is added
    // and deleted again, and deleting the unknown "e" is no error. "c" is not named and keeps time
    // 3, so the loaded order is c, b, a.
    ASSERT_TRUE(apply_remote_presets(
        {
            { "preset-a", pulled("A1", 5) },
            { "preset-b", std::nullopt },
            { "preset-a", pulled("A2", 6) },
            { "preset-d", pulled("D", 0) },
            { "preset-b", pulled("B1", 4) },
            { "preset-d", std::nullopt },
            { "preset-e", std::nullopt },
        },
        clock));
    auto const presets = load_dock_presets();
    EXPECT_EQ(ids(presets), (std::vector<std::string> { "c", "b", "a" }));
    std::vector<std::string> names;
    for (auto const& each : presets)
        names.push_back(each.name);
    EXPECT_EQ(names, (std::vector<std::string> { "C", "B1", "A2" }));
}

TEST(DockPresetError, NewerVersionAsksForAnUpdate)
{
    // The error is built without a name, as this message does not quote one.
    EXPECT_EQ(fmt_preset_error(PresetError { PresetErrorKind::NewerVersion }),
        "This preset was saved by a newer version of Kovex. Update to load it.");
}

} // namespace
} // namespace kovex::storage
