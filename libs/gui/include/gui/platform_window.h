// The native side of a top-level window, as the platform gives one to each window it opens.
#pragma once

#include <gui/geometry.h>
#include <gui/window_options.h>

#include <optional>
#include <string>

namespace gui {

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    virtual void set_title(std::string const& title) = 0;
    // Content size in logical pixels, not below the minimum size.
    virtual void resize(Size<Pixels> size) = 0;
    virtual void set_min_size(std::optional<Size<Pixels>> size) = 0;
    // Brings the window to the front and gives it the keyboard (restoring it when minimised).
    virtual void activate() = 0;
    virtual void minimize() = 0;
    // Maximises the window, or restores it when it is maximised.
    virtual void toggle_maximize() = 0;
    virtual void toggle_fullscreen() = 0;
    virtual void set_visible(bool visible) = 0;
    // Moves the window with the pointer from now until the button that pressed is released (a
    // frameless window's title bar); resizes it by an edge the same way.
    virtual void start_move() = 0;
    virtual void start_resize(ResizeEdge edge) = 0;

    virtual bool is_visible() const = 0;
    virtual bool is_minimized() const = 0;
    // False while full screen.
    virtual bool is_maximized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual bool is_active() const = 0;
    // The content's place on the screen, logical pixels.
    virtual Bounds screen_bounds() const = 0;
    virtual std::optional<DisplayId> display() const = 0;
};

} // namespace gui
