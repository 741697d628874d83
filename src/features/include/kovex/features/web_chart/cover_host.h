// The cover snapshot of one web view made live, as the web chart and the live TV both keep it:
// the decision of CoverSnapshot each frame, the capture of the page it asks for, the picture
// decoded off the UI thread and drawn where the page was while the web view is hidden, and the
// web view hidden anyway once the capture has taken 350 ms. The host is shared with the tasks of
// its captures, which find nothing to do once the view and its host are gone.
#pragma once

#include <kovex/features/web_chart/cover_snapshot.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/scene.h>
#include <gui/web_view.h>
#include <gui/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kovex::features::web_chart {

// A captured picture and where it goes, relative to the body's top-left corner.
struct CoverPicture {
    std::shared_ptr<gui::Image const> image;
    Rect at;
};

// What covers the widget in one frame.
struct Covering {
    std::vector<Rect> overlays; // floating interface drawn over the workspace
    bool force { false };
    bool shown { false };
    bool popped_out { false };
};

class CoverHost : public std::enable_shared_from_this<CoverHost> {
public:
    // From the body's paint: its bounds and the part of it that shows.
    void painted(Rect body, Rect slice);

    // One frame's decision for the web view in `window`: starts a capture of the page when one is
    // due, lets the picture go when it is no longer wanted. Whether the view is to draw again.
    bool sync(Covering const& covering, gui::PlatformWebView* view, gui::Window& window, gui::App& app);
    // Ends a capture in flight (its answer will find nothing to do) and lets the picture go.
    void drop();
    // Not covered and nothing standing in: for a page that moves into a window of its own.
    void reset();

    // Whether the web view stays hidden in `window`: covered there with the snapshot standing in.
    bool hides_web_view(gui::WindowId window) const;
    // The picture to draw in the web view's place while it is hidden.
    CoverPicture const* picture(gui::WindowId window) const;

    CoverSnapshot const& decision() const { return m_decision; }

    // Asks the view to draw again, when a capture answered or took too long; set by the owner.
    std::function<void(gui::App&)> redraw;

    // The ends of a capture, on the UI thread: its answer (decoded, none without a picture),
    // and its time limit.
    void answered(std::uint64_t generation, std::optional<gui::Image> image, Rect at, gui::App& app);
    void timed_out(std::uint64_t generation, gui::App& app);

private:
    // Whether the web view is hidden and whether the picture is drawn.
    std::pair<bool, bool> drawn() const;
    void start_capture(std::uint64_t generation, gui::PlatformWebView& view, gui::App& app);

    CoverSnapshot m_decision;
    std::optional<Rect> m_body;
    std::optional<Rect> m_slice;
    std::optional<CoverPicture> m_picture;
    std::optional<gui::WindowId> m_window;
};

// The picture, placed absolutely at its offset and size in the body, while it stands in for the
// web view in `window`.
std::optional<gui::AnyElement> cover_picture_element(CoverHost const& cover, gui::WindowId window);

} // namespace kovex::features::web_chart
