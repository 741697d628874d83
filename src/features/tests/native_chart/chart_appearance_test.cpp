// The appearance map: setting keys, the reset, laying it over the theme; and the chart-state
// saves of a chart cell.
#include <kovex/features/native_chart/chart_appearance.h>
#include <kovex/features/native_chart/chart_state_saving.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/kit/theme/theme_palette.h>

#include <kovex/core/clock.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace kovex::features::native_chart {
namespace {

using storage::Value;

TEST(ChartAppearance, SettingAKeyReportsOnlyRealChanges)
{
    AppearanceMap map;
    EXPECT_TRUE(chart_option_set(map, "candles.bodyVisible", Value(false)));
    EXPECT_FALSE(chart_option_set(map, "candles.bodyVisible", Value(false)));
    EXPECT_TRUE(chart_option_set(map, "margins.top", Value(1.0)));
    EXPECT_TRUE(chart_option_set(map, "margins.top", Value(1))) << "an integer over a float is a change";
    EXPECT_FALSE(chart_option_set(map, "margins.top", Value(1)));
    // A null counts as no value, so the nullopt after it finds nothing left to take away and
    // reports no change.
    EXPECT_TRUE(chart_option_set(map, "margins.top", Value(nullptr)));
    EXPECT_FALSE(chart_option_set(map, "margins.top", std::nullopt));
    EXPECT_TRUE(chart_option_set(map, "web.only", Value("x")));
    // The reset takes out the keys the chart knows, here candles.bodyVisible, and keeps foreign
    // ones such as web.only, so one entry remains and a second reset has nothing to do.
    EXPECT_TRUE(clear_known_chart_options(map));
    EXPECT_EQ(map.size(), 1u);
    EXPECT_FALSE(clear_known_chart_options(map)) << "only unknown keys left";
    // Pins the number of known keys, so adding or dropping a key has to be matched here.
    EXPECT_EQ(known_chart_option_keys().size(), 31u);
}

TEST(ChartAppearance, EveryPresetsChromeComesFromItsOwnPalette)
{
    using kit::ThemePreset;
    struct Case {
        std::uint8_t preset;
        ThemePreset palette; // whose colours it takes
    };
    std::vector<Case> const cases {
        { 0, ThemePreset::Light },
        { 1, ThemePreset::Dark },
        { 3, ThemePreset::Dracula },
        { 11, ThemePreset::CatppuccinLatte },
        { 14, ThemePreset::SolarizedLight },
        { 40, ThemePreset::Light },
    };
    for (auto const& c : cases) {
        auto const& palette = kit::preset_palette(c.palette);
        auto const chrome = preset_chrome(c.preset);
        EXPECT_EQ(chrome.font_family, "Inter");
        EXPECT_EQ(chrome.background, chart::rgb_hex(palette.surface)) << int(c.preset);
        EXPECT_EQ(chrome.text, chart::rgb_hex(palette.text_muted)) << int(c.preset);
        // The grid is the palette's full text colour, not the muted one, at 5% opacity.
        auto grid = chart::rgb_hex(palette.text);
        grid.a = 0.05f;
        EXPECT_EQ(chrome.grid, grid) << int(c.preset);
        EXPECT_EQ(chrome.border, chart::rgb_hex(palette.border)) << int(c.preset);
        EXPECT_EQ(chrome.up, chart::rgb_hex(palette.up)) << int(c.preset);
        EXPECT_EQ(chrome.down, chart::rgb_hex(palette.down)) << int(c.preset);
        auto const options = preset_options(c.preset);
        EXPECT_EQ(options.up_color, chrome.up) << "the volume bars follow the candles";
        EXPECT_EQ(options.down_color, chrome.down);
    }
    // The loop compares each preset with its own palette and would pass even if both palettes held
    // the same surface colour; this line rules that out.
    EXPECT_NE(preset_chrome(1).background, preset_chrome(3).background) << "two dark presets differ";
}

TEST(ChartAppearance, LaidOverTheTheme)
{
    auto chrome = chart::dark_chrome_style();
    auto options = chart::default_chart_options();
    // Copied before the call, because apply_chart_appearance overwrites chrome.up and the wick and
    // border checks need the earlier value.
    chart::Rgba const theme_up = chrome.up;
    // Numbers are fitted to their range: a font size of 40 comes out as 32 and a right margin of
    // 10.6 rounds to 11. Values of the wrong type or spelling leave the default in place.
    AppearanceMap map {
        { "candles.upColor", Value("#2962ff") },
        { "layout.background", Value("#ffffff") },
        { "layout.fontSize", Value(40) },
        { "margins.right", Value(10.6) },
        { "crosshair.style", Value("Dotted") },
        { "margins.top", Value("12") },
    };
    apply_chart_appearance(map, chrome, options);
    EXPECT_EQ(chrome.up, chart::rgb_hex(0x2962ff));
    EXPECT_EQ(options.up_color, chart::rgb_hex(0x2962ff));
    EXPECT_EQ(options.wick_up_color, theme_up) << "wicks that followed the body keep the theme's colour";
    EXPECT_EQ(options.border_up_color, theme_up);
    // The map sets no text colour, so a white background on dark chrome brings in the light
    // chrome's text and grid.
    EXPECT_EQ(chrome.text, chart::light_chrome_style().text) << "a light background on a dark theme";
    EXPECT_EQ(chrome.grid, chart::light_chrome_style().grid);
    EXPECT_EQ(options.font_size, 32);
    EXPECT_EQ(options.margin_right_bars, 11);
    EXPECT_EQ(options.crosshair_style, 1) << "a capital letter is ignored";
    EXPECT_EQ(options.margin_top, 10) << "a string holding a number is ignored";

    // An explicit text colour turns that switch off: the grid stays as in the dark chrome and the
    // text is the given colour. The right margin of 500 is cut to 200.
    auto chrome2 = chart::dark_chrome_style();
    auto options2 = chart::default_chart_options();
    AppearanceMap const with_text { { "layout.background", Value("#ffffff") }, { "layout.textColor", Value("#112233") },
        { "crosshair.style", Value("dotted") }, { "margins.right", Value(500) } };
    apply_chart_appearance(with_text, chrome2, options2);
    EXPECT_EQ(chrome2.grid, chart::dark_chrome_style().grid);
    EXPECT_EQ(chrome2.text, chart::rgb_hex(0x112233));
    EXPECT_EQ(options2.crosshair_style, 2);
    EXPECT_EQ(options2.margin_right_bars, 200);
}

// A store without a file whose save requests are counted. The clock and the counter are declared
// before the store, which holds the clock's address and a callback that writes the counter, so
// they are built first and destroyed last.
struct SavingFixture {
    core::ManualClock clock { 1'700'000'000'000 };
    int saves { 0 };
    storage::ChartStateStore store { storage::ChartStateStoreOptions {
        .file_path = [] { return std::optional<std::filesystem::path> {}; },
        .request_save = [this] { ++saves; },
        .local_edit = {},
        .clock = &clock,
    } };
};

TEST(ChartStateSaving, ASaveThatChangesNothingAsksForNoWrite)
{
    SavingFixture f;
    ChartCellRef const where { storage::canvas_chart_slot(7), 0 };
    // Layout 4 is stored as the text "1+2". The repeated save returns false and leaves the request
    // counter at 1.
    EXPECT_TRUE(save_cell_layout(f.store, where, 4));
    EXPECT_FALSE(save_cell_layout(f.store, where, 4));
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(f.store.chart_prefs(where.slot).layout, "1+2");
    // Layout 0 is stored as no value at all, so choosing it clears the earlier text.
    EXPECT_TRUE(save_cell_layout(f.store, where, 0));
    EXPECT_EQ(f.store.chart_prefs(where.slot).layout, std::nullopt);
}

TEST(ChartStateSaving, CellTasksChangeTheirCellOnly)
{
    SavingFixture f;
    auto const slot = storage::dock_chart_slot();
    // Cell 0 is kept in the slot's own prefs and cell n in cells[n - 1]. Saving cell 2 therefore
    // grows the list to two entries, with cell 1 left at its defaults.
    EXPECT_TRUE(save_cell_symbol_interval(f.store, { slot, 2 }, "MSFT", { 15, IntervalUnit::Minutes }));
    auto prefs = f.store.chart_prefs(slot);
    ASSERT_EQ(prefs.cells.size(), 2u);
    EXPECT_EQ(prefs.cells[0], storage::ChartPrefs {});
    EXPECT_EQ(prefs.cells[1].symbol, "MSFT");
    EXPECT_EQ(prefs.cells[1].interval, "15");
    EXPECT_TRUE(save_cell_unlinked(f.store, { slot, 7 }, true)); // counts as cell 3
    prefs = f.store.chart_prefs(slot);
    ASSERT_EQ(prefs.cells.size(), 3u);
    EXPECT_FALSE(prefs.cells[2].unlinked);
    EXPECT_TRUE(save_cell_appearance(f.store, { slot, 0 }, { { "layout.fontSize", Value(12) } }));
    EXPECT_EQ(f.store.chart_prefs(slot).appearance.size(), 1u);
    EXPECT_EQ(f.saves, 3) << "the unlinked flag was already false";
}

} // namespace
} // namespace kovex::features::native_chart
