// Deferred drawing: the window prepaints and paints the child after the tree.
#include <gui/elements/deferred.h>

#include <gui/window.h>

namespace gui {

Deferred::Deferred(AnyElement child)
    : m_child(std::move(child))
{
}

LayoutId Deferred::request_layout(Window& window, App& app)
{
    window.note_unclipped_content();
    return m_child.request_layout(window, app);
}

void Deferred::prepaint(Bounds, Window& window, App&)
{
    window.defer_draw(m_child, m_priority);
}

void Deferred::paint(Bounds, Window& window, App&)
{
    window.place_deferred_dispatch(m_child);
}

Deferred deferred(AnyElement child)
{
    return Deferred(std::move(child));
}

} // namespace gui
