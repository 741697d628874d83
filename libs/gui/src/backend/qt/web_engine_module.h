// The narrow interface between the Qt backend and its web engine module: a shared object of
// this project, linked against Qt WebEngine, that the backend loads when the first web view is
// made, so that the web engine and its GL stack stay out of a program that shows no page.
// Both sides compile this header; the module uses no out-of-line code of the framework.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/web_view.h>

#include <QColor>
#include <QRect>
#include <QRegion>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gui::qt {

// One page view of the module, in Qt's terms: the backend's web view turns the framework's
// windows, bounds and holes into these.
class EngineView {
public:
    virtual ~EngineView() = default;

    // Into `parent` (moved there with its page from another window), at `rect` of it.
    virtual void place(QWindow& parent, QRect const& rect) = 0;
    // The part of the view that shows, in its own coordinates; none: all of it.
    virtual void set_mask(std::optional<QRegion> const& mask) = 0;
    virtual void set_visible(bool visible) = 0;
    virtual void set_zoom(double factor) = 0;
    virtual void load(std::string const& url) = 0;
    virtual void evaluate_script(std::string const& script, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void focus_parent() = 0;
    // Whether the keys typed go to the page: its window has the application's focus.
    virtual bool has_keyboard_focus() const = 0;
    virtual void set_background(QColor const& color) = 0;
    // The view's picture as PNG bytes, answered from the event loop; none on failure.
    virtual void capture_png(std::function<void(std::optional<std::vector<std::uint8_t>>)> done) = 0;
};

// What the module's entry point hands back. `version` changes with any change to this header.
struct EngineModule {
    int version;
    // Registers the program's schemes with the engine; called once, before the first view.
    void (*prepare)(std::vector<std::string> const& schemes);
    // A view of `options` (its `background` is read as `background` here, already in Qt's
    // colour); `flush` runs after each call into the program.
    std::unique_ptr<EngineView> (*make_view)(
        WebViewOptions const& options, std::optional<QColor> background, std::function<void()> flush);
    // Deletes the profiles the views shared, just before the Qt application goes (which ramps
    // the engine down); false, and nothing deleted, while a view is still there.
    bool (*end)();
};

inline constexpr int engine_module_version = 4;
inline constexpr char const* engine_module_entry = "kovex_web_engine_module";

} // namespace gui::qt

// The module's one exported symbol.
extern "C" gui::qt::EngineModule const* kovex_web_engine_module();
