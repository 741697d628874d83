// The frame of a window (render, layout, prepaint, paint into a scene) and what it keeps
// between frames: element state, cached views, hitboxes and the last scene.
#include <gui/window.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace gui {

namespace {

using WallClock = std::chrono::steady_clock;

Duration since(WallClock::time_point start)
{
    return std::chrono::duration_cast<Duration>(WallClock::now() - start);
}

Corners<Pixels> resolved(Corners<Pixels> radii, Pixels grow)
{
    auto const one = [&](Pixels r) { return std::max(0.0f, r + grow); };
    return { one(radii.top_left), one(radii.top_right), one(radii.bottom_right), one(radii.bottom_left) };
}

} // namespace

Window::Window(App& app, Size<Pixels> size)
    : m_app(app)
    , m_size(size)
{
}

void Window::resize(Size<Pixels> size)
{
    if (size == m_size)
        return;
    m_size = size;
    invalidate_views();
}

// Views may read the window's size, rem size or scale while they render: a change of any of
// them renders cached views again.
void Window::invalidate_views()
{
    for (auto& [view, cache] : m_view_cache)
        cache->dirty = true;
    refresh();
}

void Window::set_root_view(AnyView view)
{
    m_root = std::move(view);
    refresh();
}

void Window::refresh()
{
    bool const was_waiting = m_needs_draw;
    m_needs_draw = true;
    if (!was_waiting && m_frame_requested)
        m_frame_requested();
}

void Window::set_frame_requested_callback(std::function<void()> callback)
{
    m_frame_requested = std::move(callback);
}

void Window::set_scale_factor(float factor)
{
    if (factor == m_scale_factor || !(factor > 0))
        return;
    m_scale_factor = factor;
    invalidate_views();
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
    invalidate_views();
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

Size<Pixels> Window::layout_as_root(AnyElement& element, Size<AvailableSpace> available)
{
    auto const id = element.request_layout(*this, m_app);
    m_layout.compute_layout(id, available);
    return m_layout.layout_bounds(id).size;
}

TextSystem& Window::text_system()
{
    return m_app.text_system();
}

Pixels Window::font_size() const
{
    return text_style().font_size_in_pixels(rem_size());
}

Pixels Window::line_height() const
{
    return text_style().line_height_in_pixels(rem_size());
}

void Window::push_primitive(PrimitiveKind kind)
{
    m_next_scene.primitives.push_back({ std::move(kind), content_mask() });
}

// Primitives wholly outside the clip or the window are left out of the scene: a long table
// clipped by its container costs the painter only its visible part.
bool Window::is_visible(Bounds bounds) const
{
    Bounds area { {}, m_size };
    if (auto const mask = content_mask())
        area = intersect(area, *mask);
    return bounds.right() > area.left() && bounds.left() < area.right() && bounds.bottom() > area.top()
        && bounds.top() < area.bottom();
}

void Window::paint_quad(Quad quad)
{
    if (quad.bounds.size.width <= 0 || quad.bounds.size.height <= 0 || !is_visible(quad.bounds))
        return;
    float const alpha = opacity();
    quad.background = fill_opacity(quad.background, alpha);
    quad.border_color = quad.border_color.opacity(alpha);
    push_primitive(std::move(quad));
}

void Window::paint_shadows(Bounds bounds, Corners<Pixels> corner_radii, std::span<BoxShadow const> shadows)
{
    // The first shadow of the list is drawn on top, as in CSS.
    for (auto it = shadows.rbegin(); it != shadows.rend(); ++it) {
        auto const& shadow = *it;
        Bounds shadow_bounds { { bounds.origin.x + shadow.offset.x - shadow.spread_radius,
                                   bounds.origin.y + shadow.offset.y - shadow.spread_radius },
            { bounds.size.width + 2 * shadow.spread_radius, bounds.size.height + 2 * shadow.spread_radius } };
        if (shadow_bounds.size.width <= 0 || shadow_bounds.size.height <= 0)
            continue;
        Pixels const blur = std::max(0.0f, shadow.blur_radius);
        if (!is_visible({ { shadow_bounds.left() - blur, shadow_bounds.top() - blur },
                { shadow_bounds.size.width + 2 * blur, shadow_bounds.size.height + 2 * blur } }))
            continue;
        push_primitive(Shadow { shadow_bounds, resolved(corner_radii, shadow.spread_radius), faded(shadow.color),
            std::max(0.0f, shadow.blur_radius) });
    }
}

void Window::paint_path(PathPrimitive path)
{
    if (path.path.empty())
        return;
    auto area = path.path.bounds();
    Pixels const grow = path.stroke ? path.stroke->width : 0;
    area = { { area.left() - grow, area.top() - grow }, { area.size.width + 2 * grow, area.size.height + 2 * grow } };
    if (!is_visible(area))
        return;
    path.paint = fill_opacity(path.paint, opacity());
    push_primitive(std::move(path));
}

void Window::paint_glyph_run(GlyphRun run)
{
    if (run.glyphs.empty() || run.positions.empty())
        return;
    // Glyphs sit on their baseline origins; a font-size margin on each side holds their ink.
    auto const [low, high] = std::minmax_element(
        run.positions.begin(), run.positions.end(), [](auto const& a, auto const& b) { return a.x < b.x; });
    Pixels const size = run.font_size;
    Pixels const y = run.positions.front().y;
    if (!is_visible({ { low->x - size, y - 2 * size }, { high->x - low->x + 2 * size, 3 * size } }))
        return;
    run.color = faded(run.color);
    push_primitive(std::move(run));
}

void Window::paint_svg(Bounds bounds, std::shared_ptr<AssetData const> svg, Hsla color, float rotation)
{
    if (!svg || bounds.size.width <= 0 || bounds.size.height <= 0)
        return;
    // Turned about its centre it stays within the circle around its bounds.
    Pixels const reach = std::hypot(bounds.size.width, bounds.size.height) / 2;
    auto const centre = bounds.center();
    if (!is_visible({ { centre.x - reach, centre.y - reach }, { 2 * reach, 2 * reach } }))
        return;
    push_primitive(MonochromeSprite { bounds, std::move(svg), faded(color), rotation });
}

void Window::paint_image(Bounds bounds, Corners<Pixels> corner_radii, PolychromeSprite image)
{
    if (bounds.size.width <= 0 || bounds.size.height <= 0 || !is_visible(bounds))
        return;
    image.bounds = bounds;
    image.corner_radii = corner_radii;
    image.opacity *= opacity();
    push_primitive(std::move(image));
}

Hitbox Window::insert_hitbox(Bounds bounds, HitboxBehavior behavior)
{
    if (auto const mask = content_mask())
        bounds = intersect(bounds, *mask);
    Hitbox hitbox { HitboxId { m_next_hitbox++ }, bounds, behavior };
    m_next_hitboxes.push_back(hitbox);
    return hitbox;
}

std::vector<HitboxId> Window::hitboxes_at(Point<Pixels> point) const
{
    std::vector<HitboxId> found;
    for (auto it = m_hitboxes.rbegin(); it != m_hitboxes.rend(); ++it) {
        if (!it->bounds.contains(point))
            continue;
        found.push_back(it->id);
        if (it->behavior == HitboxBehavior::BlockMouse)
            break;
    }
    return found;
}

bool Window::is_hovered(HitboxId id) const
{
    auto const under = hitboxes_at(m_mouse_position);
    return std::find(under.begin(), under.end(), id) != under.end();
}

void Window::set_mouse_position(Point<Pixels> position)
{
    if (position == m_mouse_position)
        return;
    bool const changed = hitboxes_at(position) != hitboxes_at(m_mouse_position);
    m_mouse_position = position;
    if (changed)
        refresh();
}

void Window::defer_draw(AnyElement& element, std::size_t priority)
{
    m_deferred.push_back(
        { &element, priority, element_offset(), m_id_stack, text_style(), rem_size(), opacity(), m_view_stack });
}

void Window::request_animation_frame()
{
    m_animation_frame_requested = true;
    // Only the innermost view: views inside it render again anyway unless cached themselves.
    if (!m_view_stack.empty() && m_view_stack.back().second)
        m_view_stack.back().second->dirty = true;
}

Instant Window::now() const
{
    return m_app.clock().now();
}

std::shared_ptr<Window::CachedView> Window::cached_view(EntityId view)
{
    m_views_used.insert(view);
    auto& slot = m_view_cache[view];
    if (!slot)
        slot = std::make_shared<CachedView>();
    return slot;
}

void Window::push_view(EntityId view, CachedView* cache)
{
    m_view_stack.emplace_back(view, cache);
    if (!cache || cache->dirty)
        return;
    // A reused tree is not rendered again: what its last render read still counts as read.
    m_accessed.insert(cache->accessed.begin(), cache->accessed.end());
    m_states_used.insert(cache->states.begin(), cache->states.end());
}

void Window::pop_view()
{
    m_view_stack.pop_back();
}

void Window::record_access(EntityId id)
{
    m_accessed.insert(id);
    if (m_recording)
        m_recording->accessed.insert(id);
}

void Window::note_state_used(StateKey const& key)
{
    m_states_used.insert(key);
    if (m_recording)
        m_recording->states.insert(key);
}

void Window::invalidate(EntityId id)
{
    bool shown = m_accessed.contains(id);
    for (auto& [view, cache] : m_view_cache) {
        if (view == id || cache->accessed.contains(id)) {
            cache->dirty = true;
            shown = true;
        }
    }
    if (shown)
        refresh();
}

void Window::on_next_frame(std::function<void(Window&, App&)> callback)
{
    m_next_frame.push_back(std::move(callback));
    refresh();
}

// Runs `fn` in the context an element was deferred from: its ids, views, text style, rem
// size, opacity and offset. Not its clip: an overlay escapes the containers it is declared in.
void Window::in_deferred_context(DeferredDraw const& draw, std::function<void()> const& fn)
{
    auto saved_ids = std::exchange(m_id_stack, draw.id);
    auto saved_views = std::exchange(m_view_stack, draw.views);
    m_text_styles.push_back(draw.text_style);
    m_rem_overrides.push_back(draw.rem_size);
    m_masks.push_back(std::nullopt);
    m_opacities.push_back(draw.opacity);
    with_absolute_element_offset(draw.offset, fn);
    m_opacities.pop_back();
    m_masks.pop_back();
    m_rem_overrides.pop_back();
    m_text_styles.pop_back();
    m_id_stack = std::move(saved_ids);
    m_view_stack = std::move(saved_views);
}

// Deferred elements prepaint after the whole tree, lowest priority first (ties in the order
// they were deferred), each in the context it was deferred from; those they defer follow.
void Window::prepaint_deferred()
{
    std::size_t done = 0;
    while (done < m_deferred.size()) {
        std::stable_sort(m_deferred.begin() + static_cast<std::ptrdiff_t>(done), m_deferred.end(),
            [](DeferredDraw const& a, DeferredDraw const& b) { return a.priority < b.priority; });
        auto const end = m_deferred.size();
        for (; done < end; ++done) {
            auto const draw = m_deferred[done];
            in_deferred_context(draw, [&] { draw.element->prepaint(*this, m_app); });
        }
    }
}

void Window::draw()
{
    // A notify while the frame is built asks for another frame instead of starting one here.
    if (m_drawing)
        return;
    m_drawing = true;

    auto callbacks = std::move(m_next_frame);
    m_next_frame.clear();
    for (auto& callback : callbacks)
        callback(*this, m_app);
    // After the callbacks: what they change is in this frame, not a reason for another one.
    m_needs_draw = false;

    m_app.begin_batch();
    auto* previous = m_app.m_drawing_window;
    m_app.m_drawing_window = this;
    m_accessed.clear();
    m_layout.clear();
    m_rendered.clear();
    m_states_used.clear();
    m_views_used.clear();
    m_views_laid_out.clear();
    m_recording = nullptr;
    m_next_scene.clear();
    m_next_hitboxes.clear();
    m_next_hitbox = 1;
    m_deferred.clear();
    m_animation_frame_requested = false;
    m_timings = {};

    if (m_root) {
        auto root = m_root.into_element();
        auto start = WallClock::now();
        auto const id = root.request_layout(*this, m_app);
        m_layout.compute_layout(
            id, { AvailableSpace::definite(m_size.width), AvailableSpace::definite(m_size.height) });
        // Views render while layout is requested; their time is counted apart.
        m_timings.layout = since(start) - m_timings.render;

        start = WallClock::now();
        root.prepaint(*this, m_app);
        prepaint_deferred();
        m_timings.prepaint = since(start);

        start = WallClock::now();
        root.paint(*this, m_app);
        for (auto const& deferred : m_deferred) {
            in_deferred_context(deferred, [&] { deferred.element->paint(*this, m_app); });
        }
        m_timings.paint = since(start);
        m_deferred.clear();
    }

    std::erase_if(m_states, [&](auto const& entry) { return !m_states_used.contains(entry.first); });
    std::erase_if(m_view_cache, [&](auto const& entry) { return !m_views_used.contains(entry.first); });
    std::swap(m_scene, m_next_scene);
    std::swap(m_hitboxes, m_next_hitboxes);
    ++m_frames;
    m_app.m_drawing_window = previous;
    m_drawing = false;
    if (m_animation_frame_requested && !m_animation_timer_pending) {
        m_animation_timer_pending = true;
        std::weak_ptr<Window*> self = m_self;
        m_app.foreground().schedule_at(now() + animation_frame_interval, [self] {
            if (auto window = self.lock()) {
                (*window)->m_animation_timer_pending = false;
                (*window)->refresh();
            }
        });
    }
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
