// Web views through Qt WebEngine: a web engine view as a native child window of the window it
// is placed in, its page served by the program's scheme handler, its messages through a web
// channel.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/web_view.h>
#include <gui/window.h>

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>

class QWebEngineView;
class QWebEngineProfile;
class QWebChannel;

namespace gui::qt {

class QtWindow;
class QtSchemeHandler;
class QtWebPage;

// What the page reaches as `window.ipc`: its posts come here.
class HostBridge final : public QObject {
    Q_OBJECT

public:
    std::function<void(std::string)> received;

public slots:
    void postMessage(QString const& message);
};

// Registers the program's schemes with the web engine and allows what it needs as root;
// called before the Qt application object is made.
void prepare_web_engine();

class QtWebView final : public PlatformWebView {
public:
    // `flush` runs after each call into the program, as after any event the loop handles.
    QtWebView(WebViewOptions options, std::function<void()> flush);
    ~QtWebView() override;

    void place(Window& window, Bounds bounds, std::vector<Bounds> const& holes) override;
    void set_visible(bool visible) override;
    void set_zoom(double factor) override;
    void load(std::string const& url) override;
    void evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done) override;
    void focus_parent() override;
    void set_background(Hsla color) override;

    // The region of the view's window that shows (its own coordinates), for checks.
    QRegion mask() const { return m_mask; }
    QWebEngineView& view() { return *m_view; }

private:
    WebViewOptions m_options;
    std::function<void()> m_flush;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QtSchemeHandler> m_scheme;
    std::unique_ptr<QWebEngineView> m_view;
    std::unique_ptr<QWebChannel> m_channel;
    HostBridge m_bridge;
    // The window it shows in; cleared when that window goes.
    QPointer<QWindow> m_parent;
    QRegion m_mask;
};

} // namespace gui::qt
