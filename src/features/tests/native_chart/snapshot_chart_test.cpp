// The snapshot chart: the zone its bars choose, its input before and after the first paint,
// the wheel it leaves to the views around it, and its colours after a theme switch.
#include <kovex/features/native_chart/snapshot_chart.h>

#include <kovex/features/native_chart/chart_pointer.h>

#include <kovex/chart/time_zone.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <vector>

namespace kovex::features::native_chart {
namespace {

// Runs the snapshot chart in a headless app on made-up bars. One test checks the zone picked from
// the spacing of the bars; the other two put the chart in a padded card, drive it by pointer,
// wheel and theme, and read the result back from the engine's state. The card must be opened
// before input has an effect, because pointer positions are measured from the painted canvas.
constexpr std::int64_t hour_ms = 3'600'000;
constexpr std::int64_t day_ms = 24 * hour_ms;
constexpr std::int64_t start_ms = 1'772'409'600'000; // 2026-03-02 00:00 UTC

// Makes a rising series from start_ms: bar 0 has the prices 100, 102, 99 and 101, and each later
// bar adds 1 to them. The step is 64 bits wide, so i * step does not overflow for 30 weekly bars,
// which span more milliseconds than 32 bits hold.
std::vector<chart::Bar> bars_every(std::int64_t step, int count)
{
    std::vector<chart::Bar> bars;
    for (int i = 0; i < count; ++i)
        bars.push_back({ std::nullopt, start_ms + i * step, 100.0 + i, 102.0 + i, 99.0 + i, 101.0 + i });
    return bars;
}

TEST(SnapshotChart, HourlyBarsShowNewYorkTimeAndDailyBarsNoZone)
{
    auto const new_york = chart::resolve_time_zone("America/New_York");
    // Without this check a failed lookup would make the hourly case compare no_zone with no_zone
    // and pass.
    ASSERT_NE(new_york, chart::no_zone);
    auto daily_with_extra = bars_every(day_ms, 10);
    // The extra bar goes in at index 5, one millisecond short of a day after bar 4 and one
    // millisecond before the next daily bar, so the times still rise. That one short gap is enough
    // for the series to count as intraday.
    daily_with_extra.insert(
        daily_with_extra.begin() + 5, chart::Bar { std::nullopt, daily_with_extra[4].time + day_ms - 1, 1, 1, 1, 1 });
    struct Case {
        char const* name;
        std::vector<chart::Bar> bars;
        chart::ZoneId zone;
    };
    std::vector<Case> const cases {
        { "hourly", bars_every(hour_ms, 24), new_york },
        { "daily", bars_every(day_ms, 30), chart::no_zone },
        { "weekly", bars_every(7 * day_ms, 30), chart::no_zone },
        { "a daily series with one bar less than a day after another", daily_with_extra, new_york },
        { "one bar", bars_every(hour_ms, 1), chart::no_zone },
    };
    gui::TestApp t;
    for (auto const& c : cases) {
        // The rule is checked by itself first, then in the chart built from the same bars, so a
        // failure tells whether the choice or its hand-over to the engine is wrong.
        EXPECT_EQ(snapshot_time_zone(c.bars), c.zone) << c.name;
        auto const made = new_snapshot_chart(c.bars, 7, t.app());
        EXPECT_EQ(made.engine->time_zone, c.zone) << c.name;
        EXPECT_EQ(made.engine->bars.size(), c.bars.size()) << c.name;
        EXPECT_TRUE(made.engine->badge_expanded);
        EXPECT_EQ(made.tag, 7);
    }
}

// A snapshot chart in a card of an answer list that counts the wheel turns it hears.
struct SnapshotCard {
    SnapshotCard()
    {
        chart = t.app().new_entity<SnapshotChart>(
            [&](gui::Context<SnapshotChart>& cx) { return new_snapshot_chart(bars_every(hour_ms, 48), 0, cx.app()); });
    }

    // Kept apart from the constructor so that a test can use or replace the chart before its first
    // paint. The wheel listener sits on the parent of the chart and so counts the turns the chart
    // lets through.
    void open()
    {
        window = &t.draw({ 600, 400 }, [this] {
            return gui::AnyElement(
                gui::div()
                    .size_full()
                    .flex()
                    .p(gui::px(20))
                    .on_scroll_wheel([this](gui::ScrollWheelEvent const&, gui::Window&, gui::App&) { ++list_scrolls; })
                    .child(gui::AnyView(chart)));
        });
        t.run_until_parked();
    }

    // Looks the engine up again at each call, so a check made after the chart was replaced reads
    // the new engine.
    chart::ChartEngineState const& engine() { return *chart.read(t.app()).engine; }

    // Declared before the chart, so the entity handle is destroyed before the app it belongs to.
    gui::TestApp t;
    gui::Entity<SnapshotChart> chart;
    gui::Window* window { nullptr };
    int list_scrolls { 0 };
};

TEST(SnapshotChart, ItPansAndHoversOnceItWasPaintedAndLeavesAControlWheelToTheList)
{
    SnapshotCard card;
    {
        // Never painted: the handlers do nothing.
        gui::MouseDownEvent press;
        press.position = { 300, 200 };
        // With no canvas bounds there is nothing to turn a window position into a chart position,
        // so the move and leave handlers report false and the engine stays as it was.
        card.chart.update(card.t.app(), [&](SnapshotChart& c, gui::Context<SnapshotChart>& cx) {
            EXPECT_FALSE(chart_position(*c.canvas, press.position));
            EXPECT_FALSE(engine_move({ *c.engine, *c.canvas, c.cursor, cx.app() }, press.position));
            EXPECT_FALSE(engine_leave({ *c.engine, *c.canvas, c.cursor, cx.app() }));
        });
        EXPECT_FALSE(card.engine().pointer.pressed);
    }
    card.open();
    ASSERT_TRUE(card.chart.read(card.t.app()).canvas->bounds);
    // The padding takes 20 px on both sides: 600 - 2 * 20 = 560.
    EXPECT_EQ(card.engine().widget_width, 560);

    card.t.mouse_move(*card.window, { 300, 200 });
    EXPECT_TRUE(chart::hovered_bar_index(card.engine())) << "the crosshair follows the pointer";
    card.t.mouse_down(*card.window, { 300, 200 }, gui::MouseButton::Left);
    EXPECT_TRUE(card.engine().pointer.pressed);
    // Window x 300 less the canvas origin at x 20 gives 280.
    EXPECT_EQ(card.engine().pointer.press_x, 280) << "the position is taken from the canvas origin";
    card.t.mouse_up(*card.window, { 300, 200 }, gui::MouseButton::Left);
    EXPECT_FALSE(card.engine().pointer.pressed);

    // The zoom is read from its target rather than the drawn spacing, so the check does not depend
    // on how far an animation has come.
    double const target = card.engine().motion.target_spacing;
    card.t.scroll_wheel(*card.window, { 300, 200 }, gui::ScrollDelta::pixels({ 0, -120 }), { .control = true });
    EXPECT_EQ(card.engine().motion.target_spacing, target);
    EXPECT_EQ(card.list_scrolls, 1) << "the answer list scrolls instead";
    // The same turn without Control changes the spacing and stops at the chart, so the count of
    // the list stays at 1.
    card.t.scroll_wheel(*card.window, { 300, 200 }, gui::ScrollDelta::pixels({ 0, -120 }));
    EXPECT_NE(card.engine().motion.target_spacing, target);
    EXPECT_EQ(card.list_scrolls, 1);
}

TEST(SnapshotChart, ASwitchToDraculaRecoloursTheCandlesAtTheNextRender)
{
    SnapshotCard card;
    kit::apply_theme_palette(kit::ThemePreset::Dark, kit::preset_palette(kit::ThemePreset::Dark), card.t.app());
    // The card built its chart before the Dark palette was applied, so the chart is built again
    // under it. The entity stays the same and just its value is replaced, which keeps the handle
    // the card draws.
    card.chart.update(card.t.app(), [](SnapshotChart& c, gui::Context<SnapshotChart>& cx) {
        c = new_snapshot_chart(bars_every(hour_ms, 48), 0, cx.app());
    });
    card.open();
    EXPECT_EQ(card.engine().options.up_color, chart::rgb_hex(0x0baa5e));
    kit::apply_theme_palette(kit::ThemePreset::Dracula, kit::preset_palette(kit::ThemePreset::Dracula), card.t.app());
    // No redraw is asked for here: the theme switch itself has to bring about the render that
    // recolours the candles.
    card.t.run_until_parked();
    EXPECT_EQ(card.engine().options.up_color, chart::rgb_hex(0x50fa7b));
    EXPECT_EQ(card.engine().options.down_color, chart::rgb_hex(0xff5555));
}

} // namespace
} // namespace kovex::features::native_chart
