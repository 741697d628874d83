// The live-TV page's pushes and colours, and the name it shows.
#include <kovex/features/tv/tv_display_name.h>
#include <kovex/features/tv/tv_pushes.h>
#include <kovex/features/web_chart/webview_host.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace kovex::features::tv {
namespace {

TEST(TvPushes, TheThemeDocumentHasTheSevenColoursInOrder)
{
    // Comparing the dumped text holds the order and spacing of the members as well as the colours.
    // The last piece needs the delimiter j, because the rgba value contains a parenthesis followed
    // by a quote, which would end a plain raw string.
    EXPECT_EQ(core::json_dump(tv_theme_document(kit::ThemePreset::Dark)),
        R"({"bg":"#18181b","text":"#fafafa","muted":"#a1a1aa","brand":"#0baa5e","border":"#2f2f33",)"
        R"j("popover":"#1c1c1f","hover":"rgba(250, 250, 250, 0.08)"})j");
    auto const solarized = tv_theme_document(kit::ThemePreset::SolarizedDark);
    EXPECT_EQ(solarized["hover"], "rgba(147, 161, 161, 0.08)");
    EXPECT_EQ(solarized["popover"], "#073642");
    EXPECT_EQ(tv_theme_document(kit::ThemePreset::Black)["bg"], "#000000");
}

TEST(TvPushes, ThePageBackgroundIsTheWebViewsOwnForEveryPreset)
{
    // Walks the presets by number, which relies on their values running from zero without gaps.
    for (std::size_t k = 0; k < kit::theme_preset_count; ++k) {
        auto const preset = static_cast<kit::ThemePreset>(k);
        // Room for the hash, six digits and the terminating null. The %06x pads with zeros, so a
        // colour of 0 becomes "#000000".
        char expected[8];
        std::snprintf(
            expected, sizeof expected, "#%06x", static_cast<unsigned>(web_chart::webview_background_rgb(preset)));
        EXPECT_EQ(tv_theme_document(preset)["bg"], expected) << k;
    }
}

TEST(TvPushes, InitCarriesTheStartValuesAndPushesAreCompactScripts)
{
    // The values go by position: address, volume, muted, playing, theme.
    auto const push = tv_init_push({ "https://example.com/live.m3u8", 42, false, true, Json::object() });
    EXPECT_EQ(tv_push_script(push),
        R"(window.__tvPush({"t":"init","url":"https://example.com/live.m3u8","volume":42,"muted":false,)"
        R"("playing":true,"theme":{}}))");
}

TEST(TvDisplayName, IsTheNameOfThePagesTitleAndChannel)
{
    std::ifstream file(std::string(KOVEX_WEB_DIR) + "/tv/index.html");
    ASSERT_TRUE(file) << "the build puts the page together";
    std::stringstream text;
    text << file.rdbuf();
    auto const page = text.str();
    auto const name = std::string(tv_display_name());
    // An empty name would be found between empty tags, so it is ruled out before the searches.
    ASSERT_FALSE(name.empty());
    EXPECT_NE(page.find("<title>" + name + "</title>"), std::string::npos);
    EXPECT_NE(page.find("<span id=\"channel\">" + name + "</span>"), std::string::npos);
}

} // namespace
} // namespace kovex::features::tv
