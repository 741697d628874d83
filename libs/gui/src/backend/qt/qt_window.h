// The native window of a gui::Window: a raster window that builds the window's frames and
// paints their scenes.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/window.h>

#include "backend/qt/painter.h"

#include <QRasterWindow>

#include <memory>

namespace gui::qt {

class QtWindow;

// What a native window asks of the platform that owns it.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The window's pixels have been handed to the screen.
    virtual void window_presented(QtWindow& native) = 0;
    // The user closed the native window; its App window still lives.
    virtual void window_closed(QtWindow& native) = 0;
    // The App's window is gone (closed by the App or through the platform): the native window
    // is to be closed and destroyed outside the current call.
    virtual void window_gone(QtWindow& native) = 0;
};

class QtWindow final : public QRasterWindow {
public:
    QtWindow(gui::Window& window, WindowHost& host);
    ~QtWindow() override;

    // Null once the App's window is gone.
    gui::Window* window() const { return m_window; }
    // Marks the whole window for painting; the frame is built on the update request.
    void request_frame();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Held by the window's frame-requested callback, so that it goes when the window goes (or
    // replaces the callback) and tells the native window.
    struct Link {
        QtWindow* native { nullptr };
        ~Link();
    };

    void window_gone();
    void sync_geometry();
    void draw_frame_if_needed();

    gui::Window* m_window;
    WindowHost& m_host;
    std::weak_ptr<Link> m_link;
    PainterCaches m_caches;
    bool m_presented_posted { false };
};

// The type of the event a native window posts to itself after a paint.
int presented_event_type();

} // namespace gui::qt
