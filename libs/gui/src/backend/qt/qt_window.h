// The native window of a gui::Window: builds the window's frames and has its surface (Qt's
// painter or the GPU renderer) draw what their scenes changed.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/damage.h>
#include <gui/window.h>

#include "backend/qt/window_surface.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QNativeGestureEvent>
#include <QScreen>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace gui::qt {

class QtWindow;

// A screen as the framework names it: its id stays while the screen is connected.
DisplayId display_id_of(QScreen const& screen);
DisplayInfo display_info_of(QScreen const& screen);

// What a native window asks of the platform that owns it.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The window's pixels have been handed to the screen.
    virtual void window_presented(QtWindow& native) = 0;
    // The user asks to close the native window: whether the App let its window close.
    virtual bool window_closed(QtWindow& native) = 0;
    // The App's window is gone (closed by the App or through the platform): the native window
    // is to be closed and destroyed outside the current call.
    virtual void window_gone(QtWindow& native) = 0;
};

class QtWindow final : public QWindow, public PlatformWindow {
public:
    // `surface` draws the frames: the window is made with the surface type it asks for.
    QtWindow(gui::Window& window, WindowHost& host, std::unique_ptr<WindowSurface> surface);
    ~QtWindow() override;

    // Applies the options a window opens with: title, frame, sizes, place and whether it
    // shows and takes the focus.
    // `owner` is the native window of the options' owner, when it is open.
    void apply(WindowOptions const& options, Point<Pixels> origin, QWindow* owner);

    // What the App's window asks of it.
    void set_title(std::string const& title) override;
    void resize(Size<Pixels> size) override;
    void set_min_size(std::optional<Size<Pixels>> size) override;
    void activate() override;
    void minimize() override;
    void toggle_maximize() override;
    void toggle_fullscreen() override;
    void set_visible(bool visible) override;
    void start_move() override;
    void start_resize(ResizeEdge edge) override;
    bool is_visible() const override;
    bool is_minimized() const override;
    bool is_maximized() const override;
    bool is_fullscreen() const override;
    bool is_active() const override;
    Bounds screen_bounds() const override;
    std::optional<DisplayId> display() const override;

    // Null once the App's window is gone.
    gui::Window* window() const { return m_window; }
    // Asks for an update request, on which the frame is built and what it changed is drawn.
    void request_frame();
    // What the window asked to repaint so far.
    RepaintStats const& repaint_stats() const { return m_repaint.stats(); }
    WindowSurface& surface() { return *m_surface; }

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Held by the window's frame-requested callback, so that it goes when the window goes (or
    // replaces the callback) and tells the native window.
    struct Link {
        QtWindow* native { nullptr };
        ~Link();
    };

    void window_gone();
    bool answer_input_method(QInputMethodQueryEvent& query);
    void dispatch_input_method(QInputMethodEvent const& input);
    void update_input_method();
    bool dispatch_gesture(QNativeGestureEvent const& gesture);
    // Files dragged onto the window from outside: enter, move, leave and drop.
    void dispatch_file_drop(QEvent& event);
    // Gives the native pointer the shape the window asks for where it is.
    void update_cursor();
    void sync_geometry();
    void draw_frame_if_needed();
    // Marks for drawing what the window's last frame changed on screen, once per frame.
    void mark_damage();
    // Builds the frame when one is due and has the surface draw what is damaged.
    void draw_and_present();

    // The edge of a frameless window that a press at `point` resizes, if any.
    std::optional<ResizeEdge> resize_edge_at(QPointF point) const;

    gui::Window* m_window;
    // Outlives the window: the input that closes the window is flushed through it.
    App& m_app;
    WindowHost& m_host;
    bool m_frameless { false };
    std::optional<Size<Pixels>> m_min_size;
    std::weak_ptr<Link> m_link;
    std::unique_ptr<WindowSurface> m_surface;
    RepaintTracker m_repaint;
    std::uint64_t m_tracked_frame { 0 }; // the window's frame count when mark_damage last ran
    bool m_presented_posted { false };
    // What the input method was last told of.
    InputHandler const* m_input_handler { nullptr };
    std::optional<Utf16Selection> m_input_selection;
};

// The type of the event a native window posts to itself after a frame was drawn.
int presented_event_type();

} // namespace gui::qt
