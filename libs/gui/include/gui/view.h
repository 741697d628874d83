// Views: entities that render themselves into an element tree every frame.
#pragma once

#include <gui/app.h>
#include <gui/element.h>

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace gui {

namespace detail {

template<typename V>
using RenderResult = decltype(std::declval<V&>().render(std::declval<Window&>(), std::declval<Context<V>&>()));

} // namespace detail

// A view type: `render(Window&, Context<V>&)` returns something that becomes an element.
template<typename V>
concept Render = std::convertible_to<detail::RenderResult<V>, AnyElement>;

// A view of any type; as an element it renders the view when the frame asks for layout.
class AnyView {
public:
    AnyView() = default;
    template<Render V>
    AnyView(Entity<V> view)
        : m_id(view.id())
        , m_render([view](Window& window, App& app) -> AnyElement {
            return app.update(view, [&](V& state, Context<V>& cx) -> AnyElement { return state.render(window, cx); });
        })
    {
    }

    EntityId entity_id() const { return m_id; }
    // The view drawn through the window's view cache: it renders again only when an entity its
    // last render read notifies (or it asked for an animation frame); otherwise the frame reuses
    // its element tree.
    AnyView cached() const
    {
        AnyView view = *this;
        view.m_cached = true;
        return view;
    }
    bool is_cached() const { return m_cached; }
    explicit operator bool() const { return static_cast<bool>(m_render); }
    AnyElement render(Window& window, App& app) const { return m_render(window, app); }
    AnyElement into_element() const;

private:
    EntityId m_id;
    std::function<AnyElement(Window&, App&)> m_render;
    bool m_cached { false };
};

} // namespace gui
