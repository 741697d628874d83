// The view cache of a window and the element that renders a view, from the cache when it can.
#include "view_cache.h"

#include <gui/window.h>

#include <chrono>

namespace gui {

namespace detail {

std::shared_ptr<CachedView> ViewCache::entry(EntityId view)
{
    m_used.insert(view);
    auto& slot = m_views[view];
    if (!slot)
        slot = std::make_shared<CachedView>();
    return slot;
}

void ViewCache::invalidate_all()
{
    for (auto& [view, cache] : m_views)
        cache->dirty = true;
}

bool ViewCache::invalidate(EntityId id)
{
    bool found = false;
    for (auto& [view, cache] : m_views) {
        if (view == id || cache->accessed.contains(id)) {
            cache->dirty = true;
            found = true;
        }
    }
    return found;
}

void ViewCache::begin_frame()
{
    m_used.clear();
    m_laid_out.clear();
    m_recording = nullptr;
}

void ViewCache::end_frame()
{
    std::erase_if(m_views, [&](auto const& entry) { return !m_used.contains(entry.first); });
}

ViewElement::ViewElement(AnyView view)
    : m_view(std::move(view))
{
}

LayoutId ViewElement::request_layout(Window& window, App& app)
{
    auto& views = window.view_cache();
    // A view shown twice in one frame draws its second copy from a tree of its own.
    auto const id = m_view.entity_id();
    if (m_view.is_cached() && !views.laid_out(id)) {
        m_cache = views.entry(id);
        views.mark_laid_out(id);
    }
    auto* cache = m_cache.get();
    window.push_view(id, cache);
    OnScopeExit pop { [&] { window.pop_view(); } };
    if (cache && !cache->dirty && cache->tree)
        return cache->tree.request_layout(window, app);

    if (cache) {
        cache->accessed.clear();
        cache->states.clear();
        // Cleared first: an animation frame asked for while rendering keeps it dirty.
        cache->dirty = false;
    }
    // What the render and the layout request read is remembered with a cached tree; an
    // uncached view renders again anyway whenever its parent's tree is laid out.
    auto* recording = views.recording();
    views.set_recording(cache);
    OnScopeExit restore { [&] { views.set_recording(recording); } };
    auto const start = std::chrono::steady_clock::now();
    auto tree = m_view.render(window, app);
    window.note_render_time(std::chrono::steady_clock::now() - start);
    AnyElement& built = cache ? cache->tree : m_child;
    built = std::move(tree);
    return built.request_layout(window, app);
}

void ViewElement::prepaint(Bounds, Window& window, App& app)
{
    window.push_view(m_view.entity_id(), m_cache.get());
    OnScopeExit pop { [&] { window.pop_view(); } };
    child().prepaint(window, app);
}

void ViewElement::paint(Bounds, Window& window, App& app)
{
    window.push_view(m_view.entity_id(), m_cache.get());
    OnScopeExit pop { [&] { window.pop_view(); } };
    child().paint(window, app);
}

} // namespace detail

AnyElement AnyView::into_element() const
{
    return AnyElement(std::make_unique<detail::ViewElement>(*this));
}

} // namespace gui
