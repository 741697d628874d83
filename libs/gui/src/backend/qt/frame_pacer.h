// The frame ticker of the GL windows driven at the display's refresh: a tick runs only while a
// window waits for a frame or a change of its visibility is to be reported, so an idle program
// is woken by none.
#pragma once

#include "backend/gl/gl_frame_ticker.h"

#include <QTimer>

#include <cstdint>

namespace gui::qt {

class FramePacer {
public:
    FramePacer();

    void add_window(std::uint64_t window, gl::FrameTicker::Callbacks callbacks, bool visible);
    void remove_window(std::uint64_t window);
    // A frame of the window at the next tick.
    void invalidate(std::uint64_t window);
    void set_visible(std::uint64_t window, bool visible);

    // The ticks run so far.
    std::uint64_t ticks() const { return m_ticks; }

private:
    void wake();
    void tick();

    gl::FrameTicker m_ticker;
    QTimer m_timer;
    std::uint64_t m_ticks { 0 };
};

} // namespace gui::qt
