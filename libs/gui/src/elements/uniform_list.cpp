// The uniform list: the first row is measured once per frame (and kept, to be shown when in
// view); the rows in view are rendered and laid out on their own at that height; the wheel over
// the list scrolls it.
#include <gui/elements/uniform_list.h>

#include <gui/window.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gui {

UniformListScrollHandle::UniformListScrollHandle()
    : m_shared(std::make_shared<Shared>())
{
}

void UniformListScrollHandle::scroll_to_item(std::size_t index, ScrollStrategy strategy)
{
    m_shared->pending_scroll = std::pair { index, strategy };
}

std::pair<std::size_t, std::size_t> UniformListScrollHandle::visible_range() const
{
    return m_shared->visible;
}

Pixels UniformListScrollHandle::row_height() const
{
    return m_shared->row_height;
}

UniformList::UniformList(ElementId id, std::size_t item_count, RenderItems render_items)
    : m_count(item_count)
    , m_render_items(std::move(render_items))
{
    this->id(std::move(id));
}

LayoutId UniformList::request_layout(Window& window, App& app)
{
    m_item_size = {};
    // The first row, measured here, is kept for the prepaint to lay out again and show when the
    // list is scrolled to its top, rather than built a second time.
    m_items.clear();
    if (m_count > 0 && m_render_items) {
        window.with_text_style(style().text, [&] {
            m_items = m_render_items(0, 1, window, app);
            if (!m_items.empty())
                m_item_size = window.layout_as_root(
                    m_items.front(), { AvailableSpace::max_content(), AvailableSpace::max_content() });
        });
    }
    auto const item_size = m_item_size;
    auto const count = m_count;
    // A scroll container: its rows never make it taller than the room it is given. The record
    // keeps the resolved style as it is.
    auto layout_style = resolve_style(window);
    if (!style().overflow_y)
        layout_style.overflow.y = Overflow::Scroll;
    return window.request_measured_layout(
        layout_style, [item_size, count](Size<std::optional<float>> known, Size<AvailableSpace> available) {
            Size<float> size;
            if (known.width)
                size.width = *known.width;
            else if (available.width.kind == AvailableSpace::Kind::Definite)
                size.width = available.width.value;
            else
                size.width = item_size.width;
            size.height = known.height.value_or(item_size.height * static_cast<float>(count));
            return MeasuredSize { size, std::nullopt };
        });
}

void UniformList::prepaint(Bounds outer, Window& window, App& app)
{
    record(outer, window, style().text);
    // Behind the rows, which take the pointer first.
    m_hitbox = window.insert_hitbox(outer).id;
    // Rows go inside the list's padding and border.
    Bounds const bounds = content_box(resolved_style(), outer, window.rem_size());
    auto measured = std::move(m_items);
    m_items.clear();
    m_origins.clear();
    auto& shared = *m_handle.shared();
    Pixels const row = m_item_size.height;
    shared.row_height = row;
    Size<Pixels> const content { bounds.size.width, row * static_cast<float>(m_count) };
    m_handle.scroll().record_layout(bounds, content);

    if (shared.pending_scroll && row > 0) {
        auto const [index, strategy] = *shared.pending_scroll;
        Pixels const top = row * static_cast<float>(std::min(index, m_count ? m_count - 1 : 0));
        Pixels const viewport = bounds.size.height;
        Pixels scrolled = -m_handle.scroll().offset().y;
        switch (strategy) {
        case ScrollStrategy::Top: scrolled = top; break;
        case ScrollStrategy::Center: scrolled = top - (viewport - row) / 2; break;
        case ScrollStrategy::CenterWholeRows: {
            // Short of the end by what is left of a row, rather than at the end with the top row cut.
            Pixels const whole_end = std::floor(std::max(0.0F, content.height - viewport) / row) * row;
            scrolled = std::min(top - std::max(0.0F, std::floor((viewport - row) / 2 / row)) * row, whole_end);
            break;
        }
        case ScrollStrategy::Nearest:
            if (top < scrolled)
                scrolled = top;
            else if (top + row > scrolled + viewport)
                scrolled = top + row - viewport;
            break;
        }
        m_handle.scroll().set_offset({ m_handle.scroll().offset().x, -scrolled });
        shared.pending_scroll.reset();
    }

    if (m_count == 0 || row <= 0 || !m_render_items) {
        shared.visible = { 0, 0 };
        return;
    }
    Pixels const scrolled = -m_handle.scroll().offset().y;
    auto const first = std::min(m_count, static_cast<std::size_t>(std::max(0.0f, std::floor(scrolled / row))));
    auto const last
        = std::min(m_count, static_cast<std::size_t>(std::max(0.0f, std::ceil((scrolled + bounds.size.height) / row))));
    shared.visible = { first, last };
    m_first = first;
    if (first >= last)
        return;
    window.with_text_style(style().text, [&] {
        if (first == 0 && measured.size() == 1) {
            m_items = std::move(measured);
            if (last > 1) {
                auto rest = m_render_items(1, last, window, app);
                m_items.reserve(1 + rest.size());
                std::move(rest.begin(), rest.end(), std::back_inserter(m_items));
            }
        } else {
            m_items = m_render_items(first, last, window, app);
        }
        prepaint_rows(bounds, window, app);
    });
}

void UniformList::prepaint_rows(Bounds bounds, Window& window, App& app)
{
    Pixels const row = m_item_size.height;
    Pixels const scrolled = -m_handle.scroll().offset().y;
    window.with_content_mask(bounds, [&] {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            window.layout_as_root(
                m_items[i], { AvailableSpace::definite(bounds.size.width), AvailableSpace::definite(row) });
            Point<Pixels> const origin { bounds.origin.x + m_handle.scroll().offset().x,
                bounds.origin.y + row * static_cast<float>(m_first + i) - scrolled };
            m_origins.push_back(origin);
            window.with_absolute_element_offset(origin, [&] { m_items[i].prepaint(window, app); });
        }
    });
}

void UniformList::paint(Bounds outer, Window& window, App& app)
{
    // Before the rows' own listeners, so that those hear the wheel first.
    if (m_hitbox)
        listen_to_wheel(*m_hitbox, window);
    auto const& resolved = resolved_style();
    window.with_opacity(resolved.opacity, [&] {
        paint_box(resolved, outer, window);
        Bounds const bounds = content_box(resolved, outer, window.rem_size());
        window.with_text_style(style().text, [&] {
            window.with_content_mask(bounds, [&] {
                for (std::size_t i = 0; i < m_items.size(); ++i)
                    window.with_absolute_element_offset(m_origins[i], [&] { m_items[i].paint(window, app); });
            });
        });
    });
}

void UniformList::listen_to_wheel(HitboxId hitbox, Window& window) const
{
    window.on_mouse_event(detail::make_frame_function<MouseListener>(
        [hitbox, handle = m_handle.scroll()](MouseEvent const& event, DispatchPhase phase, Window& w, App&) mutable {
            auto const* wheel = std::get_if<ScrollWheelEvent>(&event);
            if (phase != DispatchPhase::Bubble || !wheel || !w.is_hovered(hitbox))
                return;
            // The rows move only up and down: a movement mostly sideways is for the containers
            // around, as it is when the list is at its end.
            auto const delta = wheel->delta.pixel_delta();
            if (std::abs(delta.x) > std::abs(delta.y))
                return;
            auto const before = handle.offset();
            handle.set_offset({ before.x, before.y + delta.y });
            if (handle.offset() == before)
                return;
            w.refresh();
            w.stop_propagation();
        }));
}

UniformList uniform_list(ElementId id, std::size_t item_count, UniformList::RenderItems render_items)
{
    return UniformList(std::move(id), item_count, std::move(render_items));
}

} // namespace gui
