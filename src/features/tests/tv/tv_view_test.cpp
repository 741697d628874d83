// The live-TV view through the framework's test platform: its page and files, the pushes that
// answer a boot, the player's choices kept, the keys, gestures and log lines the page hands
// back, the switches and theme mirrored once each, the page zoom, and parking.
#include <kovex/features/tv/tv_view.h>

#include "../web_chart/cover_test_support.h"

#include <kovex/core/clock.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/testing/captured_log.h>

#include <gui/test.h>
#include <gui/test_platform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::tv {
namespace {

// Uses the program's own TV routes, but a loader that answers any source with text naming it. A
// test can so tell which file an address led to: a body of "file web/tv/tv_player.js" means the
// route asked for web/tv/tv_player.js.
std::shared_ptr<web_chart::AssetServer const> fixture_assets()
{
    return std::make_shared<web_chart::AssetServer const>(
        web_chart::make_asset_server(web_chart::tv_asset_routes(), [](std::string_view source) {
            std::string const text = "file " + std::string(source);
            return std::make_shared<std::vector<std::uint8_t> const>(text.begin(), text.end());
        }));
}

// One live-TV view in a test window, with a fake web view behind it. The sources read url and keys
// when they are called, so a test can change either between two boots. Their callbacks hold
// `this`, so the object must stay where it was built.
struct Tv {
    core::SystemClock clock;
    // The path callback names no file. The store is handed the address of clock, which is declared
    // before it and so outlives it.
    storage::PrefsStore prefs { storage::PrefsStoreOptions {
        [] { return std::optional<std::filesystem::path>(); }, {}, &clock } };
    gui::TestApp t;
    std::vector<std::string> keys { "ctrl-k", "ctrl-shift-p" };
    std::vector<std::string> keys_run;
    std::optional<std::string> url { "https://example.com/live.m3u8" };
    gui::Entity<TvView> view;
    // Shared with the subscription's callback, which holds its own reference to the list.
    std::shared_ptr<std::vector<TvEvent>> events = std::make_shared<std::vector<TvEvent>>();
    gui::Subscription heard;
    gui::Window* window { nullptr };

    Tv()
    {
        TvSources sources;
        sources.prefs = &prefs;
        sources.stream_url = [this] { return url; };
        sources.app_keys = [this] { return keys; };
        sources.run_app_key = [this](std::string const& key) { keys_run.push_back(key); };
        sources.assets = fixture_assets();
        view = new_tv_view(std::move(sources), t.app());
        heard = t.app().subscribe<TvEvent>(
            view, [events = events](auto, TvEvent const& event, gui::App&) { events->push_back(event); });
        window = &t.open_window({ 640, 400 }, gui::AnyView(view));
        // Lets the first drawing and its follow-up work finish, so that a test body finds the web
        // view already made.
        t.run_until_parked();
    }

    // The web view made last; there must be at least one, since back() on an empty list is
    // undefined.
    gui::TestWebView& fake() { return *t.platform().web_views.back(); }

    void post(std::string const& message)
    {
        // The view puts a message off until after the page's callback, so the queue has to be run
        // before its effects can be checked. Tests that look at the time in between call
        // post_from_page themselves.
        fake().post_from_page(message);
        t.run_until_parked();
    }

    // The pushes sent since `from`, without the layout scripts.
    std::vector<std::string> pushes(std::size_t from = 0)
    {
        std::vector<std::string> found;
        auto const& scripts = fake().scripts;
        // The start index counts all scripts, layout scripts included. A mark for it is therefore
        // taken from scripts.size(), not from the size of an earlier result.
        for (std::size_t k = from; k < scripts.size(); ++k)
            if (scripts[k].starts_with("window.__tvPush("))
                found.push_back(scripts[k]);
        return found;
    }

    template<typename F>
    void change(F&& f)
    {
        view.update(t.app(), [&](TvView& v, gui::Context<TvView>& cx) { f(v, cx); });
        t.run_until_parked();
    }
};

TEST(TvView, LoadsItsPageFromTheProgramsFilesAndKeepsForeignAddressesOut)
{
    Tv tv;
    ASSERT_EQ(tv.t.platform().web_views.size(), 1u);
    EXPECT_EQ(tv.fake().urls, std::vector<std::string> { "kovex://tv/index.html" });
    auto const page = tv.fake().request("kovex://tv/tv_player.js");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(std::string(page.body.begin(), page.body.end()), "file web/tv/tv_player.js");
    // A profile shared with the chart keeps one handler: the chart's host is answered from the
    // program's chart files, any other host not at all.
    EXPECT_EQ(tv.fake().request("kovex://chart/index.html").status, 200);
    EXPECT_EQ(tv.fake().request("kovex://news/index.html").status, 404);
    EXPECT_TRUE(tv.fake().navigate("kovex://tv/index.html"));
    // Navigation is allowed for the page's own address and refused for a web address.
    EXPECT_FALSE(tv.fake().navigate("https://example.com/"));
    EXPECT_EQ(tv.fake().options.background, gui::rgb(0x18181B));
    auto const& scripts = tv.fake().scripts;
    EXPECT_EQ(
        std::count_if(scripts.begin(), scripts.end(), [](auto const& s) { return s.starts_with("window.setLayout("); }),
        0)
        << "nothing of the page listens before it boots";
}

TEST(TvView, BootPushesInitThenTheSwitchesThatAreOnThenTheKeysAndAgainOnReload)
{
    Tv tv;
    // The members are volume, muted and paused, the last being the opposite of the page's
    // "playing". This value therefore comes out in init as volume 35, muted false and playing
    // false.
    storage::set_tv({ 35, false, true }, tv.prefs);
    // Turned on before the page boots, the switch is kept in the view and sent with the boot that
    // follows.
    tv.change([](TvView& v, auto&) { set_tv_pan_mode(v, true); });
    EXPECT_TRUE(tv.pushes().empty()) << "nothing before the page boots";
    tv.post(R"({"t":"boot"})");
    auto const first = tv.pushes();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0],
        R"(window.__tvPush({"t":"init","url":"https://example.com/live.m3u8","volume":35,"muted":false,)"
        R"("playing":false,"theme":{"bg":"#18181b","text":"#fafafa","muted":"#a1a1aa","brand":"#0baa5e",)"
        R"j("border":"#2f2f33","popover":"#1c1c1f","hover":"rgba(250, 250, 250, 0.08)"}}))j");
    EXPECT_EQ(first[1], R"(window.__tvPush({"t":"panMode","on":true}))");
    EXPECT_EQ(first[2], R"(window.__tvPush({"t":"appKeys","keys":["ctrl-k","ctrl-shift-p"]}))");

    // The page has booted by now, so these changes are pushed at once. The mark below is taken
    // after them, which leaves just what the second boot sends.
    tv.change([](TvView& v, auto&) {
        set_tv_pan_mode(v, false);
        set_tv_canvas_pan(v, true);
    });
    tv.keys.clear();
    tv.url.reset();
    auto const before = tv.fake().scripts.size();
    tv.post(R"({"t":"boot"})");
    auto const again = tv.pushes(before);
    // Two pushes, not three: the list of keys is empty and gets no push, and pan mode is off. A
    // missing address is sent as an empty string.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0].find(R"("url":"",)"), std::string::npos) << again[0];
    EXPECT_EQ(again[1], R"(window.__tvPush({"t":"canvasPan","on":true}))");
}

TEST(TvView, AfterItsProcessEndsThePageIsSentNothingUntilItBootsAgain)
{
    Tv tv;
    tv.post(R"({"t":"boot"})");
    // Ending the process takes the view back to its state before a boot: a change is kept but not
    // sent. The next boot then brings init, the pan mode set in between, and the keys.
    tv.fake().end_page_process();
    tv.t.run_until_parked();
    auto const before = tv.fake().scripts.size();
    tv.change([](TvView& v, auto&) { set_tv_pan_mode(v, true); });
    EXPECT_EQ(tv.fake().scripts.size(), before) << "the reloading page would lose it";
    tv.post(R"({"t":"boot"})");
    auto const again = tv.pushes(before);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_TRUE(again[0].starts_with(R"(window.__tvPush({"t":"init",)")) << again[0];
    EXPECT_EQ(again[1], R"(window.__tvPush({"t":"panMode","on":true}))") << "the switch goes with the boot";
}

TEST(TvView, EachBootIsToldTheLayoutAgain)
{
    Tv tv;
    // Counts layout scripts since the web view was made, so the expected numbers add up over the
    // test.
    auto layouts = [&] {
        auto const& scripts = tv.fake().scripts;
        return std::count_if(
            scripts.begin(), scripts.end(), [](auto const& s) { return s.starts_with("window.setLayout("); });
    };
    ASSERT_EQ(layouts(), 0) << "no layout before the page boots";
    tv.post(R"({"t":"boot"})");
    EXPECT_EQ(layouts(), 1);
    // Drawing again with the same layout sends nothing; a new boot is what makes the count go from
    // 1 to 2.
    tv.window->refresh();
    tv.t.run_until_parked();
    EXPECT_EQ(layouts(), 1);
    tv.post(R"({"t":"boot"})");
    EXPECT_EQ(layouts(), 2) << "a reload boots again";
}

TEST(TvView, PlayerStateIsKeptAndAMistypedOneChangesNothing)
{
    Tv tv;
    tv.post(R"({"t":"state","playing":false,"muted":false,"volume":250})");
    EXPECT_EQ(storage::prefs_tv(tv.prefs), (storage::TvPrefs { 100, false, true }));
    tv.post(R"({"t":"state","playing":true,"muted":true,"volume":42.5})");
    EXPECT_EQ(storage::prefs_tv(tv.prefs), (storage::TvPrefs { 43, true, false }));
    // The bad volume drops the whole message, so its valid playing and muted values are not stored
    // either and the earlier choices stay.
    tv.post(R"({"t":"state","playing":false,"muted":false,"volume":"7"})");
    EXPECT_EQ(storage::prefs_tv(tv.prefs), (storage::TvPrefs { 43, true, false }));
}

TEST(TvView, MessagesAreCarriedOutAfterTheirCallbackInOrder)
{
    Tv tv;
    // Posted straight to the fake, without running the queue, so that the checks below see the
    // moment before any of the three is carried out.
    tv.fake().post_from_page(R"({"t":"appKey","key":"ctrl-k"})");
    tv.fake().post_from_page(R"({"t":"boot"})");
    tv.fake().post_from_page(R"({"t":"appKey","key":"ctrl-shift-p"})");
    EXPECT_TRUE(tv.pushes().empty()) << "nothing runs inside the page's callback";
    EXPECT_TRUE(tv.keys_run.empty());
    tv.t.run_until_parked();
    // The one boot gives both pushes, init and the keys; the two key messages give none and go to
    // run_app_key instead.
    EXPECT_EQ(tv.pushes().size(), 2u);
    EXPECT_EQ(tv.keys_run, (std::vector<std::string> { "ctrl-k", "ctrl-shift-p" }));
}

TEST(TvView, GesturesReachTheOwnerInWindowCoordinates)
{
    Tv tv;
    // Gives the page an origin other than zero, so that a missing offset would show in the
    // results.
    tv.change([](TvView& v, auto&) { *v.slice_origin = { 100, 50 }; });
    tv.fake().post_from_page(R"({"t":"pan","dx":3,"dy":-4})");
    tv.fake().post_from_page(R"({"t":"zoom","dy":-120,"x":10,"y":20})");
    tv.fake().post_from_page(R"({"t":"dragstart","x":1,"y":2})");
    tv.fake().post_from_page(R"({"t":"dragmove","x":5,"y":6})");
    tv.fake().post_from_page(R"({"t":"dragend"})");
    tv.fake().post_from_page(R"({"t":"press"})");
    tv.t.run_until_parked();
    // No paint came between: the origin is still the one written above.
    float const ox = 100;
    float const oy = 50;
    EXPECT_EQ(*tv.view.read(tv.t.app()).slice_origin, (gui::Point<gui::Pixels> { ox, oy }));
    using web_chart::PageGesture;
    // What the three numbers mean depends on the gesture. A pan carries its two deltas with no
    // offset. A zoom carries its delta and then its point, so 10, 20 in the page becomes 110, 70
    // in the window. A drag start or move carries its point, so 1, 2 becomes 101, 52.
    std::vector<TvEvent> const expected {
        TvPageGesture { PageGesture::Pan, 3, -4, 0 },
        TvPageGesture { PageGesture::Zoom, -120, 10 + ox, 20 + oy },
        TvPageGesture { PageGesture::DragStart, 1 + ox, 2 + oy, 0 },
        TvPageGesture { PageGesture::DragMove, 5 + ox, 6 + oy, 0 },
        TvPageGesture { PageGesture::DragEnd, 0, 0, 0 },
        TvPagePressed {},
    };
    EXPECT_EQ(*tv.events, expected);
}

TEST(TvView, PageLogLinesAreErrorsOnlyForLevelError)
{
    // The view's lines are captured under this log name, which differs from the namespace of its
    // code. The capture is set up before the view exists.
    kovex::testing::CapturedLog log("kovex::features::chart_view::tv_view");
    Tv tv;
    tv.post(R"({"t":"log","level":"error","msg":"boom"})");
    // The level is compared exactly: "Error" with a capital is written as a warning, like "warn".
    tv.post(R"({"t":"log","level":"Error","msg":"tv: stream lost: x"})");
    tv.post(R"({"t":"log","level":"warn","msg":"late"})");
    EXPECT_EQ(log.errors(), std::vector<std::string> { "tv page: boom" });
    EXPECT_EQ(log.warnings(), (std::vector<std::string> { "tv page: tv: stream lost: x", "tv page: late" }));
}

TEST(TvView, AFloodOfPageLogMessagesWritesAFewLinesASecondAndOneThatCountsTheRest)
{
    kovex::testing::CapturedLog log("kovex::features::chart_view::tv_view");
    Tv tv;
    // The queue is not run and the test clock does not move between these, so all 10,000 fall into
    // the same second.
    for (int k = 0; k < 10'000; ++k)
        tv.fake().post_from_page(R"({"t":"log","level":"error","msg":"boom"})");
    tv.t.run_until_parked();
    EXPECT_EQ(log.errors().size(), web_chart::page_log_lines_per_second);
    EXPECT_TRUE(log.warnings().empty());
    // The line with the count is written once the second is over, which is why there was no
    // warning before. Ten lines were let through, so it reports 10,000 - 10 = 9,990.
    tv.t.advance_clock(std::chrono::seconds(1));
    EXPECT_EQ(log.errors().size(), web_chart::page_log_lines_per_second);
    EXPECT_EQ(
        log.warnings(), std::vector<std::string> { "tv page: 9990 log messages left out (more than 10 in a second)" });
}

TEST(TvView, PanModeIsNeverTurnedOnWhilePoppedOut)
{
    Tv tv;
    tv.post(R"({"t":"boot"})");
    tv.change([](TvView& v, auto&) { set_tv_pan_mode(v, true); });
    auto const before = tv.fake().scripts.size();
    // Popping out turns pan mode off and tells the page so with one push. The later attempt to
    // turn it on is refused without a push, so the count stays at 1.
    tv.change([](TvView& v, auto& cx) { set_tv_popped_out(v, true, cx); });
    EXPECT_FALSE(tv.view.read(tv.t.app()).pan_mode);
    EXPECT_EQ(tv.pushes(before), std::vector<std::string> { R"(window.__tvPush({"t":"panMode","on":false}))" });
    tv.change([](TvView& v, auto&) { set_tv_pan_mode(v, true); });
    EXPECT_FALSE(tv.view.read(tv.t.app()).pan_mode);
    EXPECT_EQ(tv.pushes(before).size(), 1u);
}

TEST(TvView, AThemeChangeBeforeBootGoesWithInitAndAfterBootIsPushedOnce)
{
    Tv tv;
    auto redraw = [&] {
        tv.window->refresh();
        tv.t.run_until_parked();
    };
    kit::set_theme_preset(kit::ThemePreset::Light, tv.t.app());
    redraw();
    EXPECT_TRUE(tv.pushes().empty());
    // The native background follows the theme even before the page boots; the page itself gets the
    // colours with init.
    EXPECT_EQ(tv.fake().background, gui::rgb(0xFFFFFF));
    tv.post(R"({"t":"boot"})");
    ASSERT_EQ(tv.pushes().size(), 2u);
    EXPECT_NE(tv.pushes()[0].find(R"("theme":{"bg":"#ffffff")"), std::string::npos) << tv.pushes()[0];
    auto const before = tv.fake().scripts.size();
    kit::set_theme_preset(kit::ThemePreset::Dark, tv.t.app());
    // Drawn twice after one change: the second drawing finds the theme already sent and pushes
    // nothing.
    redraw();
    redraw();
    auto const after = tv.pushes(before);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].starts_with(R"(window.__tvPush({"t":"theme","theme":{"bg":"#18181b")")) << after[0];
}

TEST(TvView, ThePageZoomFollowsTheCanvasAtOrAboveOneAndIgnoresTinySteps)
{
    Tv tv;
    auto place = [&](float zoom) { tv.change([&](TvView& v, auto& cx) { place_tv_on_canvas(v, zoom, false, cx); }); };
    // A canvas zoom below one leaves the page at one.
    place(0.5F);
    EXPECT_EQ(tv.fake().zoom, 1.0);
    EXPECT_EQ(tv.view.read(tv.t.app()).page_zoom, 1.0F);
    place(1.5F);
    EXPECT_EQ(tv.fake().zoom, 1.5);
    tv.fake().zoom = 7; // any native call would overwrite it
    // The step from 1.5 is 0.00005, too small to pass on. The stored zoom stays at 1.5 as well,
    // and the 7 put into the fake is left alone.
    place(1.50005F);
    EXPECT_EQ(tv.fake().zoom, 7);
    EXPECT_EQ(tv.view.read(tv.t.app()).page_zoom, 1.5F);
    place(1.0F);
    EXPECT_EQ(tv.fake().zoom, 1.0);
}

TEST(TvView, ThePanToolOfTheCanvasIsMirroredOnlyOnChange)
{
    Tv tv;
    tv.post(R"({"t":"boot"})");
    auto const before = tv.fake().scripts.size();
    // Three frames with the tool on give one push, and the frame with it off gives the second.
    for (int frame = 0; frame < 3; ++frame)
        tv.change([](TvView& v, auto& cx) { place_tv_on_canvas(v, 1.0F, true, cx); });
    tv.change([](TvView& v, auto& cx) { place_tv_on_canvas(v, 1.0F, false, cx); });
    EXPECT_EQ(tv.pushes(before),
        (std::vector<std::string> {
            R"(window.__tvPush({"t":"panMode","on":true}))", R"(window.__tvPush({"t":"panMode","on":false}))" }));
}

TEST(TvView, ParkingHidesAPageOnceAndLeavesAPoppedOutOneShowing)
{
    // Parking hides a page in the main window with one native call. A popped-out page stays
    // visible and gets no call.
    struct Case {
        bool popped_out;
        bool visible;
        int native_calls;
    };
    for (auto const c : { Case { false, false, 1 }, Case { true, true, 0 } }) {
        SCOPED_TRACE(c.popped_out ? "popped out" : "in the main window");
        // Made anew for each case, so that neither the popped-out state nor the call count carries
        // over.
        Tv tv;
        tv.change([&](TvView& v, auto& cx) { set_tv_popped_out(v, c.popped_out, cx); });
        ASSERT_TRUE(tv.fake().visible);
        EXPECT_EQ(tv.view.read(tv.t.app()).shown_in_main, !c.popped_out) << "drawn by the window";
        auto const calls = tv.fake().visibility_calls;
        for (int k = 0; k < 2; ++k) {
            tv.change([](TvView& v, auto&) { park_tv_view(v); });
            EXPECT_EQ(tv.fake().visible, c.visible);
            // The count runs from before both passes, so it must read the same after the second as
            // after the first.
            EXPECT_EQ(tv.fake().visibility_calls - calls, c.native_calls) << "parking again changes nothing";
            EXPECT_FALSE(tv.view.read(tv.t.app()).shown_in_main);
        }
    }
}

TEST(TvView, FloatingInterfaceOverThePageShowsItsPictureInsteadExceptInAPopOutWindow)
{
    Tv tv;
    ASSERT_TRUE(tv.fake().visible);
    // Taken while the page is uncovered, because the picture has to be drawn in exactly this
    // place.
    auto const page_at = tv.fake().bounds;
    auto const cover = [&](std::vector<web_chart::Rect> overlays) {
        tv.change([&](TvView& v, auto& cx) {
            sync_tv_webview_bounds(v, web_chart::Covering { std::move(overlays), false, true, false }, *tv.window, cx);
        });
    };
    web_chart::Rect const menu { 20, 20, 100, 100 };

    // Covering works in two steps. The first asks the web view for a picture and leaves the page
    // showing; once the picture has arrived, the page is hidden and the picture is drawn in its
    // bounds. The page so stays in view until there is something to replace it.
    cover({ menu });
    ASSERT_EQ(tv.fake().capture_calls, 1);
    EXPECT_TRUE(tv.fake().visible);
    ASSERT_TRUE(tv.fake().answer_capture(web_chart::testing::png_picture(64, 40)));
    tv.t.run_until_parked();
    EXPECT_FALSE(tv.fake().visible);
    EXPECT_EQ(web_chart::testing::drawn_pictures(*tv.window), std::vector<gui::Bounds> { page_at });

    // With no overlay left, the page shows again and its picture is gone.
    cover({});
    EXPECT_TRUE(tv.fake().visible);
    EXPECT_TRUE(web_chart::testing::drawn_pictures(*tv.window).empty());

    cover({ menu });
    ASSERT_TRUE(tv.fake().answer_capture(web_chart::testing::png_picture(64, 40)));
    tv.t.run_until_parked();
    ASSERT_FALSE(tv.fake().visible);
    // Popping out ends the covering by itself, with no new call for the bounds.
    tv.change([](TvView& v, auto& cx) { set_tv_popped_out(v, true, cx); });
    EXPECT_TRUE(tv.fake().visible) << "popped out while covered";
    EXPECT_TRUE(web_chart::testing::drawn_pictures(*tv.window).empty());
    cover({ menu });
    // The two captures are those of the first and second covering in the main window; this third
    // call adds none.
    EXPECT_EQ(tv.fake().capture_calls, 2) << "a popped-out page is never covered";
    EXPECT_TRUE(tv.fake().visible);
}

} // namespace
} // namespace kovex::features::tv
