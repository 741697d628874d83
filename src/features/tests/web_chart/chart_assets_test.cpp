// The pages' file server: exact paths only, and the browser opener's scheme check.
#include <kovex/features/web_chart/chart_assets.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

// Copies the characters, without a terminator, into a shared buffer that cannot change, which is
// the form a source lookup hands to the server.
std::shared_ptr<std::vector<std::uint8_t> const> bytes(std::string_view text)
{
    return std::make_shared<std::vector<std::uint8_t> const>(text.begin(), text.end());
}

// The lookup answers each source path with "body of " and that path, so a test sees which file an
// address was mapped to and not merely that something was found.
AssetServer chart_server()
{
    return make_asset_server(chart_asset_routes(),
        [](std::string_view source) { return bytes(std::string("body of ") + std::string(source)); });
}

std::string body_text(AssetAnswer const& answer)
{
    return std::string(answer.body.begin(), answer.body.end());
}

TEST(ChartAssetServer, ServesExactPathsOnly)
{
    struct Case {
        std::string_view uri;
        int status;
        std::string_view body;
    };
    Case const cases[] {
        { "", 200, "body of web/chart/index.html" },
        { "/", 200, "body of web/chart/index.html" },
        { "index.html?x", 200, "body of web/chart/index.html" },
        { "kovex://chart", 200, "body of web/chart/index.html" },
        { "kovex://chart/index.html?x=1#top", 200, "body of web/chart/index.html" },
        { "//zazo_flow.js", 200, "body of web/chart/zazo_flow.js" },
        { "kovex://chart/zazo/zazo.bundle.js", 200, "body of web/chart/zazo/zazo.bundle.js" },
        { "/fonts/Inter-Bold.ttf", 200, "body of web/fonts/Inter-Bold.ttf" },
        { "Index.html", 404, "not found" },
        { "index.html/", 404, "not found" },
        { "zazo%5Fflow.js", 404, "not found" },
        { "./index.html", 404, "not found" },
        { "zazo/../index.html", 404, "not found" },
        { "fonts", 404, "not found" },
        { "tv_player.js", 404, "not found" },
    };
    auto const server = chart_server();
    for (auto const& item : cases) {
        auto const answer = server.serve(item.uri);
        EXPECT_EQ(answer.status, item.status) << item.uri;
        EXPECT_EQ(body_text(answer), item.body) << item.uri;
        if (item.status == 404) {
            EXPECT_EQ(answer.content_type, "text/plain") << item.uri;
        }
    }
}

TEST(ChartAssetServer, NamesTheContentTypeOfEachFile)
{
    auto const server = chart_server();
    EXPECT_EQ(server.serve("/").content_type, "text/html; charset=utf-8");
    EXPECT_EQ(server.serve("zazo_keys.js").content_type, "text/javascript; charset=utf-8");
    EXPECT_EQ(server.serve("fonts/Inter-Regular.ttf").content_type, "font/ttf");
}

TEST(ChartAssetServer, ServesTheSameBytesEveryTime)
{
    auto const server = chart_server();
    // Compares addresses, not contents. Both answers are alive during the comparison, so two
    // separate copies could not share an address; equal ones mean both view one buffer.
    EXPECT_EQ(server.serve("zazo_keys.js").body.data(), server.serve("/zazo_keys.js").body.data());
}

TEST(ChartAssetServer, LiveTvTableHoldsOnlyItsOwnFiles)
{
    auto const server
        = make_asset_server(tv_asset_routes(), [](std::string_view source) { return bytes(std::string(source)); });
    // The chart's table does route this name, so the 404 shows that the tables are separate, while
    // zazo_keys.js below is routed by both from one source under web/chart.
    EXPECT_EQ(server.serve("zazo_flow.js").status, 404);
    EXPECT_EQ(body_text(server.serve("hls/hls.min.js")), "web/tv/hls/hls.min.js");
    EXPECT_EQ(body_text(server.serve("zazo_keys.js")), "web/chart/zazo_keys.js");
}

TEST(ChartAssetServer, RouteWithoutBytesIsNotFound)
{
    // The route for zazo_keys.js exists but its lookup gives null, which has to end as a 404 and
    // not as a 200 with an empty body.
    auto const server = make_asset_server(chart_asset_routes(),
        [](std::string_view source) { return source == "web/chart/index.html" ? bytes("page") : nullptr; });
    EXPECT_EQ(server.serve("/").status, 200);
    EXPECT_EQ(server.serve("zazo_keys.js").status, 404);
}

TEST(OpenExternalUrl, StartsTheOpenerOnlyForWebAddresses)
{
    std::vector<std::string> started;
    UrlOpener const launch = [&](std::string const& url) {
        started.push_back(url);
        return true;
    };
    // The upper-case HTTPS is among the refused, so the scheme is compared case-sensitively, and
    // an address without a scheme is not completed.
    for (auto const* url : { "mailto:a@b.example", "www.example.com", "HTTPS://example.com", "", "file:///etc/passwd",
             "javascript:alert(1)" })
        open_external_url(url, launch);
    EXPECT_TRUE(started.empty());
    open_external_url("https://example.com/a b", launch);
    open_external_url("http://example.com", launch);
    ASSERT_EQ(started.size(), 2u);
    // The space arrives unescaped: the opener is handed the address exactly as it was given.
    EXPECT_EQ(started[0], "https://example.com/a b");
}

} // namespace
} // namespace kovex::features::web_chart
