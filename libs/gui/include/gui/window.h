// A window: its root view, rem size, the frame (render, layout, prepaint, paint), per-element
// state and what the last frame laid out.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/layout.h>
#include <gui/style.h>
#include <gui/view.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gui {

namespace detail {

// Runs its function when the scope ends, also when the scope returns a value.
template<typename F>
struct OnScopeExit {
    F fn;
    ~OnScopeExit() { fn(); }
};

} // namespace detail

// What the last frame knew of an element that has an id.
struct RenderedElement {
    GlobalElementId id;
    Bounds bounds;
    Style style;
    TextStyle text_style;
};

class Window {
public:
    Window(App& app, Size<Pixels> size);
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    App& app() { return m_app; }
    Size<Pixels> viewport_size() const { return m_size; }
    void resize(Size<Pixels> size);

    void set_root_view(AnyView view);
    AnyView const& root_view() const { return m_root; }

    // The rem size of the window (16 px unless set); a subtree may override it.
    Pixels rem_size() const;
    void set_rem_size(Pixels size);
    template<typename F>
    decltype(auto) with_rem_size(std::optional<Pixels> size, F&& fn);

    // The text style the element being built inherits.
    TextStyle const& text_style() const { return m_text_styles.back(); }
    template<typename F>
    decltype(auto) with_text_style(TextStyleRefinement const& refinement, F&& fn);

    // The global id of the element being built, and a scope that extends it.
    GlobalElementId const& global_id() const { return m_id_stack; }
    template<typename F>
    decltype(auto) with_element_id(ElementId const* id, F&& fn);

    // Offsets (such as a scroll position) applied to the bounds of the children in scope.
    Point<Pixels> element_offset() const { return m_offsets.back(); }
    template<typename F>
    decltype(auto) with_element_offset(Point<Pixels> offset, F&& fn);

    LayoutId request_layout(Style const& style, std::span<LayoutId const> children);
    LayoutId request_measured_layout(Style const& style, MeasureFn measure);
    // Window coordinates of a node of this frame, the element offset in scope included.
    Bounds layout_bounds(LayoutId id) const;
    Size<Pixels> layout_content_size(LayoutId id) const;

    // State kept under an element's global id for as long as an element with that id is
    // rendered in consecutive frames; `make` creates it on the first frame.
    template<typename S, typename F>
    std::shared_ptr<S> element_state(GlobalElementId const& id, F&& make);

    // Frames.
    void refresh() { m_needs_draw = true; }
    bool needs_draw() const { return m_needs_draw; }
    void on_next_frame(std::function<void(Window&, App&)> callback);
    void draw();
    std::uint64_t frame_count() const { return m_frames; }
    bool is_drawing() const { return m_drawing; }

    void record_element(RenderedElement element);
    // Elements of the last frame with this id as the last part of their global id.
    RenderedElement const* rendered(ElementId const& id) const;
    std::vector<RenderedElement const*> rendered_all(ElementId const& id) const;

private:
    friend class App;

    struct StateKey {
        GlobalElementId id;
        std::type_index type;
        bool operator==(StateKey const&) const = default;
    };
    struct StateKeyHash {
        std::size_t operator()(StateKey const& key) const
        {
            return std::hash<GlobalElementId> {}(key.id) ^ (key.type.hash_code() << 1);
        }
    };

    bool has_accessed(EntityId id) const { return m_accessed.contains(id); }
    void record_access(EntityId id) { m_accessed.insert(id); }

    App& m_app;
    Size<Pixels> m_size;
    AnyView m_root;
    Pixels m_rem_size { 16 };
    std::vector<Pixels> m_rem_overrides;
    std::vector<TextStyle> m_text_styles { TextStyle {} };
    GlobalElementId m_id_stack;
    std::vector<Point<Pixels>> m_offsets { Point<Pixels> {} };
    LayoutEngine m_layout;
    std::unordered_map<StateKey, std::shared_ptr<void>, StateKeyHash> m_states;
    std::unordered_set<StateKey, StateKeyHash> m_states_used;
    std::vector<std::function<void(Window&, App&)>> m_next_frame;
    std::unordered_set<EntityId> m_accessed;
    std::vector<RenderedElement> m_rendered;
    std::uint64_t m_frames { 0 };
    bool m_needs_draw { true };
    bool m_drawing { false };
};

template<typename F>
decltype(auto) Window::with_rem_size(std::optional<Pixels> size, F&& fn)
{
    if (!size)
        return std::forward<F>(fn)();
    m_rem_overrides.push_back(*size);
    detail::OnScopeExit pop { [this] { m_rem_overrides.pop_back(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_text_style(TextStyleRefinement const& refinement, F&& fn)
{
    m_text_styles.push_back(refined(m_text_styles.back(), refinement));
    detail::OnScopeExit pop { [this] { m_text_styles.pop_back(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_element_id(ElementId const* id, F&& fn)
{
    if (!id)
        return std::forward<F>(fn)();
    m_id_stack.path.push_back(*id);
    detail::OnScopeExit pop { [this] { m_id_stack.path.pop_back(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_element_offset(Point<Pixels> offset, F&& fn)
{
    m_offsets.push_back(m_offsets.back() + offset);
    detail::OnScopeExit pop { [this] { m_offsets.pop_back(); } };
    return std::forward<F>(fn)();
}

template<typename S, typename F>
std::shared_ptr<S> Window::element_state(GlobalElementId const& id, F&& make)
{
    StateKey key { id, typeid(S) };
    m_states_used.insert(key);
    auto& slot = m_states[key];
    if (!slot)
        slot = std::make_shared<S>(std::forward<F>(make)());
    return std::static_pointer_cast<S>(slot);
}

} // namespace gui
