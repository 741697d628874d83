// The frame of a window and what it keeps between frames.
#include <gui/window.h>

namespace gui {

Window::Window(App& app, Size<Pixels> size)
    : m_app(app)
    , m_size(size)
{
}

void Window::resize(Size<Pixels> size)
{
    m_size = size;
    refresh();
}

void Window::set_root_view(AnyView view)
{
    m_root = std::move(view);
    refresh();
}

Pixels Window::rem_size() const
{
    return m_rem_overrides.empty() ? m_rem_size : m_rem_overrides.back();
}

void Window::set_rem_size(Pixels size)
{
    if (size == m_rem_size)
        return;
    m_rem_size = size;
    refresh();
}

LayoutId Window::request_layout(Style const& style, std::span<LayoutId const> children)
{
    return m_layout.request_layout(style.to_layout_style(rem_size()), children);
}

LayoutId Window::request_measured_layout(Style const& style, MeasureFn measure)
{
    return m_layout.request_measured_layout(style.to_layout_style(rem_size()), std::move(measure));
}

Bounds Window::layout_bounds(LayoutId id) const
{
    auto bounds = m_layout.layout_bounds(id);
    bounds.origin = bounds.origin + element_offset();
    return bounds;
}

Size<Pixels> Window::layout_content_size(LayoutId id) const
{
    return m_layout.content_size(id);
}

void Window::on_next_frame(std::function<void(Window&, App&)> callback)
{
    m_next_frame.push_back(std::move(callback));
    refresh();
}

void Window::draw()
{
    // A notify while the frame is built asks for another frame instead of starting one here.
    if (m_drawing)
        return;
    m_drawing = true;
    m_needs_draw = false;

    auto callbacks = std::move(m_next_frame);
    m_next_frame.clear();
    for (auto& callback : callbacks)
        callback(*this, m_app);

    m_app.begin_batch();
    auto* previous = m_app.m_drawing_window;
    m_app.m_drawing_window = this;
    m_accessed.clear();
    m_layout.clear();
    m_rendered.clear();
    m_states_used.clear();

    if (m_root) {
        auto root = m_root.into_element();
        auto const id = root.request_layout(*this, m_app);
        m_layout.compute_layout(
            id, { AvailableSpace::definite(m_size.width), AvailableSpace::definite(m_size.height) });
        root.prepaint(*this, m_app);
        root.paint(*this, m_app);
    }

    std::erase_if(m_states, [&](auto const& entry) { return !m_states_used.contains(entry.first); });
    ++m_frames;
    m_app.m_drawing_window = previous;
    m_drawing = false;
    m_app.end_batch();
}

void Window::record_element(RenderedElement element)
{
    m_rendered.push_back(std::move(element));
}

RenderedElement const* Window::rendered(ElementId const& id) const
{
    for (auto const& element : m_rendered) {
        if (!element.id.path.empty() && element.id.path.back() == id)
            return &element;
    }
    return nullptr;
}

std::vector<RenderedElement const*> Window::rendered_all(ElementId const& id) const
{
    std::vector<RenderedElement const*> found;
    for (auto const& element : m_rendered) {
        if (!element.id.path.empty() && element.id.path.back() == id)
            found.push_back(&element);
    }
    return found;
}

} // namespace gui
