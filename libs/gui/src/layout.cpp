// The flexbox engine: the nodes as they are requested, the walk that lays each out by its kind
// (with a cache of sizes), boxes with an aspect ratio, content deferred until it is asked for,
// and the origins of the nodes placed.
#include <gui/layout.h>
#include <gui/layout_passes.h>

#include "layout_engine.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace gui::layout_detail {

namespace {

// Fractions are kept within this bound, as lengths are within kLargest.
constexpr float kLargestFraction = 1e4f;

// Sanitizing works on the node's own copy of the style, field by field, and writes only a field
// that needs it: styles are nearly always valid already, and rewriting whole records to read
// them back at once stalls on every node.
void sanitize(LayoutLength& length, LayoutLength if_invalid, float largest)
{
    switch (length.kind) {
    case LayoutLength::Kind::Pixels:
    case LayoutLength::Kind::Fraction:
        if (std::isnan(length.value))
            length = if_invalid;
        else if (length.value < -largest || length.value > largest)
            length.value = std::clamp(length.value, -largest, largest);
        return;
    default:
        // Any other kind is auto, whose value is zero.
        if (length.kind != LayoutLength::Kind::Auto || std::bit_cast<std::uint32_t>(length.value) != 0)
            length = LayoutLength::automatic();
    }
}

void sanitize(LayoutLength& length, LayoutLength if_invalid)
{
    sanitize(length, if_invalid, length.kind == LayoutLength::Kind::Fraction ? kLargestFraction : kLargest);
}

void sanitize(Edges<LayoutLength>& edges, LayoutLength if_invalid)
{
    sanitize(edges.top, if_invalid);
    sanitize(edges.right, if_invalid);
    sanitize(edges.bottom, if_invalid);
    sanitize(edges.left, if_invalid);
}

void sanitize(Size<LayoutLength>& size, LayoutLength if_invalid)
{
    sanitize(size.width, if_invalid);
    sanitize(size.height, if_invalid);
}

// Sets `value` to `wanted` unless it holds exactly that already.
void keep(float& value, float wanted)
{
    if (std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(wanted))
        value = wanted;
}

bool uses_parent_size(LayoutStyle const& style)
{
    auto any = [&](auto const&... lengths) { return (is_fraction(lengths) || ...); };
    return any(style.size.width, style.size.height, style.min_size.width, style.min_size.height, style.max_size.width,
        style.max_size.height, style.padding.top, style.padding.right, style.padding.bottom, style.padding.left);
}

bool is_zero(LayoutLength length)
{
    return length.kind == LayoutLength::Kind::Pixels && length.value == 0;
}

// Nothing of the style gives the node a box of its own in a block: it is as wide as the block's
// content and as tall as its content, at the content's top left.
bool is_plain_box(LayoutStyle const& style)
{
    auto all = [](auto const& test, auto const&... lengths) { return (test(lengths) && ...); };
    auto const automatic = [](LayoutLength length) { return length.is_auto(); };
    auto const zero = [](LayoutLength length) { return is_zero(length); };
    auto const zero_or_auto = [](LayoutLength length) { return is_zero(length) || length.is_auto(); };
    return style.display != Display::None && style.position == Position::Relative && !style.aspect_ratio
        && style.overflow.x == Overflow::Visible && style.overflow.y == Overflow::Visible
        && all(automatic, style.inset.top, style.inset.right, style.inset.bottom, style.inset.left, style.size.width,
            style.size.height, style.min_size.width, style.min_size.height, style.max_size.width, style.max_size.height)
        && all(zero_or_auto, style.margin.top, style.margin.right, style.margin.bottom, style.margin.left)
        && all(zero, style.padding.top, style.padding.right, style.padding.bottom, style.padding.left)
        && style.border.top == 0 && style.border.right == 0 && style.border.bottom == 0 && style.border.left == 0;
}

void sanitize(LayoutStyle& style)
{
    auto const zero = LayoutLength::pixels(0);
    auto const automatic = LayoutLength::automatic();
    sanitize(style.inset, automatic);
    sanitize(style.size, automatic);
    sanitize(style.min_size, automatic);
    sanitize(style.max_size, automatic);
    sanitize(style.margin, zero);
    sanitize(style.padding, zero);
    sanitize(style.gap, zero);
    sanitize(style.flex_basis, automatic);
    keep(style.border.top, non_negative(style.border.top));
    keep(style.border.right, non_negative(style.border.right));
    keep(style.border.bottom, non_negative(style.border.bottom));
    keep(style.border.left, non_negative(style.border.left));
    if (style.aspect_ratio && !(std::isfinite(*style.aspect_ratio) && *style.aspect_ratio > 0))
        style.aspect_ratio.reset();
    if (style.aspect_ratio)
        style.aspect_ratio = std::clamp(*style.aspect_ratio, 1e-4f, 1e4f);
    keep(style.flex_grow, std::min(non_negative(style.flex_grow), 1e6f));
    keep(style.flex_shrink, std::min(non_negative(style.flex_shrink), 1e6f));
}

AvailableSpace sanitized(AvailableSpace space)
{
    switch (space.kind) {
    case AvailableSpace::Kind::Definite:
        if (std::isnan(space.value))
            return AvailableSpace::max_content();
        return AvailableSpace::definite(non_negative(space.value));
    case AvailableSpace::Kind::MinContent: return AvailableSpace::min_content();
    default: return AvailableSpace::max_content();
    }
}

} // namespace

std::optional<Output> Engine::cached(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent)
{
    Node& node = nodes[id];
    if (node.cache_generation != generation) {
        node.cache_generation = generation;
        node.cache_used = 0;
        node.cache_next = 0;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < node.cache_used; ++i) {
        auto const& entry = caches[node.cache][i];
        if (entry.known == known && entry.available == available && entry.parent == parent
            && (entry.baseline_exact || !baseline_wanted))
            return entry.output;
    }
    return std::nullopt;
}

void Engine::remember(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Output output)
{
    Node& node = nodes[id];
    if (node.cache == kNone) {
        node.cache = static_cast<std::uint32_t>(caches.size());
        caches.emplace_back();
    }
    std::size_t slot = node.cache_used;
    if (slot < kCacheSlots) {
        ++node.cache_used;
    } else {
        slot = node.cache_next;
        node.cache_next = static_cast<std::uint8_t>((node.cache_next + 1) % kCacheSlots);
    }
    caches[node.cache][slot] = { known, available, parent, output, baseline_wanted };
}

Output Engine::compute(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode)
{
    Node& node = nodes[id];
    bool const may_wait = std::exchange(may_defer, false);
    if (node.display == Display::None) {
        if (mode == Mode::Layout)
            hide_subtree(id);
        return {};
    }
    // Inputs that cannot change the result are normalised away, so that the cache sees one key
    // where the callers would otherwise pass many; without this nested containers remeasure
    // exponentially. A height has no separate min-content size: at a given width the content is
    // as tall as it is.
    if (available.height.kind == AvailableSpace::Kind::MinContent)
        available.height = AvailableSpace::max_content();
    if (known.width)
        available.width = AvailableSpace::definite(*known.width);
    if (known.height)
        available.height = AvailableSpace::definite(*known.height);
    if (!node.uses_parent_size)
        parent = {};
    bool const ignoring_main = sets_aside(id);
    if (may_wait && mode == Mode::Layout && defers(id, known)) {
        defer(id, known, available, parent);
        return { results[id].size, std::nullopt };
    }
    if (node.child_count == 0 && !node.measured && !node.uses_parent_size && !ignoring_main) {
        // A childless box whose style fixes both sizes needs no layout and no cache.
        Box const box = box_of(id, known, {});
        if (box.size.width && box.size.height) {
            // It has no baseline of its own: its parent takes its bottom edge, after any stretch.
            Output const output { { *box.size.width, *box.size.height }, std::nullopt };
            if (mode == Mode::Layout)
                store_leaf(id, output);
            return output;
        }
    }
    // Sizing a node whose parent already knows both its sizes asks only for its baseline: when
    // nobody wants that, its content is not laid out for it.
    if (mode == Mode::Size && known.width && known.height && !baseline_wanted && !ignoring_main)
        return { { std::clamp(*known.width, 0.0f, kLargest), std::clamp(*known.height, 0.0f, kLargest) },
            std::nullopt };
    // A leaf's layout is its size, so both modes share its cache.
    bool const use_cache = (mode == Mode::Size || node.child_count == 0) && !ignoring_main;
    if (use_cache) {
        if (auto hit = cached(id, known, available, parent)) {
            if (mode == Mode::Layout)
                store_leaf(id, *hit);
            return *hit;
        }
    }

    Output output;
    bool const too_deep = depth >= kMaxDepth;
    if (too_deep) {
        Box const box = box_of(id, known, parent);
        output.size = { box.size.width.value_or(box.min.width), box.size.height.value_or(box.min.height) };
        if (mode == Mode::Layout)
            hide_children(id);
    } else {
        ++depth;
        // Items aligned by their baselines need them exact, as does whoever wants this node's.
        bool const wanted = baseline_wanted;
        baseline_wanted = wanted || node.baseline_children;
        if (node.aspect_ratio) [[unlikely]]
            output = layout_with_ratio(id, known, available, parent, mode);
        else
            output = layout_by_kind(id, known, available, parent, mode);
        baseline_wanted = wanted;
        --depth;
    }
    output.size = { std::clamp(output.size.width, 0.0f, kLargest), std::clamp(output.size.height, 0.0f, kLargest) };
    // A scroll container's baseline lies within its border box.
    bool const scrolls = node.overflow.x != Overflow::Visible || node.overflow.y != Overflow::Visible;
    if (scrolls && output.baseline) [[unlikely]]
        output.baseline = std::clamp(*output.baseline, 0.0f, output.size.height);

    if (use_cache)
        remember(id, known, available, parent, output);
    if (mode == Mode::Layout) {
        // Containers record their content size as they place their children.
        if (node.child_count == 0 || too_deep)
            store_leaf(id, output);
        results[id].size = output.size;
        results[id].baseline = output.baseline;
    }
    return output;
}

// A box with an aspect ratio and neither size given takes its width from its content (or the
// room) and its height from the width through the ratio, so that the content is laid out in it.
Output Engine::layout_with_ratio(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode)
{
    Node const& node = nodes[id];
    Box const box = box_of(id, known, parent);
    float const ratio = *node.aspect_ratio;
    // A width its content gives is no definite one: the height through the ratio then keeps no
    // content minimum, as browsers take it.
    bool const width_from_content = !box.size.width && !box.size.height;
    if (width_from_content) {
        // The height's limits hold for the width too, through the ratio.
        float const width = clamp_between(layout_by_kind(id, known, available, parent, Mode::Size).size.width,
            box.min.height * ratio, box.max.height * ratio);
        known.width = clamp_between(width, box.min.width, box.max.width);
        available.width = AvailableSpace::definite(*known.width);
    }
    Box const own = without_ratio(id, {}, parent);
    // A scroll container has no automatic minimum to keep its content.
    bool const keeps_content = node.overflow.x == Overflow::Visible && node.overflow.y == Overflow::Visible;
    if (keeps_content && !known.width && !own.size.width && own.size.height && box.size.width
        && !box.min_explicit.width) {
        // An automatic minimum width keeps the content's min-content width, within the max.
        auto const ratio_off = std::exchange(ratio_off_of, id);
        refresh_setting_aside();
        float const content_width = layout_by_kind(id, { std::nullopt, box.size.height },
            { AvailableSpace::min_content(), available.height }, parent, Mode::Size)
                                        .size.width;
        ratio_off_of = ratio_off;
        refresh_setting_aside();
        if (content_width > *box.size.width) {
            known.width = std::min(content_width, box.max.width);
            available.width = AvailableSpace::definite(*known.width);
        }
    }
    bool const height_from_ratio = !known.height && !own.size.height;
    std::optional<float> const width = known.width ? known.width : box.size.width;
    // A percentage height that resolves against nothing sizes as auto but keeps no content, as
    // browsers take it.
    bool const height_auto = details[id].style.size.height.is_auto();
    if (keeps_content && !width_from_content && height_from_ratio && height_auto && width && !box.min_explicit.height) {
        // An automatic minimum height keeps the content: the box is never shorter than it.
        // The children's percentages resolve against the height the ratio gives.
        float const ratio_height = clamp_between(*width / ratio, box.min.height, box.max.height);
        auto const ratio_off = std::exchange(ratio_off_of, id);
        auto const floor_of = std::exchange(ratio_floor_of, id);
        auto const percent_of = std::exchange(percent_height_of, id);
        auto const percent = std::exchange(percent_height, ratio_height);
        refresh_setting_aside();
        float const content_height = layout_by_kind(id, known, available, parent, Mode::Size).size.height;
        ratio_off_of = ratio_off;
        ratio_floor_of = floor_of;
        refresh_setting_aside();
        if (content_height > ratio_height) {
            known.height = content_height;
            Output const output = layout_by_kind(id, known, available, parent, mode);
            percent_height_of = percent_of;
            percent_height = percent;
            refresh_setting_aside();
            return output;
        }
        percent_height_of = percent_of;
        percent_height = percent;
        refresh_setting_aside();
    }
    return layout_by_kind(id, known, available, parent, mode);
}

void Engine::hide_subtree(std::uint32_t id)
{
    stack.clear();
    stack.push_back(id);
    while (!stack.empty()) {
        auto const current = stack.back();
        stack.pop_back();
        results[current] = {};
        for (auto child : children_of(nodes[current]))
            stack.push_back(child);
    }
}

void Engine::hide_children(std::uint32_t id)
{
    for (auto child : children_of(nodes[id]))
        hide_subtree(child);
}

void Engine::place_origins(std::uint32_t root)
{
    results[root].location = {};
    results[root].origin = {};
    results[root].placed = true;
    place_below(root);
}

// The content of a deferred node waits for its layout.
void Engine::place_below(std::uint32_t id)
{
    if (results[id].deferred)
        return;
    stack.clear();
    stack.push_back(id);
    while (!stack.empty()) {
        auto const current = stack.back();
        stack.pop_back();
        for (auto child : children_of(nodes[current])) {
            if (nodes[child].display == Display::None)
                continue;
            Result& result = results[child];
            result.origin = results[current].origin + result.location;
            result.placed = true;
            if (!result.deferred)
                stack.push_back(child);
        }
    }
}

// Whether the node can wait: its size is fixed, and nothing of the layout under way depends
// on its content (no measurement sets anything aside, nobody wants its baseline).
bool Engine::defers(std::uint32_t id, OptionalSize known) const
{
    Node const& node = nodes[id];
    return known.width && known.height && (node.child_count > 0 || node.measured) && !baseline_wanted
        && !setting_aside() && ratio_floor_of == kNone && depth < kMaxDepth;
}

void Engine::defer(std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent)
{
    Result& result = results[id];
    result.size = { std::clamp(*known.width, 0.0f, kLargest), std::clamp(*known.height, 0.0f, kLargest) };
    result.baseline.reset();
    result.deferred = true;
    result.deferral = static_cast<std::uint32_t>(deferrals.size());
    deferrals.push_back({ known, available, parent, depth });
}

void Engine::lay_out_deferred(std::uint32_t id)
{
    Result& result = results[id];
    Deferral const deferral = deferrals[result.deferral];
    result.deferred = false;
    depth = deferral.depth;
    baseline_wanted = false;
    compute(id, deferral.known, deferral.available, deferral.parent, Mode::Layout);
    depth = 0;
    place_below(id);
}

Engine::Result const& Engine::settled(std::uint32_t id, bool content)
{
    // The nearest placed ancestor holds the content in between when it is deferred; laid out,
    // it may defer the next one down.
    while (!results[id].placed) {
        auto above = details[id].parent;
        while (above != kNone && !results[above].placed)
            above = details[above].parent;
        if (above == kNone || !results[above].deferred)
            break; // not laid out
        lay_out_deferred(above);
    }
    if (content && results[id].deferred)
        lay_out_deferred(id);
    return results[id];
}

void Engine::append(LayoutStyle const& style, MeasureFn measure)
{
    // Copied from defaults made once rather than value-initialised, which compilers turn into
    // slow string stores for records this size.
    static Node const fresh_node {};
    static Result const fresh_result {};
    Node& node = nodes.emplace_back(fresh_node);
    Detail& detail = details.emplace_back(style);
    results.emplace_back(fresh_result);
    sanitize(detail.style);
    LayoutStyle const& clean = detail.style;
    node.display = clean.display;
    node.position = clean.position;
    node.overflow = clean.overflow;
    node.align_self = clean.align_self;
    node.auto_margin = { clean.margin.top.is_auto(), clean.margin.right.is_auto(), clean.margin.bottom.is_auto(),
        clean.margin.left.is_auto() };
    node.measured = static_cast<bool>(measure);
    node.uses_parent_size = uses_parent_size(clean);
    node.margins_use_parent_size = is_fraction(clean.margin.top) || is_fraction(clean.margin.right)
        || is_fraction(clean.margin.bottom) || is_fraction(clean.margin.left);
    node.offset = clean.position == Position::Relative
        && !(clean.inset.top.is_auto() && clean.inset.right.is_auto() && clean.inset.bottom.is_auto()
            && clean.inset.left.is_auto());
    node.offset_uses_parent_size = node.offset
        && (is_fraction(clean.inset.top) || is_fraction(clean.inset.right) || is_fraction(clean.inset.bottom)
            || is_fraction(clean.inset.left));
    node.flex_grow = clean.flex_grow;
    node.flex_shrink = clean.flex_shrink;
    node.flex_basis = clean.flex_basis;
    node.aspect_ratio = clean.aspect_ratio;
    node.plain_leaf = node.measured && is_plain_box(clean);
    node.first_child = static_cast<std::uint32_t>(children.size());
    detail.measure = std::move(measure);
}

} // namespace gui::layout_detail

namespace gui {

namespace {

thread_local std::uint64_t passes_run = 0;

} // namespace

std::uint64_t layout_passes()
{
    return passes_run;
}

struct LayoutEngine::Impl : layout_detail::Engine { };

LayoutEngine::LayoutEngine()
    : m_impl(std::make_unique<Impl>())
{
}

LayoutEngine::~LayoutEngine() = default;

LayoutId LayoutEngine::request_layout(LayoutStyle const& style, std::span<LayoutId const> children)
{
    auto& impl = *m_impl;
    auto const index = static_cast<std::uint32_t>(impl.nodes.size());
    auto const first_child = static_cast<std::uint32_t>(impl.children.size());
    // A node has one parent: unknown ids and children claimed before are left out, which keeps
    // the nodes a forest and every layout walk finite.
    std::uint32_t height = 0;
    for (auto child : children) {
        if (child.index >= index || impl.details[child.index].parent != layout_detail::kNone)
            continue;
        impl.details[child.index].parent = index;
        impl.children.push_back(child.index);
        height = std::max(height, impl.details[child.index].height);
    }
    impl.append(style, {});
    impl.nodes.back().first_child = first_child;
    impl.nodes.back().child_count = static_cast<std::uint32_t>(impl.children.size()) - first_child;
    // Only a row aligns its items by their baselines.
    bool const row = style.flex_direction == FlexDirection::Row || style.flex_direction == FlexDirection::RowReverse;
    impl.nodes.back().baseline_children = row && style.align_items == AlignItems::Baseline;
    for (auto const child : impl.children_of(impl.nodes.back())) {
        auto const& below = impl.nodes[child];
        impl.nodes.back().baseline_children |= row && below.align_self == AlignItems::Baseline;
        impl.nodes.back().children_use_parent_size |= below.uses_parent_size || below.offset_uses_parent_size
            || layout_detail::is_fraction(below.flex_basis) || below.aspect_ratio;
        impl.nodes.back().fractions_below |= below.uses_parent_size || below.margins_use_parent_size
            || layout_detail::is_fraction(below.flex_basis) || below.aspect_ratio || below.fractions_below;
    }
    auto& detail = impl.details.back();
    detail.height = height + 1;
    impl.too_deep_for_rise |= detail.height >= static_cast<std::uint32_t>(layout_detail::kMaxDepth);
    detail.child_left_out = impl.nodes.back().child_count != children.size();
    return { index };
}

LayoutId LayoutEngine::request_measured_layout(
    LayoutStyle const& style, MeasureFn measure, std::shared_ptr<void const> owner)
{
    auto& impl = *m_impl;
    auto const index = static_cast<std::uint32_t>(impl.nodes.size());
    impl.append(style, std::move(measure));
    impl.details.back().owner = std::move(owner);
    return { index };
}

void LayoutEngine::describe_paint(LayoutId id, float own_rise, bool clips_content)
{
    if (id.index >= m_impl->details.size())
        return;
    auto& detail = m_impl->details[id.index];
    detail.own_rise = std::isnan(own_rise) ? layout_detail::kInfinity : own_rise;
    detail.clips_content = clips_content;
}

float LayoutEngine::content_rise(LayoutId id) const
{
    if (id.index >= m_impl->details.size() || m_impl->too_deep_for_rise)
        return layout_detail::kInfinity;
    return m_impl->children_rise(id.index);
}

void LayoutEngine::compute_layout(LayoutId root, Size<AvailableSpace> available)
{
    auto& impl = *m_impl;
    if (root.index >= impl.nodes.size())
        return;
    ++impl.generation;
    ++passes_run;
    impl.depth = 0;
    available = { layout_detail::sanitized(available.width), layout_detail::sanitized(available.height) };
    // The root resolves its own fractions against the space it is given.
    layout_detail::OptionalSize parent;
    if (available.width.kind == AvailableSpace::Kind::Definite)
        parent.width = available.width.value;
    if (available.height.kind == AvailableSpace::Kind::Definite)
        parent.height = available.height.value;
    impl.compute(root.index, {}, available, parent, layout_detail::Mode::Layout);
    impl.place_origins(root.index);
}

Bounds LayoutEngine::layout_bounds(LayoutId id) const
{
    if (id.index >= m_impl->results.size())
        return {};
    auto const& result = m_impl->settled(id.index, false);
    return { result.origin, result.size };
}

Bounds LayoutEngine::content_bounds(LayoutId id) const
{
    if (id.index >= m_impl->results.size())
        return {};
    auto const& result = m_impl->settled(id.index, false);
    auto const& box = m_impl->resolved_node(id.index).style_box;
    Point<float> const location { box.border.left + box.padding.left, box.border.top + box.padding.top };
    return { result.origin + location,
        { std::max(0.0f, result.size.width - box.padding_border.width),
            std::max(0.0f, result.size.height - box.padding_border.height) } };
}

Size<float> LayoutEngine::content_size(LayoutId id) const
{
    if (id.index >= m_impl->results.size())
        return {};
    return m_impl->settled(id.index, true).content_size;
}

std::optional<float> LayoutEngine::first_baseline(LayoutId id) const
{
    if (id.index >= m_impl->results.size())
        return std::nullopt;
    return m_impl->settled(id.index, true).baseline;
}

void LayoutEngine::clear()
{
    m_impl->nodes.clear();
    m_impl->details.clear();
    m_impl->results.clear();
    m_impl->caches.clear();
    m_impl->children.clear();
    m_impl->deferrals.clear();
    m_impl->too_deep_for_rise = false;
    ++m_impl->generation;
}

std::size_t LayoutEngine::node_count() const
{
    return m_impl->nodes.size();
}

} // namespace gui
