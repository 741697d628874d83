// Tests of canvas.json: reading and repairing, keeping windows this build cannot show, the
// written form, the limits on a text from outside, and loading and saving the file.
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/config_home.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace kovex::storage {
namespace {

using core::CanvasLayout;
using core::LinkColor;
using core::PanelKind;
using kovex::testing::CapturedLog;
using kovex::testing::ConfigHome;
using kovex::testing::read_file;
using kovex::testing::write_file;

namespace fs = std::filesystem;

// It has to equal the target that the canvas code logs under. With another one the captures would
// stay empty and the checks on warnings would fail.
constexpr std::string_view log_target = "kovex::ui::canvas";

// The result holds the members a window needs and no group. The nested braces become an object
// because each inner list is a pair that starts with a string; a list of other values becomes an
// array.
Json window_json(std::uint64_t id, std::string kind, double w = 900)
{
    return Json { { "id", id }, { "kind", std::move(kind) }, { "x", 0 }, { "y", 0 }, { "w", w }, { "h", 600 } };
}

// The name is a parameter because a tab without one fails the whole file. An empty window list is
// still written, as `[]`.
Json tab_json(std::string name, std::vector<Json> windows = {})
{
    return Json { { "name", std::move(name) }, { "windows", std::move(windows) } };
}

// ASSERT macros return without a value and so cannot be used in a function that returns one. A
// text that fails is therefore reported with EXPECT, and the test goes on with an empty layout.
CanvasLayout parsed(Json const& file, float font_scale = 1.0F)
{
    auto layout = parse_canvas_layout(file.dump(), font_scale);
    EXPECT_TRUE(layout) << file.dump() << ": " << (layout ? "" : layout.error().message);
    return layout ? *layout : CanvasLayout {};
}

// The folder must exist, as directory_iterator throws otherwise. The order of the entries is
// unspecified, so callers only count them.
std::vector<fs::path> set_aside_copies(fs::path const& folder)
{
    std::vector<fs::path> copies;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("canvas.json.bad-"))
            copies.push_back(entry.path());
    return copies;
}

TEST(CanvasLayoutFile, AnEmptyObjectIsOneDefaultTab)
{
    auto const layout = parsed(Json::object());
    EXPECT_TRUE(layout.windows.empty());
    EXPECT_EQ(layout.zoom, 1.0F);
    EXPECT_EQ(layout.mode, core::WorkspaceMode::Dock);
    ASSERT_EQ(layout.tabs.size(), 1u);
    EXPECT_EQ(layout.tabs[0].name, "Canvas 1");
    // Reading moves the counter up by one even when there is no window to count, as the round
    // trips further down also show.
    EXPECT_EQ(layout.next_id, 2u);
}

// The windows and the pan stand at the top level and there is no "tabs" member. They stay the live
// values, and the tab that is added for them supplies just the name.
TEST(CanvasLayoutFile, AnOlderSingleTabFileBecomesOneLiveTab)
{
    auto const layout = parsed(Json { { "windows", { window_json(1, "Chart"), window_json(2, "News") } },
        { "pan_x", 10 }, { "pan_y", 20 }, { "zoom", 0.5 } });
    ASSERT_EQ(layout.tabs.size(), 1u);
    EXPECT_EQ(layout.tabs[0].name, "Canvas 1");
    EXPECT_EQ(layout.windows.size(), 2u);
    EXPECT_EQ(layout.pan_x, 10);
    EXPECT_EQ(layout.pan_y, 20);
    EXPECT_EQ(layout.zoom, 0.5F);
}

// The tab as a whole still reads: its Chart becomes a window, and the unknown entry moves to the
// tab's kept list with one warning that quotes its kind.
TEST(CanvasLayoutFile, KeepsAWindowOfAnUnknownKindAndWritesItBack)
{
    auto gizmo = window_json(40, "Gizmo");
    gizmo["extra"] = { 1, 2 };
    Json const file { { "tabs", { tab_json("Live"), tab_json("Other", { window_json(1, "Chart"), gizmo }) } } };
    CapturedLog log { log_target };
    auto const layout = parsed(file);
    EXPECT_EQ(log.warnings(),
        (std::vector<std::string> { "canvas.json: keeping a window this build can't show (\"Gizmo\")" }));
    ASSERT_EQ(layout.tabs[1].kept_windows.size(), 1u);
    // The kept value is the whole JSON entry, including the "extra" member that no window record
    // knows, so writing it back loses nothing.
    EXPECT_EQ(*layout.tabs[1].kept_windows[0], gizmo);
    EXPECT_EQ(layout.tabs[1].windows.size(), 1u);
    // Id 40 counts although its window is not shown. Otherwise a new window could take that id and
    // clash once the kept one can be read.
    EXPECT_GE(layout.next_id, 41u);

    auto const written = Json::parse(canvas_layout_text(layout));
    // The entry returns under "keptWindows" and not among the tab's windows. A tab with nothing
    // kept has no such member.
    EXPECT_EQ(written["tabs"][1]["keptWindows"], Json::array({ gizmo }));
    EXPECT_FALSE(written["tabs"][0].contains("keptWindows"));

    // Without tabs nothing is filtered: the file does not read.
    EXPECT_FALSE(parse_canvas_layout(Json { { "windows", { gizmo } } }.dump(), 1.0F));
}

TEST(CanvasLayoutFile, KeptEntriesOfTheLiveTabBecomeWindowsOnceTheyRead)
{
    auto tab = tab_json("Live");
    // The first entry is a full Chart window and can be read now. The second has an id but no
    // kind, so it stays kept, and the warning has nothing to put between its parentheses.
    tab["keptWindows"] = { window_json(5, "Chart"), Json { { "id", 9 } } };
    CapturedLog log { log_target };
    auto const layout = parsed(Json { { "windows", { window_json(1, "News") } }, { "tabs", { tab } } });
    EXPECT_EQ(log.warnings(), (std::vector<std::string> { "canvas.json: keeping a window this build can't show ()" }));
    // The recovered window is added behind the live ones: News first, then Chart with its own id
    // 5.
    ASSERT_EQ(layout.windows.size(), 2u);
    EXPECT_EQ(layout.windows[1].id, 5u);
    EXPECT_EQ(layout.tabs[0].kept_windows.size(), 1u);
    // Past the kept id 9, then one above the largest id seen.
    EXPECT_EQ(layout.next_id, 11u);
}

// Values that are out of range but of a usable type are corrected one by one, and the rest of the
// file stays as it is. The next but one test has the opposite case, where the whole text is
// refused.
TEST(CanvasLayoutFile, RepairsValuesIntoTheRecordsRules)
{
    // Four windows try the group member. 1 is Green and stays on News. 9 is no colour and "red" is
    // no number, so both are dropped. 2 would be a colour, but a Positions window does not keep
    // one.
    auto positions = window_json(2, "Positions");
    positions["group"] = 2;
    auto chart = window_json(3, "Chart");
    chart["group"] = 9;
    auto red = window_json(3, "News");
    red["group"] = "red";
    auto news = window_json(4, "News");
    news["group"] = 1;
    // The blank name has to be replaced, the width lies below the minimum and the zoom below its
    // range, all in the tab that will turn out to be the live one.
    auto second = tab_json("   ", { window_json(1, "Chart", 500) });
    second["zoom"] = 0.01;
    // The two tabs make 1 the highest index, so active_tab 7 becomes 1. That makes the second tab
    // the live one, and its window joins the four at the top level.
    Json const file { { "zoom", 5 }, { "active_tab", 7 }, { "windows", { positions, chart, red, news } },
        { "tabs", { tab_json(std::string(50, 'x')), second } },
        { "symbols", { { "1", "SPY" }, { "4", "QQQ" }, { "99", "IBM" } } } };
    auto const layout = parsed(file);
    // A zoom is held between 0.2 and 1.2: 5 comes down to 1.2, and the tab's 0.01 below goes up to
    // 0.2.
    EXPECT_EQ(layout.zoom, 1.2F);
    EXPECT_EQ(layout.active_tab, 1u);
    ASSERT_EQ(layout.windows.size(), 5u);
    EXPECT_EQ(layout.windows[0].group, std::nullopt);
    EXPECT_EQ(layout.windows[1].group, std::nullopt);
    EXPECT_EQ(layout.windows[2].group, std::nullopt);
    EXPECT_EQ(layout.windows[3].group, LinkColor::Green);
    EXPECT_EQ(layout.tabs[0].name, std::string(32, 'x'));
    // The replacement name does not follow the tab's position: the second tab becomes "Canvas 1".
    EXPECT_EQ(layout.tabs[1].name, "Canvas 1");
    EXPECT_EQ(layout.tabs[1].zoom, 0.2F);
    // The live tab's own window joined the live ones, grown to its minimum.
    EXPECT_EQ(layout.windows[4].w, 800);
    // The second window with id 3 got one above every id.
    EXPECT_EQ(layout.windows[2].id, 5u);
    EXPECT_EQ(layout.next_id, 6u);
    // After the repair the ids are 1 to 5. "99" belongs to no window and is dropped.
    EXPECT_EQ(layout.symbols, (std::map<std::uint64_t, std::string> { { 1, "SPY" }, { 4, "QQQ" } }));

    // The minimum width grows with the font scale: 800 times 1.3 is 1040, so a width of 500
    // becomes 1040. The float comparison allows for 1.3 having no exact binary form.
    auto const scaled = parsed(Json { { "windows", { window_json(1, "Chart", 500) } } }, 1.3F);
    EXPECT_FLOAT_EQ(scaled.windows[0].w, 1040);
    // The mode may also come as an object whose single key is the name.
    EXPECT_EQ(parsed(Json { { "mode", { { "Canvas", nullptr } } } }).mode, core::WorkspaceMode::Canvas);
}

TEST(CanvasLayoutFile, WindowSymbolsPassTheRuleOfEveryOutsideSymbol)
{
    // A layout from cloud sync is read as the local file is: a window's symbol that is no
    // symbol is dropped, the others take their clean form.
    Json windows = Json::array();
    // All seven ids get a window, so a symbol that is missing afterwards was dropped for its text
    // and not for want of its window.
    for (std::uint64_t id = 1; id <= 7; ++id)
        windows.push_back(window_json(id, "Chart"));
    Json const file { { "windows", windows },
        { "symbols",
            { { "1", "KVXA\r\n" + std::string(10'000, 'X') }, { "2", " nasdaq:kvxa " }, { "3", "=HYPERLINK(\"x\")" },
                { "4", "AB$C" }, { "5", "AAPL240315C00150000" }, { "6", "" }, { "7", "$SPX" } } } };
    auto const layout = parse_canvas_layout(file.dump(), 1.0F);
    ASSERT_TRUE(layout) << layout.error().message;
    // " nasdaq:kvxa " loses its blanks and the exchange prefix and is put in capitals. A dollar
    // sign may lead, as in "$SPX", but not stand inside, as in "AB$C". The line break, the formula
    // and the empty text make the other three no symbols.
    EXPECT_EQ(layout->symbols,
        (std::map<std::uint64_t, std::string> { { 2, "KVXA" }, { 5, "AAPL240315C00150000" }, { 7, "$SPX" } }));
    EXPECT_EQ(layout->windows.size(), 7u) << "every window stays";
}

// One such value fails the whole text, with no repair and no partial layout. The wrong types and
// limits listed here must stay apart from the values that the repair test corrects.
TEST(CanvasLayoutFile, RefusesTextsThatBreakItsRulesOrLimitsWhole)
{
    auto tabs_of = [](std::size_t count) {
        std::vector<Json> tabs;
        for (std::size_t i = 0; i < count; ++i)
            tabs.push_back(tab_json("T" + std::to_string(i)));
        return tabs;
    };
    // A position is bounded as well as typed: 2e7 is an ordinary number and still too far out, as
    // is the pan of -2e7 below.
    auto far = window_json(1, "Chart");
    far["x"] = 2e7;
    auto huge = window_json(1, "Chart");
    // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it cannot become a
    // width.
    huge["w"] = 1e39;
    std::vector<Json> crowded;
    // One window more than a tab may hold, with distinct ids, so that the count is the only fault.
    for (std::uint64_t i = 1; i <= core::max_canvas_tab_windows + 1; ++i)
        crowded.push_back(window_json(i, "Chart"));
    auto kept_far_id = tab_json("B");
    // A window of an unknown kind is kept as raw JSON, but its id still moves the counter, so it
    // has to obey the bound on ids too.
    kept_far_id["keptWindows"] = { window_json(std::uint64_t { 1 } << 63, "Gizmo") };
    // Integers must be written as integers: 1.0 fails although it is whole, and so does the text
    // "3". A symbol's key must be a number and its value a text; a text that is no symbol would
    // merely be dropped. The mode's name is case-sensitive.
    for (auto const& file : std::vector<Json> {
             Json { { "active_tab", 1.0 } },
             Json { { "active_tab", -1 } },
             Json { { "next_id", "3" } },
             Json { { "mode", "canvas" } },
             Json { { "symbols", { { "abc", "SPY" } } } },
             Json { { "symbols", { { "1", 5 } } } },
             Json { { "tabs", { Json { { "windows", Json::array() } } } } },
             Json { { "tabs", tabs_of(core::max_canvas_tabs + 1) } },
             Json { { "windows", { far } } },
             Json { { "windows", { huge } } },
             Json { { "pan_x", -2e7 } },
             Json { { "windows", crowded } },
             Json { { "windows", { window_json(std::uint64_t { 1 } << 53, "Chart") } } },
             Json { { "next_id", std::uint64_t { 1 } << 60 } },
             Json { { "tabs", { tab_json("A"), kept_far_id } } },
         })
        EXPECT_FALSE(parse_canvas_layout(file.dump(), 1.0F)) << file.dump().substr(0, 200);
    // Exactly one JSON value is allowed: a second one after it fails the text, even an empty
    // object.
    EXPECT_FALSE(parse_canvas_layout(R"({"windows": []} {})", 1.0F));
    // The limit itself still reads, which pins the refusal above to the one tab too many.
    EXPECT_TRUE(parse_canvas_layout(Json { { "tabs", tabs_of(core::max_canvas_tabs) } }.dump(), 1.0F));
}

TEST(CanvasLayoutFile, WritesTheRecordInItsOrderAndReadsItBack)
{
    CanvasLayout layout;
    // 0.1F has no exact binary form and must be written as 0.1, not with the digits of the double
    // it widens to. The colour goes out as its number, here 2.
    layout.windows = { core::CanvasWindow { 1, PanelKind::Chart, 0.1F, -8, 800, 550, LinkColor::Orange, 3 } };
    layout.zoom = 0.5F;
    layout.mode = core::WorkspaceMode::Canvas;
    layout.next_id = 2;
    layout.tabs = { core::CanvasTab { "Main" } };
    // The live windows stand at the top level, so the tab's own list is empty. Empty symbols have
    // no member at all, and whole numbers that are floats keep their ".0".
    EXPECT_EQ(canvas_layout_text(layout), R"({
  "windows": [
    {
      "id": 1,
      "kind": "Chart",
      "x": 0.1,
      "y": -8.0,
      "w": 800.0,
      "h": 550.0,
      "group": 2,
      "snap_group": 3
    }
  ],
  "pan_x": 0.0,
  "pan_y": 0.0,
  "zoom": 0.5,
  "mode": "Canvas",
  "next_id": 2,
  "next_snap_group": 1,
  "tabs": [
    {
      "name": "Main",
      "windows": [],
      "pan_x": 0.0,
      "pan_y": 0.0,
      "zoom": 1.0
    }
  ],
  "active_tab": 0
})");

    auto full = core::default_canvas_layout(1.0F);
    full.windows[0].group = LinkColor::Blue;
    // No window has id 10. The entry is there to show that writing does not filter symbols, while
    // reading does.
    full.symbols = { { 2, "SPY" }, { 10, "QQQ" } };
    // The added window is a copy that receives a new id, 9, and its symbol IBM is filed under that
    // id.
    core::add_canvas_tab_with_windows(full, "Other", { full.windows[1] }, { std::string("IBM") });
    auto const text = canvas_layout_text(full);
    // The keys are sorted as numbers. Sorted as texts, "10" would come before "2".
    EXPECT_NE(text.find(R"("symbols": {
    "2": "SPY",
    "9": "IBM",
    "10": "QQQ"
  })"),
        std::string::npos)
        << text;
    auto const back = parse_canvas_layout(text, 1.0F);
    ASSERT_TRUE(back);
    // Only the symbol of a window that no longer exists is lost, and reading moves the id
    // counter one past the largest id it saw.
    full.symbols.erase(10);
    full.next_id += 1;
    EXPECT_EQ(*back, full);
}

TEST(CanvasLayoutFile, SavesAtomicallyAndTellsCloudSyncOnlyAfterAWrite)
{
    core::ManualClock const clock;
    // The folder is not created beforehand, so saving has to create it.
    ConfigHome home { "kovex-canvas" };
    SyncChannel channel;
    auto receiver = register_sync_listener(channel);
    ASSERT_TRUE(receiver);
    auto layout = core::default_canvas_layout(1.0F);
    layout.mode = core::WorkspaceMode::Canvas;

    save_canvas_layout(layout, channel, clock);
    // The notice is already in the channel when saving returns, so no wait is needed.
    auto const notice = receiver->try_receive();
    ASSERT_TRUE(notice);
    EXPECT_EQ(std::get<SyncLocalEdit>(*notice), SyncLocalEdit { { SyncCategory::DesktopCanvas } });
    // The text goes to this temporary name first; none may be left behind once the file is in
    // place.
    EXPECT_FALSE(fs::exists(home.folder() / "canvas.json.tmp"));
    // Reading raises the counter by one, so the expected layout has to be raised before the
    // comparison.
    layout.next_id += 1;
    EXPECT_EQ(load_canvas_layout(1.0F, clock), layout);

    // A folder where the file should be: the write fails, is logged and nobody is told.
    fs::remove(home.file("canvas.json"));
    // This one call makes canvas.json itself a directory, because it is the parent of "inside". A
    // file cannot be renamed over a directory.
    fs::create_directories(home.file("canvas.json") / "inside");
    // The capture starts after the successful save, so the single warning belongs to the failed
    // one.
    CapturedLog log { log_target };
    save_canvas_layout(layout, channel, clock);
    EXPECT_FALSE(receiver->try_receive());
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(log.warnings()[0].starts_with("failed to write canvas.json: ")) << log.warnings()[0];
    EXPECT_FALSE(write_canvas_layout_file(layout, clock));
}

TEST(CanvasLayoutFile, LoadFallsBackToTheDefaultAndKeepsACopyOfWhatDidNotParse)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-canvas", kovex::testing::CreateFolder::Yes };
    CapturedLog log { log_target };
    // A missing file is the normal first start: the default comes back without a warning or a
    // copy.
    EXPECT_EQ(load_canvas_layout(1.0F, clock), core::default_canvas_layout(1.0F));
    EXPECT_TRUE(log.warnings().empty());

    write_file(home.file("canvas.json"), R"({"active_tab": 1.0})");
    // The font scale has to reach the fallback too, so a scale other than 1.0 is used here.
    EXPECT_EQ(load_canvas_layout(1.3F, clock), core::default_canvas_layout(1.3F));
    ASSERT_EQ(log.warnings().size(), 1u);
    // The message names the member at fault, so a user can find it in the file.
    EXPECT_TRUE(log.warnings()[0].starts_with("canvas.json parse failed (active_tab: ")) << log.warnings()[0];
    EXPECT_TRUE(log.warnings()[0].ends_with("); using defaults")) << log.warnings()[0];
    EXPECT_EQ(set_aside_copies(home.folder()).size(), 1u);
    // Loading copies the file and leaves the original in place, byte for byte.
    EXPECT_EQ(read_file(home.file("canvas.json")), R"({"active_tab": 1.0})");

    write_file(home.file("canvas.json"), R"({"mode": "Canvas"})");
    EXPECT_EQ(load_canvas_layout(1.0F, clock).mode, core::WorkspaceMode::Canvas);
    // Still one copy, the earlier one: a file that reads is not set aside.
    EXPECT_EQ(set_aside_copies(home.folder()).size(), 1u);
}

// Unlike parsing, this sorting cannot fail as a whole. Values that are not objects, an unknown
// kind and a missing member all end up in the second list.
TEST(ScreenCanvasWindowValues, SortsEntriesUnchangedAndInOrderByWhetherTheyReadAsWindows)
{
    auto const window = [](int id) {
        return Json::parse(R"({"id":)" + std::to_string(id) + R"(,"kind":"Watchlist","x":0,"y":0,"w":300,"h":500})");
    };
    auto unknown_kind = window(3);
    unknown_kind["kind"] = "Radar";
    auto missing_height = window(4);
    missing_height.erase("h");
    // Readable and unreadable values alternate in the input, so a sorting that disturbed the order
    // within either list would show.
    auto const screened
        = screen_canvas_window_values({ window(1), Json(7), unknown_kind, window(2), Json("text"), missing_height });
    EXPECT_EQ(screened.readable, (std::vector<Json> { window(1), window(2) }));
    EXPECT_EQ(screened.unreadable, (std::vector<Json> { Json(7), unknown_kind, Json("text"), missing_height }))
        << "the same values, as they came";

    auto const none = screen_canvas_window_values({});
    EXPECT_TRUE(none.readable.empty());
    EXPECT_TRUE(none.unreadable.empty());
}

} // namespace
} // namespace kovex::storage
