// The div container: layout from its style, children in order, text style passed down.
#include <gui/elements/div.h>

#include <gui/window.h>

#include <algorithm>

namespace gui {

ScrollHandle::ScrollHandle()
    : m_state(std::make_shared<State>())
{
}

Point<Pixels> ScrollHandle::offset() const
{
    return m_state->offset;
}

void ScrollHandle::set_offset(Point<Pixels> offset)
{
    m_state->offset = { std::clamp(offset.x, -m_state->max_offset.width, 0.0f),
        std::clamp(offset.y, -m_state->max_offset.height, 0.0f) };
}

Size<Pixels> ScrollHandle::max_offset() const
{
    return m_state->max_offset;
}

Bounds ScrollHandle::bounds() const
{
    return m_state->bounds;
}

void ScrollHandle::record_layout(Bounds bounds, Size<Pixels> content_size)
{
    m_state->bounds = bounds;
    m_state->max_offset = { std::max(0.0f, content_size.width - bounds.size.width),
        std::max(0.0f, content_size.height - bounds.size.height) };
    set_offset(m_state->offset);
}

Div&& Div::id(ElementId id)
{
    m_id = std::move(id);
    return std::move(*this);
}

Div&& Div::children(std::vector<AnyElement> children)
{
    for (auto& child : children)
        m_children.push_back(std::move(child));
    return std::move(*this);
}

Div&& Div::with_rem_size(Pixels size)
{
    m_rem_size = size;
    return std::move(*this);
}

Div&& Div::track_scroll(ScrollHandle handle)
{
    m_scroll = std::move(handle);
    return std::move(*this);
}

LayoutId Div::request_layout(Window& window, App& app)
{
    return window.with_rem_size(m_rem_size, [&] {
        auto const style = refined(Style {}, m_style);
        std::vector<LayoutId> children;
        children.reserve(m_children.size());
        window.with_text_style(m_style.text, [&] {
            for (auto& child : m_children)
                children.push_back(child.request_layout(window, app));
        });
        m_layout = window.request_layout(style, children);
        return m_layout;
    });
}

void Div::prepaint(Bounds bounds, Window& window, App& app)
{
    window.with_rem_size(m_rem_size, [&] {
        if (m_id) {
            window.record_element(
                { window.global_id(), bounds, refined(Style {}, m_style), refined(window.text_style(), m_style.text) });
        }
        Point<Pixels> offset;
        if (m_scroll) {
            m_scroll->record_layout(bounds, window.layout_content_size(m_layout));
            offset = m_scroll->offset();
        }
        window.with_text_style(m_style.text, [&] {
            window.with_element_offset(offset, [&] {
                for (auto& child : m_children)
                    child.prepaint(window, app);
            });
        });
    });
}

void Div::paint(Bounds, Window& window, App& app)
{
    window.with_rem_size(m_rem_size, [&] {
        Point<Pixels> offset = m_scroll ? m_scroll->offset() : Point<Pixels> {};
        window.with_text_style(m_style.text, [&] {
            window.with_element_offset(offset, [&] {
                for (auto& child : m_children)
                    child.paint(window, app);
            });
        });
    });
}

Div div()
{
    return Div {};
}

} // namespace gui
