// Web views placed by a frame: shown at their bounds with holes where the window draws above
// them, hidden when a frame no longer places them.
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
    m_next_frame->web_view_occluders.push_back(bounds);
}

bool Window::shows_web_view(PlatformWebView const& view) const
{
    return std::any_of(m_shown_web_views.begin(), m_shown_web_views.end(),
        [&](auto const& shown) { return shown.lock().get() == &view; });
}

void Window::place_web_views()
{
    auto const& placed = m_rendered_frame->web_views;
    auto const& occluders = m_rendered_frame->web_view_occluders;
    for (auto const& shown : m_shown_web_views) {
        auto view = shown.lock();
        if (!view || std::any_of(placed.begin(), placed.end(), [&](auto const& entry) { return entry.first == view; }))
            continue;
        // Shown by another window now (it moved there): that window keeps it shown.
        auto const windows = m_app.windows();
        bool const elsewhere = std::any_of(windows.begin(), windows.end(),
            [&](Window* other) { return other != this && other->shows_web_view(*view); });
        if (!elsewhere)
            view->set_visible(false);
    }
    m_shown_web_views.clear();
    for (auto const& [view, bounds] : placed) {
        std::vector<Bounds> holes;
        for (auto const& occluder : occluders) {
            auto const overlap = intersect(occluder, bounds);
            if (overlap.size.width > 0 && overlap.size.height > 0)
                holes.push_back(overlap);
        }
        view->place(*this, bounds, holes);
        view->set_visible(true);
        m_shown_web_views.push_back(view);
    }
}

} // namespace gui
