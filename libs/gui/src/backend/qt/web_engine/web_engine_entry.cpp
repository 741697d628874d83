// The web engine module's entry point: the schemes registered with the engine before its first
// profile, and the page views.
#include "backend/qt/web_engine/web_engine_view.h"

#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace gui::qt {

namespace {

void prepare(std::vector<std::string> const& schemes)
{
    // The views' Qt Quick parts draw with GL, in the contexts shared with the engine's (unless
    // the program chose Vulkan).
    auto const api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    for (auto const& name : schemes) {
        QWebEngineUrlScheme scheme(QByteArray::fromStdString(name));
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    // The engine's sandbox cannot start as root; only then is it turned off.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

std::unique_ptr<EngineView> make_view(
    WebViewOptions const& options, std::optional<QColor> background, std::function<void()> flush)
{
    return std::make_unique<WebEngineView>(options, std::move(background), std::move(flush));
}

bool end()
{
    return end_shared_profiles();
}

} // namespace

} // namespace gui::qt

extern "C" __attribute__((visibility("default"))) gui::qt::EngineModule const* kovex_web_engine_module()
{
    static constexpr gui::qt::EngineModule module { gui::qt::engine_module_version, gui::qt::prepare,
        gui::qt::make_view, gui::qt::end };
    return &module;
}
