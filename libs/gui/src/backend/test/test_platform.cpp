// The headless platform: native windows as records of what they were asked.
#include <gui/test_platform.h>

#include <algorithm>

namespace gui {

// Plays the desktop in memory: windows, tray, web views and dialogs record what was asked of them
// in plain fields, while other methods act as the user or the page and run the callbacks kept
// earlier. TestPlatform registers itself with the App, owns the native windows by window id and
// drops one when its window closes. Callbacks wait in queues and are answered from the front, so
// the order of requests decides which one gets the next answer.
TestPlatformWindow::TestPlatformWindow(App& app, WindowId window, WindowOptions const& options, Point<Pixels> origin)
    : title(options.title)
    , bounds { origin, options.size }
    , min_size(options.min_size)
    , frameless(options.frameless)
    , owner(options.owner)
    , visible(options.show)
    , m_app(app)
    , m_window(window)
{
    // Puts the requested size through the minimum: 100x400 with a minimum of 200x300 becomes
    // 200x400.
    resize(options.size);
}

void TestPlatformWindow::resize(Size<Pixels> size)
{
    if (min_size)
        size = { std::max(size.width, min_size->width), std::max(size.height, min_size->height) };
    bounds.size = size;
    // Looked up by id each time; when the App has no such window, only the record changes.
    if (auto* window = m_app.window(m_window))
        window->resize(size);
}

void TestPlatformWindow::set_min_size(std::optional<Size<Pixels>> size)
{
    min_size = size;
    // Applies the new minimum at once, so a window that is now too small grows. Clearing the
    // minimum leaves the size as it is.
    resize(bounds.size);
}

void TestPlatformWindow::activate()
{
    minimized = false;
    visible = true;
    // The others stop being active, as the desktop has one active window.
    for (auto* other : m_app.windows()) {
        // The cast also skips windows with no native window yet, since a dynamic_cast of null
        // gives null.
        if (auto* native = dynamic_cast<TestPlatformWindow*>(other->native()); native && native != this) {
            native->active = false;
            other->set_window_active(false);
        }
    }
    active = true;
    if (auto* window = m_app.window(m_window))
        window->set_window_active(true);
}

bool TestTray::show(Image const& icon, std::string const& text)
{
    // Refused before anything is stored, so the last picture and tooltip stay as they were.
    if (!available)
        return false;
    picture = icon;
    tooltip = text;
    shown = true;
    return true;
}

void TestTray::activate(TrayActivation how)
{
    // A click on a tray that was never shown goes nowhere, as does one without a callback.
    if (shown && m_activated)
        m_activated(how);
}

void TestTray::choose(int id)
{
    if (shown && m_chosen)
        m_chosen(id);
}

TestWebView::TestWebView(WebViewOptions view_options)
    : options(std::move(view_options))
{
    // Read from the member, because the parameter has been moved from by now.
    urls.push_back(options.url);
    background = options.background;
}

void TestWebView::place(Window& in, Bounds at, std::vector<Bounds> const& cut)
{
    window = in.id();
    bounds = at;
    holes = cut;
    ++placements;
}

void TestWebView::evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done)
{
    scripts.push_back(script);
    // Only scripts with a callback wait for an answer. After script A without one and script B
    // with one, the first answer goes to B, so positions in scripts and in the queue can differ.
    if (done)
        m_waiting.push_back(std::move(done));
}

void TestWebView::answer_script(std::optional<std::string> result)
{
    if (m_waiting.empty())
        return;
    // Taken off the queue before it is called, so a callback that evaluates another script simply
    // adds to the end.
    auto done = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    done(std::move(result));
}

bool TestWebView::answer_capture(std::optional<std::vector<std::uint8_t>> png)
{
    // False tells the caller that no capture was waiting, and the picture is dropped.
    if (m_captures.empty())
        return false;
    auto done = std::move(m_captures.front());
    m_captures.erase(m_captures.begin());
    done(std::move(png));
    return true;
}

void TestWebView::post_from_page(std::string const& message)
{
    if (options.on_message)
        options.on_message(message);
}

WebResponse TestWebView::request(std::string const& url) const
{
    auto const prefix = options.scheme + "://";
    if (!url.starts_with(prefix) || !options.handler)
        return { 404, "text/plain", {} };
    auto const rest = url.substr(prefix.size());
    auto const slash = rest.find('/');
    WebRequest request { rest.substr(0, slash), slash == std::string::npos ? "/" : rest.substr(slash) };
    return options.handler(request);
}

bool TestWebView::navigate(std::string const& url) const
{
    // Without a callback every address is allowed.
    return !options.allow_navigation || options.allow_navigation(url);
}

TestPlatform::TestPlatform(App& app)
    : m_app(app)
    , m_displays { DisplayInfo { DisplayId { 1 }, { {}, { 1920, 1080 } }, { {}, { 1920, 1080 } }, 1, true } }
{
    m_app.set_platform(this);
    // A closed window's native window goes with it.
    m_closed = m_app.on_window_closed([this](WindowId id, App&) { m_windows.erase(id); });
}

TestPlatform::~TestPlatform()
{
    // The windows hold raw pointers to records that die with m_windows, so they let go first. The
    // App's platform is cleared only if it is still this one.
    for (auto* window : m_app.windows())
        window->set_native(nullptr);
    if (m_app.platform() == this)
        m_app.set_platform(nullptr);
}

int TestPlatform::run(std::function<void(App&)> on_launch)
{
    if (on_launch)
        on_launch(m_app);
    // One flush takes the place of an event loop: the call returns once the launch work is done.
    m_app.flush();
    return 0;
}

void TestPlatform::open_native_window(Window& window, WindowOptions const& options)
{
    // The copy carries the resolved size to the record; the origin and the display are worked out
    // from the options as given.
    auto placed = options;
    placed.size = opening_size(options, m_displays);
    auto native = std::make_unique<TestPlatformWindow>(m_app, window.id(), placed, window_origin(options, m_displays));
    auto const display = std::find_if(m_displays.begin(), m_displays.end(), [&](DisplayInfo const& candidate) {
        // The primary display stands in when none was named. A named display that doesn't exist
        // matches nothing, and display_id keeps its initial value.
        return options.display ? candidate.id == *options.display : candidate.primary;
    });
    if (display != m_displays.end())
        native->display_id = display->id;
    window.set_native(native.get());
    if (options.show && options.focus)
        native->activate();
    // The map takes ownership here. Moving the unique_ptr doesn't move the record, so the pointer
    // given to the window stays good.
    m_windows.insert_or_assign(window.id(), std::move(native));
}

TestPlatformWindow* TestPlatform::native(Window const& window) const
{
    auto const found = m_windows.find(window.id());
    return found == m_windows.end() ? nullptr : found->second.get();
}

bool TestPlatform::open_url(std::string const& url)
{
    if (!opener_works)
        return false;
    opened_urls.push_back(url);
    return true;
}

void TestPlatform::prompt_for_paths(OpenDialogOptions const& options, DialogCallback answer)
{
    open_dialogs.push_back(options);
    // Open and save prompts share this one queue, although their options go to separate lists;
    // answer_dialog serves whichever was asked first.
    m_open_dialogs.push_back(std::move(answer));
}

void TestPlatform::prompt_for_new_path(SaveDialogOptions const& options, DialogCallback answer)
{
    save_dialogs.push_back(options);
    m_open_dialogs.push_back(std::move(answer));
}

bool TestPlatform::answer_dialog(DialogAnswer answer)
{
    if (m_open_dialogs.empty())
        return false;
    auto callback = std::move(m_open_dialogs.front());
    m_open_dialogs.erase(m_open_dialogs.begin());
    // Posted rather than called, so true means the answer is queued, not that the callback has
    // run.
    m_app.foreground().post(
        [callback = std::move(callback), answer = std::move(answer)]() mutable { callback(std::move(answer)); });
    return true;
}

std::shared_ptr<PlatformWebView> TestPlatform::create_web_view(Window&, WebViewOptions options)
{
    auto view = std::make_shared<TestWebView>(std::move(options));
    web_views.push_back(view);
    return view;
}

bool TestPlatform::user_close(Window& window)
{
    bool const closed = m_app.request_close(window);
    // Flushed whether or not the window agreed to close, so effects already queued are settled
    // before the caller looks.
    m_app.flush();
    return closed;
}

} // namespace gui
