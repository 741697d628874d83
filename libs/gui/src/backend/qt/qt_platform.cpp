// The Qt platform: runs the App's UI executor inside the Qt event loop and owns the native
// windows.
#include <gui/log.h>
#include <gui/platform.h>

#include "backend/gl/gl_renderer.h"
#include "backend/qt/frame_pacer.h"
#include "backend/qt/gl_surface.h"
#include "backend/qt/gpu_probe.h"
#include "backend/qt/live_renderer.h"
#include "backend/qt/painter_surface.h"
#include "backend/qt/qt_clipboard.h"
#include "backend/qt/qt_dialogs.h"
#include "backend/qt/qt_messages.h"
#include "backend/qt/qt_tray.h"
#include "backend/qt/qt_web_view.h"
#include "backend/qt/qt_window.h"
#include "backend/qt/system_fonts.h"
#include "backend/qt/web_engine_loader.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gui {

namespace {

// The application made here; it goes in end_qt_application.
QApplication* g_application = nullptr;

// The Qt application object outlives every platform: Qt allows one per process. It is a
// widgets application, as the tray icon's menu and the file dialogs are widgets.
QApplication& qt_application()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    // No GL context is shared from the start (the attribute makes one, and loads the GL stack,
    // as the application starts): the web engine makes its own when the first web view loads it.
    static int argc = 1;
    static char name[] = "kovex";
    static char* argv[] = { name, nullptr };
    qt::route_qt_messages();
    auto* application = g_application = new QApplication(argc, argv);
    // Closing the last window does not end the loop: the program may run on with its windows
    // hidden; it ends when the App quits.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return *application;
}

// Receives the posted event that asks the platform to run the executor's ready work.
class PumpObject final : public QObject {
public:
    explicit PumpObject(std::function<void()> pump)
        : m_pump(std::move(pump))
    {
    }

    static QEvent::Type type()
    {
        static auto const registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != type())
            return QObject::event(event);
        m_pump();
        return true;
    }

private:
    std::function<void()> m_pump;
};

class QtPlatform final : public Platform, public qt::WindowHost {
public:
    QtPlatform(App& app, GpuProbeOptions probe)
        : m_app(app)
        , m_qt(qt_application())
        , m_pump_object([this] { pump(); })
        , m_renderer(qt::choose_live_renderer(qt::cached_probe_answer(probe)))
        , m_probe_options(std::move(probe))
    {
        // Nothing is probed where no answer can be kept.
        m_probe_wanted = m_renderer.probe && !m_probe_options.cache_file.empty() && !m_probe_options.command.empty();
        m_app.set_platform(this);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_pump_object, [this] { pump(); });
        // Work queued on the UI thread outside a pump (from an input handler, a paint) runs
        // before the loop waits again.
        if (auto* dispatcher = QAbstractEventDispatcher::instance(m_qt.thread()))
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_pump_object, [this] {
                if (m_app.foreground().has_ready_work())
                    request_pump();
                else
                    arm_timer();
            });
        // Posts from other threads wake the loop; the posted event coalesces until it runs.
        m_app.foreground().set_wake_callback([this] { request_pump(); });
    }

    ~QtPlatform() override
    {
        // Once replaced the wake callback is never called again, so nothing posts to us after this.
        m_app.foreground().set_wake_callback({});
        if (m_app.platform() == this)
            m_app.set_platform(nullptr);
        m_timer.stop();
        m_windows.clear();
        m_closed.clear();
        m_probe.reset();
        QCoreApplication::removePostedEvents(&m_pump_object);
    }

    int run(std::function<void(App&)> on_launch) override
    {
        if (std::exchange(m_quit_requested, false))
            return 0;
        m_launch = std::move(on_launch);
        request_pump();
        m_running = true;
        int const code = QGuiApplication::exec();
        m_running = false;
        m_quit_requested = false;
        return code;
    }

    void beep() override { QApplication::beep(); }

    void quit() override
    {
        m_quit_requested = true;
        if (m_running)
            QCoreApplication::exit(0);
    }

    void open_native_window(Window& window, WindowOptions const& options) override
    {
        auto& record = m_windows[&window];
        // A window opened again keeps its native window and takes the new options.
        if (!record.native)
            record.native = std::make_unique<qt::QtWindow>(window, *this, make_surface());
        if (!options.app_id.empty())
            QGuiApplication::setDesktopFileName(QString::fromStdString(options.app_id));
        window.set_native(record.native.get());
        QWindow* owner = nullptr;
        if (options.owner)
            for (auto const& [open, other] : m_windows)
                if (open != &window && other.native && open->id() == *options.owner)
                    owner = other.native.get();
        auto placed = options;
        placed.size = opening_size(options, displays());
        record.native->apply(placed, window_origin(options, displays()), owner);
    }

    SystemSettings system_settings() const override
    {
        SystemSettings settings;
        // A dark window background is a dark desktop (Qt 6.4 names no colour scheme).
        auto const background = QGuiApplication::palette().color(QPalette::Window);
        settings.appearance = background.lightness() < 128 ? Appearance::Dark : Appearance::Light;
        settings.double_click_interval
            = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        // Qt gives no scrollbar or animation setting of the desktop here: scrollbars count as
        // always shown and animations as on.
        return settings;
    }

    bool open_url(std::string const& url) override
    {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    }

    TrayIcon& tray() override { return m_tray; }

    void prompt_for_paths(OpenDialogOptions const& options, DialogCallback answer) override
    {
        // The App outlives the platform; a dialog or a page may outlive the platform.
        qt::show_open_dialog(options, std::move(answer), [&app = m_app] { app.flush(); });
    }

    void prompt_for_new_path(SaveDialogOptions const& options, DialogCallback answer) override
    {
        qt::show_save_dialog(options, std::move(answer), [&app = m_app] { app.flush(); });
    }

    std::shared_ptr<PlatformWebView> create_web_view(Window&, WebViewOptions options) override
    {
        return qt::QtWebView::make(std::move(options), [&app = m_app] { app.flush(); });
    }

    std::vector<DisplayInfo> displays() const override
    {
        std::vector<DisplayInfo> result;
        for (auto const* screen : QGuiApplication::screens())
            result.push_back(qt::display_info_of(*screen));
        return result;
    }

    void on_window_presented(Window& window, std::function<void(Window&)> callback) override
    {
        if (auto found = m_windows.find(&window); found != m_windows.end())
            found->second.presented = std::move(callback);
    }

    std::optional<Image> capture_window(Window const& window) override
    {
        auto found = m_windows.find(const_cast<Window*>(&window));
        if (found == m_windows.end())
            return std::nullopt;
        auto& native = *found->second.native;
        auto* screen = native.screen();
        if (!screen || !native.isExposed())
            return std::nullopt;
        // The GPU renderer's last frame is read back; the painter's window from the screen.
        if (native.surface().kind() == gl::RendererKind::Gpu)
            return native.surface().read_back();
        auto const picture = screen->grabWindow(native.winId()).toImage().convertToFormat(QImage::Format_RGBA8888);
        if (picture.isNull())
            return std::nullopt;
        Image image { { picture.width(), picture.height() }, {} };
        auto const row_bytes = static_cast<std::size_t>(picture.width()) * 4;
        image.rgba.resize(row_bytes * static_cast<std::size_t>(picture.height()));
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(
                image.rgba.data() + row_bytes * static_cast<std::size_t>(y), picture.constScanLine(y), row_bytes);
        return image;
    }

private:
    struct NativeWindow {
        std::unique_ptr<qt::QtWindow> native;
        std::function<void(Window&)> presented;
    };
    using Windows = std::unordered_map<Window*, NativeWindow>;

    // The GPU renderer's surface where the platform chose it and a renderer can be made; else
    // the painter's.
    std::unique_ptr<qt::WindowSurface> make_surface()
    {
        if (m_renderer.device) {
            auto renderer = gl::GlRenderer::create(m_renderer.device);
            if (renderer)
                return std::make_unique<qt::GlSurface>(std::move(*renderer), m_pacer);
            log(LogLevel::Error, "gui::renderer", "the window draws with the Qt painter: " + renderer.error());
        }
        return std::make_unique<qt::PainterSurface>();
    }

    void window_presented(qt::QtWindow& native) override
    {
        auto* window = native.window();
        if (!window)
            return;
        if (auto found = m_windows.find(window); found != m_windows.end() && found->second.presented) {
            // A copy: the callback may replace itself or close the window.
            auto callback = found->second.presented;
            callback(*window);
            m_app.flush();
        }
        // The first frame is on screen without the OpenGL stack; a copy of the program finds
        // out what it would give, for the next start.
        if (std::exchange(m_probe_wanted, false))
            m_probe = std::make_unique<qt::GpuProbe>(m_probe_options);
    }

    bool window_closed(qt::QtWindow& native) override
    {
        auto* window = native.window();
        if (!window)
            return true;
        bool const closed = m_app.request_close(*window);
        m_app.flush();
        return closed;
    }

    void window_gone(qt::QtWindow& native) override
    {
        auto found = std::find_if(m_windows.begin(), m_windows.end(),
            [&](auto const& entry) { return entry.second.native.get() == &native; });
        if (found == m_windows.end())
            return;
        // The native window may be in the middle of handling an event: close and destroy it
        // from the next pump.
        m_closed.push_back(std::move(found->second.native));
        m_windows.erase(found);
        request_pump();
    }

    void request_pump()
    {
        if (!m_pump_posted.exchange(true))
            QCoreApplication::postEvent(&m_pump_object, new QEvent(PumpObject::type()));
    }

    // Runs the launch callback once, then the executor's ready work and due timers, flushes
    // effects and asks for frames of the windows that need one.
    void pump()
    {
        m_pump_posted.store(false);
        if (auto launch = std::exchange(m_launch, {})) {
            launch(m_app);
            m_app.flush();
        }
        auto& executor = m_app.foreground();
        executor.run_ready();
        m_app.flush();
        close_retired();
        for (auto& [window, record] : m_windows) {
            if (window->needs_draw())
                record.native->request_frame();
        }
        // Work that flushing queued runs in the next pump, so that input and paints get a turn.
        if (executor.has_ready_work())
            request_pump();
        arm_timer();
    }

    void close_retired()
    {
        auto closed = std::exchange(m_closed, {});
        for (auto& native : closed) {
            // A close, not only a destruction, so that Qt quits after the last window.
            if (native->isVisible())
                native->close();
        }
    }

    // A single-shot timer for the earliest timer of the executor.
    void arm_timer()
    {
        auto const due = m_app.foreground().next_timer_due();
        if (!due) {
            m_timer.stop();
            m_armed_for.reset();
            return;
        }
        if (m_timer.isActive() && m_armed_for == due)
            return;
        auto const wait = std::chrono::ceil<std::chrono::milliseconds>(*due - m_app.clock().now());
        m_timer.start(static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 1 << 30)));
        m_armed_for = due;
    }

    App& m_app;
    QApplication& m_qt;
    PumpObject m_pump_object;
    QTimer m_timer;
    std::optional<Instant> m_armed_for;
    std::atomic<bool> m_pump_posted { false };
    std::function<void(App&)> m_launch;
    qt::LiveRenderer m_renderer;
    GpuProbeOptions m_probe_options;
    bool m_probe_wanted { false };
    std::unique_ptr<qt::GpuProbe> m_probe;
    // Before the windows, which leave it as they go.
    qt::FramePacer m_pacer;
    Windows m_windows;
    std::vector<std::unique_ptr<qt::QtWindow>> m_closed;
    qt::QtTray m_tray { [this] { m_app.flush(); } };
    bool m_running { false };
    bool m_quit_requested { false };
};

} // namespace

void end_qt_application()
{
    if (!g_application || QCoreApplication::instance() != g_application)
        return;
    // The web engine's profiles go first; the application's end then stops the engine's threads
    // while its connection to the display is still open. A page still shown would outlive its
    // profile: the application is left as it is then.
    if (!qt::end_web_engine()) {
        log(LogLevel::Warn, "gui::web", "a web view outlived the program's windows: the Qt application is left");
        return;
    }
    qt::release_live_device();
    delete std::exchange(g_application, nullptr);
}

std::unique_ptr<Platform> make_qt_platform(App& app, QtPlatformOptions options)
{
    // Text still shows when the program's own faces could not be registered.
    app.text_system().set_fallback_fonts(system_sans_serif_files);
    auto platform = std::make_unique<QtPlatform>(app, std::move(options.gpu_probe));
    app.set_clipboard(qt::make_system_clipboard());
    return platform;
}

} // namespace gui
