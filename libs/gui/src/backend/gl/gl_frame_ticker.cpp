// The frame ticker: frames only for windows with something to draw.
#include "gl_frame_ticker.h"

#include <vector>

namespace gui::gl {

void FrameTicker::add_window(std::uint64_t window, Callbacks callbacks, bool visible)
{
    // Starts dirty, so a visible window draws at the next tick, and with its visibility taken as
    // reported, so no callback tells of the initial state. An id already present has its entry
    // replaced.
    m_windows[window] = Entry { std::move(callbacks), true, false, visible, visible };
}

void FrameTicker::remove_window(std::uint64_t window)
{
    m_windows.erase(window);
}

void FrameTicker::invalidate(std::uint64_t window)
{
    if (auto found = m_windows.find(window); found != m_windows.end())
        found->second.dirty = true;
}

void FrameTicker::set_animating(std::uint64_t window, bool animating)
{
    if (auto found = m_windows.find(window); found != m_windows.end())
        found->second.animating = animating;
}

void FrameTicker::set_visible(std::uint64_t window, bool visible)
{
    if (auto found = m_windows.find(window); found != m_windows.end())
        found->second.visible = visible;
}

std::size_t FrameTicker::tick()
{
    // The callbacks may add or remove windows: the ids are taken first.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_windows.size());
    for (auto const& [id, entry] : m_windows)
        ids.push_back(id);
    std::size_t drawn = 0;
    for (auto id : ids) {
        auto found = m_windows.find(id);
        // Gone if an earlier callback in this tick removed it. An id first added during the tick
        // is not in the list and waits for the next one.
        if (found == m_windows.end())
            continue;
        auto& entry = found->second;
        // Only the states at ticks are compared: hidden and shown again in between reports
        // nothing.
        if (entry.visible != entry.reported_visible) {
            entry.reported_visible = entry.visible;
            if (entry.callbacks.visibility_changed)
                entry.callbacks.visibility_changed(entry.visible);
            // Looked up again, since the callback may have removed the window and left `entry`
            // dangling.
            found = m_windows.find(id);
            if (found == m_windows.end())
                continue;
        }
        auto& current = found->second;
        // A hidden window keeps its request until it shows again.
        if (!current.visible || !(current.dirty || current.animating))
            continue;
        // Cleared before drawing, so that an invalidate from inside the callback asks for another
        // frame.
        current.dirty = false;
        ++drawn;
        if (current.callbacks.draw)
            current.callbacks.draw();
    }
    return drawn;
}

} // namespace gui::gl
