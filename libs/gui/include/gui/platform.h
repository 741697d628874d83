// The platform: what a backend provides to the App — the event loop and native windows.
#pragma once

#include <gui/app.h>
#include <gui/geometry.h>
#include <gui/scene.h>
#include <gui/view.h>
#include <gui/window.h>
#include <gui/window_options.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gui {

// One per App, used on the UI thread. The App must outlive it.
class Platform {
public:
    virtual ~Platform() = default;

    // Runs the event loop until `quit`; `on_launch` runs once, inside the loop, before anything
    // else. The App's executor runs inside the loop, and windows that need a frame are drawn.
    // Returns the loop's exit code.
    virtual int run(std::function<void(App&)> on_launch) = 0;
    // Makes `run` return once the current event is handled (at once when called before `run`).
    virtual void quit() = 0;

    // Gives a window of the App (from `App::open_window`) a native window with the options'
    // title and size, and shows it. Resizing the native window resizes the window; when the
    // user closes it, the App's window is closed too.
    virtual void open_native_window(Window& window, WindowOptions const& options) = 0;
    // Asks the native window for a new size in logical pixels; the window follows once the
    // native window has been resized.
    virtual void resize_native_window(Window& window, Size<Pixels> size) = 0;
    // Closes the native window and then the App's window.
    virtual void close_window(Window& window) = 0;

    // Called after each paint of the window, once its pixels have been handed to the screen.
    virtual void on_window_presented(Window& window, std::function<void(Window&)> callback) = 0;
    // What the screen shows of the window, in device pixels; none when the window has no native
    // window or the screen cannot be read.
    virtual std::optional<Image> capture_window(Window const& window) = 0;
};

// The Qt backend. Makes the Qt application object on first use; QT_QPA_PLATFORM and DISPLAY
// must be set before.
std::unique_ptr<Platform> make_qt_platform(App& app);

// Opens a window of the App showing `root` and gives it a native window.
inline Window& open_window(Platform& platform, App& app, WindowOptions const& options, AnyView root)
{
    auto& window = app.open_window(options.size);
    window.set_root_view(std::move(root));
    platform.open_native_window(window, options);
    return window;
}

} // namespace gui
