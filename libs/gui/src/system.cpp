// The App's way to the desktop's settings and services, through its platform.
#include <gui/app.h>

#include <gui/log.h>
#include <gui/platform.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace gui {

SystemSettings App::system_settings() const
{
    return m_platform ? m_platform->system_settings() : SystemSettings {};
}

namespace {

// The scheme of an address, in lower case; empty when it has none.
std::string scheme_of(std::string const& url)
{
    auto const colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    bool const valid = std::all_of(scheme.begin(), scheme.end(),
        [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.'; });
    if (!valid)
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

} // namespace

bool App::open_url(std::string const& url)
{
    m_thread.check();
    auto const scheme = scheme_of(url);
    bool const web = (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3
        && url.compare(scheme.size(), 3, "://") == 0;
    if (!web && scheme != "mailto") {
        // Only the scheme is logged: the rest of an address may carry what is not ours to log.
        log(LogLevel::Warn, "gui::platform",
            "open_url refused an address with the scheme \"" + (scheme.empty() ? std::string("none") : scheme) + "\"");
        return false;
    }
    return m_platform && m_platform->open_url(url);
}

TrayIcon* App::tray()
{
    m_thread.check();
    return m_platform ? &m_platform->tray() : nullptr;
}

void App::prompt_for_paths(OpenDialogOptions const& options, DialogCallback answer)
{
    m_thread.check();
    if (!m_platform) {
        answer(DialogAnswer { {}, "no platform to show a dialog" });
        return;
    }
    m_platform->prompt_for_paths(options, std::move(answer));
}

void App::prompt_for_new_path(SaveDialogOptions const& options, DialogCallback answer)
{
    m_thread.check();
    if (!m_platform) {
        answer(DialogAnswer { {}, "no platform to show a dialog" });
        return;
    }
    m_platform->prompt_for_new_path(options, std::move(answer));
}

std::shared_ptr<PlatformWebView> App::create_web_view(Window& window, WebViewOptions options)
{
    m_thread.check();
    return m_platform ? m_platform->create_web_view(window, std::move(options)) : nullptr;
}

} // namespace gui
