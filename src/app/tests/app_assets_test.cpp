// The program's asset source: the application's own drawings, the kit's icons behind them, and
// the paths that name nothing.
#include <kovex/app/assets/app_asset_source.h>
#include <kovex/app/assets/app_assets.h>
#include <kovex/app/assets/embedded_asset.h>
#include <kovex/app/assets/kit_icon_asset.h>

#include <kovex/kit/prim/icon.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kovex::app::load_asset;

// Copies the bytes into a string that owns them, so the result can be searched and compared as
// text. The length comes from the span, so no closing zero byte is needed.
std::string text_of(std::span<std::uint8_t const> bytes)
{
    return { bytes.begin(), bytes.end() };
}

// Keeps a path that names nothing (nullopt) apart from an asset that is there but empty (an empty
// string), so a caller can assert the load before reading the text.
std::optional<std::string> loaded_text(std::string_view path)
{
    auto const bytes = load_asset(path);
    if (!bytes)
        return std::nullopt;
    return text_of(*bytes);
}

// Which collection has to answer a path. Kit also means that the application's own collection
// lacks it, since the application's is preferred when both have the name.
enum class Served { App, Kit, None };

struct Lookup {
    std::string_view path;
    Served served;
};

TEST(AppAssets, LookupsGoToTheAppThenTheKitThenNothing)
{
    // Paths are matched byte for byte. "icons/settings.svg" is served, while the same path with a
    // trailing blank, a leading slash, another capital or a ".." step is refused, even where a
    // file system would lead to the same file.
    constexpr Lookup cases[] = {
        { "logo/mark.svg", Served::App },
        { "logo/lockup.svg", Served::App },
        { "logo/letter-k.svg", Served::App },
        { "icons/settings.svg", Served::App },
        { "icons/pin.svg", Served::App },
        { "icons/widget-order-ticket.svg", Served::App },
        { "icons/check.svg", Served::Kit },
        { "icons/settings-2.svg", Served::Kit },
        { "icons/window-restore.svg", Served::Kit },
        { "Icons/settings.svg", Served::None },
        { "icons/Settings.svg", Served::None },
        { "LOGO/mark.svg", Served::None },
        { "icons/settings.svg ", Served::None },
        { "/icons/settings.svg", Served::None },
        { "icons/../icons/settings.svg", Served::None },
        { "../assets/icons/check.svg", Served::None },
        { "./icons/check.svg", Served::None },
        { "icons//check.svg", Served::None },
        { "/etc/passwd", Served::None },
        { "icons/", Served::None },
        { "icons", Served::None },
        { "", Served::None },
        { "icons/nope.svg", Served::None },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        // Both collections are asked directly as well, so the combined lookup can be traced to the
        // one that answered it.
        auto const own = kovex::app::find_embedded_asset(kovex::app::app_own_assets(), c.path);
        auto const kit = kovex::app::kit_icon_asset(c.path);
        auto const loaded = load_asset(c.path);
        switch (c.served) {
        case Served::App:
            ASSERT_TRUE(own && loaded);
            // Compares addresses, not contents: load_asset has to hand out the very bytes of the
            // application's collection, so a copy, or a kit drawing with equal text, would fail
            // here.
            EXPECT_EQ(loaded->data(), own->data());
            EXPECT_EQ(loaded->size(), own->size());
            break;
        case Served::Kit:
            ASSERT_TRUE(kit && loaded);
            // Guards the row itself: if the application gained a drawing of this name, it would be
            // served instead and the row would belong under App.
            EXPECT_FALSE(own);
            EXPECT_EQ(loaded->data(), kit->data());
            break;
        case Served::None: EXPECT_FALSE(loaded); break;
        }
    }
}

// The pages the build put together are served under "web/", whole and by exact path only.
TEST(AppAssets, TheWebPagesAreServedAsTheBuildPutThemTogether)
{
    // Turns a missing page into an empty string, so a wrong path shows up as a failed expectation
    // below and not as a read of an empty optional.
    auto text = [](std::string_view path) {
        auto const bytes = load_asset(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    // The closing tag stands at the end of a page, so finding it shows that the page was not cut
    // short.
    EXPECT_NE(text("web/chart/index.html").find("</html>"), std::string::npos);
    EXPECT_NE(text("web/tv/index.html").find("</html>"), std::string::npos);
    EXPECT_FALSE(text("web/chart/zazo/zazo.bundle.js").empty());
    EXPECT_FALSE(text("web/chart/zazo_keys.js").empty());
    EXPECT_GT(text("web/fonts/Inter-Regular.ttf").size(), 100'000u);
    // The first path would resolve to "web/tv/index.html", which is served under its exact name.
    // The others are a folder, a changed capital, the player outside its "hls" folder and a file
    // name without "min".
    for (auto const* refused : { "web/chart/../tv/index.html", "web/chart/", "Web/chart/index.html",
             "web/tv/hls.min.js", "web/tv/hls/hls.js" })
        EXPECT_FALSE(load_asset(refused)) << refused;
}

// hls.js is served to the live-TV page exactly when the build found it (scripts/setup installs it).
TEST(AppAssets, TheLiveTvPlayerIsServedWhenTheBuildHasIt)
{
    // One path is asked in both builds, and KOVEX_TV_HAS_HLS picks at compile time which answer is
    // right.
    auto const player = load_asset("web/tv/hls/hls.min.js");
#if KOVEX_TV_HAS_HLS
    // Has to stop the test on failure, as the next line reads through the optional.
    ASSERT_TRUE(player);
    std::string const text(player->begin(), player->end());
    EXPECT_GT(text.size(), 100'000u);
    EXPECT_NE(text.find("isSupported"), std::string::npos);
#else
    // Without the script the path has to name nothing at all. An empty asset would count as
    // present and fail here.
    EXPECT_FALSE(player);
#endif
}

TEST(AppAssets, SettingsIsTheAppsDrawingNotTheKits)
{
    // This name exists in both collections, which makes it the case where the order of the lookup
    // can be seen from the text.
    auto const kit = kovex::app::kit_icon_asset("icons/settings.svg");
    auto const served = loaded_text("icons/settings.svg");
    ASSERT_TRUE(kit && served);
    EXPECT_NE(*served, text_of(*kit));
    EXPECT_NE(served->find(R"(viewBox="0 0 24 24")"), std::string::npos);
    EXPECT_NE(served->find(R"(stroke="currentColor")"), std::string::npos);
}

// The canvas and colouring are searched for as plain substrings, so they have to repeat the
// drawing's attributes with the same order, spacing and quotes.
struct Drawing {
    std::string_view path;
    std::string_view canvas;
    std::string_view colouring;
};

TEST(AppAssets, OwnDrawingsHaveTheirCanvasAndColouring)
{
    constexpr std::string_view line = R"(width="24" height="24" viewBox="0 0 24 24")";
    constexpr std::string_view letter = R"(width="84" height="19" viewBox="0 0 84 19")";
    constexpr std::string_view current = R"(stroke="currentColor")";
    constexpr std::string_view green = R"(fill="#0BAA5E")";
    constexpr Drawing drawings[] = {
        { "logo/mark.svg", R"(width="38" height="24" viewBox="0 0 38 24")", green },
        { "logo/lockup.svg", R"(width="266" height="52" viewBox="0 0 266 52")", R"(fill="#FFFFFF")" },
        { "logo/letter-k.svg", letter, green },
        { "logo/letter-o.svg", letter, green },
        { "logo/letter-v.svg", letter, green },
        { "logo/letter-e.svg", letter, green },
        { "logo/letter-x.svg", letter, green },
        { "icons/widget-order-history.svg", line, R"(fill="currentColor")" },
        { "icons/widget-order-ticket.svg", line, R"(fill="currentColor")" },
    };
    // The plain line icons: stroked only, in the current colour.
    constexpr std::string_view line_icons[]
        = { "icons/pin.svg", "icons/hand.svg", "icons/settings.svg", "icons/cloud-off.svg", "icons/layout-dock.svg",
              "icons/layout-canvas.svg", "icons/widget-watchlist.svg", "icons/widget-option-chain.svg",
              "icons/widget-chart.svg", "icons/widget-positions.svg", "icons/widget-active-trader.svg",
              "icons/widget-time-sales.svg", "icons/widget-level2.svg", "icons/widget-account-details.svg",
              "icons/widget-order-entry.svg", "icons/widget-tv.svg", "icons/widget-news.svg" };
    // Ties the two tables to the collection: 9 drawings and 17 line icons make 26. A drawing added
    // to the application without a row here fails this count, so none goes unchecked.
    EXPECT_EQ(kovex::app::app_own_assets().size(), std::size(drawings) + std::size(line_icons));
    std::vector<Drawing> all(std::begin(drawings), std::end(drawings));
    for (auto const path : line_icons)
        all.push_back({ path, line, current });
    for (auto const& d : all) {
        SCOPED_TRACE(std::string(d.path));
        auto const text = loaded_text(d.path);
        // An ASSERT leaves the whole test, not just this turn of the loop, so the drawings after a
        // missing one are not checked in that run.
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->starts_with("<svg "));
        // The final line break is part of the expected text, so a drawing saved without it fails.
        EXPECT_TRUE(text->ends_with("</svg>\n"));
        EXPECT_NE(text->find(d.canvas), std::string::npos);
        EXPECT_NE(text->find(d.colouring), std::string::npos);
    }
}

TEST(AppAssets, EveryKitIconIsServedAndOnlyTheKitsNames)
{
    // Walks the icon names by number, which relies on the enumerators running from 0 to
    // icon_name_count - 1 without gaps.
    for (std::size_t i = 0; i < kovex::kit::icon_name_count; ++i) {
        auto const path = kovex::kit::icon_asset_path(static_cast<kovex::kit::IconName>(i));
        SCOPED_TRACE(std::string(path));
        auto const kit = kovex::app::kit_icon_asset(path);
        ASSERT_TRUE(kit);
        EXPECT_TRUE(text_of(*kit).starts_with("<svg "));
    }
    // The kit's icons are the kit's names only: an application path is not one of them.
    EXPECT_FALSE(kovex::app::kit_icon_asset("icons/pin.svg"));
    // This path is served by load_asset, but from the application's collection, so the kit's
    // lookup has to refuse it.
    EXPECT_FALSE(kovex::app::kit_icon_asset("logo/mark.svg"));
}

TEST(AppAssets, SourceHandsTheFrameworkACopyOrNothing)
{
    kovex::app::AppAssetSource source;
    auto const copy = source.load("icons/pin.svg");
    auto const bytes = load_asset("icons/pin.svg");
    ASSERT_TRUE(copy && bytes);
    // The contents are compared here and not the addresses, because the source gives out a copy of
    // the bytes.
    EXPECT_EQ(std::string(copy->begin(), copy->end()), text_of(*bytes));
    // The source has to keep the exact matching of load_asset: one capital letter or a ".." step
    // is enough for a refusal.
    EXPECT_FALSE(source.load("icons/Pin.svg"));
    EXPECT_FALSE(source.load("../assets/icons/pin.svg"));
}

} // namespace
