// The view cache of a window: a cached view whose entities did not notify lays out, prepaints
// and paints the element tree of its last render again instead of rendering.
#pragma once

#include "frame.h"

#include <gui/element.h>
#include <gui/view.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace gui::detail {

struct CachedView {
    AnyElement tree;
    // What the view's last render read: entities and keyed element state.
    std::unordered_set<EntityId> accessed;
    std::unordered_set<StateKey, StateKeyHash> states;
    bool dirty { true };
};

class ViewCache {
public:
    // The entry of a cached view, made on its first frame; it counts as used in this frame.
    std::shared_ptr<CachedView> entry(EntityId view);
    // Whether the view's entry already served a copy of it in this frame (a view shown twice
    // draws its second copy from a tree of its own).
    bool laid_out(EntityId view) const { return m_laid_out.contains(view); }
    void mark_laid_out(EntityId view) { m_laid_out.insert(view); }

    // The cached view whose render is running: what it reads is remembered with its tree.
    CachedView* recording() const { return m_recording; }
    void set_recording(CachedView* view) { m_recording = view; }

    // Every view renders again (the window's size, rem size or scale changed).
    void invalidate_all();
    // Views that are `id` or read it render again; returns whether there was one.
    bool invalidate(EntityId id);

    void begin_frame();
    // Drops the entries of views that this frame did not show.
    void end_frame();

private:
    std::unordered_map<EntityId, std::shared_ptr<CachedView>> m_views;
    std::unordered_set<EntityId> m_used;
    std::unordered_set<EntityId> m_laid_out;
    CachedView* m_recording { nullptr };
};

// Renders its view when the frame requests layout, then lays out what the view returned. A
// cached view whose cache is clean lays out last frame's tree again instead.
class ViewElement final : public Element {
public:
    explicit ViewElement(AnyView view);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    AnyElement& child() { return m_cache ? m_cache->tree : m_child; }

    AnyView m_view;
    AnyElement m_child;
    std::shared_ptr<CachedView> m_cache;
};

} // namespace gui::detail
