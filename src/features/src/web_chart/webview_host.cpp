// Web engine arguments, page backgrounds and the navigation policy.
#include <kovex/features/web_chart/webview_host.h>

#include <kovex/core/text.h>
#include <kovex/storage/paths.h>

#include <gui/web_view.h>

#include <array>
#include <cstdlib>

namespace kovex::features::web_chart {

// Assembles the flags the web engine starts with, and decides page backgrounds and where
// navigations go. prepare_web_engine_environment passes the process environment through
// web_engine_environment, which puts the engine's existing flags ahead of those from browser_args,
// and writes the joined text back before the engine reads it. Without the developer flag, both
// outside sources first go through without_remote_debugging.
bool developer_build()
{
#ifdef KOVEX_DEVELOPER_BUILD
    return true;
#else
    return false;
#endif
}

namespace {

// Prefixes are matched rather than whole words, so forms with a suffix or value, such as
// --remote-debugging-port=9222, are caught too.
bool remote_debugging_switch(std::string_view arg)
{
    return arg.starts_with("--remote-debugging") || arg.starts_with("--remote-allow-origins")
        || arg.starts_with("--auto-open-devtools-for-tabs");
}

std::string_view trim_end(std::string_view text)
{
    auto const last = text.find_last_not_of(" \t\r\n\f\v");
    return last == std::string_view::npos ? std::string_view {} : text.substr(0, last + 1);
}

} // namespace

// Rebuilds the list with single spaces: "--a  --remote-debugging-port=9222 --b" becomes "--a --b".
std::string without_remote_debugging(std::string_view args)
{
    std::string kept;
    for (auto const word : core::split_at_white_space(args)) {
        if (remote_debugging_switch(word))
            continue;
        if (!kept.empty())
            kept += ' ';
        kept += word;
    }
    return kept;
}

// Absent or ill-formed extra text selects the defaults. Present but empty text replaces them with
// nothing, and the final trim then removes the joining space.
std::string browser_args(std::optional<std::string_view> extra, bool developer)
{
    std::string extra_text;
    if (extra && !core::first_ill_formed_utf8(*extra))
        extra_text = developer ? std::string(*extra) : without_remote_debugging(*extra);
    else
        extra_text = std::string(default_extra_browser_args);
    std::string args(fixed_browser_args);
    args += ' ';
    args += extra_text;
    return std::string(trim_end(args));
}

WebEngineEnvironment web_engine_environment(EnvironmentReader const& read, bool developer)
{
    auto const own = read(extra_args_variable.data());
    auto const engine = read("QTWEBENGINE_CHROMIUM_FLAGS");
    std::string flags;
    if (engine)
        flags = developer ? *engine : without_remote_debugging(*engine);
    auto const args = browser_args(own ? std::optional<std::string_view>(*own) : std::nullopt, developer);
    if (!flags.empty())
        flags += ' ';
    flags += args;
    // The variable is only reported here, not cleared, so this function leaves the process
    // environment to its caller.
    return WebEngineEnvironment { flags, !developer && read("QTWEBENGINE_REMOTE_DEBUGGING").has_value() };
}

void prepare_web_engine_environment()
{
    auto const environment = web_engine_environment(
        [](char const* name) -> std::optional<std::string> {
            if (char const* value = std::getenv(name))
                return std::string(value);
            return std::nullopt;
        },
        developer_build());
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", environment.chromium_flags.c_str(), 1);
    if (environment.clear_remote_debugging)
        ::unsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    // The engine hands a scheme's requests to the program only when it was named before the
    // engine started.
    gui::register_web_scheme(std::string(page_scheme));
}

std::optional<std::filesystem::path> webview_profile_folder()
{
    auto const data = storage::local_data_dir();
    if (!data)
        return std::nullopt;
    return *data / "WebView2";
}

std::uint32_t webview_background_rgb(kit::ThemePreset preset)
{
    // Indexed by the preset's numeric value, so the order must follow the enumerators. A preset
    // added without a colour here would silently get 0x000000.
    static constexpr std::array<std::uint32_t, kit::theme_preset_count> backgrounds { 0xFFFFFF, 0x18181B, 0x000000,
        0x282A36, 0x0D1017, 0x1F2430, 0xFCFCFC, 0x2E3440, 0x1A1B26, 0x282C34, 0x1E1E2E, 0xEFF1F5, 0x282828, 0x002B36,
        0xFDF6E3 };
    auto const index = static_cast<std::size_t>(preset);
    // A value outside the table falls back to entry 1, 0x18181B.
    return index < backgrounds.size() ? backgrounds[index] : backgrounds[1];
}

NavigationDecision navigation_decision(std::string_view url, std::string_view own_origin, bool user_initiated)
{
    if (url.starts_with(own_origin) || url == "about:blank")
        return NavigationDecision::Allow;
    return user_initiated ? NavigationDecision::OpenExternally : NavigationDecision::Cancel;
}

} // namespace kovex::features::web_chart
