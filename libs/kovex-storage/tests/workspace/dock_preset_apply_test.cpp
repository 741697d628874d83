// Tests of the dock preset snapshot taken of the live workspace and its apply back onto it.
#include <kovex/storage/workspace/dock_preset_apply.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/storage/workspace/dock_layout_json.h>
#include <kovex/testing/config_home.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace kovex::storage {
namespace {

using core::PanelKind;
using testing::ConfigHome;

// A text that fails to parse is recorded as a test failure, but the caller still gets an empty
// layout, so the test runs on without dereferencing an empty result.
core::DockLayout layout_of(std::string_view text)
{
    auto layout = parse_dock_layout(text);
    EXPECT_TRUE(layout) << text;
    return layout ? *layout : core::DockLayout {};
}

// Member order matters here: `clock` is built before the two stores that take its address,
// `channel` before the listener registered on it, and `stores` last because it is made from
// `charts`, `prefs` and `channel`.
struct PresetDock {
    ConfigHome home { "kovex-dock-preset" };
    core::ManualClock const clock;
    // Both stores get a path function that yields no path, so the tests read settings back through
    // these same store objects and not from a file.
    PrefsStore prefs { PrefsStoreOptions {
        .file_path = [] { return std::optional<std::filesystem::path>(); }, .clock = &clock } };
    ChartStateStore charts { ChartStateStoreOptions {
        .file_path = [] { return std::optional<std::filesystem::path>(); }, .clock = &clock } };
    SyncChannel channel;
    std::optional<SyncReceiver> edits { register_sync_listener(channel) };
    DockPresetStores stores { charts, prefs, channel };

    void chart_symbol(ChartSlot slot, std::string symbol)
    {
        update_chart_prefs(
            slot, [&](ChartPrefs& prefs) { prefs.symbol = symbol; }, charts);
    }
    // Empties the queue instead of stopping at the first match, so signals of other kinds are
    // discarded and a second call reports only edits sent since the first.
    bool dock_edit_sent()
    {
        bool sent = false;
        while (auto signal = edits->try_receive())
            if (auto const* edit = std::get_if<SyncLocalEdit>(&*signal))
                sent = sent || std::ranges::count(edit->categories, SyncCategory::DesktopDock) > 0;
        return sent;
    }
};

// One island with the primary chart, charts 2 and 5, and news view 4. The primary news view has no
// tab here, and chart 5 is never changed from its default.
constexpr std::string_view charts_and_news
    = R"({"root":{"type":"island","id":1,"tabs":["Chart","Chart#2","Chart#5","News#4"]},"next_id":1,"next_instance":5})";

TEST(DockPresetSnapshot, TakesChartsThatDifferFromTheDefaultAndEveryNewsFilterAsked)
{
    PresetDock dock;
    auto const layout = layout_of(charts_and_news);

    // A symbol made only of blanks counts as no symbol; further down, "  SPY \t" is trimmed to
    // "SPY".
    auto bare = snapshot_dock_preset(layout, "   ", dock.stores);
    EXPECT_FALSE(bare.dock_chart);
    EXPECT_TRUE(bare.extra_charts.empty());
    EXPECT_TRUE(bare.news.empty());
    EXPECT_FALSE(bare.symbol);
    EXPECT_EQ(bare.layout, dock_layout_to_json_value(layout));

    dock.chart_symbol(dock_chart_slot(), "MSFT");
    dock.chart_symbol(dock_extra_chart_slot(2), "AAPL");
    set_news_symbols("dock", { "SPY" }, dock.prefs);
    // A filter set to an empty list is not the same as one never set: "dock:4" comes back with an
    // empty list, whereas the bare snapshot had no entry for it.
    set_news_symbols("dock:4", {}, dock.prefs);
    // No tab of the layout is News#9, so this filter must stay out of the snapshot.
    set_news_symbols("dock:9", { "QQQ" }, dock.prefs);
    // The primary news view is asked for even while it is closed.
    core::DockLayout without_news;
    without_news.root = core::Island { 1, { { PanelKind::Chart, 2 } }, 0 };

    auto const content = snapshot_dock_preset(layout, "  SPY \t", dock.stores);
    ASSERT_TRUE(content.dock_chart);
    EXPECT_EQ(content.dock_chart->symbol, "MSFT");
    // Chart#5 is in the layout too, but it still equals the default, so only chart 2 is taken.
    ASSERT_EQ(content.extra_charts.size(), 1u);
    EXPECT_EQ(content.extra_charts.at(2).symbol, "AAPL");
    EXPECT_EQ(
        content.news, (std::map<std::string, std::vector<std::string>> { { "dock", { "SPY" } }, { "dock:4", {} } }));
    EXPECT_EQ(content.symbol, "SPY");
    EXPECT_EQ(snapshot_dock_preset(without_news, "", dock.stores).news.count("dock"), 1u);
}

TEST(DockPresetApply, UnreadableOrNewerLayoutsChangeNothing)
{
    PresetDock dock;
    dock.chart_symbol(dock_chart_slot(), "MSFT");
    // One unknown name is enough to refuse the whole layout, whether it is a tab, a hidden panel
    // or the type of a node. A null layout is refused with the same error.
    for (auto const* layout : { "null", R"({"root":{"type":"island","id":1,"tabs":["Chart","Gizmo"]}})",
             R"({"root":{"type":"island","id":1,"tabs":["Chart"]},"hidden":["Gizmo#2"]})",
             R"({"root":{"type":"grid","id":1}})" }) {
        PresetContent content;
        content.layout = Value::parse(layout);
        auto const applied = apply_dock_preset(content, core::default_dock_layout(), dock.stores, dock.clock);
        ASSERT_FALSE(applied) << layout;
        EXPECT_EQ(applied.error().kind, PresetErrorKind::NewerVersion);
        EXPECT_EQ(applied.error().message, "This preset was saved by a newer version of Kovex. Update to load it.");
    }
    // The refusal has to come before the first write: the chart keeps its symbol, no layout file
    // appears and no dock edit is signalled.
    EXPECT_EQ(chart_prefs_from_store(dock_chart_slot(), dock.charts).symbol, "MSFT");
    EXPECT_FALSE(std::filesystem::exists(dock.home.file("layout.json")));
    EXPECT_FALSE(dock.dock_edit_sent());
}

TEST(DockPresetApply, WritesTheChartsItsLayoutHoldsTheFiltersItCarriesAndTheLayout)
{
    PresetDock dock;
    dock.chart_symbol(dock_chart_slot(), "MSFT");
    dock.chart_symbol(dock_extra_chart_slot(3), "IBM");
    // Applying puts the primary chart back to its defaults, yet its `slot` value must survive, so
    // it is noted beforehand.
    auto const slot_before = chart_prefs_from_store(dock_chart_slot(), dock.charts).slot;
    set_news_symbols("dock:4", { "TSLA" }, dock.prefs);
    auto current = core::default_dock_layout();
    current.next_instance = 9;

    PresetContent content;
    // The content sets no `dock_chart`, which stands for a default primary chart, and its layout
    // has a tab for chart 2 but none for chart 7.
    content.layout = Value::parse(R"({"root":{"type":"island","id":1,"tabs":["Chart","Chart#2"]},"next_instance":2})");
    content.extra_charts[2].symbol = "AAPL";
    content.extra_charts[7].symbol = "GONE";
    content.news["dock"] = { "SPY" };
    ASSERT_TRUE(apply_dock_preset(content, current, dock.stores, dock.clock));

    auto const main = chart_prefs_from_store(dock_chart_slot(), dock.charts);
    EXPECT_FALSE(main.symbol);
    EXPECT_EQ(main.slot, slot_before);
    EXPECT_EQ(chart_prefs_from_store(dock_extra_chart_slot(2), dock.charts).symbol, "AAPL");
    // IBM is gone although the preset never mentions chart 3, and chart 7's settings are not
    // written because no tab shows it.
    EXPECT_FALSE(chart_prefs_from_store(dock_extra_chart_slot(3), dock.charts).symbol);
    EXPECT_FALSE(chart_prefs_from_store(dock_extra_chart_slot(7), dock.charts).symbol);
    EXPECT_EQ(prefs_news_symbols("dock", dock.prefs), std::vector<std::string> { "SPY" });
    // Filters merge rather than replace: "dock:4" is not in the preset, so its TSLA stays.
    EXPECT_EQ(prefs_news_symbols("dock:4", dock.prefs), std::vector<std::string> { "TSLA" });

    auto const saved = load_dock_layout(dock.clock);
    // The counter keeps the current layout's 9 instead of dropping to the preset's 2, so it does
    // not run back over numbers already passed.
    EXPECT_EQ(saved.next_instance, 9u);
    EXPECT_EQ(core::dock_all_tabs(saved).front(), (core::TabId { PanelKind::Chart, 0 }));
    EXPECT_TRUE(dock.dock_edit_sent());
}

} // namespace
} // namespace kovex::storage
