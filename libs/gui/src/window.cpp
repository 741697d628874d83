// The frames of a window (render, layout, prepaint, paint into a scene), the paint context in
// force while one is built, and the queries of the last finished frame.
#include <gui/window.h>

#include "frame.h"
#include "input/window_input.h"
#include "view_cache.h"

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

WindowId detail::window_id(Window const& window)
{
    return window.id();
}

Window::Window(App& app, Size<Pixels> size)
    : m_app(app)
    , m_size(size)
    , m_rendered_frame(std::make_unique<detail::Frame>())
    , m_next_frame(std::make_unique<detail::Frame>())
    , m_context(std::make_unique<detail::PaintContext>())
    , m_view_cache(std::make_unique<detail::ViewCache>())
    , m_input(std::make_unique<detail::WindowInput>(*this))
{
}

Window::~Window() = default;

void Window::resize(Size<Pixels> size)
{
    m_thread.check();
    if (size == m_size)
        return;
    m_size = size;
    invalidate_views();
}

// Views may read the window's size, rem size or scale while they render: a change of any of
// them renders cached views again.
void Window::invalidate_views()
{
    m_view_cache->invalidate_all();
    refresh();
}

void Window::set_root_view(AnyView view)
{
    m_thread.check();
    m_root = std::move(view);
    refresh();
}

void Window::refresh()
{
    m_thread.check();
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
    m_thread.check();
    if (factor == m_scale_factor || !(factor > 0))
        return;
    m_scale_factor = factor;
    invalidate_views();
}

Pixels Window::rem_size() const
{
    return m_context->rem_overrides.empty() ? m_rem_size : m_context->rem_overrides.back();
}

void Window::set_rem_size(Pixels size)
{
    m_thread.check();
    if (size == m_rem_size)
        return;
    m_rem_size = size;
    invalidate_views();
}

TextStyle const& Window::text_style() const
{
    return *m_context->text_styles.back();
}

GlobalElementId const& Window::global_id() const
{
    return m_context->id;
}

Point<Pixels> Window::element_offset() const
{
    return m_context->offsets.back();
}

std::optional<Bounds> Window::content_mask() const
{
    return m_context->masks.back();
}

float Window::opacity() const
{
    return m_context->opacities.back();
}

void Window::push_rem_size(Pixels size)
{
    m_context->rem_overrides.push_back(size);
}

void Window::pop_rem_size()
{
    m_context->rem_overrides.pop_back();
}

void Window::push_text_style(TextStyleRefinement const& refinement)
{
    auto& context = *m_context;
    TextStyle& style = context.store_text_style(*context.text_styles.back());
    refine(style, refinement);
    context.text_styles.push_back(&style);
}

void Window::pop_text_style()
{
    m_context->text_styles.pop_back();
}

void Window::push_element_id(ElementId const& id)
{
    m_context->id.path.push_back(id);
}

void Window::pop_element_id()
{
    m_context->id.path.pop_back();
}

void Window::push_element_offset(Point<Pixels> offset)
{
    m_context->offsets.push_back(offset);
}

void Window::pop_element_offset()
{
    m_context->offsets.pop_back();
}

void Window::push_content_mask(Bounds mask)
{
    auto& masks = m_context->masks;
    auto const current = masks.back();
    masks.push_back(current ? intersect(*current, mask) : mask);
}

void Window::pop_content_mask()
{
    m_context->masks.pop_back();
}

void Window::push_opacity(float factor)
{
    auto& opacities = m_context->opacities;
    opacities.push_back(opacities.back() * std::clamp(factor, 0.0f, 1.0f));
}

void Window::pop_opacity()
{
    m_context->opacities.pop_back();
}

LayoutId Window::request_layout(Style const& style, std::span<LayoutId const> children)
{
    m_thread.check();
    return m_layout.request_layout(style.to_layout_style(rem_size()), children);
}

LayoutId Window::request_measured_layout(Style const& style, MeasureFn measure, std::shared_ptr<void const> owner)
{
    m_thread.check();
    return m_layout.request_measured_layout(style.to_layout_style(rem_size()), std::move(measure), std::move(owner));
}

Bounds Window::layout_bounds(LayoutId id) const
{
    auto bounds = m_layout.layout_bounds(id);
    bounds.origin = bounds.origin + element_offset();
    return bounds;
}

Bounds Window::layout_content_bounds(LayoutId id) const
{
    auto bounds = m_layout.content_bounds(id);
    bounds.origin = bounds.origin + element_offset();
    return bounds;
}

Size<Pixels> Window::layout_content_size(LayoutId id) const
{
    return m_layout.content_size(id);
}

void Window::describe_paint(LayoutId id, Pixels own_rise, bool clips_content)
{
    m_layout.describe_paint(id, own_rise, clips_content);
}

Pixels Window::layout_content_rise(LayoutId id) const
{
    return m_layout.content_rise(id);
}

Size<Pixels> Window::layout_as_root(AnyElement& element, Size<AvailableSpace> available)
{
    m_thread.check();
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
    m_next_frame->scene.primitives.push_back({ std::move(kind), content_mask() });
}

std::size_t Window::painted_count() const
{
    return m_next_frame->scene.primitives.size();
}

std::span<Primitive const> Window::painted_since(std::size_t from) const
{
    std::span<Primitive const> const all(m_next_frame->scene.primitives);
    return all.subspan(std::min(from, all.size()));
}

void Window::repaint(std::span<Primitive const> primitives)
{
    m_thread.check();
    auto& scene = m_next_frame->scene.primitives;
    scene.insert(scene.end(), primitives.begin(), primitives.end());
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

bool Window::is_below_visible(Pixels top) const
{
    Pixels bottom = m_size.height;
    if (auto const mask = content_mask())
        bottom = std::min(bottom, mask->bottom());
    // Layout places a box by sums of floats, each rounded by a part in ten million or so: a
    // part in a hundred thousand of the coordinate covers a deep tree's, and a thousandth of a
    // pixel those near the origin.
    Pixels const slack = 1e-3f + std::abs(top) * 1e-5f;
    return top - slack >= bottom;
}

void Window::paint_quad(Quad quad)
{
    m_thread.check();
    if (quad.bounds.size.width <= 0 || quad.bounds.size.height <= 0 || !is_visible(quad.bounds))
        return;
    float const alpha = opacity();
    quad.background = fill_opacity(quad.background, alpha);
    quad.border_color = quad.border_color.opacity(alpha);
    push_primitive(std::move(quad));
}

void Window::paint_shadows(Bounds bounds, Corners<Pixels> corner_radii, std::span<BoxShadow const> shadows)
{
    m_thread.check();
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
    m_thread.check();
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

Style& Window::new_resolved_style()
{
    m_thread.check();
    return m_context->store_default_style();
}

bool Window::focus_below_current_id() const
{
    auto const& prefixes = m_rendered_frame->focused_prefixes;
    if (!m_focused || prefixes.empty())
        return false;
    return std::find(prefixes.begin(), prefixes.end(), detail::path_prefix_hash(global_id().path)) != prefixes.end();
}

void Window::keep_hidden_element_states()
{
    m_thread.check();
    auto& hidden = m_next_frame->hidden_below;
    std::size_t const hash = detail::path_prefix_hash(global_id().path);
    // Hidden siblings without ids of their own share their parent's id: kept once.
    if (hidden.empty() || hidden.back() != hash)
        hidden.push_back(hash);
}

// The last frame's states that the finished one did not use, below an element whose content
// it hid, move to it; a hash that only seems to match keeps a state longer, never drops one.
void Window::keep_states_hidden_below()
{
    auto& hidden = m_rendered_frame->hidden_below;
    if (hidden.empty())
        return;
    std::sort(hidden.begin(), hidden.end());
    auto& old_states = m_next_frame->element_states;
    auto& states = m_rendered_frame->element_states;
    for (auto it = old_states.begin(); it != old_states.end();) {
        // The hashes of the state's id and of each of its prefixes, shortest first.
        std::size_t hash = detail::path_hash_start;
        bool below = std::binary_search(hidden.begin(), hidden.end(), hash);
        for (auto const& part : it->first.id.path) {
            if (below)
                break;
            hash = detail::path_hash_add(hash, part);
            below = std::binary_search(hidden.begin(), hidden.end(), hash);
        }
        if (below)
            states.insert(old_states.extract(it++));
        else
            ++it;
    }
}

LayoutId Window::request_measured_layout(MeasureFn measure, std::shared_ptr<void const> owner)
{
    m_thread.check();
    // The default style has no rem lengths: converted once, it holds at every rem size.
    static LayoutStyle const plain = Style {}.to_layout_style(16);
    return m_layout.request_measured_layout(plain, std::move(measure), std::move(owner));
}

GlyphRun Window::new_glyph_run(FontId font, Pixels font_size, Hsla color, std::size_t capacity)
{
    GlyphRun run { font, font_size, color, {}, {} };
    if (!m_spare_glyphs.empty()) {
        run.glyphs = std::move(m_spare_glyphs.back());
        m_spare_glyphs.pop_back();
    }
    if (!m_spare_positions.empty()) {
        run.positions = std::move(m_spare_positions.back());
        m_spare_positions.pop_back();
    }
    run.glyphs.reserve(capacity);
    run.positions.reserve(capacity);
    return run;
}

void Window::recycle(GlyphRun& run)
{
    // A long run's vectors are freed, not kept: taken by a short run they would stay at their
    // length, and the spares would grow to the longest runs the window ever drew.
    constexpr std::size_t longest_kept = 256;
    if (run.glyphs.capacity() > 0 && run.glyphs.capacity() <= longest_kept) {
        run.glyphs.clear();
        m_spare_glyphs.push_back(std::move(run.glyphs));
    }
    if (run.positions.capacity() > 0 && run.positions.capacity() <= longest_kept) {
        run.positions.clear();
        m_spare_positions.push_back(std::move(run.positions));
    }
}

void Window::recycle_glyph_runs(Scene& scene)
{
    for (auto& primitive : scene.primitives) {
        if (auto* run = std::get_if<GlyphRun>(&primitive.kind))
            recycle(*run);
    }
}

void Window::paint_glyph_run(GlyphRun run)
{
    m_thread.check();
    if (run.glyphs.empty() || run.positions.empty()) {
        recycle(run);
        return;
    }
    // Glyphs sit on their baseline origins; their ink lies within the face's glyph box around
    // each, and a font-size margin when the face gives no box.
    auto const [low, high] = std::minmax_element(
        run.positions.begin(), run.positions.end(), [](auto const& a, auto const& b) { return a.x < b.x; });
    Pixels const size = run.font_size;
    Pixels const y = run.positions.front().y;
    FontMetrics const ink = text_system().metrics(run.font, size);
    Pixels const before = std::max(size, ink.ink_before);
    Pixels const after = std::max(size, ink.ink_after);
    Pixels const above = std::max(2 * size, ink.ink_above);
    Pixels const below = std::max(size, ink.ink_below);
    if (!is_visible({ { low->x - before, y - above }, { high->x - low->x + before + after, above + below } })) {
        recycle(run);
        return;
    }
    run.color = faded(run.color);
    push_primitive(std::move(run));
}

void Window::paint_svg(Bounds bounds, std::shared_ptr<AssetData const> svg, Hsla color, float rotation)
{
    m_thread.check();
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
    m_thread.check();
    if (bounds.size.width <= 0 || bounds.size.height <= 0 || !is_visible(bounds))
        return;
    image.bounds = bounds;
    image.corner_radii = corner_radii;
    image.opacity *= opacity();
    push_primitive(std::move(image));
}

Scene const& Window::scene() const
{
    return m_rendered_frame->scene;
}

Scene const& Window::previous_scene() const
{
    return m_next_frame->scene;
}

Hitbox Window::insert_hitbox(Bounds bounds, HitboxBehavior behavior)
{
    m_thread.check();
    if (auto const mask = content_mask())
        bounds = intersect(bounds, *mask);
    auto& frame = *m_next_frame;
    Hitbox hitbox { HitboxId { frame.next_hitbox++ }, bounds, behavior };
    frame.hitboxes.push_back(hitbox);
    return hitbox;
}

std::vector<HitboxId> Window::hitboxes_at(Point<Pixels> point) const
{
    auto const& hitboxes = m_rendered_frame->hitboxes;
    std::vector<HitboxId> found;
    for (auto it = hitboxes.rbegin(); it != hitboxes.rend(); ++it) {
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
    auto& frame = *m_rendered_frame;
    if (frame.under_mouse_at != m_mouse_position) {
        frame.under_mouse = hitboxes_at(m_mouse_position);
        frame.under_mouse_at = m_mouse_position;
    }
    return std::find(frame.under_mouse.begin(), frame.under_mouse.end(), id) != frame.under_mouse.end();
}

void Window::set_mouse_position(Point<Pixels> position)
{
    m_thread.check();
    if (position == m_mouse_position)
        return;
    bool const changed = hitboxes_at(position) != hitboxes_at(m_mouse_position);
    m_mouse_position = position;
    if (changed)
        refresh();
}

void Window::defer_draw(AnyElement& element, std::size_t priority)
{
    m_thread.check();
    auto const& context = *m_context;
    m_next_frame->deferred.push_back({ &element, priority, context.dispatch_nodes.back(), element_offset(), context.id,
        text_style(), rem_size(), opacity(), context.views });
}

void Window::place_deferred_dispatch(AnyElement const& element)
{
    m_thread.check();
    auto& deferred = m_next_frame->deferred;
    auto const found = std::find_if(
        deferred.begin(), deferred.end(), [&](detail::DeferredDraw const& draw) { return draw.element == &element; });
    if (found != deferred.end())
        found->dispatch_node = m_context->dispatch_nodes.back();
}

void Window::request_animation_frame()
{
    m_next_frame->animation_frame_requested = true;
    // Only the innermost view: views inside it render again anyway unless cached themselves.
    auto const& views = m_context->views;
    if (!views.empty() && views.back().second)
        views.back().second->dirty = true;
}

Instant Window::now() const
{
    return m_app.clock().now();
}

FrameTimings const& Window::frame_timings() const
{
    return m_rendered_frame->timings;
}

void Window::push_view(EntityId view, detail::CachedView* cache)
{
    m_context->views.emplace_back(view, cache);
    if (!cache || cache->dirty)
        return;
    // A reused tree is not rendered again: what its last render read still counts as read,
    // and the element state it read lives on.
    auto& frame = *m_next_frame;
    frame.accessed.insert(cache->accessed.begin(), cache->accessed.end());
    for (auto const& key : cache->states) {
        if (frame.element_states.contains(key))
            continue;
        if (auto taken = m_rendered_frame->element_states.extract(key))
            frame.element_states.insert(std::move(taken));
    }
}

void Window::pop_view()
{
    m_context->views.pop_back();
}

std::optional<EntityId> Window::rendering_view() const
{
    if (m_context->views.empty())
        return std::nullopt;
    return m_context->views.back().first;
}

void Window::note_render_time(Duration duration)
{
    m_next_frame->timings.render += duration;
}

void Window::record_access(EntityId id)
{
    auto* recording = m_view_cache->recording();
    auto& frame_set = m_next_frame->accessed;
    auto& recent = m_recent_access;
    // The sets are the ones last recorded into, unchanged since (a set is only ever cleared, or
    // added to), so an id recorded then is in them still.
    bool const same_sets = recent.frame == m_next_frame.get() && recent.recording == recording
        && recent.frames == m_frames && recent.frame_size == frame_set.size()
        && recent.recording_size == (recording ? recording->accessed.size() : 0);
    if (same_sets) {
        for (std::size_t i = 0; i < recent.count; ++i) {
            if (recent.ids[i] == id)
                return;
        }
    } else {
        recent = { {}, 0, 0, m_next_frame.get(), recording, m_frames, 0, 0 };
    }
    frame_set.insert(id);
    if (recording)
        recording->accessed.insert(id);
    recent.frame_size = frame_set.size();
    recent.recording_size = recording ? recording->accessed.size() : 0;
    recent.ids[recent.next] = id;
    recent.next = (recent.next + 1) % recent.ids.size();
    recent.count = std::min(recent.count + 1, recent.ids.size());
}

std::shared_ptr<void>& Window::element_state_slot(GlobalElementId const& id, std::type_index type)
{
    m_thread.check();
    detail::StateKey key { id, type };
    if (auto* recording = m_view_cache->recording())
        recording->states.insert(key);
    if (!m_building)
        return m_rendered_frame->element_states[std::move(key)];
    auto& states = m_next_frame->element_states;
    if (auto found = states.find(key); found != states.end())
        return found->second;
    if (auto taken = m_rendered_frame->element_states.extract(key))
        return states.insert(std::move(taken)).position->second;
    return states[std::move(key)];
}

void Window::invalidate(EntityId id)
{
    auto const& frame = m_building ? *m_next_frame : *m_rendered_frame;
    bool shown = frame.accessed.contains(id);
    if (m_view_cache->invalidate(id))
        shown = true;
    if (shown)
        refresh();
}

void Window::on_next_frame(std::function<void(Window&, App&)> callback)
{
    m_thread.check();
    m_next_frame_callbacks.push_back(std::move(callback));
    refresh();
}

// Runs `fn` in the context an element was deferred from: its ids, views, text style, rem
// size, opacity and offset. Not its clip: an overlay escapes the containers it is declared in.
void Window::in_deferred_context(detail::DeferredDraw const& draw, std::function<void()> const& fn)
{
    auto& context = *m_context;
    auto saved_ids = std::exchange(context.id, draw.id);
    auto saved_views = std::exchange(context.views, draw.views);
    context.text_styles.push_back(&context.store_text_style(draw.text_style));
    context.rem_overrides.push_back(draw.rem_size);
    context.masks.push_back(std::nullopt);
    context.opacities.push_back(draw.opacity);
    context.dispatch_nodes.push_back(draw.dispatch_node);
    context.deferred_depths.push_back(context.dispatch_nodes.size());
    with_absolute_element_offset(draw.offset, fn);
    context.deferred_depths.pop_back();
    context.dispatch_nodes.pop_back();
    context.opacities.pop_back();
    context.masks.pop_back();
    context.rem_overrides.pop_back();
    context.text_styles.pop_back();
    context.id = std::move(saved_ids);
    context.views = std::move(saved_views);
}

// Deferred elements prepaint after the whole tree, lowest priority first (ties in the order
// they were deferred), each in the context it was deferred from; those they defer follow.
void Window::prepaint_deferred()
{
    auto& deferred = m_next_frame->deferred;
    std::size_t done = 0;
    while (done < deferred.size()) {
        std::stable_sort(deferred.begin() + static_cast<std::ptrdiff_t>(done), deferred.end(),
            [](detail::DeferredDraw const& a, detail::DeferredDraw const& b) { return a.priority < b.priority; });
        auto const end = deferred.size();
        for (; done < end; ++done) {
            auto const draw = deferred[done];
            in_deferred_context(draw, [&] { draw.element->prepaint(*this, m_app); });
        }
    }
}

void Window::draw()
{
    m_thread.check();
    // A notify while the frame is built asks for another frame instead of starting one here;
    // so does a draw asked for inside an entity's update, since views read entities.
    if (m_drawing)
        return;
    if (m_app.is_updating()) {
        // Asked for again, so that the backend hears of it after this draw call returns.
        m_needs_draw = false;
        refresh();
        return;
    }
    m_drawing = true;

    auto callbacks = std::move(m_next_frame_callbacks);
    m_next_frame_callbacks.clear();
    for (auto& callback : callbacks)
        callback(*this, m_app);
    // After the callbacks: what they change is in this frame, not a reason for another one.
    m_needs_draw = false;
    auto const reveal = std::exchange(m_reveal, std::nullopt);
    m_revealing = reveal.has_value();

    m_app.begin_batch();
    auto* previous = m_app.m_drawing_window;
    m_app.m_drawing_window = this;
    // Built fresh: nothing that reached it outside a frame counts.
    auto& frame = *m_next_frame;
    // The spares the last frame did not take go; the runs of the frame rebuilt here are the
    // next frame's, so the spares never outnumber one frame's runs.
    m_spare_glyphs.clear();
    m_spare_positions.clear();
    recycle_glyph_runs(frame.scene);
    frame.clear();
    // The window's own node, the root of the dispatch tree.
    frame.add_dispatch_node(detail::kNoDispatchParent);
    m_context->dispatch_nodes.assign(1, 0);
    m_context->reset_styles();
    m_layout.clear();
    m_view_cache->begin_frame();
    m_building = true;

    if (m_root) {
        auto root = m_root.into_element();
        auto start = WallClock::now();
        auto const id = root.request_layout(*this, m_app);
        m_layout.compute_layout(
            id, { AvailableSpace::definite(m_size.width), AvailableSpace::definite(m_size.height) });
        // Views render while layout is requested; their time is counted apart.
        frame.timings.layout = since(start) - frame.timings.render;

        start = WallClock::now();
        root.prepaint(*this, m_app);
        prepaint_deferred();
        frame.timings.prepaint = since(start);

        start = WallClock::now();
        root.paint(*this, m_app);
        for (auto const& deferred : frame.deferred) {
            in_deferred_context(deferred, [&] { deferred.element->paint(*this, m_app); });
        }
        m_input->paint_drag_preview();
        frame.timings.paint = since(start);
        // They point into the tree, which goes now.
        frame.deferred.clear();
    }

    m_building = false;
    std::swap(m_rendered_frame, m_next_frame);
    // Element state that the finished frame did not take over from the last one goes now
    // (unless its element's content was hidden), then the cached views it did not show.
    keep_states_hidden_below();
    m_next_frame->element_states.clear();
    m_view_cache->end_frame();
    ++m_frames;
    m_app.m_drawing_window = previous;
    m_drawing = false;
    if (m_rendered_frame->animation_frame_requested)
        schedule_animation_frame();
    // Once, so that a hover style that moves its element away from the pointer cannot make
    // every frame ask for the next.
    place_web_views();
    m_revealing = false;
    if (reveal && m_input->reveal(reveal->id, reveal->margin))
        refresh();
    drop_focus_not_drawn();
    bool const redraw = !m_state_redrawn && drew_states_wrongly();
    m_state_redrawn = redraw;
    if (redraw)
        refresh();
    m_app.end_batch();
}

void Window::schedule_animation_frame()
{
    if (m_animation_timer_pending)
        return;
    m_animation_timer_pending = true;
    std::weak_ptr<Window*> self = m_self;
    m_app.foreground().schedule_at(now() + animation_frame_interval, [self] {
        if (auto window = self.lock()) {
            (*window)->m_animation_timer_pending = false;
            (*window)->refresh();
        }
    });
}

void Window::record_element(RenderedElement element)
{
    m_thread.check();
    if (!m_app.keeps_element_records())
        return;
    m_next_frame->add_rendered() = std::move(element);
}

void Window::record_element(Bounds bounds, Style const& style, TextStyleRefinement const& own_text)
{
    m_thread.check();
    if (!m_app.keeps_element_records())
        return;
    auto& slot = m_next_frame->add_rendered();
    slot.id.path.assign(global_id().path.begin(), global_id().path.end());
    slot.bounds = bounds;
    slot.style = style;
    slot.text_style = text_style();
    refine(slot.text_style, own_text);
}

RenderedElement const* Window::rendered(ElementId const& id) const
{
    return m_rendered_frame->find_rendered(id);
}

std::vector<RenderedElement const*> Window::rendered_all(ElementId const& id) const
{
    return m_rendered_frame->find_all_rendered(id);
}

} // namespace gui
