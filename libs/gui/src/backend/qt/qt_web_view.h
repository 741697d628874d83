// Web views through Qt WebEngine: the backend's side of a page view, which turns the
// framework's windows, bounds and holes into the web engine module's terms. The module, and
// with it the web engine, is loaded when the first view is made.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/web_view.h>
#include <gui/window.h>

#include "backend/qt/web_engine_module.h"

#include <QRegion>

#include <functional>
#include <memory>

namespace gui::qt {

class QtWebView final : public PlatformWebView {
public:
    // A view of the loaded module's; none when the module cannot be loaded. `flush` runs
    // after each call into the program, as after any event the loop handles.
    static std::shared_ptr<QtWebView> make(WebViewOptions options, std::function<void()> flush);

    explicit QtWebView(std::unique_ptr<EngineView> view);

    void place(Window& window, Bounds bounds, std::vector<Bounds> const& holes) override;
    void set_visible(bool visible) override;
    void set_zoom(double factor) override;
    void load(std::string const& url) override;
    void evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done) override;
    void focus_parent() override;
    bool has_keyboard_focus() const override;
    void set_background(Hsla color) override;
    void capture_png(CaptureAnswer done) override;

    // The region of the view's window that shows (its own coordinates), for checks.
    QRegion mask() const { return m_mask; }

private:
    std::unique_ptr<EngineView> m_view;
    QRegion m_mask;
};

} // namespace gui::qt
