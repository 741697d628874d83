// The web engine module's page view.
#include "backend/qt/web_engine/web_engine_view.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPixmap>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace gui::qt {

void HostBridge::postMessage(QString const& message)
{
    if (received)
        received(message.toStdString());
}

// Answers the scheme's requests with the program's handler: the body, or a failure that the
// page sees as a network error.
class QtSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    QtSchemeHandler(WebSchemeHandler handler, std::function<void()> flush)
        : m_handler(std::move(handler))
        , m_flush(std::move(flush))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        auto const url = job->requestUrl();
        WebRequest const request { url.host().toStdString(), url.path(QUrl::FullyDecoded).toStdString() };
        auto const response = m_handler ? m_handler(request) : WebResponse { 404, "text/plain", {} };
        m_flush();
        if (response.status == 200) {
            auto* body = new QBuffer(job);
            body->setData(QByteArray(
                reinterpret_cast<char const*>(response.body.data()), static_cast<qsizetype>(response.body.size())));
            job->reply(QByteArray::fromStdString(response.content_type), body);
            return;
        }
        job->fail(
            response.status == 404 ? QWebEngineUrlRequestJob::UrlNotFound : QWebEngineUrlRequestJob::RequestDenied);
    }

private:
    WebSchemeHandler m_handler;
    std::function<void()> m_flush;
};

// The page: navigations by the program's policy; a request for a new window goes to its
// handler and opens nothing.
class QtWebPage final : public QWebEnginePage {
public:
    QtWebPage(QWebEngineProfile* profile, WebViewOptions const& options, std::function<void()> flush)
        : QWebEnginePage(profile)
        , m_allow(options.allow_navigation)
        , m_new_window(options.new_window)
        , m_flush(std::move(flush))
    {
    }

protected:
    // Every frame's navigations go by the policy.
    bool acceptNavigationRequest(QUrl const& url, NavigationType, bool) override
    {
        if (!m_allow)
            return true;
        bool const allowed = m_allow(url.toString().toStdString());
        m_flush();
        return allowed;
    }

    QWebEnginePage* createWindow(WebWindowType) override;

private:
    std::function<bool(std::string const&)> m_allow;
    std::function<void(std::string const&)> m_new_window;
    std::function<void()> m_flush;
};

// The page a request for a new window gets: it learns the address from the first navigation,
// which it refuses, hands the address on and goes.
class NewWindowCatcher final : public QWebEnginePage {
public:
    NewWindowCatcher(QWebEngineProfile* profile, QObject* parent, std::function<void(std::string const&)> handler,
        std::function<void()> flush)
        : QWebEnginePage(profile, parent)
        , m_handler(std::move(handler))
        , m_flush(std::move(flush))
    {
    }

protected:
    bool acceptNavigationRequest(QUrl const& url, NavigationType, bool) override
    {
        if (!std::exchange(m_told, true)) {
            if (m_handler)
                m_handler(url.toString().toStdString());
            m_flush();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(std::string const&)> m_handler;
    std::function<void()> m_flush;
    bool m_told { false };
};

QWebEnginePage* QtWebPage::createWindow(WebWindowType)
{
    return new NewWindowCatcher(profile(), this, m_new_window, m_flush);
}

// Keeps the keys with a page that took them. A click in the page's native window also has the
// window manager focus the top-level window around it, before or after the page took the focus
// for the click, and the keys typed then went to that window instead of the page. The focus goes
// back to the page until the user presses in the window around it, or the program takes the
// keys back; a page shown again after a cover takes back the keys it had.
class PageKeys final : public QObject {
public:
    explicit PageKeys(QWidget& view)
        : m_view(view)
    {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { focus_moved(now); });
    }

    ~PageKeys() override { watch(nullptr); }

    void watch(QWindow* parent)
    {
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = parent;
        if (parent)
            parent->installEventFilter(this);
    }
    void release() { m_wanted = false; }
    void shown() { give_back(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
            m_wanted = false;
        return false;
    }

private:
    // Another window of the program (another page, the ticket's window) takes the keys for
    // good; leaving the program keeps them for the page when it comes back.
    void focus_moved(QWindow* now)
    {
        if (!now)
            return;
        if (now == m_view.windowHandle())
            m_wanted = true;
        else if (now == m_parent)
            give_back();
        else
            m_wanted = false;
    }
    // From the event loop: the window manager's focus change that this answers is over by then.
    void give_back()
    {
        if (!m_wanted)
            return;
        QTimer::singleShot(0, this, [this] {
            auto* own = m_view.windowHandle();
            if (own && m_wanted && m_view.isVisible() && m_parent && QGuiApplication::focusWindow() == m_parent)
                own->requestActivate();
        });
    }

    QWidget& m_view;
    QPointer<QWindow> m_parent;
    bool m_wanted { false };
};

namespace {

// Defines `window.ipc.postMessage` in the page before its own scripts run; posts made before
// the channel is up wait for it.
QString ipc_script()
{
    QFile channel(":/qtwebchannel/qwebchannel.js");
    QString source;
    if (channel.open(QIODevice::ReadOnly))
        source = QString::fromUtf8(channel.readAll());
    source += R"(
(function () {
    var waiting = [];
    var host = null;
    window.ipc = { postMessage: function (message) {
        message = String(message);
        if (host) host.postMessage(message); else waiting.push(message);
    } };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        host = channel.objects.host;
        waiting.forEach(function (message) { host.postMessage(message); });
        waiting = [];
    });
})();
)";
    return source;
}

struct SharedProfile {
    QWebEngineProfile* profile { nullptr };
    std::set<std::string> schemes;
};

std::map<std::string, SharedProfile>& shared_profiles()
{
    static std::map<std::string, SharedProfile> profiles;
    return profiles;
}

// The views that exist: a shared profile may go only once none does.
int g_live_views = 0;

// The profile folder made when missing and kept the user's own (0700): cookies and stored data
// lie there. Whether it is there and private.
bool make_private_folder(std::filesystem::path const& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error)
        std::filesystem::permissions(
            folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    if (error) {
        qWarning("web profile folder %s: %s", folder.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

WebEngineView::WebEngineView(
    WebViewOptions const& options, std::optional<QColor> background, std::function<void()> flush)
    : m_on_message(options.on_message)
    , m_flush(std::move(flush))
{
    ++g_live_views;
    QWebEngineProfile* profile = nullptr;
    // A folder that cannot be made private is not used: the view keeps its profile in memory.
    if (options.profile_folder
        && (shared_profiles().contains(options.profile_folder->string())
            || make_private_folder(*options.profile_folder))) {
        // One profile per folder for the whole run, as the engine wants a storage place used by
        // one profile only; its scheme handlers are those of the first view that used it. It
        // goes in end_shared_profiles, before the application, as the engine wants.
        auto& shared = shared_profiles()[options.profile_folder->string()];
        if (!shared.profile) {
            shared.profile
                = new QWebEngineProfile(QStringLiteral("kovex-") + QString::number(shared_profiles().size()));
            // The stored data and the cache both in the folder, none of it elsewhere.
            shared.profile->setPersistentStoragePath(QString::fromStdString(options.profile_folder->string()));
            shared.profile->setCachePath(QString::fromStdString((*options.profile_folder / "Cache").string()));
        }
        profile = shared.profile;
        if (!options.scheme.empty() && !shared.schemes.contains(options.scheme)) {
            auto* handler = new QtSchemeHandler(options.handler, m_flush);
            handler->setParent(profile);
            profile->installUrlSchemeHandler(QByteArray::fromStdString(options.scheme), handler);
            shared.schemes.insert(options.scheme);
        }
    } else {
        m_profile = std::make_unique<QWebEngineProfile>();
        profile = m_profile.get();
        if (!options.scheme.empty()) {
            m_scheme = std::make_unique<QtSchemeHandler>(options.handler, m_flush);
            profile->installUrlSchemeHandler(QByteArray::fromStdString(options.scheme), m_scheme.get());
        }
    }
    m_view = std::make_unique<QWebEngineView>();
    auto* page = new QtWebPage(profile, options, m_flush);
    page->setParent(m_view.get());
    m_view->setPage(page);

    m_bridge.received = [this](std::string message) {
        if (m_on_message)
            m_on_message(message);
        m_flush();
    };
    m_channel = std::make_unique<QWebChannel>();
    m_channel->registerObject(QStringLiteral("host"), &m_bridge);
    page->setWebChannel(m_channel.get(), QWebEngineScript::MainWorld);
    QWebEngineScript ipc;
    ipc.setName(QStringLiteral("kovex-ipc"));
    ipc.setSourceCode(ipc_script());
    ipc.setInjectionPoint(QWebEngineScript::DocumentCreation);
    ipc.setWorldId(QWebEngineScript::MainWorld);
    ipc.setRunsOnSubFrames(false);
    page->scripts().insert(ipc);
    if (background)
        page->setBackgroundColor(*background);
    // A page whose process ended other than normally is logged and loaded again; the page
    // starts over as it does on any load.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view.get(),
        [view = m_view.get(), on_reload = options.on_reload](
            QWebEnginePage::RenderProcessTerminationStatus status, int code) {
            if (status == QWebEnginePage::NormalTerminationStatus)
                return;
            qWarning(
                "web page process ended (status %d, exit code %d): reloading the page", static_cast<int>(status), code);
            if (on_reload)
                on_reload();
            QTimer::singleShot(0, view, [view] { view->reload(); });
        });

    // A native window of its own, shown only once placed.
    m_view->setAttribute(Qt::WA_NativeWindow);
    m_view->winId();
    m_keys = std::make_unique<PageKeys>(*m_view);
    m_view->load(QUrl(QString::fromStdString(options.url)));
}

WebEngineView::~WebEngineView()
{
    // The page goes before its profile, the watch of its keys before the page.
    m_keys.reset();
    m_view.reset();
    --g_live_views;
}

bool end_shared_profiles()
{
    if (g_live_views > 0)
        return false;
    for (auto& [folder, shared] : shared_profiles())
        delete shared.profile;
    shared_profiles().clear();
    return true;
}

void WebEngineView::place(QWindow& parent, QRect const& rect)
{
    if (m_parent.data() != &parent) {
        // Into the window, the page kept as it is.
        m_view->windowHandle()->setParent(&parent);
        m_parent = &parent;
        m_keys->watch(&parent);
    }
    if (m_view->geometry() != rect)
        m_view->setGeometry(rect);
}

void WebEngineView::set_mask(std::optional<QRegion> const& mask)
{
    if (mask)
        m_view->setMask(*mask);
    else
        m_view->clearMask();
}

void WebEngineView::set_visible(bool visible)
{
    if (m_view->isVisible() != visible && (m_parent || !visible)) {
        m_view->setVisible(visible);
        if (visible)
            m_keys->shown();
    }
}

void WebEngineView::set_zoom(double factor)
{
    // The engine takes 0.25 to 5.
    m_view->setZoomFactor(std::clamp(factor, 0.25, 5.0));
}

void WebEngineView::load(std::string const& url)
{
    m_view->load(QUrl(QString::fromStdString(url)));
}

void WebEngineView::evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done)
{
    if (!done) {
        m_view->page()->runJavaScript(QString::fromStdString(script));
        return;
    }
    m_view->page()->runJavaScript(QString::fromStdString(script), [done, flush = m_flush](QVariant const& result) {
        if (!result.isValid() || result.isNull())
            done(std::nullopt);
        else if (result.metaType().id() == QMetaType::QVariantMap || result.metaType().id() == QMetaType::QVariantList)
            // Objects and arrays come back as JSON text, as the framework's callers read them.
            done(QJsonDocument::fromVariant(result).toJson(QJsonDocument::Compact).toStdString());
        else
            done(result.toString().toStdString());
        flush();
    });
}

void WebEngineView::focus_parent()
{
    m_keys->release();
    m_view->clearFocus();
    if (m_parent)
        m_parent->requestActivate();
}

bool WebEngineView::has_keyboard_focus() const
{
    // The page's widgets live in the view's own native window: the keys go there while the
    // application's focus window is that window.
    auto const* focused = QGuiApplication::focusWindow();
    return focused && m_view->isVisible() && focused == m_view->windowHandle();
}

void WebEngineView::set_background(QColor const& color)
{
    m_view->page()->setBackgroundColor(color);
}

void WebEngineView::capture_png(std::function<void(std::optional<std::vector<std::uint8_t>>)> done)
{
    // Grabbed now, answered from the loop: the caller never hears back inside its own call. The
    // application, not the view, carries the answer, so that it comes even when the view goes.
    std::optional<std::vector<std::uint8_t>> answer;
    QPixmap const picture = m_view->grab();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG") && !bytes.isEmpty())
        answer = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), answer, flush = m_flush] {
        done(answer);
        flush();
    });
}

} // namespace gui::qt
