// The platform: what a backend provides to the App — the event loop, native windows, displays
// and the system's services.
#pragma once

#include <gui/app.h>
#include <gui/geometry.h>
#include <gui/scene.h>
#include <gui/system.h>
#include <gui/view.h>
#include <gui/web_view.h>
#include <gui/window.h>
#include <gui/window_options.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// One per App, used on the UI thread. The App must outlive it; while it lives it is the App's
// platform (`app.platform()`).
class Platform {
public:
    virtual ~Platform() = default;

    // Runs the event loop until `quit`; `on_launch` runs once, inside the loop, before anything
    // else. The App's executor runs inside the loop, and windows that need a frame are drawn.
    // Returns the loop's exit code.
    virtual int run(std::function<void(App&)> on_launch) = 0;
    // Makes `run` return once the current event is handled (at once when called before `run`).
    virtual void quit() = 0;

    // Gives a window of the App (`App::open_window` calls it) a native window made with the
    // options, which `window.native()` reaches until either goes. Resizing the native window
    // resizes the window; when the user closes it, the App closes the window unless the
    // window's close handler refuses.
    virtual void open_native_window(Window& window, WindowOptions const& options) = 0;
    // The displays, the primary one among them.
    virtual std::vector<DisplayInfo> displays() const = 0;

    // Called after each paint of the window, once its pixels have been handed to the screen.
    virtual void on_window_presented(Window& window, std::function<void(Window&)> callback) = 0;
    // What the screen shows of the window, in device pixels; none when the window has no native
    // window or the screen cannot be read.
    virtual std::optional<Image> capture_window(Window const& window) = 0;

    // The desktop's settings, read now.
    virtual SystemSettings system_settings() const = 0;
    // Hands an address to the desktop's opener (the browser, the mail program); whether it was
    // taken. `App::open_url` checks the address first.
    virtual bool open_url(std::string const& url) = 0;
    // The notification-area icon, one per platform.
    virtual TrayIcon& tray() = 0;
    // The desktop's alert sound; nothing where it has none.
    virtual void beep() { }
    // File dialogs; the answer comes later, on the UI thread.
    virtual void prompt_for_paths(OpenDialogOptions const& options, DialogCallback answer) = 0;
    virtual void prompt_for_new_path(SaveDialogOptions const& options, DialogCallback answer) = 0;
    // A web view showing over `window` (hidden until placed), its page loading; none where the
    // web engine cannot be loaded.
    virtual std::shared_ptr<PlatformWebView> create_web_view(Window& window, WebViewOptions options) = 0;
};

// Where a window of the options lands on a display: at the origin they give, else centred on
// the work area of the display (the given one, else the primary one).
Point<Pixels> window_origin(WindowOptions const& options, std::vector<DisplayInfo> const& displays);
// The size it opens at: the options' size, or where it is centred and the work area is
// smaller, the work area's size; never below the minimum size.
Size<Pixels> opening_size(WindowOptions const& options, std::vector<DisplayInfo> const& displays);

// How the Qt platform learns, with KOVEX_RENDERER unset, whether the machine's OpenGL is worth
// drawing with: a copy of the program started after the first frame (so that the frame is drawn
// without the OpenGL stack) makes a context and prints its GL_RENDERER; the answer is kept for
// the next start, whose windows then draw with the GPU renderer on a hardware GPU.
struct GpuProbeOptions {
    // Where the answer is kept; none: no answer is read or probed, and the windows take the
    // painter.
    std::filesystem::path cache_file;
    // The build the answer is for: an answer of another build (or another Qt platform or
    // version) is found again.
    std::string build;
    // The program and its arguments; it runs `run_gpu_probe` and nothing else. None: no probe.
    std::vector<std::string> command;
    // A probe that has not answered by then is killed.
    std::chrono::milliseconds limit { 10'000 };
    // Puts `text` in `file` whole or not at all; why it could not, or none when saved.
    std::function<std::optional<std::string>(std::filesystem::path const& file, std::string_view text)> save;
};

struct QtPlatformOptions {
    GpuProbeOptions gpu_probe;
};

// The Qt backend. Makes the Qt application object on first use; QT_QPA_PLATFORM and DISPLAY
// must be set before.
std::unique_ptr<Platform> make_qt_platform(App& app, QtPlatformOptions options = {});

// The probe's whole run, for a program's main routine before anything else: makes a
// QGuiApplication and an OpenGL context on an offscreen surface, prints "renderer:
// <GL_RENDERER>" or "failed: <why>" on standard output and answers the exit code (0 for
// either answer).
int run_gpu_probe();

// Ends the Qt application that make_qt_platform made, at the end of the program: every
// platform, window and web view must be gone, and nothing of Qt is used afterwards. The web
// engine ramps down first (its shared profiles, then its threads), while the display is still
// there: a program that shows pages ends cleanly only through this. Nothing when no Qt
// application was made here; nothing but a warning while a web view is still there.
void end_qt_application();

} // namespace gui
