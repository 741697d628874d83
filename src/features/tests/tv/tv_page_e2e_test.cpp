// The real live-TV page in a real web engine under a virtual display: it boots, takes the start
// values the view pushes and loads hls.js. Without an address it says the channel is not set
// up; for a stream address on loopback where nothing answers it shows the notice this engine
// calls for; for a small stream served on loopback, and for the sandbox's live stream at the
// address of the run configuration, it plays the stream where the engine has Media Source
// playback of H.264 and otherwise says "This system can’t play the stream.". The LIVE pill
// shows only while the stream plays.
#include "../web_chart/page_screen.h"
#include "fixture_server.h"
#include "running.h"
#include "tv_stream.h"

#include <kovex/core/json.h>
#include <kovex/features/tv/tv_display_name.h>
#include <kovex/features/tv/tv_view.h>
#include <kovex/storage/config/build_config.h>

#include <gui/platform.h>
#include <kovex/testing/hls_stream.h>
#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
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

// What the page shows, and whether the engine offers hls.js what it needs.
constexpr char const* probe
    = "(function(){var b=document.body,v=document.getElementById('video');"
      "var failed=b.classList.contains('failed');"
      "return JSON.stringify({mse:typeof MediaSource!=='undefined'&&MediaSource.isTypeSupported("
      "'video/mp4; codecs=\"avc1.42c01e\"'),native:v.canPlayType('application/vnd.apple.mpegurl'),"
      "hls:typeof Hls,failed:failed,streaming:b.classList.contains('streaming'),"
      "pill:getComputedStyle(document.getElementById('pill')).display,"
      "notice:failed?document.getElementById('noticeText').textContent:'',"
      "time:v.currentTime,width:v.videoWidth,height:v.videoHeight});})()";

struct PageSeen {
    bool mse { false };
    std::string native; // what the video element says of HLS itself
    std::string hls;
    bool failed { false };
    // The player says a stream plays, and whether its LIVE pill shows ("none" when hidden).
    bool streaming { false };
    std::string pill;
    std::string notice;
    double time { 0 };
    double width { 0 };
    double height { 0 };
};

std::optional<PageSeen> read_probe(std::optional<std::string> const& text)
{
    if (!text)
        return std::nullopt;
    auto const json = core::json_read(*text);
    if (!json || !json->is_object())
        return std::nullopt;
    return PageSeen { core::json_get_true(*json, "mse"), core::json_get_string(*json, "native").value_or(""),
        core::json_get_string(*json, "hls").value_or(""), core::json_get_true(*json, "failed"),
        core::json_get_true(*json, "streaming"), core::json_get_string(*json, "pill").value_or(""),
        core::json_get_string(*json, "notice").value_or(""), core::json_get_number(*json, "time").value_or(0),
        core::json_get_number(*json, "width").value_or(0), core::json_get_number(*json, "height").value_or(0) };
}

// Opens the live TV for `url` and polls the page until `settled` says so, or forty seconds pass.
std::optional<PageSeen> watch_tv_page(
    std::string url, std::function<bool(PageSeen const&)> settled, std::filesystem::path const& folder)
{
    auto const xvfb = kovex::testing::find_on_path("Xvfb");
    web_chart::testing::PageScreen screen;
    web_chart::testing::start_page_screen(screen.display, *xvfb, folder);
    if (::testing::Test::HasFatalFailure())
        return std::nullopt;

    // A playing video asks the desktop's session bus to keep the screen awake; with no bus
    // libdbus would fork a bus launcher from this many-threaded process, which hangs under the
    // address checker. The address points nowhere, so no launcher is started.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kovex-e2e-bus", 1);
    // The page's profile folder among the test's files, fresh for each page, not the user's.
    auto const data = folder / "tv-page-data";
    std::filesystem::remove_all(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    gui::App app;
    auto platform = gui::make_qt_platform(app);
    bool over = false;
    app.foreground().schedule_at(app.clock().now() + 40s, [&] {
        if (over)
            return;
        over = true;
        platform->quit();
    });
    auto after = [&](std::chrono::milliseconds delay, std::function<void()> task) {
        app.foreground().schedule_at(app.clock().now() + delay, [&over, task = std::move(task)] {
            if (!over)
                task();
        });
    };

    TvSources sources;
    sources.stream_url = [url] { return std::optional<std::string>(url); };
    sources.assets = std::make_shared<web_chart::AssetServer const>(
        web_chart::make_asset_server(web_chart::tv_asset_routes(), built_file));
    auto tv = new_tv_view(std::move(sources), app);
    std::optional<PageSeen> seen;
    std::optional<PageSeen> last;
    std::function<void()> poll = [&] {
        auto const& view = tv.read(app).web_view;
        if (!view) {
            after(200ms, poll);
            return;
        }
        view->evaluate_script(probe, [&](std::optional<std::string> result) {
            if (over)
                return;
            auto const now = read_probe(result);
            if (now)
                last = now;
            if (!now || !settled(*now)) {
                after(200ms, poll);
                return;
            }
            seen = now;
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
    platform.reset();
    if (!seen && last)
        std::cout << "the page last showed: time " << last->time << " s, " << last->width << "x" << last->height
                  << ", notice \"" << last->notice << "\"\n";
    return seen;
}

constexpr std::string_view cannot_play = "This system can’t play the stream.";

// What a page that played for half a second shows: no notice, the stream's picture, the LIVE pill.
void expect_played(PageSeen const& seen, kovex::testing::PcmVideo const& video)
{
    EXPECT_FALSE(seen.failed) << seen.notice;
    EXPECT_GT(seen.time, 0.5);
    EXPECT_EQ(seen.width, 16.0 * video.width_mbs);
    EXPECT_EQ(seen.height, 16.0 * video.height_mbs);
    EXPECT_TRUE(seen.streaming) << "the player says the stream plays";
    EXPECT_EQ(seen.pill, "flex") << "the LIVE pill shows";
}

// The live TV's address in the terminal that scripts/run builds for a sandbox on `port`: the
// local-development configuration read as the build reads what it embeds (a mask of zeros
// leaves the text as it is), with the sandbox's port put in as the run script does.
std::string run_configuration_stream_url(std::uint16_t port)
{
    std::ifstream file(std::filesystem::path(KOVEX_SOURCE_DIR) / "config" / "local-dev.toml", std::ios::binary);
    std::vector<std::uint8_t> const text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    std::vector<std::uint8_t> const mask(text.size(), 0);
    auto const config = storage::read_embedded_config(text, mask);
    EXPECT_TRUE(config) << config.error().message;
    auto url = config ? config->tv_stream_url : std::string();
    std::string const port_as_written = "127.0.0.1:18080";
    auto const at = url.find(port_as_written);
    EXPECT_NE(at, std::string::npos) << "the stream is the sandbox's, on its local-development port: " << url;
    if (at != std::string::npos)
        url.replace(at, port_as_written.size(), "127.0.0.1:" + std::to_string(port));
    return url;
}

TEST(TvPageOnScreen, SaysTheChannelIsNotSetUpWithoutItsLivePillWhenThereIsNoAddress)
{
    if (!kovex::testing::find_on_path("Xvfb"))
        GTEST_SKIP() << "Xvfb is not on PATH";
    auto const seen = watch_tv_page(
        "", [](PageSeen const& page) { return page.failed; }, std::filesystem::current_path() / "test-artefacts");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(seen.has_value()) << "the page showed no notice within forty seconds";
    EXPECT_EQ(seen->notice, std::string(tv_display_name()) + " isn’t set up on this build.");
    EXPECT_EQ(seen->pill, "none") << "no LIVE pill beside the notice";
    EXPECT_FALSE(seen->streaming);
}

TEST(TvPageOnScreen, ShowsTheNoticeThisEngineCallsForWhenTheStreamCannotPlay)
{
    if (!kovex::testing::find_on_path("Xvfb"))
        GTEST_SKIP() << "Xvfb is not on PATH";
    // Port 9 (discard) on loopback: nothing answers there.
    auto const seen = watch_tv_page(
        "http://127.0.0.1:9/live/index.m3u8", [](PageSeen const& page) { return page.failed; },
        std::filesystem::current_path() / "test-artefacts");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(seen.has_value()) << "the page showed no notice within forty seconds";
    std::cout << "live TV page on this engine: mse " << seen->mse << ", hls.js " << seen->hls << ", notice "
              << seen->notice << '\n';
    EXPECT_EQ(seen->hls, "function") << "hls.js was served";
    if (seen->mse)
        EXPECT_EQ(seen->notice, "The stream is unavailable. Reconnecting…");
    else
        EXPECT_EQ(seen->notice, cannot_play);
    EXPECT_EQ(seen->pill, "none") << "no LIVE pill beside the notice";
}

TEST(TvPageOnScreen, PlaysAStreamServedOnLoopbackOrSaysItCannot)
{
    if (!kovex::testing::find_on_path("Xvfb"))
        GTEST_SKIP() << "Xvfb is not on PATH";
    kovex::testing::PcmVideo const video;
    auto const segment = kovex::testing::pcm_h264_segment(video);
    auto const playlist
        = kovex::testing::hls_media_playlist(video, 0, { "seg0.ts" }, kovex::testing::PlaylistEnd::Ended);
    FixtureServer server({
        { "/live/index.m3u8", { "application/vnd.apple.mpegurl", playlist } },
        { "/live/seg0.ts", { "video/mp2t", std::string(segment.begin(), segment.end()) } },
    });
    auto const seen = watch_tv_page(
        server.url("/live/index.m3u8"), [](PageSeen const& page) { return page.failed || page.time > 0.5; },
        std::filesystem::current_path() / "test-artefacts");
    if (HasFatalFailure())
        return;
    auto const asked = server.asked();
    ASSERT_TRUE(seen.has_value()) << "the page neither played nor failed within forty seconds; asked for "
                                  << asked.size() << " file(s)";
    std::cout << "live TV page on this engine: mse " << seen->mse << ", native HLS \"" << seen->native
              << "\", played to " << seen->time << " s at " << seen->width << "x" << seen->height << ", notice \""
              << seen->notice << "\"\n";
    if (!seen->mse) {
        EXPECT_EQ(seen->notice, cannot_play);
        return;
    }
    expect_played(*seen, video);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/live/seg0.ts"), asked.end()) << "the segment was fetched";
}

TEST(TvPageOnScreen, PlaysTheSandboxsLiveStreamAtTheAddressOfTheRunConfiguration)
{
    if (!kovex::testing::find_on_path("Xvfb"))
        GTEST_SKIP() << "Xvfb is not on PATH";
    sandbox::Running sandbox;
    auto const url = run_configuration_stream_url(sandbox.port());
    auto const seen = watch_tv_page(
        url, [](PageSeen const& page) { return page.failed || (page.streaming && page.time > 0.5); },
        std::filesystem::current_path() / "test-artefacts");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(seen.has_value()) << "the page neither played " << url << " nor failed within forty seconds";
    std::cout << "the sandbox's live stream on this engine: mse " << seen->mse << ", played to " << seen->time
              << " s at " << seen->width << "x" << seen->height << ", notice \"" << seen->notice << "\"\n";
    if (!seen->mse) {
        EXPECT_EQ(seen->notice, cannot_play);
        return;
    }
    expect_played(*seen, sandbox::tv_video);
}

} // namespace
} // namespace kovex::features::tv
