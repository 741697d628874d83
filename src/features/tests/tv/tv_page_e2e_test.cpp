// The real live-TV page in a real web engine under a virtual display: it boots, takes the start
// values the view pushes, loads hls.js, and, for a stream address on loopback where nothing
// answers, shows the notice this engine calls for: "This system can’t play the stream." where
// the engine has no Media Source playback of H.264 for hls.js, and the reconnecting notice where
// it has one (Debian's Qt WebEngine here) and the stream cannot be reached.
#include "../web_chart/page_screen.h"

#include <kovex/features/tv/tv_view.h>

#include <gui/platform.h>
#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace kovex::features::tv {
namespace {

using namespace std::chrono_literals;

// The pages as the build put them together under KOVEX_WEB_DIR.
std::shared_ptr<std::vector<std::uint8_t> const> built_file(std::string_view source)
{
    std::ifstream file(std::filesystem::path(KOVEX_WEB_DIR).parent_path() / std::string(source), std::ios::binary);
    if (!file)
        return nullptr;
    return std::make_shared<std::vector<std::uint8_t> const>(
        std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr char const* probe = "(function(){var b=document.body,n=document.getElementById('noticeText');"
                              "var mse=typeof MediaSource!=='undefined'&&MediaSource.isTypeSupported("
                              "'video/mp4; codecs=\"avc1.42E01E,mp4a.40.2\"');"
                              "return (mse?'mse ':'nomse ')+(typeof Hls)+' '+"
                              "(b.classList.contains('failed')?n.textContent:'');})()";

TEST(TvPageOnScreen, ShowsTheNoticeThisEngineCallsForWhenTheStreamCannotPlay)
{
    auto const xvfb = kovex::testing::find_on_path("Xvfb");
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not on PATH";
    auto const folder = std::filesystem::current_path() / "test-artefacts";
    web_chart::testing::PageScreen screen;
    web_chart::testing::start_page_screen(screen.display, *xvfb, folder);
    if (HasFatalFailure())
        return;

    gui::App app;
    auto platform = gui::make_qt_platform(app);
    bool timed_out = false;
    bool over = false;
    app.foreground().schedule_at(app.clock().now() + 40s, [&] {
        if (over)
            return;
        timed_out = true;
        platform->quit();
    });
    auto after = [&](std::chrono::milliseconds delay, std::function<void()> task) {
        app.foreground().schedule_at(app.clock().now() + delay, [&over, task = std::move(task)] {
            if (!over)
                task();
        });
    };

    TvSources sources;
    // Port 9 (discard) on loopback: nothing answers there.
    sources.stream_url = [] { return std::optional<std::string>("http://127.0.0.1:9/live/index.m3u8"); };
    sources.assets = std::make_shared<web_chart::AssetServer const>(
        web_chart::make_asset_server(web_chart::tv_asset_routes(), built_file));
    auto tv = new_tv_view(std::move(sources), app);
    std::optional<std::string> seen;
    std::function<void()> poll = [&] {
        auto const& view = tv.read(app).web_view;
        if (!view) {
            after(200ms, poll);
            return;
        }
        view->evaluate_script(probe, [&](std::optional<std::string> result) {
            if (over)
                return;
            if (result && result->find("The stream is unavailable") == std::string::npos
                && result->find("can’t play") == std::string::npos) {
                after(200ms, poll);
                return;
            }
            if (!result) {
                after(200ms, poll);
                return;
            }
            seen = result;
            over = true;
            // The web view goes while the loop still runs, so the engine is idle when it is torn down.
            tv.update(app, [](TvView& v, gui::Context<TvView>& cx) {
                v.web_view.reset();
                cx.notify();
            });
            app.foreground().schedule_at(app.clock().now() + 1000ms, [&] { platform->quit(); });
        });
    };
    platform->run([&](gui::App&) {
        gui::WindowOptions options;
        options.title = "Kovex e2e live TV page";
        options.size = { 640, 400 };
        auto* shown = app.open_window(options, [&](gui::Window&, gui::App&) { return gui::AnyView(tv); });
        ASSERT_NE(shown, nullptr);
        after(500ms, poll);
    });
    over = true;
    ASSERT_FALSE(timed_out) << "the page showed no notice within forty seconds";
    ASSERT_TRUE(seen.has_value());
    std::cout << "live TV page on this engine: " << *seen << '\n';
    EXPECT_NE(seen->find(" function "), std::string::npos) << "hls.js was served: " << *seen;
    if (seen->find("nomse") != std::string::npos)
        EXPECT_NE(seen->find("This system can’t play the stream."), std::string::npos) << *seen;
    else
        EXPECT_NE(seen->find("The stream is unavailable. Reconnecting"), std::string::npos) << *seen;
    platform.reset();
}

} // namespace
} // namespace kovex::features::tv
