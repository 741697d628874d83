// How the program's web views are set up: the web engine's arguments, the background behind
// a page while it loads, and where a page may go.
#pragma once

#include <kovex/kit/theme/theme_palette.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::web_chart {

inline constexpr std::string_view fixed_browser_args
    = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";
inline constexpr std::string_view default_extra_browser_args = "--disable-direct-composition";
inline constexpr std::string_view extra_args_variable = "KOVEX_WEBVIEW2_EXTRA_ARGS";

// Whether this is a developer build, the only one whose web engine may be debugged remotely.
bool developer_build();

// Drops every remote-debugging switch ("--remote-debugging-port=…", "--remote-debugging-pipe",
// "--remote-allow-origins=…", …) from a space-separated argument text.
std::string without_remote_debugging(std::string_view args);

// The fixed arguments, one space and the extra ones (the variable's value when it is set and
// valid UTF-8, else "--disable-direct-composition"), trailing white space removed. Outside a
// developer build the extra ones lose their remote-debugging switches.
std::string browser_args(std::optional<std::string_view> extra, bool developer);

// The environment as the web engine reads it when it starts: its own flags variable keeps no
// remote-debugging switch and its remote-debugging variable is gone, outside a developer build;
// the program's arguments are added to the flags.
struct WebEngineEnvironment {
    std::string chromium_flags;
    bool clear_remote_debugging { false };
};
using EnvironmentReader = std::function<std::optional<std::string>(char const* name)>;
WebEngineEnvironment web_engine_environment(EnvironmentReader const& read, bool developer);
// The URL scheme the program serves its pages under ("kovex://chart/index.html").
inline constexpr std::string_view page_scheme = "kovex";

// Applies web_engine_environment to the process and registers the pages' scheme, which the
// engine learns when it starts; called once, before the first web view is made.
void prepare_web_engine_environment();

// The one profile folder of every web view (cookies, storage and cache of both pages, kept
// across runs): "WebView2" in the user's local data folder; none when that folder cannot be
// found, and the engine keeps the profile in memory.
std::optional<std::filesystem::path> webview_profile_folder();

// A preset's page background, 0xRRGGBB.
std::uint32_t webview_background_rgb(kit::ThemePreset preset);

// What becomes of a navigation the page starts.
enum class NavigationDecision : std::uint8_t { Allow, OpenExternally, Cancel };

// The page's own origin ("kovex://chart/") and "about:blank" are allowed; any other address is
// cancelled, and opened in the user's browser only when the user asked for it (a click).
NavigationDecision navigation_decision(std::string_view url, std::string_view own_origin, bool user_initiated);

} // namespace kovex::features::web_chart
