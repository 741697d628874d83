// What a window asks of its native window: title, size, activation, minimise, maximise, full
// screen, visibility, moves and resizes by the pointer, and the queries of its state.
#include <gui/window.h>

namespace gui {

void Window::set_title(std::string const& title)
{
    m_thread.check();
    // With no native window the title is dropped: nothing here keeps it to be set later.
    if (m_native)
        m_native->set_title(title);
}

void Window::request_resize(Size<Pixels> size)
{
    m_thread.check();
    // With a native window the size is asked for, not applied here; without one there is nothing
    // to ask, so resize() applies it directly.
    if (m_native)
        m_native->resize(size);
    else
        resize(size);
}

void Window::activate()
{
    m_thread.check();
    if (m_native)
        m_native->activate();
}

void Window::minimize()
{
    m_thread.check();
    if (m_native)
        m_native->minimize();
}

void Window::toggle_maximize()
{
    m_thread.check();
    if (m_native)
        m_native->toggle_maximize();
}

void Window::toggle_fullscreen()
{
    m_thread.check();
    if (m_native)
        m_native->toggle_fullscreen();
}

void Window::set_visible(bool visible)
{
    m_thread.check();
    if (m_native)
        m_native->set_visible(visible);
}

void Window::start_window_move()
{
    m_thread.check();
    if (m_native)
        m_native->start_move();
}

void Window::start_window_resize(ResizeEdge edge)
{
    m_thread.check();
    if (m_native)
        m_native->start_resize(edge);
}

bool Window::is_visible() const
{
    // Without a native window a window counts as visible, while the three state queries below then
    // answer false.
    return !m_native || m_native->is_visible();
}

bool Window::is_minimized() const
{
    return m_native && m_native->is_minimized();
}

bool Window::is_maximized() const
{
    return m_native && m_native->is_maximized();
}

bool Window::is_fullscreen() const
{
    return m_native && m_native->is_fullscreen();
}

Bounds Window::screen_bounds() const
{
    // The fallback has a default origin, so only its size says anything about the window.
    return m_native ? m_native->screen_bounds() : Bounds { {}, m_size };
}

std::optional<DisplayId> Window::display() const
{
    return m_native ? m_native->display() : std::nullopt;
}

void Window::request_close()
{
    m_thread.check();
    // The lambda captures the id, not `this`, and looks the window up when it runs. A window that
    // has gone by then is not found, and the request lapses.
    m_app.defer([id = m_id](App& app) {
        if (auto* window = app.window(id))
            app.request_close(*window);
    });
}

} // namespace gui
