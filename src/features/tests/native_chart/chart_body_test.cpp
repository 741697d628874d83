// The native chart's body in a headless window: the engine's drawing of candles, volume and
// studies, pointer and wheel input mapped by the canvas origin and zoom, the crosshair, the
// legend rows with their buttons, and the status text.
#include <kovex/features/native_chart/chart_body.h>
#include <kovex/features/native_chart/chart_pointer.h>
#include <kovex/features/native_chart/indicator_editor.h>
#include <kovex/features/native_chart/indicator_menu.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/features/native_chart/timeframe_strip.h>

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"
#include "kit_harness.h"

#include <kovex/kit/theme/theme_palette.h>

#include <kovex/core/clock.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/elements/div.h>
#include <gui/snapshot.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::native_chart {
namespace {

constexpr std::int64_t day_ms = 86'400'000;
// 2026-03-02 15:00 UTC.
constexpr std::int64_t wall_ms = 1'772'463'600'000;

// 120 daily candles that swing and climb, with volume, ending the day before `wall_ms`.
std::string swinging_daily_bars()
{
    // The reply is column-wise: one JSON array per field, with entry i of each array describing
    // bar i, so all six strings must grow in step.
    std::string t, o, h, l, c, v;
    for (int i = 0; i < 120; ++i) {
        // The reply carries seconds, hence the division. Bar 119 falls one day before wall_ms and
        // bar 0 falls 120 days before it.
        auto const time = (wall_ms - day_ms - (119 - i) * day_ms) / 1000;
        // The middle climbs 0.2 a bar and swings by 6 either way about every 44 bars, since a full
        // sine turn takes 7 * 2π steps.
        double const mid = 100 + i * 0.2 + 6 * std::sin(i / 7.0);
        // Open and close lie on opposite sides of the middle, and the cosine's changing sign gives
        // both rising and falling candles. Bar 0 opens at 98.5 and closes at 101.5 around 100.
        double const open = mid - 1.5 * std::cos(i * 1.3);
        double const close = mid + 1.5 * std::cos(i * 1.3);
        auto const sep = i ? "," : "";
        t += sep + std::to_string(time);
        o += sep + std::to_string(open);
        c += sep + std::to_string(close);
        // High and low are taken from the larger and smaller of open and close, so the wick
        // reaches 1 beyond the body whichever way the candle goes.
        h += sep + std::to_string(std::max(open, close) + 1);
        l += sep + std::to_string(std::min(open, close) - 1);
        // Volumes vary within 100000 to 149999 without a random source, so each run draws the same
        // bars: bar 1 gets 107919 and bar 7 gets 105433.
        v += sep + std::to_string(100000 + (i * 7919) % 50000);
    }
    return R"({"s":"ok","t":[)" + t + "],\"o\":[" + o + "],\"h\":[" + h + "],\"l\":[" + l + "],\"c\":[" + c
        + "],\"v\":[" + v + "]}";
}

// Builds an indicator with no inputs and no colour of its own, so its study runs on the defaults
// of its kind, such as length 20 for "sma".
ChartIndicator indicator(std::string kind, bool hidden = false)
{
    ChartIndicator made;
    made.kind = std::move(kind);
    made.hidden = hidden;
    return made;
}

// A chart view 100 px from the window's left edge inside a frame that counts the wheel turns
// the chart lets through.
class ChartBody {
public:
    // Builds the view, applies the indicators and draws the first frame. The chart's requests pile
    // up in `requests` and stay unanswered until a test replies, so a new body is in its loading
    // state.
    explicit ChartBody(std::vector<ChartIndicator> indicators = {})
    {
        kit::testing::load_fonts_and_icons(t);
        view = t.app().new_entity<NativeChartView>([&](gui::Context<NativeChartView>& cx) {
            NativeChartView made;
            made.canvas->created = cx.app().clock().now();
            // The host stands in for the program around the chart: sending appends to a list, the
            // time is fixed at wall_ms so that bar times and snapshots repeat, and no chart-state
            // store is attached.
            made.chart = std::make_shared<NativeChart>("AAPL",
                NativeChartHost {
                    .send = [this](net::command::ChartHttpRequest r) { requests.push_back(std::move(r)); },
                    .now_ms = [] { return wall_ms; },
                    .after = {},
                    .flow_store = std::make_shared<flow::FlowStore>(),
                    .chart_state = nullptr,
                },
                static_cast<std::uint8_t>(kit::active_theme_preset(cx.app())));
            made.subscription = net::subscription_handle_new(registry);
            made.prefs = &prefs;
            made.chart->apply_indicators(std::move(indicators));
            return made;
        });
        // The window is 900 px wide and the frame pads 100 px on the left, which leaves the chart
        // 800 px. Window x and chart x therefore differ by 100 in the tests below.
        window = &t.draw({ 900, 500 }, [this] {
            return gui::AnyElement(gui::div()
                                       .id("frame")
                                       .flex()
                                       .size_full()
                                       .pl(gui::px(100))
                                       .on_scroll_wheel([this](gui::ScrollWheelEvent const&, gui::Window&, gui::App&) {
                                           // The frame is the chart's parent, so this handler runs
                                           // when a wheel event bubbles up past the chart and
                                           // stays silent when the chart stops it.
                                           ++wheels_through;
                                       })
                                       .child(gui::AnyView(view)));
        });
        t.run_until_parked();
    }

    // Answers the history requests with the same 120 bars, matched by view and request id. The
    // list is not emptied, so a later call also answers requests that had a reply before.
    void load()
    {
        for (auto const& request : requests)
            if (request.path.starts_with("/v1/chart/history?"))
                chart().handle_response({ request.view_id, request.request_id, true, swinging_daily_bars() });
        // The reply went straight to the chart, not through the view, so the redraw has to be
        // asked for.
        notify();
    }

    // Marks the view as changed and runs the pending work, so that the next look at bounds or text
    // sees a fresh frame. Call it after changing the chart or the prefs directly.
    void notify()
    {
        view.update(t.app(), [](NativeChartView&, gui::Context<NativeChartView>& cx) { cx.notify(); });
        t.run_until_parked();
    }

    // Writes the zoom into the canvas state that both drawing and pointer mapping read, then
    // redraws so the engine is laid out at the new size.
    void set_zoom(float zoom)
    {
        view.update(t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            v.canvas->zoom = zoom;
            cx.notify();
        });
        t.run_until_parked();
    }

    NativeChart& chart() { return *view.read(t.app()).chart; }
    chart::ChartEngineState& engine() { return chart().engine(); }
    // The element must be on screen, because the empty result is dereferenced unchecked. Tests
    // that ask whether something is shown call t.bounds themselves.
    gui::Bounds bounds(char const* id) { return *t.bounds(*window, gui::ElementId(id)); }

    // The registry drops its commands, so nothing reaches a network. This member and those down to
    // `prefs` come before the app and the view because the view keeps a pointer to `prefs` and a
    // callback into `requests`; destruction runs in reverse, so they outlive it.
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    std::vector<net::command::ChartHttpRequest> requests;
    core::SystemClock clock;
    // The store gets no file path, so timeframes saved by a test live in memory and cannot leak
    // into the next one.
    storage::PrefsStore prefs { storage::PrefsStoreOptions {
        [] { return std::optional<std::filesystem::path>(); }, {}, &clock } };
    kit::testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Entity<NativeChartView> view;
    gui::Window* window { nullptr };
    int wheels_through { 0 };
};

TEST(NativeChartBody, ItShowsTheStatusUntilTheHistoryComesThenPaintsTheChart)
{
    ChartBody body({ indicator("sma"), indicator("ema"), indicator("rsi") });
    EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), "Loading\u2026"));
    EXPECT_TRUE(body.t.bounds(*body.window, gui::ElementId("native-chart-status")));
    body.load();
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-status")));
    EXPECT_EQ(body.engine().bars.size(), 120u);
    auto const frame = body.bounds("native-chart-body");
    EXPECT_EQ(frame.origin.x, 100);
    EXPECT_EQ(body.engine().widget_width, 800) << "the engine spans the body";
    std::size_t quads = 0;
    std::size_t strokes = 0;
    // Filled boxes and stroked lines are different primitives in the scene, so counting them
    // separately tells candles and volume bars from study lines.
    for (auto const& p : body.window->scene().primitives) {
        quads += std::holds_alternative<gui::Quad>(p.kind);
        if (auto const* path = std::get_if<gui::PathPrimitive>(&p.kind))
            strokes += path->stroke.has_value();
    }
    // A loose lower bound: 120 bars with a body, a wick and a volume bar could give 360 boxes, but
    // the exact number depends on what is in view.
    EXPECT_GT(quads, 200u) << "candle bodies, wicks and volume bars";
    // One line for each of the three studies at least; other stroked paths in the scene count too,
    // hence no exact number.
    EXPECT_GE(strokes, 3u) << "the study lines";
    // The snapshot holds because the bars come from a formula and the time is fixed. A deliberate
    // change to the drawing needs a new recording.
    EXPECT_TRUE(kit::testing::matches_snapshot(gui::snapshot(*body.window), "native_chart_body"));
}

TEST(NativeChartBody, AFailedHistoryShowsTheServersTextAndARetryThatReloads)
{
    ChartBody body;
    // Copies the history requests out of the full list, so the studies' or other requests cannot
    // upset the count and a later send cannot invalidate what is held.
    auto const history = [&] {
        std::vector<net::command::ChartHttpRequest> found;
        for (auto const& request : body.requests)
            if (request.path.starts_with("/v1/chart/history?"))
                found.push_back(request);
        return found;
    };
    ASSERT_EQ(history().size(), 1u);
    auto const first = history().front();
    // The false marks the reply as failed, and its text is then what the chart shows under its own
    // headline.
    body.chart().handle_response({ first.view_id, first.request_id, false, "HTTP 502: Bad Gateway" });
    body.notify();
    EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), "Chart data unavailable"));
    EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), "HTTP 502: Bad Gateway"));
    // The error view takes the place of the status element, so the two are not shown together.
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-status")));
    // Five idle seconds without a frame also show that no spinner or automatic retry is running
    // behind the error.
    EXPECT_EQ(features::testing::frames_while_idle(body.t, *body.window, std::chrono::seconds(5)), 0u)
        << "nothing is drawn until something changes";

    body.t.click(*body.window, "native-chart-retry");
    body.t.run_until_parked();
    EXPECT_EQ(history().size(), 2u) << "the history is asked for again";
    EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), "Loading\u2026"));
    // This answers the failed request a second time as well as the new one; the chart must still
    // end with one set of 120 bars.
    body.load();
    EXPECT_EQ(body.engine().bars.size(), 120u);
}

TEST(NativeChartBody, AtZoomHalfAPressReachesTheEngineAtTheChartPosition)
{
    ChartBody body;
    body.load();
    body.set_zoom(0.5f);
    auto const frame = body.bounds("native-chart-body");
    ASSERT_EQ(frame.origin.x, 100);
    // The body is 800 px wide and the engine is given that width divided by the zoom: 800 / 0.5 =
    // 1600.
    EXPECT_EQ(body.engine().widget_width, 1600) << "the chart is laid out at twice the canvas size";
    // A press at window x 300 lies 200 px into the body, and 200 / 0.5 puts it at 400 in the
    // engine's coordinates.
    body.t.mouse_down(*body.window, { 300, 100 }, gui::MouseButton::Left);
    EXPECT_TRUE(body.engine().pointer.pressed);
    EXPECT_EQ(body.engine().pointer.press_x, 400);
    EXPECT_FLOAT_EQ(body.engine().pointer.press_y, (100 - frame.origin.y) * 2);
    // A drag to the right pans the view back in time.
    double const offset = body.engine().right_offset;
    // The 40 px drag is 80 px to the engine. The offset is compared for a change, not for an exact
    // value, as it also depends on the bar spacing.
    body.t.mouse_move(*body.window, { 340, 100 }, gui::MouseButton::Left);
    body.t.mouse_up(*body.window, { 340, 100 }, gui::MouseButton::Left);
    EXPECT_FALSE(body.engine().pointer.pressed);
    EXPECT_NE(body.engine().right_offset, offset);
}

TEST(NativeChartBody, PositionsAreNoneBeforeTheFirstPaintAndZeroZoomCountsAsAHundredth)
{
    ChartBody body;
    body.view.update(
        body.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>&) { v.canvas->bounds.reset(); });
    // A fresh canvas state has no bounds until a paint sets them, and without an origin no
    // position can be worked out.
    ChartCanvasState unpainted;
    EXPECT_FALSE(chart_position(unpainted, { 300, 100 }));
    unpainted.bounds = gui::Bounds { { 100, 0 }, { 800, 500 } };
    // Zoom is a divisor, so zero is raised to 0.01: one pixel from the origin becomes (101 - 100)
    // / 0.01 = 100. The comparison allows for float rounding.
    unpainted.zoom = 0;
    auto const at = chart_position(unpainted, { 101, 1 });
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, 100, 1e-4) << "zoom 0 counts as 0.01";
}

TEST(NativeChartBody, AWheelWithControlOrAltPassesOnAndAPlainOneZoomsTheChart)
{
    ChartBody body;
    body.load();
    // Reads the spacing the zoom is heading for instead of the one drawn now, so the checks need
    // not wait for the motion to finish.
    auto const target = [&] { return body.engine().motion.target_spacing; };
    double const before = target();
    // With control or alt held the turn belongs to whatever surrounds the chart, so the engine's
    // target must stay put and the frame's counter must rise.
    for (auto const& modifiers : { gui::Modifiers { .control = true }, gui::Modifiers { .alt = true } }) {
        body.t.scroll_wheel(*body.window, { 400, 200 }, gui::ScrollDelta::pixels({ 0, -120 }), modifiers);
        EXPECT_EQ(target(), before);
    }
    EXPECT_EQ(body.wheels_through, 2) << "the frame around the chart heard them";
    body.t.scroll_wheel(*body.window, { 400, 200 }, gui::ScrollDelta::pixels({ 0, -120 }));
    EXPECT_NE(target(), before) << "the engine zooms";
    EXPECT_EQ(body.wheels_through, 2) << "and the turn stops at the chart";
}

TEST(NativeChartBody, TheCrosshairFollowsThePointerAndTheLegendShowsItsBar)
{
    ChartBody body({ indicator("sma") });
    body.load();
    // Reads the first legend row anew on each call, since the values depend on where the engine
    // has the pointer at that moment.
    auto const legend_values = [&] { return chart_legend_rows(body.engine(), body.chart().indicators()).at(0).values; };
    // No pointer is over the chart yet, so these are the values of the last bar, the ones the
    // legend must return to at the end.
    auto const at_last_bar = legend_values();
    ASSERT_EQ(at_last_bar.size(), 1u);
    std::vector<std::size_t> hovered;
    for (float const x : { 300.0f, 600.0f }) {
        body.t.mouse_move(*body.window, { x, 150 });
        // Stops the test here when no bar is hovered, because the next line dereferences the
        // result.
        ASSERT_TRUE(chart::hovered_bar_index(body.engine())) << x;
        hovered.push_back(*chart::hovered_bar_index(body.engine()));
        EXPECT_EQ(body.view.read(body.t.app()).cursor_code, 0) << "the crosshair cursor over the plot";
        // The engine's vertical crosshair line is painted at the pointer's bar.
        auto const bar_x = 100 + chart::bar_index_to_x(chart::chart_time_scale(body.engine()), double(hovered.back()));
        bool drawn = false;
        for (auto const& p : body.window->scene().primitives)
            if (auto const* path = std::get_if<gui::PathPrimitive>(&p.kind); path && path->stroke) {
                // A stroke counts as the crosshair line when its box is under 1 px wide, over 300
                // px tall and within 1.5 px of the bar's centre. The height rules out short ticks,
                // and the margin allows for pixel rounding.
                auto const box = path->path.bounds();
                drawn = drawn || (std::abs(box.origin.x - bar_x) < 1.5 && box.size.width < 1 && box.size.height > 300);
            }
        EXPECT_TRUE(drawn) << "a vertical line at x " << bar_x;
    }
    // The two positions must hit different bars, with the one further right being later; otherwise
    // a crosshair stuck in place could pass.
    EXPECT_LT(hovered[0], hovered[1]);
    EXPECT_NE(legend_values(), at_last_bar) << "the legend shows the hovered bar";
    // Window x 50 lies in the frame's left padding, outside the chart, so this counts as the
    // pointer leaving.
    body.t.mouse_move(*body.window, { 50, 150 });
    EXPECT_FALSE(chart::hovered_bar_index(body.engine())) << "the pointer left the chart";
    EXPECT_EQ(legend_values(), at_last_bar);
}

TEST(NativeChartBody, LegendRowsFollowTheStudiesTheEngineHas)
{
    // The unknown kind sits in the middle on purpose for the checks below: it keeps its place in
    // the indicator list but gets no study, so row numbers and list positions drift apart.
    ChartBody body({ indicator("sma"), indicator("nosuch"), indicator("ema", true) });
    auto const titles_only = chart_legend_rows(body.engine(), body.chart().indicators());
    ASSERT_EQ(titles_only.size(), 2u);
    EXPECT_TRUE(titles_only[0].values.empty()) << "an empty chart shows only the titles";
    body.load();
    auto const rows = chart_legend_rows(body.engine(), body.chart().indicators());
    ASSERT_EQ(rows.size(), 2u) << "the unknown kind has no row";
    EXPECT_EQ(rows[0].position, 0u);
    EXPECT_FALSE(rows[0].values.empty());
    // A row's position is its index in the indicator list, here 2 for the second row. The element
    // ids and the row's buttons use it, so the click hits the right indicator.
    EXPECT_EQ(rows[1].position, 2u) << "later rows keep their own positions";
    EXPECT_TRUE(rows[1].hidden);
    // A hidden indicator keeps its title row, from which it can be shown again, but lists no
    // values.
    EXPECT_TRUE(rows[1].values.empty());
    EXPECT_TRUE(body.t.bounds(*body.window, gui::ElementId("native-chart-legend-row-0")));
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-legend-row-1")));
    EXPECT_TRUE(body.t.bounds(*body.window, gui::ElementId("native-chart-legend-row-2")));

    // The row's buttons show while the pointer is over it.
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-legend-eye-2")));
    // The pointer has to rest on the row first, as the eye button is not in the drawn tree before
    // that and a click would find nothing.
    body.t.mouse_move(*body.window, body.bounds("native-chart-legend-row-2").center());
    body.t.click(*body.window, gui::ElementId("native-chart-legend-eye-2"));
    EXPECT_FALSE(body.chart().indicators()[2].hidden) << "the eye shows the hidden one again";
    // Moves off the chart so that the values checked next belong to the last bar, not to one under
    // the pointer.
    body.t.mouse_move(*body.window, { 50, 250 });
    EXPECT_FALSE(chart_legend_rows(body.engine(), body.chart().indicators())[1].values.empty())
        << "shown again, its values at the last bar";
    body.t.mouse_move(*body.window, body.bounds("native-chart-legend-row-0").center());
    body.t.click(*body.window, gui::ElementId("native-chart-legend-remove-0"));
    ASSERT_EQ(body.chart().indicators().size(), 2u);
    // Removing "sma" shifts the rest down, and the unknown kind is still kept in the list although
    // it draws nothing.
    EXPECT_EQ(body.chart().indicators()[0].kind, "nosuch");
}

TEST(NativeChartBody, TheLegendSitsByTheZoomFromTheBodysCorner)
{
    ChartBody body({ indicator("sma") });
    body.load();
    for (float const zoom : { 1.0f, 2.0f }) {
        body.set_zoom(zoom);
        auto const frame = body.bounds("native-chart-body");
        auto const row = body.bounds("native-chart-legend-row-0");
        // The inset of 8 by 6 px is scaled with the rest of the chart, so at zoom 2 the row starts
        // 16 px in and 12 px down.
        EXPECT_FLOAT_EQ(row.origin.y - frame.origin.y, 6 * zoom);
        EXPECT_FLOAT_EQ(row.origin.x - frame.origin.x, 8 * zoom);
    }
}

TEST(NativeChartIndicatorMenu, AnItemAddsItsIndicatorAndClosesTheMenu)
{
    ChartBody body;
    body.load();
    body.t.click(*body.window, gui::ElementId("native-chart-indicators"));
    ASSERT_TRUE(body.t.bounds(*body.window, gui::ElementId("native-chart-indicator-menu")));
    for (auto const* text : { "Indicators", "On the price chart", "Bollinger Bands" })
        EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), text)) << text;
    // Item ids end in the indicator's kind, so this is the entry labelled "Bollinger Bands".
    // Picking it both adds the indicator and closes the menu.
    body.t.click(*body.window, gui::ElementId("native-chart-add-bb"));
    ASSERT_EQ(body.chart().indicators().size(), 1u);
    EXPECT_EQ(body.chart().indicators()[0].kind, "bb");
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-indicator-menu")));

    body.t.click(*body.window, gui::ElementId("native-chart-indicators"));
    body.t.click(*body.window, body.bounds("native-chart-body").center() + gui::Point<float> { 200, 0 });
    body.t.press(*body.window, "escape");
    EXPECT_FALSE(body.view.read(body.t.app()).indicator_menu_open) << "Escape closes it";
}

TEST(NativeChartIndicatorMenu, TheMenuDropsIntoPlaceAsItFadesIn)
{
    ChartBody body;
    body.load();
    body.t.click(*body.window, gui::ElementId("native-chart-indicators"));
    // Looked up on each call, since the style and bounds change from frame to frame while the menu
    // moves.
    auto const menu = [&] { return body.t.element(*body.window, gui::ElementId("native-chart-indicator-menu")); };
    ASSERT_TRUE(menu());
    float const entering = menu()->bounds.origin.y;
    // The fallback of -1 matches neither end of the fade, so an element without an opacity fails
    // both checks.
    EXPECT_FLOAT_EQ(menu()->style.opacity.value_or(-1), 0);
    body.t.advance_clock(std::chrono::milliseconds(150));
    EXPECT_FLOAT_EQ(menu()->style.opacity.value_or(-1), 1);
    // The menu slides down as it fades in: after 150 ms it is fully opaque and its top is 4 px
    // lower than in the first frame.
    EXPECT_NEAR(menu()->bounds.origin.y - entering, 4, 0.01) << "4 px above its place at the start";
}

TEST(NativeChartIndicatorMenu, AtThirtyTwoIndicatorsTheItemsAreDimmedAndDoNothing)
{
    // Thirty-two copies of one kind are a valid list, because duplicates are allowed and the limit
    // counts entries, not kinds.
    ChartBody body(std::vector<ChartIndicator>(32, indicator("sma")));
    body.load();
    body.t.click(*body.window, gui::ElementId("native-chart-indicators"));
    body.t.click(*body.window, gui::ElementId("native-chart-add-ema"));
    // The click on a dimmed item is swallowed: the list stays at 32 and the menu remains open.
    EXPECT_EQ(body.chart().indicators().size(), 32u);
    EXPECT_TRUE(body.view.read(body.t.app()).indicator_menu_open) << "the menu stays open";
    auto const* item = body.t.element(*body.window, gui::ElementId("native-chart-add-ema"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->style.opacity, 0.5f);
}

TEST(NativeChartIndicatorEditor, TypedNumbersApplyAtOnceOnlyWhenValid)
{
    // Takes a parameter from its definition by position. The kind must be a known one, since the
    // lookup result is dereferenced unchecked.
    auto const param = [](std::string_view kind, std::size_t i) { return find_indicator_def(kind)->params[i]; };
    struct Case {
        IndicatorParam param;
        char const* text;
        std::optional<double> value;
    };
    // The "sma" length takes whole numbers up to 1000, so 0, 5.5 and 1001 are refused while spaces
    // around 14 are trimmed. Infinity, NaN and 1e400, which overflows a double, are refused too.
    // The limits belong to each parameter: "vwap" takes 0 and "svp" takes the fraction 99.5 but
    // not 150.
    std::vector<Case> const cases {
        { param("sma", 0), "0", std::nullopt },
        { param("sma", 0), "5", 5.0 },
        { param("sma", 0), "5.5", std::nullopt },
        { param("sma", 0), "1001", std::nullopt },
        { param("sma", 0), "  14 ", 14.0 },
        { param("sma", 0), "-3", std::nullopt },
        { param("sma", 0), "inf", std::nullopt },
        { param("sma", 0), "nan", std::nullopt },
        { param("sma", 0), "1e400", std::nullopt },
        { param("sma", 0), "abc", std::nullopt },
        { param("vwap", 0), "0", 0.0 },
        { param("vwap", 0), "-0", 0.0 },
        { param("svp", 1), "150", std::nullopt },
        { param("svp", 1), "99.5", 99.5 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(accepted_indicator_number(c.text, c.param), c.value) << c.param.key << " " << c.text;

    ChartBody body({ indicator("sma") });
    body.load();
    body.t.mouse_move(*body.window, body.bounds("native-chart-legend-row-0").center());
    body.t.click(*body.window, gui::ElementId("native-chart-legend-settings-0"));
    ASSERT_TRUE(body.t.bounds(*body.window, gui::ElementId("native-chart-indicator-editor")));
    // Number fields stand in the order of the kind's number parameters, so 0 is the length. The
    // handle is kept because the same field is read again after the reset.
    auto const field = body.view.read(body.t.app()).indicator_editor->number_fields.at(0);
    EXPECT_EQ(*kit::input_text(field.read(body.t.app())), "20");
    // Selects the whole text before typing, so the new text replaces the old; without that, typing
    // 5 into "20" would not give 5. The pending work runs first so that focus is settled when the
    // keys arrive.
    auto const type = [&](std::string text) {
        field.update(body.t.app(), [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
            kit::focus_input(state, *body.window);
            kit::select_all_input(state, icx);
        });
        body.t.run_until_parked();
        body.t.type(*body.window, text);
    };
    type("0");
    // Inputs hold just the values that differ from a fresh indicator, so a refused text leaves the
    // map empty and the study keeps running on its default.
    EXPECT_TRUE(body.chart().indicators()[0].inputs.empty()) << "Length 0 is refused";
    type("5");
    ASSERT_EQ(body.chart().indicators()[0].inputs.count("len"), 1u) << "5 applies at once";
    EXPECT_EQ(body.chart().indicators()[0].inputs.at("len").get<double>(), 5);
    // The change must also reach the engine's study, not just the stored indicator, or the line on
    // the chart would lag behind the editor.
    EXPECT_EQ(body.engine().studies.at(0).param1, 5);
    body.t.click(*body.window, gui::ElementId("native-chart-indicator-reset"));
    // The reset empties the inputs instead of writing 20 into them, and the field then shows the
    // default again.
    EXPECT_TRUE(body.chart().indicators()[0].inputs.empty());
    EXPECT_EQ(*kit::input_text(field.read(body.t.app())), "20");
    body.t.click(*body.window, gui::ElementId("native-chart-indicator-remove"));
    EXPECT_TRUE(body.chart().indicators().empty());
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-indicator-editor")));
}

TEST(NativeChartIndicatorEditor, TheEditorFollowsItsIndicatorWhenAnEarlierOneIsRemoved)
{
    ChartBody body({ indicator("sma"), indicator("ema"), indicator("rsi"), indicator("macd") });
    body.load();
    // Runs a change on the view and then the work it leaves pending, so each step starts from a
    // settled state.
    auto const edit = [&](auto fn) {
        body.view.update(body.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { fn(v, cx); });
        body.t.run_until_parked();
    };
    edit([&](NativeChartView& v, gui::Context<NativeChartView>& cx) { open_indicator_editor(v, 2, *body.window, cx); });
    // The editor is open on "rsi" at index 2. Removing index 0 shifts the list down, so the
    // editor's index must drop to 1 or it would edit "macd".
    edit([](NativeChartView& v, gui::Context<NativeChartView>& cx) { remove_chart_indicator(v, 0, cx); });
    ASSERT_TRUE(body.view.read(body.t.app()).indicator_editor);
    EXPECT_EQ(body.view.read(body.t.app()).indicator_editor->index, 1u);
    EXPECT_EQ(body.chart().indicators()[1].kind, "rsi") << "still the same indicator";
    // The list is now "ema", "rsi", "macd", and removing the last leaves the indices before it
    // unchanged.
    edit([](NativeChartView& v, gui::Context<NativeChartView>& cx) { remove_chart_indicator(v, 2, cx); });
    EXPECT_EQ(body.view.read(body.t.app()).indicator_editor->index, 1u) << "a later removal leaves it";
    edit([](NativeChartView& v, gui::Context<NativeChartView>& cx) { remove_chart_indicator(v, 7, cx); });
    EXPECT_EQ(body.chart().indicators().size(), 2u) << "past the end: nothing";
    edit([](NativeChartView& v, gui::Context<NativeChartView>& cx) { remove_chart_indicator(v, 1, cx); });
    EXPECT_FALSE(body.view.read(body.t.app()).indicator_editor) << "its own removal closes it";
    ASSERT_EQ(body.chart().indicators().size(), 1u);
    // One study is left for "ema", so the engine's studies follow the list through all these
    // removals.
    EXPECT_EQ(body.engine().studies.size(), 1u);
}

TEST(NativeChartIndicatorEditor, SourceResetAndColourOfTheEditedIndicator)
{
    // The indicator gets a length, a source and a colour before the chart exists, so the test can
    // tell which of them a reset takes away.
    auto sma = indicator("sma");
    set_indicator_number(sma, find_indicator_def("sma")->params[0], 50);
    set_indicator_source(sma, "hl2");
    sma.color = "#f23645";
    ChartBody body({ sma });
    body.load();
    body.view.update(body.t.app(),
        [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { open_indicator_editor(v, 0, *body.window, cx); });
    body.t.run_until_parked();
    auto const field = body.view.read(body.t.app()).indicator_editor->number_fields.at(0);
    // The editor opens with the stored 50, not with the kind's default of 20.
    EXPECT_EQ(*kit::input_text(field.read(body.t.app())), "50");
    body.view.update(body.t.app(),
        [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_edited_indicator_source(v, "hlc3", cx); });
    EXPECT_EQ(body.chart().indicators()[0].inputs.at("source").get<std::string>(), "hlc3");
    // Index 9 lies past the parameters of "sma", so the value 30 is dropped and the length stays
    // at 50.
    body.view.update(body.t.app(),
        [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_edited_indicator_number(v, 9, 30, cx); });
    EXPECT_EQ(body.chart().indicators()[0].inputs.at("len").get<double>(), 50) << "no such parameter";
    body.view.update(
        body.t.app(), [](NativeChartView& v, gui::Context<NativeChartView>& cx) { reset_indicator_inputs(v, cx); });
    body.t.run_until_parked();
    EXPECT_TRUE(body.chart().indicators()[0].inputs.empty());
    // The colour is stored beside the inputs, not among them, so the reset clears length and
    // source and leaves it alone.
    EXPECT_EQ(body.chart().indicators()[0].color, "#f23645");
    EXPECT_EQ(*kit::input_text(field.read(body.t.app())), "20");
    EXPECT_EQ(body.engine().studies.at(0).param1, 20);

    // Clearing the colour is a step of its own: nullopt takes the indicator's colour away and the
    // study falls back to a default.
    body.view.update(body.t.app(),
        [](NativeChartView& v, gui::Context<NativeChartView>& cx) { set_edited_indicator_color(v, std::nullopt, cx); });
    EXPECT_FALSE(body.chart().indicators()[0].color);
    EXPECT_EQ(picker_color_text(body.engine().studies.at(0).color), "#2962ff") << "drawn in the default blue";
}

// Lists the button labels in strip order, with a star after those that can be removed, so one
// comparison covers order, duplicates and removability.
std::vector<std::string> strip_labels(ChartInterval current, std::vector<std::string> saved)
{
    std::vector<std::string> labels;
    for (auto const& button : timeframe_strip_buttons(current, saved))
        labels.push_back(timeframe_button_label(button.interval) + (button.removable ? "*" : ""));
    return labels;
}

TEST(NativeChartToolbar, TheStripHoldsTheStandardTimeframesAndTheSavedOnesShortestFirst)
{
    constexpr ChartInterval daily { 1, IntervalUnit::Days };
    struct Case {
        char const* name;
        ChartInterval current;
        std::vector<std::string> saved;
        std::vector<std::string> labels;
    };
    // Saved texts are compared by what they mean: "60" and "1h" are both the standard hour and add
    // no button. A saved 90 sorts between 1h and 4h. The unsaved 3-day interval is still shown,
    // but at the end and without a star.
    std::vector<Case> const cases {
        { "none saved", daily, {}, { "1m", "5m", "15m", "30m", "1h", "4h", "1D" } },
        { "a saved 90", daily, { "90" }, { "1m", "5m", "15m", "30m", "1h", "90m*", "4h", "1D" } },
        { "saved defaults add nothing", daily, { "1D", "60", "1h" }, { "1m", "5m", "15m", "30m", "1h", "4h", "1D" } },
        { "unusable texts", daily, { "2D", "2W", "5M", "abc", "0" }, { "1m", "5m", "15m", "30m", "1h", "4h", "1D" } },
        { "months after weeks", daily, { "3M", "1W" }, { "1m", "5m", "15m", "30m", "1h", "4h", "1D", "1W*", "3M*" } },
        { "the chart's own interval last", { 3, IntervalUnit::Days }, {},
            { "1m", "5m", "15m", "30m", "1h", "4h", "1D", "3D" } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(strip_labels(c.current, c.saved), c.labels) << c.name;
}

TEST(NativeChartToolbar, TheStripsButtonsSwitchTheChartAndACustomOneCanBeRemoved)
{
    ChartBody body;
    body.load();
    // The timeframe goes straight into the prefs, so the notify that follows is what brings the
    // new button onto the strip.
    storage::add_chart_timeframe("90", body.prefs);
    body.notify();
    for (auto const* id : { "native-chart-tf-1", "native-chart-tf-240", "native-chart-tf-1D", "native-chart-tf-90",
             "native-chart-tf-add" })
        EXPECT_TRUE(body.t.bounds(*body.window, gui::ElementId(id))) << id;
    // Counts the history requests sent so far. Comparing counts shows whether a click caused a
    // reload, whatever else was asked for.
    auto const loads = [&] {
        return std::ranges::count_if(
            body.requests, [](auto const& r) { return r.path.starts_with("/v1/chart/history?"); });
    };
    auto const before = loads();
    body.t.click(*body.window, gui::ElementId("native-chart-tf-1D"));
    EXPECT_EQ(loads(), before) << "the active button does not reload";
    body.t.click(*body.window, gui::ElementId("native-chart-tf-90"));
    EXPECT_EQ(body.chart().interval(), (ChartInterval { 90, IntervalUnit::Minutes }));
    EXPECT_EQ(loads(), before + 1);

    auto const remove = gui::ElementId("native-chart-tf-remove-90");
    // The click left the pointer on the 90m button, so it is moved away first to see the strip
    // without the remove button.
    body.t.mouse_move(*body.window, body.bounds("native-chart-body").center());
    EXPECT_FALSE(body.t.bounds(*body.window, remove)) << "only under the pointer";
    auto const button = body.bounds("native-chart-tf-90");
    body.t.mouse_move(*body.window, button.center());
    ASSERT_TRUE(body.t.bounds(*body.window, remove)) << "the hovered custom timeframe offers its remove button";
    body.t.click(*body.window, remove);
    EXPECT_TRUE(storage::prefs_chart_timeframes(body.prefs).empty());
    EXPECT_EQ(body.chart().interval(), (ChartInterval { 90, IntervalUnit::Minutes })) << "the chart stays on it";
    // Removing the saved entry does not change the chart's interval, so 90m is still drawn, now at
    // the end as the chart's own interval instead of between 1h and 4h.
    EXPECT_EQ(strip_labels(body.chart().interval(), {}).back(), "90m") << "now the last, not removable";
    EXPECT_FALSE(body.t.bounds(*body.window, remove));
}

TEST(NativeChartEntry, TypedDigitsCommitAfterASecondWithoutAKey)
{
    ChartBody body;
    body.load();
    // The click gives the chart the keyboard focus; without it the digits would not reach the
    // entry.
    body.t.click(*body.window, body.bounds("native-chart-body").center());
    body.t.press(*body.window, "1");
    body.t.press(*body.window, "5");
    // The extra word in the key context is there while text is being typed, so key bindings can
    // tell typing from plain use of the chart.
    EXPECT_EQ(chart_body_key_context(body.view.read(body.t.app())), "NativeChart TimeframeEntry");
    EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), "15 minutes"));
    body.t.advance_clock(std::chrono::milliseconds(900));
    body.t.press(*body.window, "m");
    body.t.advance_clock(std::chrono::milliseconds(900));
    // By now 1800 ms have passed since the digits but only 900 since the m, so the daily interval
    // still stands.
    EXPECT_EQ(body.chart().interval(), (ChartInterval { 1, IntervalUnit::Days })) << "the m restarted the wait";
    // This brings the wait since the last key to exactly 1000 ms, and the typed 15m takes effect.
    body.t.advance_clock(std::chrono::milliseconds(100));
    EXPECT_EQ(body.chart().interval(), (ChartInterval { 15, IntervalUnit::Minutes }));
    EXPECT_EQ(chart_body_key_context(body.view.read(body.t.app())), "NativeChart");
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-tf-prompt")));
}

TEST(NativeChartEntry, FifteenMAndEnterApplyAtOnceAndAZeroStartsNothing)
{
    ChartBody body;
    body.load();
    body.t.click(*body.window, body.bounds("native-chart-body").center());
    // No timeframe starts with 0, so as a first key it opens no prompt; later digits can still be
    // 0.
    body.t.press(*body.window, "0");
    EXPECT_TRUE(body.view.read(body.t.app()).entry.text.empty());
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-tf-prompt")));
    for (auto const* k : { "1", "5", "m", "enter" })
        body.t.press(*body.window, k);
    EXPECT_EQ(body.chart().interval(), (ChartInterval { 15, IntervalUnit::Minutes })) << "Enter does not wait";
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-tf-prompt")));
}

TEST(NativeChartEntry, AddModeSavesTheTypedTimeframeAsAButton)
{
    ChartBody body;
    body.load();
    body.t.click(*body.window, gui::ElementId("native-chart-tf-add"));
    EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), "Add timeframe"));
    body.t.press(*body.window, "2");
    body.t.press(*body.window, "h");
    EXPECT_TRUE(features::testing::drew_text(*body.window, body.t.app(), "Add 2 hours"));
    body.t.press(*body.window, "enter");
    // In add mode Enter does two things: it switches the chart and saves the button.
    EXPECT_EQ(body.chart().interval(), (ChartInterval { 120, IntervalUnit::Minutes }));
    // Hours are saved in minutes, so the typed 2h becomes "120", which is also the end of the
    // button's id.
    EXPECT_EQ(storage::prefs_chart_timeframes(body.prefs), (std::vector<std::string> { "120" }));
    EXPECT_TRUE(body.t.bounds(*body.window, gui::ElementId("native-chart-tf-120")));

    // Backspace on a single typed digit closes the prompt and leaves add mode.
    body.t.click(*body.window, gui::ElementId("native-chart-tf-add"));
    body.t.press(*body.window, "3");
    body.t.press(*body.window, "backspace");
    // The key step itself leaves the flag set for this backspace, as the table of key steps below
    // shows; the view is what ends add mode when the entry closes.
    EXPECT_FALSE(body.view.read(body.t.app()).entry.adding);
    EXPECT_FALSE(body.t.bounds(*body.window, gui::ElementId("native-chart-tf-prompt")));
}

TEST(NativeChartEntry, KeyStepsOfTheEntry)
{
    // Parsing returns a variant, and std::get throws if the text is not a keystroke, so a typo in
    // the table fails loudly.
    auto const key = [](std::string text) { return std::get<gui::Keystroke>(gui::Keystroke::parse(text)); };
    // One run of keys from a starting state, with the text, the add flag and the kind of the last
    // event expected after it.
    struct Case {
        char const* name;
        TimeframeEntryState start;
        std::vector<std::string> keys;
        std::string text;
        bool adding;
        std::size_t last_event; // the variant index of the last key's event
    };
    // Event index 0 means nothing happened, 1 that typing goes on, 2 that the entry closed, 3 that
    // an interval was chosen and 4 that the text was rejected. Reordering the variant's types
    // would break these numbers. A seventh digit is dropped, yet it still counts as typing.
    std::vector<Case> const cases {
        { "0 opens nothing", {}, { "0" }, "", false, 0 },
        { "six bytes at most", {}, { "1", "2", "3", "4", "5", "6", "7" }, "123456", false, 1 },
        { "ctrl-5 never reaches it", {}, { "ctrl-5" }, "", false, 0 },
        { "an arrow closes it unconsumed", {}, { "1", "5", "left" }, "", false, 2 },
        { "backspace on one digit closes", { "", true, {}, 0 }, { "1", "backspace" }, "", true, 2 },
        { "a letter leaves add mode", { "", true, {}, 0 }, { "m" }, "", false, 0 },
        { "escape leaves add mode consumed", { "", true, {}, 0 }, { "escape" }, "", false, 2 },
        { "enter takes a rejected text", {}, { "2", "5", "h", "enter" }, "", false, 4 },
        { "15m and enter apply", {}, { "1", "5", "m", "enter" }, "", false, 3 },
    };
    for (auto const& c : cases) {
        // Works on a copy, because the step changes the state it is given and the table is
        // constant.
        auto entry = c.start;
        ChartIntervalEvent last;
        for (auto const& k : c.keys)
            last = timeframe_entry_step(entry, key(k));
        EXPECT_EQ(entry.text, c.text) << c.name;
        EXPECT_EQ(entry.adding, c.adding) << c.name;
        EXPECT_EQ(last.index(), c.last_event) << c.name;
    }
    // The table checks just the kind of the event, so the two runs from here on look at what the
    // events carry.
    TimeframeEntryState typed;
    for (auto const* k : { "1", "5", "m" })
        timeframe_entry_step(typed, key(k));
    auto const applied = timeframe_entry_step(typed, key("enter"));
    EXPECT_EQ(std::get<interval_event::Interval>(applied).interval, (ChartInterval { 15, IntervalUnit::Minutes }));
    TimeframeEntryState arrow { "15", false, {}, 0 };
    auto const closed = timeframe_entry_step(arrow, key("left"));
    // A zero in `handled` says the key was not used up, so the arrow that closes the entry can
    // still move the chart.
    EXPECT_EQ(std::get<interval_event::EntryClosed>(closed).handled, 0) << "the arrow goes on to the chart";
}

TEST(NativeChartEntry, TheKeyTextOfAStroke)
{
    auto const stroke = [](std::string key, gui::Modifiers modifiers, std::optional<std::string> typed) {
        return gui::Keystroke { modifiers, std::move(key), std::move(typed) };
    };
    struct Case {
        gui::Keystroke keystroke;
        std::optional<std::string> text;
    };
    // The typed character wins over the key's name, so shift and a give "A". Control, alt,
    // platform and function each turn the stroke into a shortcut with no text. Keys that type
    // nothing go by name: arrows as they are, but Backspace, Escape and Enter with a capital.
    Case const cases[] = {
        { stroke("a", { .shift = true }, "A"), "A" },
        { stroke("a", { .control = true }, "a"), std::nullopt },
        { stroke("a", { .alt = true }, "a"), std::nullopt },
        { stroke("a", { .platform = true }, "a"), std::nullopt },
        { stroke("a", { .function = true }, "a"), std::nullopt },
        { stroke("7", {}, "7"), "7" },
        { stroke("left", {}, std::nullopt), "left" },
        { stroke("down", { .shift = true }, std::nullopt), "down" },
        { stroke("backspace", {}, std::nullopt), "Backspace" },
        { stroke("escape", {}, std::nullopt), "Escape" },
        { stroke("enter", {}, std::nullopt), "Enter" },
        { stroke("-", {}, "-"), "-" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(timeframe_entry_key(c.keystroke), c.text) << c.keystroke.to_string();
}

TEST(NativeChartKeys, KeysReachTheEngineByItsNames)
{
    struct Case {
        std::string_view key;
        std::optional<std::string_view> engines;
    };
    // Arrows, Home, End and Escape are renamed and the signs and 0 pass through unchanged. Other
    // keys yield nothing and so are not offered to the engine, even the near neighbour "_".
    Case const cases[] = {
        { "up", "ArrowUp" },
        { "down", "ArrowDown" },
        { "left", "ArrowLeft" },
        { "right", "ArrowRight" },
        { "home", "Home" },
        { "end", "End" },
        { "escape", "Escape" },
        { "+", "+" },
        { "-", "-" },
        { "0", "0" },
        { "=", "=" },
        { "enter", std::nullopt },
        { "a", std::nullopt },
        { "_", std::nullopt },
        { "pageup", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(chart_engine_key_name(c.key), c.engines) << c.key;
}

// The engine hears the keys with every modifier held; the chart keeps a key only when the engine
// used it, and Escape goes on even then.
TEST(NativeChartKeys, TheChartKeepsOnlyTheKeysTheEngineUsedButEscape)
{
    ChartBody body;
    body.load();
    body.t.click(*body.window, body.bounds("native-chart-body").center());
    // The view starts at the newest bar, so this offset is the goal to compare with after going
    // back in time.
    double const latest = body.engine().right_offset;
    // press returns whether the key was kept, so a true here means it goes no further than the
    // chart.
    EXPECT_TRUE(body.t.press(*body.window, "shift-left")) << "ten bars back";
    EXPECT_NE(body.engine().right_offset, latest);
    EXPECT_TRUE(body.t.press(*body.window, "shift-alt-right")) << "back to the newest bar";
    EXPECT_TRUE(body.engine().motion.scrolling);
    // The way back is animated, so the offset has not arrived yet; the test checks where it is
    // heading.
    EXPECT_EQ(body.engine().motion.scroll_target, latest);
    EXPECT_FALSE(body.t.press(*body.window, "ctrl-=")) << "the engine leaves it to the program";
    // The same key without control is used by the engine, so the modifier alone decides the case
    // before.
    EXPECT_TRUE(body.t.press(*body.window, "="));
    EXPECT_FALSE(body.t.press(*body.window, "escape")) << "it hid the crosshair and goes on";
}

TEST(NativeChartEntry, ThePromptSaysWhatTheTextMeans)
{
    struct Case {
        TimeframeEntryState entry;
        std::optional<TimeframePrompt> prompt;
    };
    // Lower-case m is minutes and capital M is months, so 6M reads "6 months". The last field
    // marks an error. A rejected text is kept in the hint with the typed text already empty, and
    // the prompt still shows it as not a timeframe.
    std::vector<Case> const cases {
        { {}, std::nullopt },
        { { "2h", false, {}, 0 }, TimeframePrompt { "2h", "2 hours", false } },
        { { "2h", true, {}, 0 }, TimeframePrompt { "2h", "Add 2 hours", false } },
        { { "1", false, {}, 0 }, TimeframePrompt { "1", "1 minute", false } },
        { { "6M", false, {}, 0 }, TimeframePrompt { "6M", "6 months", false } },
        { { "25h", false, {}, 0 }, TimeframePrompt { "25h", "Not a timeframe", true } },
        { { "", true, {}, 0 }, TimeframePrompt { "Add timeframe", "Type e.g. 2, 10m, 90 or 3h, then Enter", false } },
        { { "", false, "abc", 0 }, TimeframePrompt { "abc", "Not a timeframe", true } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(timeframe_prompt(c.entry), c.prompt) << c.entry.text;
}

TEST(NativeChartEntry, ARejectedTextShowsForAMomentAndADigitHidesIt)
{
    ChartBody body;
    body.load();
    body.t.click(*body.window, body.bounds("native-chart-body").center());
    for (auto const* k : { "2", "5", "h", "enter" })
        body.t.press(*body.window, k);
    EXPECT_EQ(body.view.read(body.t.app()).entry.hint, "25h");
    // At 1100 ms the hint is still up, and 100 ms later it is gone, so the rejected text shows for
    // longer than 1100 and at most 1200 ms.
    body.t.advance_clock(std::chrono::milliseconds(1100));
    EXPECT_TRUE(body.view.read(body.t.app()).entry.hint);
    body.t.advance_clock(std::chrono::milliseconds(100));
    EXPECT_FALSE(body.view.read(body.t.app()).entry.hint);
    // An entry must start with a digit, so these letters neither open the prompt nor bring a hint.
    for (auto const* k : { "a", "b", "c" })
        body.t.press(*body.window, k);
    EXPECT_FALSE(body.view.read(body.t.app()).entry.hint) << "letters open nothing";
    for (auto const* k : { "9", "9", "9", "9", "9", "enter" })
        body.t.press(*body.window, k);
    ASSERT_TRUE(body.view.read(body.t.app()).entry.hint);
    // The digit starts a new entry, which replaces the hint without waiting for its time to run
    // out.
    body.t.press(*body.window, "3");
    EXPECT_FALSE(body.view.read(body.t.app()).entry.hint) << "a digit hides it at once";
}

} // namespace
} // namespace kovex::features::native_chart
