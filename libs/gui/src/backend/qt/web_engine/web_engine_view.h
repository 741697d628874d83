// The web engine module's page view: a web engine view as a native child window of the window
// it is placed in, its page served by the program's scheme handler, its messages through a web
// channel.
#pragma once

#include "backend/qt/web_engine_module.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWebEngineView;
class QWebEngineProfile;
class QWebChannel;

namespace gui::qt {

class QtSchemeHandler;
class PageKeys;

// What the page reaches as `window.ipc`: its posts come here.
class HostBridge final : public QObject {
    Q_OBJECT

public:
    std::function<void(std::string)> received;

public slots:
    void postMessage(QString const& message);
};

class WebEngineView final : public EngineView {
public:
    WebEngineView(WebViewOptions const& options, std::optional<QColor> background, std::function<void()> flush);
    ~WebEngineView() override;

    void place(QWindow& parent, QRect const& rect) override;
    void set_mask(std::optional<QRegion> const& mask) override;
    void set_visible(bool visible) override;
    void set_zoom(double factor) override;
    void load(std::string const& url) override;
    void evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done) override;
    void focus_parent() override;
    bool has_keyboard_focus() const override;
    void set_background(QColor const& color) override;
    void capture_png(std::function<void(std::optional<std::vector<std::uint8_t>>)> done) override;

private:
    std::function<void(std::string const&)> m_on_message;
    std::function<void()> m_flush;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QtSchemeHandler> m_scheme;
    std::unique_ptr<QWebEngineView> m_view;
    std::unique_ptr<PageKeys> m_keys;
    std::unique_ptr<QWebChannel> m_channel;
    HostBridge m_bridge;
    // The window it shows in; cleared when that window goes.
    QPointer<QWindow> m_parent;
};

// Deletes the profiles that views of a profile folder share (each lives for the whole run
// otherwise); false, and nothing deleted, while a view is still there.
bool end_shared_profiles();

} // namespace gui::qt
