// The headless platform of the test harness: native windows that keep what they were asked
// (title, bounds, minimum size, states), displays to open on, and the system's services as
// fakes a test sets up and reads back.
#pragma once

#include <gui/platform.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gui {

class TestPlatformWindow final : public PlatformWindow {
public:
    TestPlatformWindow(App& app, WindowId window, WindowOptions const& options, Point<Pixels> origin);

    void set_title(std::string const& text) override { title = text; }
    void resize(Size<Pixels> size) override;
    void set_min_size(std::optional<Size<Pixels>> size) override;
    void activate() override;
    void minimize() override { minimized = true; }
    void toggle_maximize() override { maximized = !maximized; }
    void toggle_fullscreen() override { fullscreen = !fullscreen; }
    void set_visible(bool shown) override { visible = shown; }
    void start_move() override { ++moves_started; }
    void start_resize(ResizeEdge edge) override { resizes_started.push_back(edge); }
    bool is_visible() const override { return visible; }
    bool is_minimized() const override { return minimized; }
    bool is_maximized() const override { return maximized && !fullscreen; }
    bool is_fullscreen() const override { return fullscreen; }
    bool is_active() const override { return active; }
    Bounds screen_bounds() const override { return bounds; }
    std::optional<DisplayId> display() const override { return display_id; }

    // What the window was asked, for tests to read (and set, as the user would).
    std::string title;
    Bounds bounds;
    std::optional<Size<Pixels>> min_size;
    bool frameless { false };
    bool visible { true };
    bool minimized { false };
    bool maximized { false };
    bool fullscreen { false };
    bool active { false };
    int moves_started { 0 };
    std::vector<ResizeEdge> resizes_started;
    DisplayId display_id;

private:
    App& m_app;
    WindowId m_window;
};

class TestPlatform final : public Platform {
public:
    explicit TestPlatform(App& app);
    ~TestPlatform() override;

    // Runs the launch callback and returns: the harness drives the loop itself.
    int run(std::function<void(App&)> on_launch) override;
    void quit() override { m_quit = true; }
    bool quit_requested() const { return m_quit; }

    void open_native_window(Window& window, WindowOptions const& options) override;
    std::vector<DisplayInfo> displays() const override { return m_displays; }
    // One primary display of 1920 by 1080 unless a test sets others.
    void set_displays(std::vector<DisplayInfo> displays) { m_displays = std::move(displays); }
    void on_window_presented(Window&, std::function<void(Window&)>) override { }
    std::optional<Image> capture_window(Window const&) override { return std::nullopt; }

    // The native window of an open window, and the user closing it (whether it closed).
    TestPlatformWindow* native(Window const& window) const;
    bool user_close(Window& window);

private:
    App& m_app;
    std::vector<DisplayInfo> m_displays;
    std::unordered_map<WindowId, std::unique_ptr<TestPlatformWindow>> m_windows;
    Subscription m_closed;
    bool m_quit { false };
};

} // namespace gui
