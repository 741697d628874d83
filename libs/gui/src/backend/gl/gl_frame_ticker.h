// The frame ticker: at every display refresh it asks a window for a frame only while the window
// has something to draw (it was invalidated, or an animation runs) and is visible; an idle window
// draws nothing. A change of a window's visibility is reported once, at the tick after it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace gui::gl {

class FrameTicker {
public:
    struct Callbacks {
        std::function<void()> draw;
        std::function<void(bool visible)> visibility_changed;
    };

    void add_window(std::uint64_t window, Callbacks callbacks, bool visible = true);
    void remove_window(std::uint64_t window);

    // Something in the window changed: one frame at the next tick.
    void invalidate(std::uint64_t window);
    // While animating, every tick draws a frame.
    void set_animating(std::uint64_t window, bool animating);
    // Minimised, hidden or shown again; the change is reported at the next tick.
    void set_visible(std::uint64_t window, bool visible);

    // One display refresh. Returns how many windows drew.
    std::size_t tick();

private:
    struct Entry {
        Callbacks callbacks;
        bool dirty { true };
        bool animating { false };
        bool visible { true };
        bool reported_visible { true };
    };
    std::map<std::uint64_t, Entry> m_windows;
};

} // namespace gui::gl
