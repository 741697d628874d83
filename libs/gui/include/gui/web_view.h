// Web pages inside windows: a native web view placed over a part of a window, its page served
// by the program through a custom URL scheme, talking to the program in text messages.
#pragma once

#include <gui/geometry.h>
#include <gui/scene.h>
#include <gui/window_options.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class App;
class Window;

// What the program answers for a request of its own scheme.
struct WebResponse {
    int status { 200 };
    std::string content_type;
    std::vector<std::uint8_t> body;
};

// A request of the scheme: its host and its path ("/index.html"), percent-decoded.
struct WebRequest {
    std::string host;
    std::string path;
};

using WebSchemeHandler = std::function<WebResponse(WebRequest const& request)>;

// The scheme must be named before the first web view is made (the web engine learns its
// schemes when it starts, with that view); every web view then hands the scheme's requests to
// its handler.
void register_web_scheme(std::string name);
std::vector<std::string> const& registered_web_schemes();

// The path of a request below a root: its segments, none empty, "." or "..", and no
// backslash or NUL; none for a path that would leave the root.
std::optional<std::string> asset_path_below(std::string_view request_path);
// The content type of a file by its extension ("text/html", "application/javascript", …;
// "application/octet-stream" for one not known).
std::string content_type_for(std::string_view path);
// A handler that serves the App's assets under `root` ("web/chart"): the request's path
// below it, 404 for a missing asset and 403 for a path that would leave the root.
WebSchemeHandler serve_assets(App& app, std::string root);

struct WebViewOptions {
    // The scheme this view's handler answers, and its start address.
    std::string scheme;
    WebSchemeHandler handler;
    std::string url;
    // Whether the page may go to an address (none allows all); and where a request for a new
    // window goes (none: nowhere).
    std::function<bool(std::string const& url)> allow_navigation;
    std::function<void(std::string const& url)> new_window;
    // What the page posts with `window.ipc.postMessage(text)`, on the UI thread.
    std::function<void(std::string const& message)> on_message;
    // The page's process ended other than normally: the page is loaded again and boots anew.
    std::function<void()> on_reload;
    std::optional<Hsla> background;
    // Where the web engine keeps its profile (cookies, storage, cache), made the user's own
    // (0700) when missing; none, or a folder that cannot be made so, keeps it in memory. Views
    // given one folder share one profile, and with it the scheme handler of the first of them.
    std::optional<std::filesystem::path> profile_folder;
};

// A native web view. It shows over a window (the one it was placed in last), at bounds in the
// window's logical pixels, with parts cut out where the window draws above it.
class PlatformWebView {
public:
    virtual ~PlatformWebView() = default;

    // Places the view in `window` (moving it there from another window, page kept), at
    // `bounds`, minus the `holes` (window coordinates).
    virtual void place(Window& window, Bounds bounds, std::vector<Bounds> const& holes) = 0;
    virtual void set_visible(bool visible) = 0;
    virtual void set_zoom(double factor) = 0;
    virtual void load(std::string const& url) = 0;
    // Runs a script in the page; `done` gets its result as text (JSON for objects), none for
    // a failure or an undefined result.
    virtual void evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done = {})
        = 0;
    // Gives the keyboard back from the page to the window around it.
    virtual void focus_parent() = 0;
    // Whether the page holds the keyboard focus: the keys typed go to it.
    virtual bool has_keyboard_focus() const = 0;
    virtual void set_background(Hsla color) = 0;
    // The page's current picture as a PNG file, answered once, on the UI thread and never
    // inside this call; none when it cannot be taken.
    using CaptureAnswer = std::function<void(std::optional<std::vector<std::uint8_t>>)>;
    virtual void capture_png(CaptureAnswer done) = 0;
};

} // namespace gui
