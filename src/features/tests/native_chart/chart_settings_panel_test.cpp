// The chart settings panel: its pickers made once, the texts a pick stores, the reset button's
// state, the swatches that follow the engine, the theme switch and the panel's place among the
// chart's other floating panels.
#include <kovex/features/native_chart/chart_settings_panel.h>
#include <kovex/features/native_chart/chart_shortcuts.h>
#include <kovex/features/native_chart/indicator_menu.h>

#include "chart_widget_fixture.h"

#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_palette.h>

namespace kovex::features::native_chart {
namespace {

using chart_testing::Widget;

// The text form the panel compares and stores colours in.
std::string shown(Widget& w, std::string_view key)
{
    // Pickers are looked up by appearance key and not by position, so a key that has no picker
    // fails with its name.
    auto const& pickers = w.primary().color_pickers;
    auto const it = std::ranges::find(pickers, key, &ChartColorPicker::key);
    EXPECT_NE(it, pickers.end()) << key;
    // The ASSERT macros need a function returning void, so the missing picker is only recorded
    // above and this return keeps the end iterator from being dereferenced. The empty text differs
    // from "none", which means a picker that exists but holds no colour.
    if (it == pickers.end())
        return {};
    auto const value = it->picker.read(w.t.app()).value;
    return value ? picker_color_text(picker_rgba(*value)) : "none";
}

// Sets a colour as a user's pick would, with nullopt clearing the picker. A failed ASSERT in here
// leaves only this helper, and the calling test runs on.
void pick(Widget& w, std::string_view key, std::optional<gui::Hsla> color)
{
    auto const& pickers = w.primary().color_pickers;
    auto const it = std::ranges::find(pickers, key, &ChartColorPicker::key);
    ASSERT_NE(it, pickers.end());
    it->picker.update(w.t.app(), [&](kit::ColorPickerState& state, gui::Context<kit::ColorPickerState>& cx) {
        // The change has to be emitted: the panel stores a pick through its subscription to the
        // picker, so a silent set would leave the appearance map as it was.
        kit::color_picker_set_color(state, color, kit::Emit::Yes, cx);
    });
    w.t.run_until_parked();
}

// Returns a copy of the stored value, or nullopt when the key is absent, which lets a test tell a
// removed key from one stored with some value.
std::optional<storage::Value> stored(Widget& w, std::string const& key)
{
    auto const& map = w.primary().chart->appearance();
    auto const it = map.find(key);
    return it == map.end() ? std::nullopt : std::optional(it->second);
}

// Hands the id straight to the view's handler, without a key press or focus, and returns whether
// it was handled.
bool shortcut(Widget& w, std::string_view id)
{
    return w.view.update(w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        return handle_native_chart_shortcut(v, id, *w.window, cx);
    });
}

TEST(ChartSettingsPanel, PickersAreMadeOnceAcrossOpenings)
{
    Widget w;
    w.open();
    // No picker exists before the panel is first opened; the click below makes them.
    EXPECT_TRUE(w.primary().color_pickers.empty());
    w.t.click(*w.window, gui::ElementId("native-chart-settings"));
    ASSERT_TRUE(w.primary().settings_open);
    ASSERT_TRUE(w.t.bounds(*w.window, gui::ElementId("native-chart-settings-panel")));
    // The entity ids are kept so that the second opening can be compared by identity. Equal keys
    // alone would also hold for pickers that were made anew.
    std::vector<gui::EntityId> first;
    for (auto const& entry : w.primary().color_pickers)
        first.push_back(entry.picker.id());
    ASSERT_EQ(first.size(), 11u);
    // One subscription for each picker. The count is checked again after reopening, since a second
    // set of subscriptions would handle every pick twice.
    EXPECT_EQ(w.primary().color_picker_subscriptions.size(), 11u);
    std::vector<std::string> keys;
    for (auto const& entry : w.primary().color_pickers)
        keys.emplace_back(entry.key);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "candles.upColor", "candles.downColor", "candles.borderUpColor",
            "candles.borderDownColor", "candles.wickUpColor", "candles.wickDownColor", "grid.vertLines.color",
            "grid.horzLines.color", "layout.background", "layout.textColor", "priceScale.currentPriceLineColor" }));

    w.t.click(*w.window, gui::ElementId("native-chart-settings-close"));
    EXPECT_FALSE(w.primary().settings_open);
    EXPECT_FALSE(w.t.bounds(*w.window, gui::ElementId("native-chart-settings-panel")));
    w.t.click(*w.window, gui::ElementId("native-chart-settings"));
    ASSERT_EQ(w.primary().color_pickers.size(), 11u);
    EXPECT_EQ(w.primary().color_picker_subscriptions.size(), 11u);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(w.primary().color_pickers[i].picker.id(), first[i]) << "the same picker " << i;
}

TEST(ChartSettingsPanel, PicksStoreHexOrRgbaTextsAndAClearedPickerRemovesTheKey)
{
    Widget w;
    w.open();
    w.t.click(*w.window, gui::ElementId("native-chart-settings"));
    // The counter is read after the panel opens, so only saves caused by the picks below are
    // measured.
    int const saves = w.saves;
    pick(w, "candles.upColor", gui::rgb(0x2962ff));
    EXPECT_EQ(stored(w, "candles.upColor"), storage::Value("#2962ff"));
    EXPECT_EQ(w.saved().appearance.count("candles.upColor"), 1u) << "saved into the slot's record";
    EXPECT_GT(w.saves, saves);
    EXPECT_EQ(picker_color_text(w.primary().chart->engine().chrome.up), "#2962ff");

    // A colour with an alpha below one does not fit the #rrggbb form and is stored as rgba() text.
    // Only the start is compared, so the way the alpha is written stays open.
    pick(w, "layout.background", gui::rgba(0x11223380));
    auto const translucent = stored(w, "layout.background");
    ASSERT_TRUE(translucent && translucent->is_string());
    EXPECT_TRUE(translucent->get<std::string>().starts_with("rgba(")) << translucent->get<std::string>();

    // Clearing erases the key instead of storing "none", so the background goes back to having no
    // override.
    pick(w, "layout.background", std::nullopt);
    EXPECT_FALSE(stored(w, "layout.background"));
}

TEST(ChartSettingsPanel, TheUpColourAloneLeavesWicksAndBordersOnTheThemeColour)
{
    Widget w;
    w.open();
    w.t.click(*w.window, gui::ElementId("native-chart-settings"));
    // The theme's up colour is read before the pick, as afterwards the up swatch shows the
    // override. Wicks and borders must still equal this value, while the price line takes the new
    // #2962ff.
    auto const theme_up = shown(w, "candles.upColor");
    EXPECT_EQ(shown(w, "candles.wickUpColor"), theme_up);
    pick(w, "candles.upColor", gui::rgb(0x2962ff));
    EXPECT_EQ(shown(w, "candles.upColor"), "#2962ff");
    EXPECT_EQ(shown(w, "candles.wickUpColor"), theme_up);
    EXPECT_EQ(shown(w, "candles.borderUpColor"), theme_up);
    EXPECT_EQ(shown(w, "priceScale.currentPriceLineColor"), "#2962ff") << "follows the up colour";
}

TEST(ChartSettingsPanel, ResetIsOnlyForKeysTheChartKnows)
{
    struct Case {
        std::vector<std::pair<std::string, storage::Value>> entries;
        bool resettable;
    };
    // An unknown key on its own gives nothing to reset; one known key beside it is enough to
    // enable the button.
    std::vector<Case> const cases {
        { {}, false },
        { { { "series.lineWidth", storage::Value(3) } }, false },
        { { { "series.lineWidth", storage::Value(3) }, { "grid.vertLines.visible", storage::Value(false) } }, true },
    };
    for (auto const& c : cases) {
        AppearanceMap map;
        for (auto const& [key, value] : c.entries)
            map.emplace(key, value);
        EXPECT_EQ(chart_appearance_resettable(map), c.resettable) << c.entries.size();
    }

    Widget w;
    w.open();
    w.t.click(*w.window, gui::ElementId("native-chart-settings"));
    // With an empty map a click on the button must do nothing, which the unchanged save count
    // shows.
    int const saves = w.saves;
    w.t.click(*w.window, gui::ElementId("native-chart-settings-reset"));
    EXPECT_EQ(w.saves, saves) << "disabled on an empty map";
    w.view.update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        on_chart_switch_toggled(v, "candles.borderVisible", true, cx);
        // This key goes directly into the chart's map because the panel has no control for it. It
        // must survive the reset, which removes only the keys the chart knows.
        v.chart->set_appearance_option("series.lineWidth", storage::Value(3));
    });
    EXPECT_TRUE(w.primary().chart->engine().options.border_visible);
    int const before_reset = w.saves;
    // Pending updates are run before the click, since the button was disabled until the switch was
    // toggled.
    w.t.run_until_parked();
    w.t.click(*w.window, gui::ElementId("native-chart-settings-reset"));
    EXPECT_GT(w.saves, before_reset);
    EXPECT_FALSE(w.primary().chart->engine().options.border_visible);
    EXPECT_FALSE(stored(w, "candles.borderVisible"));
    EXPECT_EQ(stored(w, "series.lineWidth"), storage::Value(3)) << "other features' keys stay";
}

TEST(ChartSettingsPanel, AThemeSwitchRecoloursTheChartAndTheSwatchesWithoutOverrides)
{
    Widget w;
    // The dark palette is applied before the widget opens, so the chart starts from a known theme
    // and the change to light is a real one.
    kit::apply_theme_palette(kit::ThemePreset::Dark, kit::preset_palette(kit::ThemePreset::Dark), w.t.app());
    w.open();
    w.t.click(*w.window, gui::ElementId("native-chart-settings"));
    pick(w, "layout.textColor", gui::rgb(0x123456));
    auto const dark_background = shown(w, "layout.background");
    kit::apply_theme_palette(kit::ThemePreset::Light, kit::preset_palette(kit::ThemePreset::Light), w.t.app());
    // Pending work runs both before and after the drawing, so that what the theme change queued
    // and what the drawing then queued are both done when the colours are read.
    w.t.run_until_parked();
    w.window->draw();
    w.t.run_until_parked();
    EXPECT_EQ(w.primary().chart->theme_preset(), static_cast<std::uint8_t>(kit::ThemePreset::Light));
    EXPECT_EQ(picker_color_text(w.primary().chart->engine().chrome.background),
        picker_color_text(preset_chrome(static_cast<std::uint8_t>(kit::ThemePreset::Light)).background));
    // The swatch must have left its dark colour and must also match the engine. The text colour
    // was picked before the switch and so keeps its own value.
    EXPECT_NE(shown(w, "layout.background"), dark_background);
    EXPECT_EQ(shown(w, "layout.background"), picker_color_text(w.primary().chart->engine().chrome.background));
    EXPECT_EQ(shown(w, "layout.textColor"), "#123456") << "an override survives the switch";
}

TEST(ChartSettingsPanel, OneFloatingPanelAtATimeAndEscapeClosesTheSettingsFirst)
{
    Widget w;
    w.open();
    w.t.click(*w.window, gui::ElementId("native-chart-indicators"));
    ASSERT_TRUE(w.primary().indicator_menu_open);
    EXPECT_TRUE(shortcut(w, "toggle_settings"));
    EXPECT_TRUE(w.primary().settings_open);
    EXPECT_FALSE(w.primary().indicator_menu_open) << "opening the panel closes the indicator menu";
    w.t.run_until_parked();
    // A pick gives the keyboard back to the chart, so the settings key still reaches it.
    pick(w, "candles.downColor", gui::rgb(0xff0000));
    // Escape goes through the window as a real key press, unlike the shortcut() calls, so it also
    // depends on where the keyboard focus is after the pick.
    w.t.press(*w.window, "escape");
    EXPECT_FALSE(w.primary().settings_open);
    // The same id opens the closed panel and closes the open one, and counts as handled both
    // times.
    EXPECT_TRUE(shortcut(w, "toggle_settings"));
    EXPECT_TRUE(shortcut(w, "toggle_settings"));
    EXPECT_FALSE(w.primary().settings_open);
}

TEST(NativeChartNotices, QueuedNoticesShowAsWarningsInOrderOnce)
{
    Widget w;
    w.open();
    w.view.update(w.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        // Notices are queued on the view and the notify makes it run again; in that pass they move
        // to the window's notification list and the queue is emptied.
        v.pending_notices = { "Order not sent.", "Stop moved." };
        cx.notify();
    });
    w.t.run_until_parked();
    EXPECT_TRUE(w.primary().pending_notices.empty());
    auto const list = kit::root_of(*w.window, w.t.app())->read(w.t.app()).notification_list;
    auto const& shown = list.read(w.t.app()).notifications;
    // The count is asserted first because the next lines index into the list.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].read(w.t.app()).message, "Order not sent.");
    EXPECT_EQ(shown[1].read(w.t.app()).message, "Stop moved.");
    EXPECT_EQ(shown[0].read(w.t.app()).kind, kit::warning_notification("").kind);
    // A further pass with an empty queue must add nothing. The list is read again for the count
    // instead of using the earlier reference.
    w.view.update(w.t.app(), [](NativeChartView&, gui::Context<NativeChartView>& cx) { cx.notify(); });
    w.t.run_until_parked();
    EXPECT_EQ(list.read(w.t.app()).notifications.size(), 2u) << "each notice shows once";
}

} // namespace
} // namespace kovex::features::native_chart
