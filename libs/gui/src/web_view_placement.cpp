// Web views placed by a frame: shown at their bounds with holes where the window draws above
// them (what occludes web views and is drawn after them), hidden when a frame no longer places
// them or covers them whole.
#include <gui/window.h>

#include "frame.h"

#include <algorithm>

namespace gui {

void Window::place_web_view(std::shared_ptr<PlatformWebView> view, Bounds bounds)
{
    m_thread.check();
    if (view)
        m_next_frame->web_views.emplace_back(std::move(view), bounds);
}

void Window::add_web_view_occluder(Bounds bounds)
{
    m_thread.check();
    m_next_frame->web_view_occluders.emplace_back(bounds, m_next_frame->web_views.size());
}

bool Window::shows_web_view(PlatformWebView const& view) const
{
    return std::any_of(m_shown_web_views.begin(), m_shown_web_views.end(),
        [&](auto const& shown) { return shown.view.lock().get() == &view; });
}

void Window::forget_web_view(PlatformWebView const& view)
{
    std::erase_if(m_shown_web_views, [&](auto const& shown) { return shown.view.lock().get() == &view; });
}

void Window::place_web_views()
{
    auto const& placed = m_rendered_frame->web_views;
    auto const& occluders = m_rendered_frame->web_view_occluders;
    auto const windows = m_app.windows();
    for (auto const& shown : m_shown_web_views) {
        auto view = shown.view.lock();
        if (!view || std::any_of(placed.begin(), placed.end(), [&](auto const& entry) { return entry.first == view; }))
            continue;
        // Shown by another window now (it moved there): that window keeps it shown.
        bool const elsewhere = std::any_of(windows.begin(), windows.end(),
            [&](Window* other) { return other != this && other->shows_web_view(*view); });
        if (!elsewhere)
            view->set_visible(false);
    }
    auto previous = std::move(m_shown_web_views);
    m_shown_web_views.clear();
    for (std::size_t index = 0; index < placed.size(); ++index) {
        auto const& [view, bounds] = placed[index];
        std::vector<Bounds> holes;
        // Only what was drawn after the view lies above it: a window of the canvas stacked
        // below another leaves the upper one's page whole.
        for (auto const& [occluder, views_before] : occluders) {
            if (views_before <= index)
                continue;
            auto const overlap = intersect(occluder, bounds);
            if (overlap.size.width > 0 && overlap.size.height > 0)
                holes.push_back(overlap);
        }
        auto const before = std::find_if(
            previous.begin(), previous.end(), [&](auto const& shown) { return shown.view.lock() == view; });
        bool const shown_here = before != previous.end();
        // Covered whole by what is drawn above it (a page over the workspace): hidden rather than
        // shown with a hole its own size; it shows again once a frame leaves part of it clear.
        // Within half a pixel: a page sliding in settles a fraction away from its rest.
        auto const whole = [&](Bounds const& hole) {
            return hole.size.width >= bounds.size.width - 0.5f && hole.size.height >= bounds.size.height - 0.5f;
        };
        if (std::any_of(holes.begin(), holes.end(), whole)) {
            if (shown_here)
                view->set_visible(false);
            continue;
        }
        // Placed here as before: the native view is where it should be, and shown.
        if (!shown_here || before->bounds != bounds || before->holes != holes) {
            for (Window* other : windows)
                if (other != this)
                    other->forget_web_view(*view);
            view->place(*this, bounds, holes);
        }
        if (!shown_here)
            view->set_visible(true);
        m_shown_web_views.push_back({ view, bounds, std::move(holes) });
    }
}

} // namespace gui
