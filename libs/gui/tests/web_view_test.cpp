// Web views through the harness's platform: placement over the element's box with holes where
// the window draws above it, hidden when no longer drawn or when covered whole, moved between
// windows; the scheme's assets served below their root only.
#include <gui/elements/div.h>
#include <gui/elements/web_view.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace gui {
namespace {

// Checks how request paths become served assets, then drives web views through frames and reads
// the outcome from the platform's fake views. The draw callbacks capture the test's locals by
// reference, so a test changes a local, calls refresh and then run_until_parked to get a frame
// that reflects it. A view is created for a window that already exists, so the callbacks must cope
// with a null view in their first frame, and the view is placed only from the next one. The fakes
// record bounds, holes, visibility and call counts, which the tests compare with the drawn boxes.
class MapAssets final : public AssetSource {
public:
    std::map<std::string, std::string> files;
    // Looks up the full path by exact match. The empty result for an unknown path is what the
    // served response turns into a 404.
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override
    {
        auto const found = files.find(std::string(path));
        if (found == files.end())
            return std::nullopt;
        return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
    }
};

TEST(WebScheme, PathsStayBelowTheRootAndTypesFollowTheExtension)
{
    // An empty below means that the request is refused.
    struct Case {
        char const* request;
        std::optional<std::string> below;
    };
    // Empty segments are dropped, so doubled slashes still find the file. Dot segments are refused
    // rather than resolved, even "/./index.html", which would stay below the root. A path that
    // names no file is refused too.
    for (auto const& [request, below] : std::array<Case, 8> { {
             { "/index.html", "index.html" },
             { "/modules/chart.js", "modules/chart.js" },
             { "//modules//chart.js", "modules/chart.js" },
             { "/../secret", std::nullopt },
             { "/modules/../../secret", std::nullopt },
             { "/./index.html", std::nullopt },
             { "/a\\..\\secret", std::nullopt },
             { "/", std::nullopt },
         } })
        EXPECT_EQ(asset_path_below(request), below) << request;
    // The extension is matched without regard to case, and an unknown one falls back to plain
    // bytes.
    EXPECT_EQ(content_type_for("index.HTML"), "text/html");
    EXPECT_EQ(content_type_for("app.js"), "application/javascript");
    EXPECT_EQ(content_type_for("logo.svg"), "image/svg+xml");
    EXPECT_EQ(content_type_for("data.bin"), "application/octet-stream");

    TestApp t;
    auto assets = std::make_shared<MapAssets>();
    // The second file does exist in the source, one level above the served root, so the 403 below
    // comes from the path check and not from a failed lookup.
    assets->files = { { "web/chart/index.html", "<p>chart</p>" }, { "web/secret.txt", "key" } };
    t.app().set_asset_source(assets);
    auto const serve = serve_assets(t.app(), "web/chart");
    auto const page = serve({ "chart", "/index.html" });
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html");
    EXPECT_EQ(std::string(page.body.begin(), page.body.end()), "<p>chart</p>");
    EXPECT_EQ(serve({ "chart", "/missing.js" }).status, 404);
    EXPECT_EQ(serve({ "chart", "/../secret.txt" }).status, 403) << "nothing above the root";
}

TEST(WebViews, ShowOverTheirBoxWithHolesUnderOverlaysAndHideWhenNoLongerDrawn)
{
    TestApp t;
    std::vector<std::string> messages;
    WebViewOptions options;
    options.scheme = "kovex";
    options.url = "kovex://chart/index.html";
    options.on_message = [&](std::string const& message) { messages.push_back(message); };
    bool shown = true;
    // Declared before the window because the draw callback captures it by reference; it is still
    // null when the first frame is drawn.
    std::shared_ptr<PlatformWebView> view;
    auto& window = t.draw({ 400, 300 }, [&] {
        auto body = div().size_full();
        if (shown && view) {
            body.child(
                div().absolute().top(px(40)).left(px(0)).w(px(400)).h(px(260)).child(web_view(view).size_full()));
            // A menu drawn above the page.
            body.child(div().absolute().top(px(20)).left(px(300)).w(px(80)).h(px(100)).occlude_web_views());
        }
        return body;
    });
    view = t.app().create_web_view(window, options);
    ASSERT_TRUE(view);
    auto& fake = *t.platform().web_views.back();
    EXPECT_EQ(fake.urls, std::vector<std::string> { "kovex://chart/index.html" });
    EXPECT_FALSE(fake.visible) << "hidden until placed";
    window.refresh();
    t.run_until_parked();
    EXPECT_TRUE(fake.visible);
    EXPECT_EQ(fake.window, window.id());
    EXPECT_EQ(fake.bounds, (Bounds { { 0, 40 }, { 400, 260 } }));
    // The page covers y 40 to 300 and the menu y 20 to 120, so they share y 40 to 120: an 80 by 80
    // hole. Its origin is in window coordinates, not relative to the page.
    EXPECT_EQ(fake.holes, (std::vector<Bounds> { { { 300, 40 }, { 80, 80 } } })) << "the menu's part over the page";

    fake.post_from_page(R"({"t":"ready"})");
    EXPECT_EQ(messages, std::vector<std::string> { R"({"t":"ready"})" });
    std::optional<std::string> answer;
    // The result arrives through the callback only when the fake answers, so the local must
    // outlive the call.
    view->evaluate_script("answer()", [&](std::optional<std::string> result) { answer = std::move(result); });
    fake.answer_script("42");
    EXPECT_EQ(answer, "42");

    shown = false;
    window.refresh();
    t.run_until_parked();
    EXPECT_FALSE(fake.visible) << "no longer drawn";

    // Drawn in another window: the view moves there.
    auto& other = t.draw({ 300, 200 }, [&] { return div().size_full().child(web_view(view).size_full()); });
    EXPECT_EQ(fake.window, other.id());
    EXPECT_TRUE(fake.visible);
}

// Both boxes occlude, so the holes depend on draw order alone.
TEST(WebViews, OnlyWhatIsDrawnAfterAViewCutsAHoleInIt)
{
    TestApp t;
    std::shared_ptr<PlatformWebView> lower;
    std::shared_ptr<PlatformWebView> upper;
    auto& window = t.draw({ 400, 300 }, [&] {
        auto body = div().size_full();
        // Nothing is drawn until both views exist, so their first placement already has both boxes
        // in it.
        if (!lower || !upper)
            return body;
        // Two overlapping boxes that each occlude the views below them, as stacked windows do.
        auto box = [](float left, std::shared_ptr<PlatformWebView> view) {
            // The box is drawn before the view it contains, so its own occlusion does not cut into
            // that view.
            return div().absolute().top(px(0)).left(px(left)).w(px(200)).h(px(100)).occlude_web_views().child(
                web_view(std::move(view)).size_full());
        };
        return std::move(body).child(box(0, lower)).child(box(150, upper));
    });
    lower = t.app().create_web_view(window, {});
    upper = t.app().create_web_view(window, {});
    window.refresh();
    t.run_until_parked();
    // The fakes are listed in order of creation, so index 0 is the lower view.
    auto& below = *t.platform().web_views[0];
    auto& above = *t.platform().web_views[1];
    // The lower box spans x 0 to 200 and the upper 150 to 350, which leaves a strip 50 px wide
    // over the full height of 100.
    EXPECT_EQ(below.holes, (std::vector<Bounds> { { { 150, 0 }, { 50, 100 } } }))
        << "the upper box over the lower page";
    EXPECT_TRUE(above.holes.empty()) << "its own box and the one below leave the upper page whole";
}

// The fake counts placement and visibility calls, so a redundant call shows up even when it would
// leave the view looking the same.
TEST(WebViews, AFrameThatPlacesAViewAsBeforeMakesNoNativeCall)
{
    TestApp t;
    std::shared_ptr<PlatformWebView> view;
    float top = 40;
    bool menu = false;
    auto& window = t.draw({ 400, 300 }, [&] {
        auto body = div().size_full();
        if (view)
            body.child(
                div().absolute().top(px(top)).left(px(0)).w(px(400)).h(px(200)).child(web_view(view).size_full()));
        if (menu)
            body.child(div().absolute().top(px(50)).left(px(300)).w(px(80)).h(px(100)).occlude_web_views());
        return body;
    });
    view = t.app().create_web_view(window, {});
    window.refresh();
    t.run_until_parked();
    auto& fake = *t.platform().web_views.back();
    EXPECT_EQ(fake.placements, 1);
    EXPECT_EQ(fake.visibility_calls, 1);

    for (int frame = 0; frame < 3; ++frame) {
        window.refresh();
        t.run_until_parked();
    }
    EXPECT_EQ(fake.placements, 1) << "unchanged frames";
    EXPECT_EQ(fake.visibility_calls, 1);

    // The placements value is the running total since the view was created, so the steps depend on
    // their order.
    struct Step {
        char const* change;
        float top;
        bool menu;
        int placements;
    };
    // Moving the view makes the second placement. The menu then covers y 50 to 150 over a page
    // that starts at 60, and the changed hole alone costs a third. Repeating that frame adds none.
    for (auto const& step : std::array<Step, 3> { {
             { "moved", 60, false, 2 },
             { "a menu over it", 60, true, 3 },
             { "nothing", 60, true, 3 },
         } }) {
        top = step.top;
        menu = step.menu;
        window.refresh();
        t.run_until_parked();
        EXPECT_EQ(fake.placements, step.placements) << step.change;
        EXPECT_EQ(fake.visibility_calls, 1) << step.change << ": shown all along";
    }
}

TEST(WebViews, APageDrawnOverAViewWholeHidesItUntilItGoes)
{
    TestApp t;
    std::shared_ptr<PlatformWebView> view;
    float page_top = -1; // no page
    auto& window = t.draw({ 400, 300 }, [&] {
        auto body = div().size_full();
        if (view)
            body.child(
                div().absolute().top(px(40)).left(px(0)).w(px(400)).h(px(200)).child(web_view(view).size_full()));
        // A top of 0 is a real position, so only a negative value stands for no page.
        if (page_top >= 0)
            body.child(div().absolute().top(px(page_top)).left(px(0)).right(px(0)).bottom(px(0)).occlude_web_views());
        return body;
    });
    view = t.app().create_web_view(window, {});
    window.refresh();
    t.run_until_parked();
    auto& fake = *t.platform().web_views.back();
    ASSERT_TRUE(fake.visible);
    struct Step {
        char const* page;
        float top;
        bool visible;
    };
    // The view spans y 40 to 240. A page starting at 0 or at 8 covers all of it, so it is hidden.
    // Starting at 100 leaves y 40 to 100 clear, so the view must be shown again, and with no page
    // its hole must go as well.
    for (auto const& step : std::array<Step, 4> { {
             { "over the whole view", 0, false },
             { "still over it", 8, false },
             { "leaving its top clear", 100, true },
             { "gone", -1, true },
         } }) {
        page_top = step.top;
        window.refresh();
        t.run_until_parked();
        EXPECT_EQ(fake.visible, step.visible) << step.page;
    }
    EXPECT_TRUE(fake.holes.empty()) << "whole again once the page went";
}

// One flag decides which window draws the view, so a single change both adds it to one window and
// drops it from the other.
TEST(WebViews, AViewMovedToAnOlderWindowStaysShownThoughTheWindowItLeftDrawsAfter)
{
    TestApp t;
    std::shared_ptr<PlatformWebView> view;
    bool in_first = false;
    auto& first = t.draw({ 300, 200 }, [&] {
        auto body = div().size_full();
        if (in_first && view)
            body.child(web_view(view).size_full());
        return body;
    });
    auto& second = t.draw({ 300, 200 }, [&] {
        auto body = div().size_full();
        if (!in_first && view)
            body.child(web_view(view).size_full());
        return body;
    });
    view = t.app().create_web_view(second, {});
    second.refresh();
    t.run_until_parked();
    auto& fake = *t.platform().web_views.back();
    EXPECT_EQ(fake.window, second.id());
    in_first = true;
    // Both windows are refreshed before either frame runs, so the move and the frame without the
    // view fall in the same run. The second window may hide a view it no longer draws only if that
    // view is still its own; otherwise it would undo the first window's placement.
    first.refresh();
    second.refresh();
    t.run_until_parked();
    EXPECT_EQ(fake.window, first.id());
    EXPECT_TRUE(fake.visible) << "the window it left does not hide it";
}

} // namespace
} // namespace gui
