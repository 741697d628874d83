// A window: its root view, rem size, the frame (render, layout, prepaint, paint), per-element
// state and what the last frame laid out.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/layout.h>
#include <gui/scene.h>
#include <gui/style.h>
#include <gui/text.h>
#include <gui/view.h>

#include <algorithm>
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

enum class HitboxBehavior : std::uint8_t {
    Normal,
    // Hides the hitboxes behind it from the mouse (an overlay, a menu panel).
    BlockMouse,
};

struct HitboxId {
    std::uint64_t value { 0 };
    bool operator==(HitboxId const&) const = default;
};

// An area of the frame the mouse can be over, inserted in paint order during prepaint.
struct Hitbox {
    HitboxId id;
    Bounds bounds; // already cut to the clip in force
    HitboxBehavior behavior { HitboxBehavior::Normal };
};

// Wall-clock time each phase of the last frame took (for benchmarks and performance logs).
struct FrameTimings {
    Duration render {};
    Duration layout {};
    Duration prepaint {};
    Duration paint {};
};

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

    // Pushes an offset so that the children in scope land at `origin` (window coordinates),
    // whatever offsets are in force outside.
    template<typename F>
    decltype(auto) with_absolute_element_offset(Point<Pixels> origin, F&& fn);

    LayoutId request_layout(Style const& style, std::span<LayoutId const> children);
    LayoutId request_measured_layout(Style const& style, MeasureFn measure);
    // Window coordinates of a node of this frame, the element offset in scope included.
    Bounds layout_bounds(LayoutId id) const;
    Size<Pixels> layout_content_size(LayoutId id) const;

    // Lays out an element on its own during prepaint (a list row, an overlay's content), in the
    // space given; its bounds are then relative to its own origin, to be placed with
    // `with_absolute_element_offset`.
    Size<Pixels> layout_as_root(AnyElement& element, Size<AvailableSpace> available);

    // The text system, the resolved font size and line height of the inherited text style.
    TextSystem& text_system();
    Pixels font_size() const;
    Pixels line_height() const;

    // Painting (prepaint may paint too). Colours take the opacity in force; primitives take
    // the clip in force.
    void paint_quad(Quad quad);
    void paint_shadows(Bounds bounds, Corners<Pixels> corner_radii, std::span<BoxShadow const> shadows);
    void paint_path(PathPrimitive path);
    void paint_glyph_run(GlyphRun run);
    void paint_svg(Bounds bounds, std::shared_ptr<AssetData const> svg, Hsla color, float rotation = 0);
    void paint_image(Bounds bounds, Corners<Pixels> corner_radii, PolychromeSprite image);
    // Nested clips intersect; an absent mask leaves the clip as it is.
    template<typename F>
    decltype(auto) with_content_mask(std::optional<Bounds> mask, F&& fn);
    std::optional<Bounds> content_mask() const { return m_masks.back(); }
    // Nested opacities multiply; an absent factor leaves the opacity as it is.
    template<typename F>
    decltype(auto) with_opacity(std::optional<float> factor, F&& fn);
    float opacity() const { return m_opacities.back(); }
    // The scene of the last finished frame.
    Scene const& scene() const { return m_scene; }

    // Hitboxes, front to back when queried. The mouse position is the platform's last report.
    Hitbox insert_hitbox(Bounds bounds, HitboxBehavior behavior = HitboxBehavior::Normal);
    std::vector<HitboxId> hitboxes_at(Point<Pixels> point) const;
    bool is_hovered(HitboxId id) const;
    Point<Pixels> mouse_position() const { return m_mouse_position; }
    void set_mouse_position(Point<Pixels> position);

    // Paints `element` after the whole tree, above it; higher priorities paint later. The
    // element must stay alive until the frame ends (it lives in the frame's tree).
    void defer_draw(AnyElement& element, std::size_t priority);

    // Asks for a frame one frame interval from now, for animations; the view being drawn is
    // rendered again rather than taken from the view cache.
    void request_animation_frame();
    static constexpr Duration animation_frame_interval { std::chrono::nanoseconds(1'000'000'000 / 60) };
    Instant now() const;

    // Device pixels per logical pixel; backends paint at this scale.
    float scale_factor() const { return m_scale_factor; }
    void set_scale_factor(float factor);
    FrameTimings const& frame_timings() const { return m_timings; }
    // Called when the window wants a frame, so that a backend can schedule one.
    void set_frame_requested_callback(std::function<void()> callback);

    // The view cache: a cached view whose entities did not notify reuses its element tree.
    struct CachedView;
    std::shared_ptr<CachedView> cached_view(EntityId view);
    void push_view(EntityId view, CachedView* cache);
    void pop_view();
    void note_render_time(Duration duration) { m_timings.render += duration; }
    // The cached view whose render is running: what it reads is remembered with its tree.
    CachedView* recording_view() const { return m_recording; }
    void set_recording_view(CachedView* view) { m_recording = view; }
    // Whether a cached view's tree was already laid out in this frame (a view shown twice).
    bool view_laid_out(EntityId view) const { return m_views_laid_out.contains(view); }
    void mark_view_laid_out(EntityId view) { m_views_laid_out.insert(view); }

    // State kept under an element's global id for as long as an element with that id is
    // rendered in consecutive frames; `make` creates it on the first frame.
    template<typename S, typename F>
    std::shared_ptr<S> element_state(GlobalElementId const& id, F&& make);

    // Frames.
    void refresh();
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

    struct DeferredDraw {
        AnyElement* element;
        std::size_t priority;
        Point<Pixels> offset;
        GlobalElementId id;
        TextStyle text_style;
        Pixels rem_size;
        float opacity;
        std::vector<std::pair<EntityId, CachedView*>> views;
    };

    bool has_accessed(EntityId id) const { return m_accessed.contains(id); }
    void record_access(EntityId id);
    // An entity notified: cached views that read it render again.
    void invalidate(EntityId id);
    Hsla faded(Hsla color) const { return color.opacity(opacity()); }
    void push_primitive(PrimitiveKind kind);
    bool is_visible(Bounds bounds) const;
    void note_state_used(StateKey const& key);
    void prepaint_deferred();
    void invalidate_views();
    void in_deferred_context(DeferredDraw const& draw, std::function<void()> const& fn);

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
    std::vector<std::optional<Bounds>> m_masks { std::nullopt };
    std::vector<float> m_opacities { 1.0f };
    Scene m_scene;
    Scene m_next_scene;
    std::vector<Hitbox> m_hitboxes;
    std::vector<Hitbox> m_next_hitboxes;
    std::uint64_t m_next_hitbox { 1 };
    Point<Pixels> m_mouse_position { -1, -1 };
    std::vector<DeferredDraw> m_deferred;
    std::unordered_map<EntityId, std::shared_ptr<CachedView>> m_view_cache;
    std::unordered_set<EntityId> m_views_used;
    std::unordered_set<EntityId> m_views_laid_out;
    CachedView* m_recording { nullptr };
    std::vector<std::pair<EntityId, CachedView*>> m_view_stack;
    std::function<void()> m_frame_requested;
    FrameTimings m_timings;
    float m_scale_factor { 1 };
    bool m_animation_frame_requested { false };
    bool m_animation_timer_pending { false };
    // Lets a pending animation timer find out that the window is gone.
    std::shared_ptr<Window*> m_self { std::make_shared<Window*>(this) };
    std::uint64_t m_frames { 0 };
    bool m_needs_draw { true };
    bool m_drawing { false };
};

struct Window::CachedView {
    AnyElement tree;
    // What the view's last render read: entities and keyed element state.
    std::unordered_set<EntityId> accessed;
    std::unordered_set<StateKey, StateKeyHash> states;
    bool dirty { true };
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

template<typename F>
decltype(auto) Window::with_absolute_element_offset(Point<Pixels> origin, F&& fn)
{
    m_offsets.push_back(origin);
    detail::OnScopeExit pop { [this] { m_offsets.pop_back(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_content_mask(std::optional<Bounds> mask, F&& fn)
{
    if (!mask)
        return std::forward<F>(fn)();
    auto const current = m_masks.back();
    m_masks.push_back(current ? intersect(*current, *mask) : *mask);
    detail::OnScopeExit pop { [this] { m_masks.pop_back(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_opacity(std::optional<float> factor, F&& fn)
{
    if (!factor)
        return std::forward<F>(fn)();
    m_opacities.push_back(m_opacities.back() * std::clamp(*factor, 0.0f, 1.0f));
    detail::OnScopeExit pop { [this] { m_opacities.pop_back(); } };
    return std::forward<F>(fn)();
}

template<typename S, typename F>
std::shared_ptr<S> Window::element_state(GlobalElementId const& id, F&& make)
{
    StateKey key { id, typeid(S) };
    note_state_used(key);
    auto& slot = m_states[key];
    if (!slot)
        slot = std::make_shared<S>(std::forward<F>(make)());
    return std::static_pointer_cast<S>(slot);
}

} // namespace gui
