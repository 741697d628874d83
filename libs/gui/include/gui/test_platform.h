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
    std::optional<WindowId> owner;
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

// The notification-area icon as a record; `available` false is a desktop without one.
class TestTray final : public TrayIcon {
public:
    bool show(Image const& icon, std::string const& text) override;
    void hide() override { shown = false; }
    bool is_shown() const override { return shown; }
    void set_menu(std::vector<TrayMenuItem> items) override { menu = std::move(items); }
    void show_message(std::string const& title, std::string const& text, TrayMessageIcon icon) override
    {
        messages.push_back({ title, text, icon });
    }
    void on_activated(std::function<void(TrayActivation)> listener) override { m_activated = std::move(listener); }
    void on_menu_item(std::function<void(int)> listener) override { m_chosen = std::move(listener); }

    // The user clicking the icon or choosing a menu item.
    void activate(TrayActivation how);
    void choose(int id);

    struct Message {
        std::string title;
        std::string text;
        TrayMessageIcon icon;
    };
    bool available { true };
    bool shown { false };
    Image picture;
    std::string tooltip;
    std::vector<TrayMenuItem> menu;
    std::vector<Message> messages;

private:
    std::function<void(TrayActivation)> m_activated;
    std::function<void(int)> m_chosen;
};

// A web view as a record of what the host asked, with the page's side for tests: messages it
// posts, requests of the scheme, navigations.
class TestWebView final : public PlatformWebView {
public:
    explicit TestWebView(WebViewOptions options);

    void place(Window& window, Bounds bounds, std::vector<Bounds> const& holes) override;
    void set_visible(bool shown) override
    {
        visible = shown;
        ++visibility_calls;
    }
    void set_zoom(double factor) override
    {
        zoom = factor;
        ++zoom_calls;
    }
    void load(std::string const& url) override { urls.push_back(url); }
    void evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done) override;
    void focus_parent() override
    {
        ++focus_returns;
        keyboard_focus = false;
    }
    bool has_keyboard_focus() const override { return keyboard_focus; }
    void set_background(Hsla color) override { background = color; }
    void capture_png(CaptureAnswer done) override
    {
        ++capture_calls;
        m_captures.push_back(std::move(done));
    }

    // The page posting a message; asking for "scheme://host/path" (a foreign scheme is 404);
    // going to an address (whether the host allowed it).
    void post_from_page(std::string const& message);
    // The page's process ending abnormally, which has the page loaded again.
    void end_page_process()
    {
        if (options.on_reload)
            options.on_reload();
    }
    WebResponse request(std::string const& url) const;
    bool navigate(std::string const& url) const;
    // Answers the oldest script evaluated that waits for its result.
    void answer_script(std::optional<std::string> result);
    // Answers the oldest capture that waits, with PNG bytes or none; false when none waits.
    bool answer_capture(std::optional<std::vector<std::uint8_t>> png);
    std::size_t captures_waiting() const { return m_captures.size(); }

    WebViewOptions options;
    std::vector<std::string> urls;
    std::optional<WindowId> window;
    Bounds bounds;
    std::vector<Bounds> holes;
    int placements { 0 };
    bool visible { false };
    int visibility_calls { 0 };
    double zoom { 1 };
    int zoom_calls { 0 };
    std::vector<std::string> scripts;
    int focus_returns { 0 };
    // The page holding the keyboard focus (a click in it gave it the keys), until focus_parent.
    bool keyboard_focus { false };
    std::optional<Hsla> background;
    int capture_calls { 0 };

private:
    std::vector<std::function<void(std::optional<std::string>)>> m_waiting;
    std::vector<CaptureAnswer> m_captures;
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

    SystemSettings system_settings() const override { return settings; }
    bool open_url(std::string const& url) override;
    TrayIcon& tray() override { return test_tray; }
    void beep() override { ++beeps; }
    void prompt_for_paths(OpenDialogOptions const& options, DialogCallback answer) override;
    void prompt_for_new_path(SaveDialogOptions const& options, DialogCallback answer) override;
    // Answers the oldest dialog still open, from the executor as a real dialog does; whether
    // one was open.
    bool answer_dialog(DialogAnswer answer);
    std::shared_ptr<PlatformWebView> create_web_view(Window& window, WebViewOptions options) override;

    // The fakes: what the desktop's settings say, the addresses opened, the icon, the dialogs
    // asked for.
    SystemSettings settings;
    bool opener_works { true };
    std::vector<std::string> opened_urls;
    TestTray test_tray;
    int beeps { 0 };
    std::vector<OpenDialogOptions> open_dialogs;
    std::vector<SaveDialogOptions> save_dialogs;
    // The web views made, newest last.
    std::vector<std::shared_ptr<TestWebView>> web_views;

private:
    App& m_app;
    std::vector<DisplayInfo> m_displays;
    std::unordered_map<WindowId, std::unique_ptr<TestPlatformWindow>> m_windows;
    Subscription m_closed;
    std::vector<DialogCallback> m_open_dialogs;
    bool m_quit { false };
};

} // namespace gui
