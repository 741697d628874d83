// The web views' arguments, backgrounds, navigation policy, placement and cover snapshot.
#include <kovex/features/web_chart/cover_snapshot.h>
#include <kovex/features/web_chart/webview_host.h>
#include <kovex/features/web_chart/webview_placement.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace kovex::features::web_chart {
namespace {

// A variable that isn't set gives nullopt and brings in --disable-direct-composition, while one
// set to an empty string counts as an answer and adds nothing. That difference lets a user turn
// the default switch off without naming another.
TEST(BrowserArgs, ExtraArgumentsFromTheEnvironment)
{
    std::string const fixed(fixed_browser_args);
    EXPECT_EQ(browser_args(std::nullopt, false), fixed + " --disable-direct-composition");
    EXPECT_EQ(browser_args("", false), fixed);
    // Trailing blanks are cut, so the joined line doesn't end in spaces.
    EXPECT_EQ(browser_args("--lang=de  ", false), fixed + " --lang=de");
    // A lone 0xFF byte can't occur in UTF-8, and the result is the same as for a variable that
    // isn't set.
    EXPECT_EQ(browser_args("\xff", false), fixed + " --disable-direct-composition");
}

TEST(BrowserArgs, RemoteDebuggingOnlyInADeveloperBuild)
{
    std::string const fixed(fixed_browser_args);
    // The one harmless switch stands between the remote ones, so the filter has to drop single
    // words and not cut the text at the first match. All three --remote- switches go, with or
    // without a value; a developer build passes the text on as it is.
    auto const extra = "--remote-debugging-port=9222 --lang=de --remote-allow-origins=* --remote-debugging-pipe";
    EXPECT_EQ(browser_args(extra, false), fixed + " --lang=de");
    EXPECT_EQ(browser_args(extra, true), fixed + " " + extra);

    std::map<std::string, std::string> env { { "QTWEBENGINE_CHROMIUM_FLAGS", "--remote-debugging-port=1 --x" },
        { "QTWEBENGINE_REMOTE_DEBUGGING", "9222" } };
    // The lookup is passed in as a function, so the test feeds its own map and leaves the process
    // environment alone. A name missing from the map reads as not set.
    auto const read = [&](char const* name) -> std::optional<std::string> {
        auto found = env.find(name);
        return found == env.end() ? std::nullopt : std::optional(found->second);
    };
    auto const plain = web_engine_environment(read, false);
    // The variable's own flags come first, less the debugging port, then the same text that
    // browser_args gives for a value that isn't set.
    EXPECT_EQ(plain.chromium_flags, "--x " + fixed + " --disable-direct-composition");
    // Debugging can also be switched on by the second variable, which filtering the flags doesn't
    // touch, so the result carries a separate order to clear it.
    EXPECT_TRUE(plain.clear_remote_debugging);
    auto const developer = web_engine_environment(read, true);
    EXPECT_FALSE(developer.clear_remote_debugging);
    EXPECT_TRUE(developer.chromium_flags.starts_with("--remote-debugging-port=1 --x "));
}

TEST(WebViewBackground, IsThePresetsPageBackground)
{
    // The value is laid out as 0xRRGGBB. This colour has three different bytes, so swapped red and
    // blue would fail here, which white could not show.
    EXPECT_EQ(webview_background_rgb(kit::ThemePreset::SolarizedDark), 0x002B36u);
    EXPECT_EQ(webview_background_rgb(kit::ThemePreset::Light), 0xFFFFFFu);
    EXPECT_EQ(webview_background_rgb(kit::ThemePreset::Dark), 0x18181Bu);
}

TEST(NavigationPolicy, ForeignAddressesOpenOnlyWhenTheUserAsked)
{
    constexpr std::string_view origin = "kovex://chart/";
    struct Case {
        std::string_view url;
        bool user;
        NavigationDecision decision;
    };
    Case const cases[] {
        { "kovex://chart/index.html", false, NavigationDecision::Allow },
        { "about:blank", false, NavigationDecision::Allow },
        { "https://example.com/", true, NavigationDecision::OpenExternally },
        { "https://example.com/", false, NavigationDecision::Cancel },
        { "kovex://tv/index.html", false, NavigationDecision::Cancel },
        { "kovex://chartx/", true, NavigationDecision::OpenExternally },
    };
    for (auto const& item : cases)
        EXPECT_EQ(navigation_decision(item.url, origin, item.user), item.decision) << item.url;
}

TEST(WebViewPlacement, CanvasZoomBelowOneBecomesAPageScale)
{
    Rect const body { 100, 50, 800, 600 };
    auto const slice = visible_slice(body, std::nullopt, std::nullopt, {});
    EXPECT_EQ(slice, body);
    AppliedPlacement applied;
    // The bounds stay at the 800 by 600 seen on screen, while the page is laid out at 800 / 0.5 =
    // 1600 by 600 / 0.5 = 1200 and drawn at half scale.
    auto const update = placement_update(applied, body, slice, {}, 0.5);
    ASSERT_TRUE(update.bounds.has_value());
    EXPECT_EQ(*update.bounds, (Rect { 100, 50, 800, 600 }));
    EXPECT_EQ(update.script, "window.setLayout({fullW:1600,fullH:1200,clipLeft:0,clipTop:0,scale:0.5,pageZoom:1})");
    // The first call recorded what it sent in applied, so the same placement again yields neither
    // bounds nor a script.
    EXPECT_TRUE(placement_update(applied, body, slice, {}, 0.5).empty());

    // Above 1 the scale stops at 1 and the page zoom takes the factor; at 0.5 it was the other way
    // round. A zoom of 0 is held at 0.0001, so dividing by the scale stays possible.
    auto const zoomed = page_layout(body, slice, 2);
    EXPECT_EQ(zoomed.scale, 1.0f);
    EXPECT_EQ(zoomed.page_zoom, 2.0f);
    EXPECT_EQ(page_layout(body, slice, 0).scale, 0.0001f);
}

TEST(WebViewPlacement, SliceShrinksFromEdgeCoveringWindowsAndHolesTheRest)
{
    Rect const body { 0, 0, 400, 300 };
    // A window over the whole top strip, and one in the middle.
    std::vector<Rect> const occluders { { -10, -10, 500, 60 }, { 100, 100, 50, 50 } };
    // The strip reaches down to y = -10 + 60 = 50 across the full width, so the slice starts at 50
    // and is 300 - 50 = 250 high. The clip rectangle cuts the width from 400 to 350; its height of
    // 1000 has no effect.
    auto const slice = visible_slice(body, Rect { 0, 0, 350, 1000 }, std::nullopt, occluders);
    EXPECT_EQ(slice, (Rect { 0, 50, 350, 250 }));
    // Holes are measured from the slice's corner, so the window at y = 100 becomes a hole at 100 -
    // 50 = 50. The strip no longer touches the slice and leaves no hole.
    auto const holes = slice_holes(slice, occluders);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0], (Rect { 100, 50, 50, 50 }));
    auto const layout = page_layout(body, slice, 1);
    EXPECT_EQ(layout.clip_top, 50.0f);
    EXPECT_TRUE(visible_slice(body, std::nullopt, std::nullopt, { { -1, -1, 500, 500 } }).width == 0);
}

// Blanks around the number and a leading plus are accepted, and 0 is a real value, distinct from
// the fallback of 1. 4294967296 is 2^32, one past the 32-bit range, and must fall back to 1
// instead of wrapping to 0.
TEST(WebViewPlacement, MoveDelayParsing)
{
    EXPECT_EQ(parse_move_delay(std::nullopt), 1u);
    EXPECT_EQ(parse_move_delay("0"), 0u);
    EXPECT_EQ(parse_move_delay("3"), 3u);
    EXPECT_EQ(parse_move_delay(" 2 "), 2u);
    EXPECT_EQ(parse_move_delay(" 7\t"), 7u);
    EXPECT_EQ(parse_move_delay("+4"), 4u);
    EXPECT_EQ(parse_move_delay("x"), 1u);
    EXPECT_EQ(parse_move_delay("-2"), 1u);
    EXPECT_EQ(parse_move_delay("4294967296"), 1u);
    EXPECT_EQ(parse_move_delay(""), 1u);
}

// Inputs for which a fresh CoverSnapshot starts a capture: a shown, visible web view with an
// overlay lying over part of its body. Tests change one field of the returned copy to leave that
// state.
CoverInputs covered_by_menu()
{
    CoverInputs inputs;
    inputs.overlays = { { 10, 10, 100, 100 } };
    inputs.shown = true;
    inputs.body = Rect { 0, 0, 400, 300 };
    inputs.slice = inputs.body;
    inputs.has_web_view = true;
    inputs.web_view_visible = true;
    return inputs;
}

TEST(CoverSnapshot, CaptureThatNeverAnswersHidesTheViewAtTheTimeLimit)
{
    CoverSnapshot cover;
    auto const steps = cover.sync(covered_by_menu());
    ASSERT_TRUE(steps.start_capture.has_value());
    EXPECT_TRUE(steps.redraw);
    EXPECT_TRUE(cover.web_view_visible(true)); // still capturing
    EXPECT_FALSE(cover.sync(covered_by_menu()).start_capture.has_value()); // one capture per covering
    // The value from start_capture identifies the capture, and both the time limit and the answer
    // must hand it back so that a stale one can be told from the current one.
    EXPECT_TRUE(cover.capture_timed_out(*steps.start_capture));
    EXPECT_FALSE(cover.web_view_visible(true));
    EXPECT_EQ(capture_time_limit, std::chrono::milliseconds(350));

    // Removing the overlay ends the covering and shows the view again, which also makes the first
    // capture's number stale.
    auto uncovered = covered_by_menu();
    uncovered.overlays.clear();
    cover.sync(uncovered);
    EXPECT_TRUE(cover.web_view_visible(true));
    // The old capture answers late: thrown away.
    EXPECT_FALSE(cover.capture_answered(*steps.start_capture, true));
    EXPECT_FALSE(cover.has_picture());
}

TEST(CoverSnapshot, PictureStandsInAndGoesWhenTheBodyResizes)
{
    CoverSnapshot cover;
    auto const generation = *cover.sync(covered_by_menu()).start_capture;
    EXPECT_TRUE(cover.capture_answered(generation, true));
    EXPECT_TRUE(cover.has_picture());
    EXPECT_FALSE(cover.web_view_visible(true));
    auto resized = covered_by_menu();
    // The stored picture has the old size, so it is released. The view stays hidden behind the
    // overlay, and no second capture starts.
    resized.body->width += 2;
    auto const steps = cover.sync(resized);
    EXPECT_TRUE(steps.release_picture);
    EXPECT_FALSE(steps.start_capture.has_value());
    EXPECT_FALSE(cover.web_view_visible(true));
}

TEST(CoverSnapshot, NothingToCaptureHidesAtOnce)
{
    CoverSnapshot cover;
    auto inputs = covered_by_menu();
    // A slice one pixel wide isn't worth a capture, so the view hides in the same sync, with no
    // wait for an answer or the time limit.
    inputs.slice = Rect { 0, 0, 1, 300 };
    EXPECT_FALSE(cover.sync(inputs).start_capture.has_value());
    EXPECT_FALSE(cover.web_view_visible(true));
}

} // namespace
} // namespace kovex::features::web_chart
