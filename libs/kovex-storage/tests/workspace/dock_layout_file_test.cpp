// Tests of layout.json in the configuration folder: loading with its fallbacks, the copy of a
// file that does not read, and saving atomically with the cloud-sync notice after success only.
#include <kovex/storage/workspace/dock_layout_file.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/config_home.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace kovex::storage {
namespace {

using kovex::testing::CapturedLog;
using kovex::testing::ConfigHome;
using kovex::testing::CreateFolder;
using kovex::testing::read_file;
using kovex::testing::write_file;

namespace fs = std::filesystem;

// Copies carry the file's name plus ".bad-" and a suffix, so the original is never counted. The
// folder must exist, or the iterator throws.
std::vector<fs::path> set_aside_copies(fs::path const& folder)
{
    std::vector<fs::path> copies;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("layout.json.bad-"))
            copies.push_back(entry.path());
    return copies;
}

// Three situations give the default without a word: no file, a tree in which no tab can be read,
// and no configuration folder at all. A warning or a copy is only for text that fails to parse.
TEST(DockLayoutFile, LoadFallsBackToTheDefault)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-layout", CreateFolder::Yes };
    CapturedLog const log("kovex::ui::dock");
    EXPECT_EQ(load_dock_layout(clock), core::default_dock_layout());

    // A tree without any tab that reads is no error: the default, silently.
    write_file(home.file("layout.json"), R"({"root": {"type": "island", "id": 1, "tabs": ["Native", 3]}})");
    EXPECT_EQ(load_dock_layout(clock), core::default_dock_layout());
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_TRUE(set_aside_copies(home.folder()).empty());

    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // With both variables gone there is no place to look for the file, and loading must still
    // return a usable layout.
    EXPECT_EQ(load_dock_layout(clock), core::default_dock_layout());
}

TEST(DockLayoutFile, AFileThatDoesNotReadIsWarnedAboutAndCopiedAside)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-layout", CreateFolder::Yes };
    CapturedLog const log("kovex::ui::dock");
    // The second value makes the text fail. It starts at column 58, counted from 1: the first
    // object takes 56 characters and the blank is the 57th, which is where the expected message
    // gets its number.
    std::string const text = R"({"root": {"type": "island", "id": 1, "tabs": ["Chart"]}} {})";
    write_file(home.file("layout.json"), text);
    EXPECT_EQ(load_dock_layout(clock), core::default_dock_layout());
    EXPECT_EQ(log.warnings(),
        std::vector<std::string> {
            "layout.json parse failed (trailing characters at line 1, column 58); using defaults" });
    auto const copies = set_aside_copies(home.folder());
    ASSERT_EQ(copies.size(), 1u);
    // The suffix is eight digits, a dash and six digits. Since the clock here is a driven one, the
    // test checks the pattern and not a particular time.
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(), std::regex(R"(layout\.json\.bad-\d{8}-\d{6})")))
        << copies[0];
    // The copy holds the text as it was, and the original stays in place beside it.
    EXPECT_EQ(read_file(copies[0]), text);
    EXPECT_EQ(read_file(home.file("layout.json")), text);
}

// This lies between the two outcomes above: the layout is used and not replaced by the default,
// yet the file is warned about and copied, because the repair changes its content.
TEST(DockLayoutFile, RepairedBytesAreReadAndTheFileKeptAside)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-layout", CreateFolder::Yes };
    CapturedLog const log("kovex::ui::dock");
    // The byte 0xFF cannot occur in UTF-8. Once replaced, the second name is no known widget and
    // is dropped like other unknown names, while Chart survives.
    std::string const text = "{\"root\": {\"type\": \"island\", \"id\": 1, \"tabs\": [\"Chart\", \"\xff\"]}}";
    write_file(home.file("layout.json"), text);
    auto const layout = load_dock_layout(clock);
    EXPECT_EQ(core::dock_all_tabs(layout).front(), (core::TabId { core::PanelKind::Chart, 0 }));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("invalid UTF-8 replaced by U+FFFD"), std::string::npos) << log.warnings()[0];
    auto const copies = set_aside_copies(home.folder());
    ASSERT_EQ(copies.size(), 1u);
    // The copy must hold the raw byte and not its replacement, otherwise the original content
    // would be lost with the next save.
    EXPECT_EQ(read_file(copies[0]), text);
}

TEST(DockLayoutFile, SaveWritesTheFileThenTellsCloudSync)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-layout" };
    SyncChannel channel;
    auto receiver = register_sync_listener(channel);
    ASSERT_TRUE(receiver);
    auto layout = core::default_dock_layout();
    core::dock_add_widget(layout, core::PanelKind::Chart, 3, 1);
    // Adding the widget raised the instance counter from 0 to 1 and named the new Chart 1. The
    // link has to point at that widget, since reading drops links of widgets that are not open.
    layout.links[{ core::PanelKind::Chart, 1 }] = 4;

    save_dock_layout(layout, channel, clock);
    auto const notice = receiver->try_receive();
    ASSERT_TRUE(notice);
    EXPECT_EQ(std::get<SyncLocalEdit>(*notice), SyncLocalEdit { { SyncCategory::DesktopDock } });
    EXPECT_FALSE(fs::exists(home.folder() / "layout.json.tmp"));
    // next_instance comes last here because the layout has no symbols, and the text ends without a
    // line break.
    EXPECT_TRUE(read_file(home.file("layout.json")).ends_with("\"next_instance\": 1\n}"));
    // Unlike the canvas file, this one comes back equal as it stands: reading does not move the
    // counters.
    EXPECT_EQ(load_dock_layout(clock), layout);
}

TEST(DockLayoutFile, AFailedSaveLogsAndTellsNobody)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-dock-layout" };
    SyncChannel channel;
    auto receiver = register_sync_listener(channel);
    ASSERT_TRUE(receiver);
    CapturedLog const log("kovex::ui::dock");
    // The configuration folder's name is taken by a file.
    write_file(home.folder(), "not a folder");

    // The inner function reports failure by its result alone. The count of one warning below
    // covers this call and the next, so only save_dock_layout may log.
    EXPECT_FALSE(write_dock_layout_file(core::default_dock_layout(), home.folder(), clock));
    save_dock_layout(core::default_dock_layout(), channel, clock);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(log.warnings()[0].starts_with("failed to write layout.json: ")) << log.warnings()[0];
    EXPECT_FALSE(receiver->try_receive());
    // The failed save must not have removed or replaced the file that stands in its way.
    EXPECT_EQ(read_file(home.folder()), "not a folder");

    // Without a configuration folder nothing is written and nothing said.
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    save_dock_layout(core::default_dock_layout(), channel, clock);
    // The count is still the one from the failed save above: having no folder is not treated as an
    // error.
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_FALSE(receiver->try_receive());
}

} // namespace
} // namespace kovex::storage
