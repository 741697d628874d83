// Each store's load and first save over hostile files: damaged texts, texts beyond the caps, and
// what is not a regular file at all. A load that falls back or drops something says so at load,
// the rest is kept, and the first save keeps the file's bytes aside before replacing it.
#include <kovex/core/clock.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/storage/stored_file.h>

#include <kovex/testing/captured_log.h>
#include <kovex/testing/config_home.h>
#include <kovex/testing/file_faults.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/scoped_time_zone.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kovex::storage {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using testing::CapturedLog;
using testing::ConfigHome;
using testing::CreateFolder;

// One store opened on a per-user folder: what it holds once loaded, and a change it saves.
struct Session {
    // Gives the loaded state as compact JSON text, so one test can compare stores of different
    // types by searching for substrings.
    std::function<std::string()> load;
    // Makes a change before writing, so the save has something new to store whatever the load came
    // back with.
    std::function<void()> save;
};

// A store as these tests drive it. `document(inner)` is a file with a good item and a second
// item that holds `inner` where any JSON value is kept; `held` tells which of the two a loaded
// state still holds.
struct Store {
    // Used both as the name under the per-user folder and as the value of {file} in the expected
    // warnings.
    std::string_view file;
    std::string_view log_target;
    // How a warning ends when nothing of the file could be used, and the value of {fallback} in
    // the patterns.
    std::string_view fallback;
    std::function<std::string(std::string_view inner)> document;
    // Searched for in the compact output, so it has no space after the colon although the built
    // document does.
    std::string_view good_item;
    std::string_view second_item;
    std::function<Session(ConfigHome const&, core::Clock const&)> open;
};

// Both lambdas share one PrefsStore, so the save acts on the very store that did the load. The
// test opens the session before it starts capturing the log, so the warnings it counts have to
// come out of load().
Session open_prefs(ConfigHome const& home, core::Clock const& clock)
{
    auto store = std::make_shared<PrefsStore>(
        PrefsStoreOptions { [path = home.file("prefs.json")] { return std::optional(path); }, {}, &clock });
    // The volume flips between 7 and 8, so the update is a real change even when the loaded value
    // is already 7.
    return {
        [store] { return store->read([](Prefs const& prefs) { return write_compact(prefs_value(prefs)); }); },
        [store] { store->update([](Prefs& prefs) { prefs.tv.volume = prefs.tv.volume == 7 ? 8 : 7; }); },
    };
}

Session open_chart_state(ConfigHome const& home, core::Clock const& clock)
{
    // The options hold a pointer to the clock, so the clock has to outlive the session. The tests
    // declare it ahead of their loops.
    auto store = std::make_shared<ChartStateStore>(ChartStateStoreOptions {
        .file_path = [path = home.file("chart_state.json")] { return std::optional(path); },
        .clock = &clock,
    });
    return {
        [store] {
            return store->with_state([](ChartState& state) { return write_compact(chart_state_to_json(state)); });
        },
        [store] {
            // Switching the account is the change. save_now() follows because the test looks at
            // the folder as soon as save() returns.
            store->switch_chart_state_account("A1");
            store->save_now();
        },
    };
}

// The folder goes unnamed because load_dock_presets() and save_dock_presets() are given no path.
// They depend on the ConfigHome that is in force at the time of the call, not on the one passed
// here.
Session open_dock_presets(ConfigHome const&, core::Clock const& clock)
{
    // Carries the loaded list from load() to save(). Calling save() without a load first would
    // write a list holding only the new preset.
    auto presets = std::make_shared<std::vector<DockPreset>>();
    return {
        [presets] {
            *presets = load_dock_presets();
            std::string text;
            for (auto const& preset : *presets)
                text += write_compact(dock_preset_to_json(preset));
            return text;
        },
        [presets, &clock] {
            SyncChannel channel;
            // Works on a copy, so the list that load() filled stays as it was loaded.
            auto list = *presets;
            // A failed ASSERT_TRUE leaves only this lambda: nothing is saved, and the calling test
            // carries on to its own checks of the folder.
            ASSERT_TRUE(create_preset(list, "Saved", {}, 9));
            save_dock_presets(list, channel, clock);
        },
    };
}

std::vector<Store> const& stores()
{
    // Built once, on the first call. The string views point at literals, so they stay valid for
    // the whole run.
    static std::vector<Store> const all {
        { "prefs.json", "kovex_storage::prefs", "using defaults",
            [](std::string_view inner) { return "{\"quit_on_close\": true,\n  \"zeta\": " + std::string(inner) + "}"; },
            R"("quit_on_close":true)", R"("zeta":)", open_prefs },
        { "chart_state.json", "kovex_storage::chart_state", "starting fresh",
            [](std::string_view inner) {
                // The parentheses around the second half make std::string join first. Without them
                // the first + would have two string literals as operands, which does not compile.
                return R"({"canvas": {"1": {"symbol": "AAPL"},)"
                       "\n  "
                    + (R"("2": {"appearance": {"k": )" + std::string(inner) + "}}}}");
            },
            R"("symbol":"AAPL")", R"("2":)", open_chart_state },
        { "dock_presets.json", "kovex_storage::dock_presets", "loading no presets",
            [](std::string_view inner) {
                // Built as for the chart state, parentheses included. Only the layout of preset
                // "b" is hostile, so preset "a" shows whether the rest of the list survives.
                return R"({"presets": [{"id": "a", "name": "A", "layout": null},)"
                       "\n  "
                    + (R"({"id": "b", "name": "B", "layout": )" + std::string(inner) + "}]}");
            },
            R"("id":"a")", R"("id":"b")", open_dock_presets },
    };
    return all;
}

std::string nested_arrays(std::size_t depth)
{
    // For example, a depth of 3 gives [[[]]], which is valid JSON at any depth above zero. What a
    // load objects to is only how deep it goes.
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string zeros(std::size_t count)
{
    // The first entry is written up front and the loop adds the others, so a count of 3 gives
    // [0,0,0]. A count of 0 would still give one entry.
    std::string text = "[0";
    for (std::size_t i = 1; i < count; ++i)
        text += ",0";
    return text + "]";
}

// What a load is left with.
enum class Held { Defaults, Both, GoodOnly };

// What the first save does with what stood at the file's name.
enum class Aside {
    // A copy of its bytes beside it, then the file is replaced.
    Copied,
    // Moved beside itself whole (a FIFO, a link), then the file is written.
    Moved,
    // It cannot be moved (a folder): it stays as it is and nothing is written.
    Stays,
};

// One row of the table that is crossed with every store. The same expectations hold for all three
// stores, and only the names filled into the warnings differ.
struct Hostile {
    std::string_view name;
    // Puts the hostile thing at `path`, given the store's document builder.
    std::function<void(fs::path const&, Store const&)> make;
    // Starts of the load's warnings, in order: {file} and {fallback} name the store's own.
    std::vector<std::string_view> warnings;
    // Defaults also makes the test require that each warning ends with the store's fallback text.
    Held held;
    Aside aside;
    // Set where the case rests on file permissions, which root would bypass. The test then holds a
    // PermissionBitsApply over both the load and the save.
    bool permission_bits_apply { false };
};

// Hostile bytes go in as `inner` unchanged and unescaped, so a NUL has to arrive in a view that
// carries its length. That is why the NUL case uses an sv literal: a plain one would end at the
// NUL.
void write_document(fs::path const& path, Store const& store, std::string_view inner)
{
    testing::write_file(path, store.document(inner));
}

std::vector<Hostile> const& hostile_files()
{
    // The place of the damage decides the outcome. A bad byte inside a quoted text becomes U+FFFD
    // and the item is still JSON, so both items stay. Between tokens the same replacement leaves
    // something that is no JSON, so a second warning follows and the item is dropped. Nesting of
    // 200 levels costs only the item when it is inside one, but everything when it is the whole
    // file. An array over the cap makes the whole load fall back, even though it sits in the
    // second item only.
    static std::vector<Hostile> const all {
        { "invalid UTF-8 inside a text",
            [](auto const& path, auto const& store) {
                // The literal is split because a hex escape takes every hex digit that follows:
                // written in one piece, \xFFb would be read as a single escape.
                write_document(path, store,
                    "\"a\xFF"
                    "b\"");
            },
            { "{file}: invalid UTF-8 replaced by U+FFFD (first at line 2, column " }, Held::Both, Aside::Copied },
        { "invalid UTF-8 between the tokens of an item",
            [](auto const& path, auto const& store) { write_document(path, store, "[1\xC3]"); },
            { "{file}: invalid UTF-8 replaced by U+FFFD (first at line 2, column ", "{file}: dropped unreadable " },
            Held::GoodOnly, Aside::Copied },
        { "an item that is no JSON", [](auto const& path, auto const& store) { write_document(path, store, "tru"); },
            { "{file}: dropped unreadable " }, Held::GoodOnly, Aside::Copied },
        { "a NUL byte inside an item",
            [](auto const& path, auto const& store) { write_document(path, store, "\"a\0b\""sv); },
            { "{file}: dropped unreadable " }, Held::GoodOnly, Aside::Copied },
        { "an item nested 200 levels deep",
            [](auto const& path, auto const& store) { write_document(path, store, nested_arrays(200)); },
            { "{file}: dropped unreadable " }, Held::GoodOnly, Aside::Copied },
        { "a key given twice inside an item",
            [](auto const& path, auto const& store) { write_document(path, store, R"({"k": 1, "k": 2})"); },
            { "{file}: kept the last value of a repeated key (" }, Held::Both, Aside::Copied },
        { "an array of more entries than the cap",
            [](auto const& path, auto const& store) { write_document(path, store, zeros(max_stored_members + 1)); },
            { "{file} parse failed (" }, Held::Defaults, Aside::Copied },
        { "a truncated file",
            [](auto const& path, auto const& store) {
                // Half of the text is never closed, so the load falls back even if an item in it
                // is whole. The chart state text has 70 characters, and the 35 kept end just after
                // the closing brace of canvas "1", yet that item is not kept either.
                auto const text = store.document("1");
                testing::write_file(path, text.substr(0, text.size() / 2));
            },
            { "{file} parse failed (" }, Held::Defaults, Aside::Copied },
        { "a binary file",
            [](auto const& path, auto const&) {
                std::string bytes;
                // The counter is an int because an unsigned char could never reach 256 and the
                // loop would not end. The file holds each byte value once, starting with NUL.
                for (int byte = 0; byte < 256; ++byte)
                    bytes += static_cast<char>(byte);
                testing::write_file(path, bytes);
            },
            { "{file} parse failed (" }, Held::Defaults, Aside::Copied },
        { "JSON null", [](auto const& path, auto const&) { testing::write_file(path, "null"); },
            { "{file} parse failed (" }, Held::Defaults, Aside::Copied },
        { "an array", [](auto const& path, auto const&) { testing::write_file(path, "[1, 2]"); },
            { "{file} parse failed (" }, Held::Defaults, Aside::Copied },
        { "nesting of 200 levels", [](auto const& path, auto const&) { testing::write_file(path, nested_arrays(200)); },
            { "{file} parse failed (" }, Held::Defaults, Aside::Copied },
        { "a file past the size cap",
            [](auto const& path, auto const&) {
                testing::write_file(path, "{");
                // Growing the file fills it with zero bytes up to one byte past the cap, without
                // building 16 MiB in memory. The cap limits the load only: the first save is still
                // expected to keep a full copy aside.
                fs::resize_file(path, max_stored_file_bytes + 1);
            },
            { "{file} could not be read (larger than 16777216 bytes); {fallback}" }, Held::Defaults, Aside::Copied },
        { "a file of mode 000",
            [](auto const& path, auto const& store) {
                write_document(path, store, "1");
                // Taken away after the write, since the document has to be in place first. The
                // save must still manage to keep a copy of bytes that the load was refused.
                fs::permissions(path, fs::perms::none);
            },
            { "{file} could not be read (Permission denied); {fallback}" }, Held::Defaults, Aside::Copied, true },
        { "a FIFO", [](auto const& path, auto const&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            { "{file} could not be read (not a regular file); {fallback}" }, Held::Defaults, Aside::Moved },
        { "a symlink loop",
            [](auto const& path, auto const&) {
                // Two links name each other, such as prefs.json to prefs.json.loop and back, so
                // opening either fails with "Too many levels of symbolic links". The .loop partner
                // stays in the folder but lacks the .bad- part, so it is not counted as kept
                // aside.
                fs::create_symlink(path.filename().string() + ".loop", path);
                fs::create_symlink(path.filename(), path.string() + ".loop");
            },
            { "{file} could not be read (Too many levels of symbolic links); {fallback}" }, Held::Defaults,
            Aside::Moved },
        { "a symlink to /dev/zero", [](auto const& path, auto const&) { fs::create_symlink("/dev/zero", path); },
            { "{file} could not be read (not a regular file); {fallback}" }, Held::Defaults, Aside::Moved },
        { "a folder", [](auto const& path, auto const&) { testing::write_file(path / "inside.txt", "kept"); },
            { "{file} could not be read (not a regular file); {fallback}" }, Held::Defaults, Aside::Stays },
    };
    return all;
}

// For prefs, "{file}: dropped unreadable " becomes "prefs.json: dropped unreadable ". Only the
// first occurrence of each placeholder is replaced, and a pattern without one comes back
// unchanged.
std::string with_names(std::string_view pattern, Store const& store)
{
    std::string text(pattern);
    for (auto [placeholder, value] : { std::pair { "{file}"sv, store.file }, { "{fallback}"sv, store.fallback } })
        if (auto const at = text.find(placeholder); at != std::string::npos)
            text.replace(at, placeholder.size(), value);
    return text;
}

// Matches by prefix, for example "prefs.json.bad-", and leaves whatever follows it open.
std::vector<fs::path> kept_aside(fs::path const& folder, std::string_view file)
{
    std::vector<fs::path> copies;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(std::string(file) + ".bad-"))
            copies.push_back(entry.path());
    return copies;
}

// What stands at `path`, to compare it with what stands aside after the save. A file of mode
// 000 is read by lending it its owner's read permission for a moment.
std::string what_stands_at(fs::path const& path)
{
    // The entry itself is looked at without following links. Following would fail on the loop and
    // would read /dev/zero without end. The FIFO is likewise only named, because opening one for
    // reading waits for a writer.
    auto const status = fs::symlink_status(path);
    if (fs::is_symlink(status))
        return "link to " + fs::read_symlink(path).string();
    if (fs::is_fifo(status))
        return "FIFO";
    // Reads inside.txt to show that the folder's content is still there, so it fits only folders
    // that hold that file.
    if (fs::is_directory(status))
        return "folder holding " + testing::read_file(path / "inside.txt");
    auto const permissions = status.permissions();
    fs::permissions(path, permissions | fs::perms::owner_read);
    auto bytes = "bytes " + testing::read_file(path);
    // Puts the mode back, so the save that follows still meets a file of mode 000. The mode is not
    // part of the returned text, so only bytes are compared.
    fs::permissions(path, permissions);
    return bytes;
}

TEST(HostileFiles, EachLoadSaysWhatItFellBackOnKeepsTheRestAndTheFirstSaveKeepsTheBytesAside)
{
    testing::ScopedTimeZone const zone("UTC0");
    core::ManualClock const clock(1'700'000'000'000);
    for (auto const& store : stores()) {
        for (auto const& hostile : hostile_files()) {
            auto const label = std::string(store.file) + ", " + std::string(hostile.name);
            // A fresh folder for each pair of store and case, so files kept aside by an earlier
            // case cannot be counted here.
            ConfigHome const home("kovex-hostile", CreateFolder::Yes);
            auto const path = home.file(store.file);
            // Has to come before the store is opened and loaded, so that the load finds the
            // hostile thing already in place.
            hostile.make(path, store);
            auto session = store.open(home, clock);

            // For the load and the save, as a user who is not root would run them.
            std::optional<testing::PermissionBitsApply> bits;
            if (hostile.permission_bits_apply)
                bits.emplace();
            std::string loaded;
            std::vector<std::string> warnings;
            {
                // The inner block ends the capture right after the load. Warnings are copied out
                // first, and the store opened later for comparison does not add to them.
                CapturedLog const log(store.log_target);
                loaded = session.load();
                warnings = log.warnings();
            }
            // Asserted rather than expected, because the loop below uses one index for both lists.
            ASSERT_EQ(warnings.size(), hostile.warnings.size()) << label << ": " << ::testing::PrintToString(warnings);
            for (std::size_t i = 0; i < warnings.size(); ++i) {
                EXPECT_TRUE(warnings[i].starts_with(with_names(hostile.warnings[i], store)))
                    << label << ": " << warnings[i];
                // The patterns for failed parses stop at the opening bracket and leave the reason
                // open. This checks the other end, for example "; using defaults".
                if (hostile.held == Held::Defaults) {
                    EXPECT_TRUE(warnings[i].ends_with(std::string("; ") + std::string(store.fallback)))
                        << label << ": " << warnings[i];
                }
            }
            switch (hostile.held) {
            case Held::Defaults: {
                // Defaults are whatever the same store loads from an empty folder, so no default
                // values are spelled out here. The braces matter: this second home must be gone
                // before session.save(), because the dock presets find their folder without being
                // told and have to write to `home`.
                ConfigHome const empty("kovex-hostile-defaults", CreateFolder::Yes);
                EXPECT_EQ(loaded, store.open(empty, clock).load()) << label;
                break;
            }
            case Held::Both:
            case Held::GoodOnly:
                EXPECT_NE(loaded.find(store.good_item), std::string::npos) << label << ": " << loaded;
                // Both and GoodOnly share this branch: the second item has to be present for the
                // first and absent for the other.
                EXPECT_EQ(loaded.find(store.second_item) != std::string::npos, hostile.held == Held::Both)
                    << label << ": " << loaded;
                break;
            }
            EXPECT_TRUE(kept_aside(home.folder(), store.file).empty())
                << label << ": loading alone keeps nothing aside";

            // Recorded before the save, which moves or replaces what is at the path.
            auto const before = what_stands_at(path);
            session.save();
            auto const aside = kept_aside(home.folder(), store.file);
            if (hostile.aside == Aside::Stays) {
                EXPECT_TRUE(aside.empty()) << label;
                EXPECT_EQ(what_stands_at(path), before) << label;
                continue;
            }
            // Exactly one entry is kept aside. The assertion also guards the aside[0] below.
            ASSERT_EQ(aside.size(), 1u) << label;
            EXPECT_EQ(what_stands_at(aside[0]), before) << label;
            // Tells a move from a copy: a moved FIFO or link keeps its type, while copied bytes
            // are a regular file.
            EXPECT_EQ(fs::is_fifo(fs::symlink_status(aside[0])) || fs::is_symlink(fs::symlink_status(aside[0])),
                hostile.aside == Aside::Moved)
                << label;
            // Checked without following links, so a link still standing at the name would not pass
            // as a written file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << label << ": the save wrote the file";
        }
    }
}

TEST(HostileFiles, AFolderLeftAtTheTemporaryFilesNameNoLongerBlocksASave)
{
    testing::ScopedTimeZone const zone("UTC0");
    core::ManualClock const clock(1'700'000'000'000);
    for (auto const& store : stores()) {
        ConfigHome const home("kovex-hostile-tmp", CreateFolder::Yes);
        auto const temporary = home.folder() / (std::string(store.file) + ".tmp");
        // The folder is given content because a plain remove fails on a folder that is not empty,
        // and a file cannot be written at a folder's name.
        testing::write_file(temporary / "inside.txt", "kept");
        auto session = store.open(home, clock);
        // Loaded first as in normal use, and the dock presets session needs it to fill the list it
        // saves.
        session.load();
        session.save();
        EXPECT_TRUE(fs::is_regular_file(home.file(store.file))) << store.file;
        // The name has to be free again: the folder has moved away and the save has left no
        // temporary file of its own.
        EXPECT_FALSE(fs::exists(temporary)) << store.file;
        std::vector<fs::path> moved;
        for (auto const& entry : fs::directory_iterator(home.folder()))
            if (entry.path().filename().string().starts_with(temporary.filename().string() + ".bad-"))
                moved.push_back(entry.path());
        ASSERT_EQ(moved.size(), 1u) << store.file;
        // The folder moved as a whole, so its content is found under the new name, for example in
        // a folder starting with prefs.json.tmp.bad-.
        EXPECT_EQ(testing::read_file(moved[0] / "inside.txt"), "kept") << store.file;
    }
}

// Unlike the stores above, this load repairs nothing: invalid UTF-8 inside a text makes it start
// empty instead of putting in U+FFFD. Only the load is tested, so no case says what is kept aside.
TEST(HostileFiles, CloudSyncBookkeepingThatDoesNotLoadSaysWhyAndStartsEmpty)
{
    struct Case {
        std::string_view name;
        std::function<void(fs::path const&)> make;
        std::string_view warning;
    };
    // The symlink loop here is a single link that names itself. The truncated text lacks just its
    // closing brace, and its warning is matched only up to the bracket because the parser's reason
    // follows.
    std::vector<Case> const cases {
        { "a folder", [](auto const& path) { fs::create_directory(path); },
            "cloud_sync.json could not be read (not a regular file); starting empty" },
        { "a FIFO", [](auto const& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            "cloud_sync.json could not be read (not a regular file); starting empty" },
        { "a symlink loop", [](auto const& path) { fs::create_symlink(path.filename(), path); },
            "cloud_sync.json could not be read (Too many levels of symbolic links); starting empty" },
        { "a file past the size cap",
            [](auto const& path) {
                testing::write_file(path, "{");
                fs::resize_file(path, max_stored_file_bytes + 1);
            },
            "cloud_sync.json could not be read (larger than 16777216 bytes); starting empty" },
        { "invalid UTF-8", [](auto const& path) { testing::write_file(path, "{\"user\": \"\xC3\"}"); },
            "cloud_sync.json parse failed (cloud_sync.json is not valid UTF-8); starting empty" },
        { "a truncated file", [](auto const& path) { testing::write_file(path, R"({"user": "a")"); },
            "cloud_sync.json parse failed (" },
    };
    for (auto const& [name, make, warning] : cases) {
        ConfigHome const home("kovex-hostile-sync", CreateFolder::Yes);
        make(home.file("cloud_sync.json"));
        // Starts after the file is made and before the load, so the one warning expected below
        // belongs to the load.
        CapturedLog const log("kovex_storage::cloud_sync");
        // Whatever the damage, the result equals a default SyncState, with nothing carried over
        // from the file.
        EXPECT_EQ(load_sync_state(), SyncState {}) << name;
        auto const warnings = log.warnings();
        ASSERT_EQ(warnings.size(), 1u) << name;
        EXPECT_TRUE(warnings[0].starts_with(warning)) << name << ": " << warnings[0];
    }
}

} // namespace
} // namespace kovex::storage
