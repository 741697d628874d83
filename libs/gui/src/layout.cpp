// The flexbox engine: flex and block formatting, absolute and relative positioning, measured leaves.
#include <gui/layout.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace gui {

namespace {

using OptionalSize = Size<std::optional<float>>;

// Every length is kept within these bounds so that sums over thousands of nodes stay finite.
constexpr float kLargest = 1e9f;
constexpr float kLargestFraction = 1e4f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A flex line breaks only when an item overshoots by more than float noise.
constexpr float kLineTolerance = 1e-3f;
// Deeper nodes are given their own size but no layout of their children, which bounds the stack.
constexpr int kMaxDepth = 256;
constexpr std::size_t kCacheSlots = 6;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

float finite(float value)
{
    return std::isnan(value) ? 0 : std::clamp(value, -kLargest, kLargest);
}

float non_negative(float value)
{
    return std::max(0.0f, finite(value));
}

float clamp_between(float value, float min, float max)
{
    // The minimum wins over the maximum.
    return std::max(min, std::min(value, max));
}

std::optional<float> minus(std::optional<float> value, float amount)
{
    if (!value)
        return std::nullopt;
    return std::max(0.0f, *value - amount);
}

LayoutLength sanitized(LayoutLength length, LayoutLength if_invalid)
{
    switch (length.kind) {
    case LayoutLength::Kind::Pixels:
        if (std::isnan(length.value))
            return if_invalid;
        return LayoutLength::pixels(std::clamp(length.value, -kLargest, kLargest));
    case LayoutLength::Kind::Fraction:
        if (std::isnan(length.value))
            return if_invalid;
        return LayoutLength::fraction(std::clamp(length.value, -kLargestFraction, kLargestFraction));
    default: return LayoutLength::automatic();
    }
}

Edges<LayoutLength> sanitized(Edges<LayoutLength> edges, LayoutLength if_invalid)
{
    return { sanitized(edges.top, if_invalid), sanitized(edges.right, if_invalid), sanitized(edges.bottom, if_invalid),
        sanitized(edges.left, if_invalid) };
}

Size<LayoutLength> sanitized(Size<LayoutLength> size, LayoutLength if_invalid)
{
    return { sanitized(size.width, if_invalid), sanitized(size.height, if_invalid) };
}

bool is_fraction(LayoutLength length)
{
    return length.kind == LayoutLength::Kind::Fraction;
}

bool uses_parent_size(LayoutStyle const& style)
{
    auto any = [&](auto const&... lengths) { return (is_fraction(lengths) || ...); };
    return any(style.size.width, style.size.height, style.min_size.width, style.min_size.height, style.max_size.width,
        style.max_size.height, style.padding.top, style.padding.right, style.padding.bottom, style.padding.left);
}

void sanitize(LayoutStyle& style)
{
    auto const zero = LayoutLength::pixels(0);
    auto const automatic = LayoutLength::automatic();
    style.inset = sanitized(style.inset, automatic);
    style.size = sanitized(style.size, automatic);
    style.min_size = sanitized(style.min_size, automatic);
    style.max_size = sanitized(style.max_size, automatic);
    style.margin = sanitized(style.margin, zero);
    style.padding = sanitized(style.padding, zero);
    style.gap = sanitized(style.gap, zero);
    style.flex_basis = sanitized(style.flex_basis, automatic);
    style.border = { non_negative(style.border.top), non_negative(style.border.right),
        non_negative(style.border.bottom), non_negative(style.border.left) };
    if (style.aspect_ratio && !(std::isfinite(*style.aspect_ratio) && *style.aspect_ratio > 0))
        style.aspect_ratio.reset();
    if (style.aspect_ratio)
        style.aspect_ratio = std::clamp(*style.aspect_ratio, 1e-4f, 1e4f);
    style.flex_grow = std::min(non_negative(style.flex_grow), 1e6f);
    style.flex_shrink = std::min(non_negative(style.flex_shrink), 1e6f);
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

AvailableSpace shrunk(AvailableSpace space, float amount)
{
    if (space.kind != AvailableSpace::Kind::Definite)
        return space;
    return AvailableSpace::definite(std::max(0.0f, space.value - amount));
}

// Inlined: it runs for every length of every box, and a call cost more than its work.
[[gnu::always_inline]] inline std::optional<float> resolve(LayoutLength length, std::optional<float> base)
{
    switch (length.kind) {
    case LayoutLength::Kind::Pixels: return length.value;
    case LayoutLength::Kind::Fraction:
        if (!base)
            return std::nullopt;
        return finite(length.value * *base);
    default: return std::nullopt;
    }
}

// Auto margins count as zero wherever they do not absorb free space.
float resolve_margin(LayoutLength length, std::optional<float> base)
{
    return resolve(length, base).value_or(0);
}

Edges<float> resolve_margins(Edges<LayoutLength> const& margin, std::optional<float> base)
{
    return { resolve_margin(margin.top, base), resolve_margin(margin.right, base), resolve_margin(margin.bottom, base),
        resolve_margin(margin.left, base) };
}

// A node's box as resolved against its parent. Sizes are border-box sizes: padding and border
// take space from the content box, never add to the size.
struct Box {
    Edges<float> padding;
    Edges<float> border;
    Size<float> padding_border;
    OptionalSize size; // definite border-box size: known from the parent, else from the style
    Size<float> min; // never below padding + border
    Size<float> max;
    Size<bool> min_explicit;
};

// Everything of the box but the known sizes; nodes without fractions keep this from the start.
Box resolve_style_box(LayoutStyle const& style, OptionalSize parent)
{
    Box box;
    // Percent padding resolves against the parent's width on both axes.
    auto padding = [&](LayoutLength length) { return std::max(0.0f, resolve(length, parent.width).value_or(0)); };
    box.padding = { padding(style.padding.top), padding(style.padding.right), padding(style.padding.bottom),
        padding(style.padding.left) };
    box.border = style.border;
    box.padding_border = { box.padding.left + box.padding.right + box.border.left + box.border.right,
        box.padding.top + box.padding.bottom + box.border.top + box.border.bottom };

    auto const min_width = resolve(style.min_size.width, parent.width);
    auto const min_height = resolve(style.min_size.height, parent.height);
    // A percentage of an indefinite size is a minimum of zero, not the automatic minimum.
    box.min_explicit = { !style.min_size.width.is_auto(), !style.min_size.height.is_auto() };
    box.min = { std::max(min_width.value_or(0), box.padding_border.width),
        std::max(min_height.value_or(0), box.padding_border.height) };
    box.max = { resolve(style.max_size.width, parent.width).value_or(kInfinity),
        resolve(style.max_size.height, parent.height).value_or(kInfinity) };

    auto from_style = [](std::optional<float> value, float min, float max) -> std::optional<float> {
        if (!value)
            return std::nullopt;
        return clamp_between(*value, min, max);
    };
    box.size.width = from_style(resolve(style.size.width, parent.width), box.min.width, box.max.width);
    box.size.height = from_style(resolve(style.size.height, parent.height), box.min.height, box.max.height);
    return box;
}

Box with_known_size(Box box, std::optional<float> aspect_ratio, OptionalSize known)
{
    if (known.width)
        box.size.width = known.width;
    if (known.height)
        box.size.height = known.height;
    if (aspect_ratio) {
        if (box.size.width && !box.size.height)
            box.size.height = clamp_between(*box.size.width / *aspect_ratio, box.min.height, box.max.height);
        else if (box.size.height && !box.size.width)
            box.size.width = clamp_between(*box.size.height * *aspect_ratio, box.min.width, box.max.width);
    }
    if (box.size.width)
        box.size.width
            = std::clamp(*box.size.width, box.padding_border.width, std::max(kLargest, box.padding_border.width));
    if (box.size.height)
        box.size.height
            = std::clamp(*box.size.height, box.padding_border.height, std::max(kLargest, box.padding_border.height));
    return box;
}

// Maps physical sides and sizes to the flex container's main and cross axes. Reversed
// directions are laid out as if forward from the other side, then mirrored.
struct Flow {
    bool row { true };
    bool reverse { false };
    bool wrap_reverse { false };

    template<typename T>
    T main(Size<T> const& size) const
    {
        return row ? size.width : size.height;
    }
    template<typename T>
    T cross(Size<T> const& size) const
    {
        return row ? size.height : size.width;
    }
    template<typename T>
    Size<T> size(T main, T cross) const
    {
        return row ? Size<T> { main, cross } : Size<T> { cross, main };
    }
    template<typename T>
    T main_start(Edges<T> const& edges) const
    {
        return row ? (reverse ? edges.right : edges.left) : (reverse ? edges.bottom : edges.top);
    }
    template<typename T>
    T main_end(Edges<T> const& edges) const
    {
        return row ? (reverse ? edges.left : edges.right) : (reverse ? edges.top : edges.bottom);
    }
    template<typename T>
    T cross_start(Edges<T> const& edges) const
    {
        return row ? (wrap_reverse ? edges.bottom : edges.top) : (wrap_reverse ? edges.right : edges.left);
    }
    template<typename T>
    T cross_end(Edges<T> const& edges) const
    {
        return row ? (wrap_reverse ? edges.top : edges.bottom) : (wrap_reverse ? edges.left : edges.right);
    }
};

Flow flow_of(LayoutStyle const& style)
{
    return {
        .row = style.flex_direction != FlexDirection::Column && style.flex_direction != FlexDirection::ColumnReverse,
        .reverse
        = style.flex_direction == FlexDirection::RowReverse || style.flex_direction == FlexDirection::ColumnReverse,
        .wrap_reverse = style.flex_wrap == FlexWrap::WrapReverse,
    };
}

struct Output {
    Size<float> size;
    std::optional<float> baseline;
};

struct FlexItem {
    std::uint32_t id { 0 };
    AlignItems align { AlignItems::Stretch };
    // The flags together, so that the item stays small: a container makes many.
    bool auto_main_start { false };
    bool auto_main_end { false };
    bool auto_cross_start { false };
    bool auto_cross_end { false };
    bool stretches { false };
    bool min_main_known { false };
    bool frozen { false };
    bool fixed { false }; // a childless box whose style fixes both sizes: nothing to measure
    bool content_based { false }; // the base is the item's max-content size, measured as below
    bool cross_from_ratio { false }; // the cross size follows the main size through the aspect ratio
    bool base_definite { false }; // the basis or the style's main size gives the base
    bool cross_fit_content { false }; // a column's item as wide as its content fits into the room
    bool main_from_ratio { false }; // the main size comes through the aspect ratio, not the style
    bool stretch_kept { false }; // stretched to the cross size its content already gave it
    bool ratio_cross_kept { false }; // the cross size the ratio gives holds for the automatic minimum
    bool min_through_ratio { false }; // the automatic minimum is more than the content's own, by the ratio
    float margin_main_start { 0 };
    float margin_main_end { 0 };
    float margin_cross_start { 0 };
    float margin_cross_end { 0 };
    std::optional<float> size_main;
    std::optional<float> definite_cross; // the cross size to measure with, when known before line sizing
    AvailableSpace available_cross;
    float padding_border_main { 0 };
    float min_main { 0 };
    float min_main_bound { 0 }; // the automatic minimum is known to be at most this
    float max_main { kInfinity };
    float min_cross { 0 };
    float max_cross { kInfinity };
    float grow { 0 };
    float shrink { 0 };
    float base { 0 };
    float target { 0 };
    float violation { 0 };
    float cross { 0 };
    std::optional<float> baseline;
    std::optional<float> style_main; // the main size the style gives, unclamped
    float intrinsic_base { 0 }; // the flex base size for a content-sized container's own size
    Output content;
    float main_position { 0 };
    float cross_position { 0 };

    float outer_main() const { return target + margin_main_start + margin_main_end; }
    float outer_cross() const { return cross + margin_cross_start + margin_cross_end; }
    bool has_auto_cross_margin() const { return auto_cross_start || auto_cross_end; }
    bool baseline_aligned() const { return align == AlignItems::Baseline && !has_auto_cross_margin(); }
    // The distance from the item's outer cross start to its baseline. An item without one has
    // its border box's bottom edge (the edge at the cross start in wrap-reverse); across a
    // column every item's baseline is its border box's left edge.
    float baseline_offset(bool row, bool wrap_reverse) const
    {
        if (!row)
            return margin_cross_start + (wrap_reverse ? cross : 0.0f);
        float const below_top = baseline.value_or(cross);
        return margin_cross_start + (wrap_reverse ? cross - below_top : below_top);
    }
};

constexpr FlexItem kBlankItem {};

struct FlexLine {
    std::size_t begin { 0 };
    std::size_t end { 0 };
    float cross { 0 };
    float baseline { 0 };
    float position { 0 };
};

enum class Mode : std::uint8_t {
    Size, // only the node's size and baseline are wanted
    Layout, // also place the children and store every result
};

Point<float> relative_offset(LayoutStyle const& style, OptionalSize inner)
{
    if (style.position != Position::Relative)
        return {};
    auto const left = resolve(style.inset.left, inner.width);
    auto const right = resolve(style.inset.right, inner.width);
    auto const top = resolve(style.inset.top, inner.height);
    auto const bottom = resolve(style.inset.bottom, inner.height);
    return { left ? *left : (right ? -*right : 0), top ? *top : (bottom ? -*bottom : 0) };
}

} // namespace

struct LayoutEngine::Impl {
    struct CacheEntry {
        OptionalSize known;
        Size<AvailableSpace> available;
        OptionalSize parent;
        Output output;
        bool baseline_exact { false }; // measured with its baseline wanted
    };

    using CacheBlock = std::array<CacheEntry, kCacheSlots>;

    // What a parent reads of every child on every pass, kept small; the full style, the results
    // and the cache live in arrays of their own.
    struct Node {
        Display display { Display::Block };
        Position position { Position::Relative };
        Point<Overflow> overflow;
        std::optional<AlignItems> align_self;
        Edges<bool> auto_margin;
        bool measured { false };
        bool uses_parent_size { false }; // the style has fractions the node resolves itself
        // Some child's style has fractions, or a ratio that a definite height may size it by.
        bool children_use_parent_size { false };
        // Some node below has fractions or a ratio, so the content's height may depend on the
        // node's width.
        bool fractions_below { false };
        bool margins_use_parent_size { false };
        bool baseline_children { false }; // some child is aligned by its baseline
        bool offset { false }; // relatively positioned with an inset
        bool offset_uses_parent_size { false }; // ... which is a fraction
        std::uint8_t cache_used { 0 };
        std::uint8_t cache_next { 0 };
        std::uint32_t first_child { 0 };
        std::uint32_t child_count { 0 };
        std::uint32_t cache { kNone }; // index into `caches`, given on first use
        std::uint64_t cache_generation { 0 };
        float flex_grow { 0 };
        float flex_shrink { 1 };
        LayoutLength flex_basis;
        std::optional<float> aspect_ratio;
        // When the parent's size does not matter; worked out when first read, as the content
        // of a box that is never laid out is never read.
        mutable Box style_box;
        mutable Edges<float> style_margin;
        mutable bool style_resolved { false };
    };

    struct Detail {
        explicit Detail(LayoutStyle const& given)
            : style(given)
        {
        }

        LayoutStyle style;
        MeasureFn measure;
        std::shared_ptr<void const> owner; // of what `measure` reads
        std::uint32_t parent { kNone };
    };

    struct Result {
        Point<float> location; // of the border box, relative to the parent's border box
        Point<float> origin; // relative to the root
        Size<float> size;
        Size<float> content_size;
        std::optional<float> baseline;
        // The box's place is known: its size, location and origin hold.
        bool placed { false };
        // Sized by its parent, its content is laid out only when something asks for it.
        bool deferred { false };
        std::uint32_t deferral { 0 }; // into `deferrals`, while deferred
    };

    // What a deferred node's layout is called with once it is asked for.
    struct Deferral {
        OptionalSize known;
        Size<AvailableSpace> available;
        OptionalSize parent;
        int depth { 0 };
    };

    // Per recursion depth, so that a node's items stay put while its children lay out theirs.
    struct Scratch {
        std::vector<FlexItem> items;
        std::vector<FlexLine> lines;
    };

    std::vector<Node> nodes;
    std::vector<Detail> details;
    std::vector<Result> results;
    std::vector<CacheBlock> caches;
    std::vector<std::uint32_t> children;
    std::vector<Scratch> scratch { kMaxDepth + 1 };
    std::vector<std::uint32_t> stack;
    std::vector<Deferral> deferrals;
    // Set by a container just before it lays out an item that it only places: one whose size
    // it fixed and whose baseline it does not take.
    bool may_defer { false };
    std::uint64_t generation { 1 };
    int depth { 0 };
    // The node whose main size is set aside while its content's minimum is measured.
    std::uint32_t ignore_main_of { kNone };
    bool ignore_main_row { true };
    // The node whose limits along an axis are set aside while its flex base size is measured.
    std::uint32_t unclamped_of { kNone };
    // The node whose aspect ratio is set aside while its content's own height is measured.
    std::uint32_t ratio_off_of { kNone };
    // The node laid out at a height that CSS does not count as definite: its children's
    // percentages of its height behave as auto.
    std::uint32_t indefinite_height_of { kNone };
    // The ratio box whose children's percentages resolve against the height its ratio gives
    // (percent_height) while its content makes it taller.
    std::uint32_t percent_height_of { kNone };
    float percent_height { 0 };
    // The ratio box whose content height is measured as the floor of its height.
    std::uint32_t ratio_floor_of { kNone };
    // Whether ignore_main_of, unclamped_of, ratio_off_of, indefinite_height_of or
    // percent_height_of names a node (kNone has every bit set).
    bool any_set_aside { false };
    // Whether the measurement under way needs exact baselines: a stretched container's baseline
    // is measured again at its stretched size only then.
    bool baseline_wanted { false };
    bool unclamped_row { true };

    Node const& resolved_node(std::uint32_t id) const
    {
        Node const& node = nodes[id];
        if (!node.style_resolved) [[unlikely]] {
            node.style_box = resolve_style_box(details[id].style, {});
            node.style_margin = resolve_margins(details[id].style.margin, std::nullopt);
            node.style_resolved = true;
        }
        return node;
    }

    std::span<std::uint32_t const> children_of(Node const& node) const
    {
        return { children.data() + node.first_child, node.child_count };
    }

    [[gnu::always_inline]] Box box_of(std::uint32_t id, OptionalSize known, OptionalSize parent) const
    {
        if (setting_aside()) [[unlikely]] {
            Box box = id == ratio_off_of ? without_ratio(id, known, parent) : style_box_of(id, known, parent);
            if (id == ignore_main_of || id == unclamped_of)
                set_aside_for_measuring(id, box, known, parent);
            return box;
        }
        return style_box_of(id, known, parent);
    }

    // Whether a measurement sets something of a node aside (kNone has every bit set).
    bool setting_aside() const { return any_set_aside; }
    // To be called whenever one of the members above changes.
    void refresh_setting_aside()
    {
        any_set_aside
            = (ignore_main_of & unclamped_of & ratio_off_of & indefinite_height_of & percent_height_of) != kNone;
    }
    bool sets_aside(std::uint32_t id) const
    {
        return setting_aside()
            && (id == ignore_main_of || id == unclamped_of || id == ratio_off_of || id == indefinite_height_of
                || id == percent_height_of);
    }

    // What a measurement of `id` sets aside: its main size (the ratio still giving it from a
    // known cross size), or its limits along the main axis. A main size known from outside,
    // as its ratio's own measurement passes on, stands.
    [[gnu::noinline]] void set_aside_for_measuring(
        std::uint32_t id, Box& box, OptionalSize known, OptionalSize parent) const
    {
        if (id == ignore_main_of && !(ignore_main_row ? known.width : known.height)) {
            auto& main = ignore_main_row ? box.size.width : box.size.height;
            main.reset();
            if (auto const ratio = nodes[id].aspect_ratio; ratio && id != ratio_off_of) {
                // A cross size the ratio gave from the main size goes with it.
                Box const own = without_ratio(id, known, parent);
                if (!(ignore_main_row ? own.size.height : own.size.width))
                    (ignore_main_row ? box.size.height : box.size.width).reset();
                if (ignore_main_row && box.size.height)
                    main = clamp_between(*box.size.height * *ratio, box.min.width, box.max.width);
                else if (!ignore_main_row && box.size.width)
                    main = clamp_between(*box.size.width / *ratio, box.min.height, box.max.height);
            }
        }
        if (id == unclamped_of) {
            (unclamped_row ? box.min.width : box.min.height)
                = unclamped_row ? box.padding_border.width : box.padding_border.height;
            (unclamped_row ? box.max.width : box.max.height) = kInfinity;
        }
    }

    // Where a column set aside for measuring breaks its lines: at the height, else the max
    // height, its style gives, inside its padding and border; with its ratio set aside, at the
    // height the ratio gives. A fraction of the parent's height breaks none there, as browsers
    // take it. A height known from outside that does not count as definite is set aside too.
    [[gnu::noinline]] std::optional<float> style_line_limit(
        std::uint32_t id, OptionalSize known, OptionalSize parent, bool height_indefinite = false) const
    {
        Box const box = style_box_of(id, known, parent);
        auto const& style = details[id].style;
        bool const height_aside = (id == ignore_main_of && !ignore_main_row) || id == ratio_off_of || height_indefinite;
        bool const limits_aside = id == unclamped_of && !unclamped_row;
        bool const fraction_height = is_fraction(style.size.height);
        bool const fraction_max = is_fraction(style.max_size.height);
        if (height_aside && box.size.height && !fraction_height)
            return std::max(0.0f, *box.size.height - box.padding_border.height);
        if ((height_aside || limits_aside) && std::isfinite(box.max.height) && !fraction_max)
            return std::max(0.0f, box.max.height - box.padding_border.height);
        return std::nullopt;
    }

    [[gnu::noinline]] Box without_ratio(std::uint32_t id, OptionalSize known, OptionalSize parent) const
    {
        Node const& node = resolved_node(id);
        Box const box = node.uses_parent_size ? resolve_style_box(details[id].style, parent) : node.style_box;
        return with_known_size(box, std::nullopt, known);
    }

    Box style_box_of(std::uint32_t id, OptionalSize known, OptionalSize parent) const
    {
        Node const& node = resolved_node(id);
        if (node.uses_parent_size)
            return with_known_size(resolve_style_box(details[id].style, parent), node.aspect_ratio, known);
        // Style sizes are clamped and never below padding and border, so with nothing known from
        // outside and no ratio to apply the style box is final.
        if (!known.width && !known.height && !node.aspect_ratio)
            return node.style_box;
        return with_known_size(node.style_box, node.aspect_ratio, known);
    }

    Point<float> offset_of(std::uint32_t id, OptionalSize inner) const
    {
        return nodes[id].offset ? relative_offset(details[id].style, inner) : Point<float> {};
    }

    Edges<float> margins_of(std::uint32_t id, std::optional<float> base) const
    {
        Node const& node = resolved_node(id);
        return node.margins_use_parent_size ? resolve_margins(details[id].style.margin, base) : node.style_margin;
    }

    Output compute(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode);
    Output layout_leaf(std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent);
    Output layout_with_ratio(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode);
    // A measured leaf, a flex container or a block, as the node is.
    [[gnu::always_inline]] Output layout_by_kind(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode)
    {
        Node const& node = nodes[id];
        if (node.measured)
            return layout_leaf(id, known, available, parent);
        if (node.display == Display::Flex)
            return layout_flex(id, known, available, parent, mode);
        return layout_block(id, known, available, parent, mode);
    }
    Output layout_block(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode);
    Output layout_flex(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode);
    void make_flex_item(FlexItem& item, std::uint32_t id, Flow flow, OptionalSize inner, AvailableSpace cross_space,
        AvailableSpace content_space, AlignItems align_items, bool single_line);
    float content_contribution(FlexItem const& item, Flow flow, OptionalSize inner, AvailableSpace content);
    float fit_content_width(
        FlexItem const& item, std::optional<float> height, OptionalSize inner, std::optional<float> room = {});
    void fit_into_line(FlexItem& item, float line_cross, OptionalSize inner, bool height_indefinite);
    bool lines_at_flexed_height(FlexItem const& item, bool main_definite) const;
    float flexed_fit_content_width(
        FlexItem const& item, OptionalSize inner, bool height_indefinite, std::optional<float> room = {});
    std::optional<float> unstretched_ratio_height(FlexItem const& item, OptionalSize inner);
    std::optional<float> stretched_baseline(
        FlexItem const& item, Flow flow, OptionalSize inner, bool height_indefinite);
    float content_height_without_ratio(std::uint32_t id, float width, OptionalSize containing);
    float content_width_without_ratio(std::uint32_t id, float height, OptionalSize containing);
    float max_content_width(FlexItem const& item, OptionalSize inner);
    float column_min_content(std::span<FlexItem const> items, OptionalSize inner);
    float column_lines_max_content(
        std::span<FlexItem const> items, std::span<FlexLine const> lines, float gap, OptionalSize inner);
    float content_minimum_without_ratio(FlexItem const& item, Flow flow, OptionalSize inner, std::optional<float> cross,
        AvailableSpace cross_room, std::optional<float> const& ratio_main);
    float intrinsic_main_size(
        std::span<FlexItem const> items, float gaps, Flow flow, OptionalSize inner, AvailableSpace content);
    // The value within the item's main limits; the automatic minimum is measured when first needed.
    float clamp_main(FlexItem& item, float value, Flow flow, OptionalSize inner)
    {
        float const upper = std::min(value, item.max_main);
        if (!item.min_main_known) {
            if (upper >= item.min_main_bound)
                return upper;
            content_minimum(item, flow, inner);
        }
        return std::max(item.min_main, upper);
    }
    void content_minimum(FlexItem& item, Flow flow, OptionalSize inner);
    void resolve_flexible_lengths(std::span<FlexItem> items, float space, Flow flow, OptionalSize inner);
    void layout_absolute(
        std::uint32_t id, std::uint32_t parent, Size<float> parent_size, Box const& parent_box, Size<float>& extent);
    Point<float> static_alignment(std::uint32_t id, std::uint32_t parent) const;
    void finish_container(std::uint32_t id, Size<float> size, Box const& box, Size<float>& extent);
    void extend(Size<float>& extent, std::uint32_t child, std::optional<float> margin_base, Edges<float> border) const;
    void append(LayoutStyle const& style, MeasureFn measure);
    void hide_subtree(std::uint32_t id);
    void store_leaf(std::uint32_t id, Output const& output);
    void hide_children(std::uint32_t id);
    void place_origins(std::uint32_t root);
    void place_below(std::uint32_t id);
    bool defers(std::uint32_t id, OptionalSize known) const;
    void defer(std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent);
    void lay_out_deferred(std::uint32_t id);
    // Lays out what the node's box (or with `content`, also its content size and baseline)
    // waits for.
    Result const& settled(std::uint32_t id, bool content);
    std::optional<Output> cached(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent);
    void remember(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Output output);
};

std::optional<Output> LayoutEngine::Impl::cached(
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

void LayoutEngine::Impl::remember(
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

Output LayoutEngine::Impl::compute(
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
Output LayoutEngine::Impl::layout_with_ratio(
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

Output LayoutEngine::Impl::layout_leaf(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent)
{
    Box const box = box_of(id, known, parent);
    Size<float> const pb = box.padding_border;
    // The measure function sees the content box.
    OptionalSize const known_content { minus(box.size.width, pb.width), minus(box.size.height, pb.height) };
    Size<AvailableSpace> const available_content {
        known_content.width ? AvailableSpace::definite(*known_content.width) : shrunk(available.width, pb.width),
        known_content.height ? AvailableSpace::definite(*known_content.height) : shrunk(available.height, pb.height),
    };
    MeasuredSize const measured = details[id].measure(known_content, available_content);

    Output output;
    output.size = {
        box.size.width ? *box.size.width
                       : clamp_between(non_negative(measured.size.width) + pb.width, box.min.width, box.max.width),
        box.size.height ? *box.size.height
                        : clamp_between(non_negative(measured.size.height) + pb.height, box.min.height, box.max.height),
    };
    if (measured.first_baseline && !std::isnan(*measured.first_baseline))
        output.baseline = finite(*measured.first_baseline) + box.border.top + box.padding.top;
    return output;
}

// Block layout is deliberately small: children stack top to bottom, each as wide as the content
// box unless it sets its own width (then auto side margins centre or push it). Vertical margins
// do not collapse, and nothing flexes.
Output LayoutEngine::Impl::layout_block(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode)
{
    Node& node = nodes[id];
    Box const box = box_of(id, known, parent);
    Size<float> const pb = box.padding_border;
    Point<float> const content_origin { box.border.left + box.padding.left, box.border.top + box.padding.top };
    auto const kids = children_of(node);
    auto const in_flow = [&](std::uint32_t child) {
        return nodes[child].display != Display::None && nodes[child].position != Position::Absolute;
    };

    std::optional<float> inner_width = minus(box.size.width, pb.width);
    if (!inner_width && available.width.kind == AvailableSpace::Kind::Definite)
        inner_width = std::max(0.0f, clamp_between(available.width.value, box.min.width, box.max.width) - pb.width);
    if (!inner_width) {
        // Sized under a content constraint: as wide as the widest child under the same constraint.
        float widest = 0;
        OptionalSize const inner { std::nullopt, minus(box.size.height, pb.height) };
        for (auto child : kids) {
            if (!in_flow(child))
                continue;
            auto const margin = margins_of(child, std::nullopt);
            auto const measured
                = compute(child, {}, { available.width, AvailableSpace::max_content() }, inner, Mode::Size);
            widest = std::max(widest, measured.size.width + margin.left + margin.right);
        }
        inner_width = std::max(0.0f, clamp_between(widest + pb.width, box.min.width, box.max.width) - pb.width);
    }

    OptionalSize const inner { inner_width, minus(box.size.height, pb.height) };
    AvailableSpace const child_height_space
        = inner.height ? AvailableSpace::definite(*inner.height) : AvailableSpace::max_content();
    float cursor = 0;
    std::optional<float> baseline;
    Size<float> extent {};
    for (auto child : kids) {
        Node const& child_node = nodes[child];
        if (child_node.display == Display::None) {
            if (mode == Mode::Layout)
                hide_subtree(child);
            continue;
        }
        if (child_node.position == Position::Absolute)
            continue;
        Box const child_box = box_of(child, {}, inner);
        auto margin = margins_of(child, inner.width);
        float const space = std::max(0.0f, *inner.width - margin.left - margin.right);
        std::optional<float> width = child_box.size.width;
        if (!width)
            width = clamp_between(space, child_box.min.width, child_box.max.width);
        auto const measured = compute(
            child, { width, std::nullopt }, { AvailableSpace::definite(space), child_height_space }, inner, Mode::Size);
        if (child_box.size.width) {
            float const free = *inner.width - measured.size.width - margin.left - margin.right;
            bool const auto_left = child_node.auto_margin.left;
            bool const auto_right = child_node.auto_margin.right;
            if (free > 0 && auto_left)
                margin.left += auto_right ? free / 2 : free;
        }
        Point<float> const position { content_origin.x + margin.left, content_origin.y + cursor + margin.top };
        cursor += margin.top + measured.size.height + margin.bottom;
        std::optional<float> child_baseline = measured.baseline;
        if (mode == Mode::Layout) {
            auto const laid_out = compute(child, { width, std::nullopt },
                { AvailableSpace::definite(space), child_height_space }, inner, Mode::Layout);
            child_baseline = laid_out.baseline;
            results[child].location = position + offset_of(child, inner);
            extend(extent, child, inner.width, box.border);
        }
        // A child without a baseline of its own lends none to its parent.
        if (!baseline && child_baseline)
            baseline = position.y + *child_baseline;
    }

    Output output;
    output.size = { box.size.width.value_or(*inner.width + pb.width),
        box.size.height.value_or(clamp_between(cursor + pb.height, box.min.height, box.max.height)) };
    output.baseline = baseline;
    if (mode == Mode::Layout)
        finish_container(id, output.size, box, extent);
    return output;
}

// Fills a freshly made item: the child's limits, margins and flex base size.
void LayoutEngine::Impl::make_flex_item(FlexItem& item, std::uint32_t id, Flow flow, OptionalSize inner,
    AvailableSpace cross_space, AvailableSpace content_space, AlignItems align_items, bool single_line)
{
    Node const& node = nodes[id];
    Box const box = box_of(id, {}, inner);
    auto const margin = margins_of(id, inner.width);

    item.id = id;
    item.align = node.align_self.value_or(align_items);
    item.margin_main_start = flow.main_start(margin);
    item.margin_main_end = flow.main_end(margin);
    item.margin_cross_start = flow.cross_start(margin);
    item.margin_cross_end = flow.cross_end(margin);
    item.auto_main_start = flow.main_start(node.auto_margin);
    item.auto_main_end = flow.main_end(node.auto_margin);
    item.auto_cross_start = flow.cross_start(node.auto_margin);
    item.auto_cross_end = flow.cross_end(node.auto_margin);
    item.size_main = flow.main(box.size);
    std::optional<float> const size_cross = flow.cross(box.size);
    item.padding_border_main = flow.main(box.padding_border);
    item.max_main = flow.main(box.max);
    item.min_cross = flow.cross(box.min);
    item.max_cross = flow.cross(box.max);
    item.grow = node.flex_grow;
    item.shrink = node.flex_shrink;
    // Stretching wins over a cross size the aspect ratio would give: only the style's own counts.
    Box const& style_box = resolved_node(id).style_box;
    Size<bool> style_sized { style_box.size.width.has_value(), style_box.size.height.has_value() };
    // Only an auto cross size stretches: a percentage of an indefinite size sizes as auto but
    // does not stretch.
    bool cross_auto = !flow.cross(style_sized);
    if (node.uses_parent_size) {
        auto const& style_size = details[id].style.size;
        Box const resolved = resolve_style_box(details[id].style, inner);
        style_sized = { resolved.size.width.has_value(), resolved.size.height.has_value() };
        cross_auto = flow.cross(style_size).is_auto();
    }
    item.stretches = item.align == AlignItems::Stretch && cross_auto && !item.has_auto_cross_margin();
    item.fixed = node.child_count == 0 && !node.measured && flow.main(style_sized) && flow.cross(style_sized);

    float const cross_margins = item.margin_cross_start + item.margin_cross_end;
    if (item.stretches && single_line && flow.cross(inner))
        item.definite_cross = clamp_between(*flow.cross(inner) - cross_margins, item.min_cross, item.max_cross);
    else if (size_cross)
        item.definite_cross = size_cross;
    // Taken through the ratio from the main size the style gives, it changes as the item flexes.
    item.cross_from_ratio
        = node.aspect_ratio && !flow.cross(style_sized) && !(item.stretches && single_line && flow.cross(inner));
    // Sized under max-content across, a wrapping column's ratio item keeps the width its ratio
    // gives from the height its style gives for its automatic minimum, as browsers take it: its
    // lines break there.
    item.ratio_cross_kept = item.cross_from_ratio && !flow.row && !single_line
        && cross_space.kind == AvailableSpace::Kind::MaxContent && size_cross && item.size_main;
    item.available_cross = shrunk(cross_space, cross_margins);
    if (!item.definite_cross && !flow.row && item.available_cross.kind == AvailableSpace::Kind::Definite) {
        // A column's item of auto width, not stretched to a definite line, is fit-content wide;
        // taken again once its height has flexed.
        item.cross_fit_content = true;
        item.definite_cross = fit_content_width(item, item.size_main, inner);
    } else if (!item.definite_cross && !flow.row && !single_line && node.fractions_below
        && item.available_cross.kind == AvailableSpace::Kind::MaxContent) [[unlikely]] {
        // Measuring a wrapping column's max-content width, an item whose content's height may
        // depend on its width is as tall as at its max-content width, as browsers take it.
        item.definite_cross = fit_content_width(item, item.size_main, inner, kInfinity);
    }

    Overflow const overflow = flow.row ? node.overflow.x : node.overflow.y;
    if (flow.main(box.min_explicit)) {
        item.min_main = flow.main(box.min);
        item.min_main_known = true;
    } else if (overflow != Overflow::Visible || (item.fixed && !node.aspect_ratio)) {
        // A box without content has no content size to keep it from shrinking (one with a ratio
        // keeps what its cross size gives through it).
        item.min_main = item.padding_border_main;
        item.min_main_known = true;
    }

    // The flex base size is the basis, else the main size as the style gives it: the limits
    // clamp only the hypothetical size, and the flexing starts from the unclamped base. Only
    // explicit limits can have clamped the box's size.
    std::optional<float> style_main = item.size_main;
    if (std::isfinite(item.max_main) || flow.main(box.min_explicit)) {
        style_main = resolve(flow.main(details[id].style.size), flow.main(inner));
        // From the aspect ratio, unclamped too.
        if (!style_main && item.size_main) {
            style_main = item.size_main;
            if (node.aspect_ratio && size_cross)
                style_main = flow.row ? *size_cross * *node.aspect_ratio : *size_cross / *node.aspect_ratio;
        }
    }
    item.style_main = style_main;
    // A percentage basis of an indefinite main size sizes the item by its content, whatever
    // main size its style gives.
    bool const basis_is_content = is_fraction(node.flex_basis) && !flow.main(inner);
    if (auto const basis = resolve(node.flex_basis, flow.main(inner))) {
        item.base = *basis;
        item.base_definite = true;
    } else if (style_main && !basis_is_content) {
        item.base = *style_main;
        item.base_definite = true;
    } else if (node.aspect_ratio && item.definite_cross && !item.cross_from_ratio && !basis_is_content) {
        // A definite cross size gives the base through the ratio, whatever the content.
        item.base = flow.row ? *item.definite_cross * *node.aspect_ratio : *item.definite_cross / *node.aspect_ratio;
        item.base_definite = true;
    } else {
        // The content's size unclamped: the limits apply to the hypothetical size only.
        auto const ignored = std::exchange(ignore_main_of, basis_is_content && item.size_main ? id : ignore_main_of);
        refresh_setting_aside();
        auto const ignored_row = std::exchange(ignore_main_row, basis_is_content ? flow.row : ignore_main_row);
        bool const limited = std::isfinite(item.max_main) || flow.main(box.min_explicit);
        auto const unclamped = std::exchange(unclamped_of, limited ? id : unclamped_of);
        // Along a column a ratio box's content height takes the percentages of its height as
        // auto, as browsers take it.
        auto const indefinite
            = std::exchange(indefinite_height_of, node.aspect_ratio && !flow.row ? id : indefinite_height_of);
        refresh_setting_aside();
        auto const unclamped_row_before = std::exchange(unclamped_row, flow.row);
        // With its main size set aside, a cross size the ratio gave from it is unknown too: the
        // content's own.
        bool const cross_aside = basis_is_content && item.size_main && item.cross_from_ratio;
        auto const measured = compute(id,
            flow.size<std::optional<float>>(std::nullopt, cross_aside ? std::nullopt : item.definite_cross),
            flow.size(content_space, cross_aside ? AvailableSpace::max_content() : item.available_cross), inner,
            Mode::Size);
        unclamped_of = unclamped;
        indefinite_height_of = indefinite;
        refresh_setting_aside();
        unclamped_row = unclamped_row_before;
        ignore_main_of = ignored;
        refresh_setting_aside();
        ignore_main_row = ignored_row;
        item.base = flow.main(measured.size);
        item.content_based = true;
        item.content = measured;
        // Along a column a ratio box's content height stays within its max width taken through
        // the ratio.
        if (!flow.row && node.aspect_ratio) [[unlikely]]
            item.base = std::min(item.base, std::max(item.max_cross, item.min_cross) / *node.aspect_ratio);
    }
    item.base = std::max(item.base, item.padding_border_main);
    // Sizing its container by content, a percentage basis counts as auto.
    item.intrinsic_base = basis_is_content && style_main ? std::max(*style_main, item.padding_border_main) : item.base;

    // A width the ratio gives is no specified size: the content's min-content width still holds
    // (a height the ratio gives is the box's min-content height).
    item.main_from_ratio = node.aspect_ratio && !flow.main(style_sized);
    float bound = item.max_main;
    if (item.size_main && !item.main_from_ratio)
        bound = std::min(bound, *item.size_main);
    // The content's minimum is no more than its maximum, unless a ratio gave the base.
    if (item.content_based && !node.aspect_ratio)
        bound = std::min(bound, item.base);
    item.min_main_bound = std::max(bound, item.padding_border_main);
    item.target = clamp_main(item, item.base, flow, inner);
}

// The min-content width of a column that wraps: its widest item's. A width its ratio, or a
// ratio or fraction below it, took from the height the item flexed to is no part of its
// min-content contribution, which is the box's own with no height known.
[[gnu::noinline]] float LayoutEngine::Impl::column_min_content(std::span<FlexItem const> items, OptionalSize inner)
{
    float widest = 0;
    for (auto const& item : items) {
        float outer = item.outer_cross();
        if (item.cross_from_ratio || nodes[item.id].fractions_below) [[unlikely]]
            outer = compute(item.id, {}, { AvailableSpace::min_content(), AvailableSpace::max_content() }, inner,
                        Mode::Size)
                        .size.width
                + item.margin_cross_start + item.margin_cross_end;
        widest = std::max(widest, outer);
    }
    return widest;
}

// The height of a box's content at `width`, its aspect ratio set aside.
[[gnu::noinline]] float LayoutEngine::Impl::content_height_without_ratio(
    std::uint32_t id, float width, OptionalSize containing)
{
    auto const ratio_off = std::exchange(ratio_off_of, id);
    refresh_setting_aside();
    float const height = compute(id, { width, std::nullopt },
        { AvailableSpace::definite(width), AvailableSpace::max_content() }, containing, Mode::Size)
                             .size.height;
    ratio_off_of = ratio_off;
    refresh_setting_aside();
    return height;
}

// The min-content width of a box's content at `height`, its aspect ratio and width set aside.
[[gnu::noinline]] float LayoutEngine::Impl::content_width_without_ratio(
    std::uint32_t id, float height, OptionalSize containing)
{
    // The style's own width is set aside as well.
    auto const ratio_off = std::exchange(ratio_off_of, id);
    auto const ignored = std::exchange(ignore_main_of, id);
    auto const ignored_row = std::exchange(ignore_main_row, true);
    refresh_setting_aside();
    float const width = compute(id, { std::nullopt, height },
        { AvailableSpace::min_content(), AvailableSpace::definite(height) }, containing, Mode::Size)
                            .size.width;
    ratio_off_of = ratio_off;
    ignore_main_of = ignored;
    ignore_main_row = ignored_row;
    refresh_setting_aside();
    return width;
}

// A row's ratio box stretched to a height its container's style does not give, which is no other
// than its own at its width, is laid out as before that height was known: taller than its ratio
// gives, its children resolve against that, as browsers take it; not when its automatic minimum
// was measured at that height and came through the ratio. The height the ratio gives, if so.
[[gnu::noinline]] std::optional<float> LayoutEngine::Impl::unstretched_ratio_height(
    FlexItem const& item, OptionalSize inner)
{
    Node const& node = nodes[item.id];
    auto const& style = details[item.id].style;
    // Nothing below resolves against it, or its own limits take a share of the height known.
    if (!node.fractions_below || is_fraction(style.min_size.height) || is_fraction(style.max_size.height)
        || item.min_through_ratio)
        return std::nullopt;
    float const ratio_height = clamp_between(item.target / *node.aspect_ratio, item.min_cross, item.max_cross);
    if (item.cross <= ratio_height + kLineTolerance)
        return std::nullopt;
    float const own = compute(item.id, { item.target, std::nullopt },
        { AvailableSpace::definite(item.target), item.available_cross }, inner, Mode::Size)
                          .size.height;
    if (std::abs(own - item.cross) > kLineTolerance)
        return std::nullopt;
    return ratio_height;
}

// The baseline of an item laid out at its stretched cross size. As in its layout, a height that
// does not count as definite leaves its children's percentages of it auto.
[[gnu::noinline]] std::optional<float> LayoutEngine::Impl::stretched_baseline(
    FlexItem const& item, Flow flow, OptionalSize inner, bool height_indefinite)
{
    bool const wanted = std::exchange(baseline_wanted, true);
    auto const indefinite = std::exchange(indefinite_height_of, height_indefinite ? item.id : indefinite_height_of);
    // Stretched to no other height than its content gave it, a row's ratio box taller than its
    // ratio gives still has its children resolve against that, as in its layout.
    auto const percent_of = percent_height_of;
    auto const percent = percent_height;
    if (flow.row && item.cross_from_ratio && item.stretch_kept) {
        float const ratio_height
            = clamp_between(item.target / *nodes[item.id].aspect_ratio, item.min_cross, item.max_cross);
        if (item.cross > ratio_height + kLineTolerance) {
            percent_height_of = item.id;
            percent_height = ratio_height;
        }
    }
    refresh_setting_aside();
    auto const baseline = compute(item.id, flow.size<std::optional<float>>(item.target, item.cross),
        flow.size(AvailableSpace::definite(item.target), item.available_cross), inner, Mode::Size)
                              .baseline;
    indefinite_height_of = indefinite;
    percent_height_of = percent_of;
    percent_height = percent;
    refresh_setting_aside();
    baseline_wanted = wanted;
    return baseline;
}

// An item's outer max-content width with no height known.
float LayoutEngine::Impl::max_content_width(FlexItem const& item, OptionalSize inner)
{
    return compute(item.id, {}, { AvailableSpace::max_content(), AvailableSpace::max_content() }, inner, Mode::Size)
               .size.width
        + item.margin_cross_start + item.margin_cross_end;
}

// The max-content width of a column that wraps, as browsers take it: the lines it breaks into,
// each as wide as the widest max-content width of its items.
[[gnu::noinline]] float LayoutEngine::Impl::column_lines_max_content(
    std::span<FlexItem const> items, std::span<FlexLine const> lines, float gap, OptionalSize inner)
{
    float sum = gap * static_cast<float>(lines.size() - 1);
    for (auto const& line : lines) {
        // Each item as wide as its max-content width, whatever height it flexed to; the line
        // keeps what its baselines add.
        float outer = 0;
        float widest_here = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            auto const& item = items[i];
            outer = std::max(outer, item.outer_cross());
            widest_here = std::max(widest_here, max_content_width(item, inner));
        }
        sum += line.cross - outer + widest_here;
    }
    return sum;
}

// A column's item as wide as its content fits into the room at `height`: its max-content width,
// capped by the room, never below its min-content width. A height that does not count as
// definite leaves its children's percentages of it auto here too.
[[gnu::noinline]] void LayoutEngine::Impl::fit_into_line(
    FlexItem& item, float line_cross, OptionalSize inner, bool height_indefinite)
{
    float const room = line_cross - item.margin_cross_start - item.margin_cross_end;
    if (room <= item.cross)
        return;
    item.cross = flexed_fit_content_width(item, inner, height_indefinite, room);
    item.definite_cross = item.cross;
}

// Whether a column's item breaks its lines at the height it flexed to when measured for its
// width: only where that height counts as definite. A wrapping column flexed from a base its
// content gave, along a column of no definite height, breaks them where its style alone would,
// as browsers take it.
[[gnu::noinline]] bool LayoutEngine::Impl::lines_at_flexed_height(FlexItem const& item, bool main_definite) const
{
    Node const& node = nodes[item.id];
    if (main_definite || item.base_definite || node.aspect_ratio || node.display != Display::Flex || node.measured)
        return true;
    LayoutStyle const& style = details[item.id].style;
    return flow_of(style).row || style.flex_wrap == FlexWrap::NoWrap;
}

// A column's item as wide as its content fits (into `room`) at the height it flexed to; a
// height that does not count as definite leaves its children's percentages of it auto.
[[gnu::noinline]] float LayoutEngine::Impl::flexed_fit_content_width(
    FlexItem const& item, OptionalSize inner, bool height_indefinite, std::optional<float> room)
{
    if (!height_indefinite || indefinite_height_of == item.id)
        return fit_content_width(item, item.target, inner, room);
    auto const indefinite = std::exchange(indefinite_height_of, item.id);
    refresh_setting_aside();
    float const width = fit_content_width(item, item.target, inner, room);
    indefinite_height_of = indefinite;
    refresh_setting_aside();
    return width;
}

[[gnu::noinline]] float LayoutEngine::Impl::fit_content_width(
    FlexItem const& item, std::optional<float> height, OptionalSize inner, std::optional<float> room)
{
    OptionalSize const height_known { std::nullopt, height };
    AvailableSpace const height_space = height ? AvailableSpace::definite(*height) : AvailableSpace::max_content();
    float const widest
        = compute(item.id, height_known, { AvailableSpace::max_content(), height_space }, inner, Mode::Size).size.width;
    float fit = std::min(widest, room.value_or(item.available_cross.value));
    if (fit < widest) {
        float const narrowest
            = compute(item.id, height_known, { AvailableSpace::min_content(), height_space }, inner, Mode::Size)
                  .size.width;
        fit = std::max(fit, narrowest);
    }
    return clamp_between(fit, item.min_cross, item.max_cross);
}

// The outer size an item's content asks for along a row sized under `content` (max-content or
// min-content): its style's main size, else its content's, within its limits.
float LayoutEngine::Impl::content_contribution(
    FlexItem const& item, Flow flow, OptionalSize inner, AvailableSpace content)
{
    float size = 0;
    if (item.style_main) {
        size = *item.style_main;
    } else if (item.content_based && content.kind == AvailableSpace::Kind::MaxContent) {
        size = flow.main(item.content.size);
    } else {
        size = flow.main(compute(item.id, flow.size<std::optional<float>>(std::nullopt, item.definite_cross),
            flow.size(content, item.available_cross), inner, Mode::Size)
                             .size);
    }
    float const floor = item.min_main_known ? item.min_main : item.padding_border_main;
    return clamp_between(std::max(size, item.padding_border_main), floor, item.max_main) + item.margin_main_start
        + item.margin_main_end;
}

// A row's max-content or min-content size: the sum of what its items' content asks for, where
// an item that cannot grow asks for no more than its flex base size and one that cannot shrink
// for no less.
float LayoutEngine::Impl::intrinsic_main_size(
    std::span<FlexItem const> items, float gaps, Flow flow, OptionalSize inner, AvailableSpace content)
{
    float sum = gaps;
    for (auto const& item : items) {
        float size = content_contribution(item, flow, inner, content);
        float const margins = item.margin_main_start + item.margin_main_end;
        float const outer_base = item.intrinsic_base + margins;
        if (item.grow == 0)
            size = std::min(size, outer_base);
        if (item.shrink == 0)
            size = std::max(size, outer_base);
        float const floor = item.min_main_known ? item.min_main : item.padding_border_main;
        sum += clamp_between(size - margins, floor, item.max_main) + margins;
    }
    return sum;
}

// A box with a ratio keeps what its content needs as well as what the ratio gives: the content's
// min-content main size with the ratio set aside, at the cross size the measurement with it has.
// Given `ratio_main`, the height the ratio gives, a column breaks its lines there.
[[gnu::noinline]] float LayoutEngine::Impl::content_minimum_without_ratio(FlexItem const& item, Flow flow,
    OptionalSize inner, std::optional<float> cross, AvailableSpace cross_room, std::optional<float> const& ratio_main)
{
    auto const ratio_off = std::exchange(ratio_off_of, item.id);
    // The children's percentages then resolve against that height too.
    auto const percent_of = percent_height_of;
    auto const percent = percent_height;
    if (ratio_main) {
        percent_height_of = item.id;
        percent_height = *ratio_main;
    }
    refresh_setting_aside();
    auto const measured = compute(item.id, flow.size<std::optional<float>>(std::nullopt, cross),
        flow.size(AvailableSpace::min_content(), cross_room), inner, Mode::Size);
    ratio_off_of = ratio_off;
    percent_height_of = percent_of;
    percent_height = percent;
    refresh_setting_aside();
    return flow.main(measured.size);
}

// The automatic minimum (the min-content size) costs a measurement, so clamp_main takes it only
// when the value could fall below it. The item's specified main size is set aside while
// measuring, and then caps the result.
[[gnu::noinline]] void LayoutEngine::Impl::content_minimum(FlexItem& item, Flow flow, OptionalSize inner)
{
    auto const ignored = std::exchange(ignore_main_of, item.size_main ? item.id : kNone);
    // Along a column a ratio box's min-content height is its content's with the percentages
    // of its height as auto, as browsers take it.
    auto const ratio = nodes[item.id].aspect_ratio;
    auto const indefinite = std::exchange(indefinite_height_of, ratio && !flow.row ? item.id : indefinite_height_of);
    auto const ignored_row = std::exchange(ignore_main_row, flow.row);
    // A fraction of the parent's height for a max height breaks no lines of the content
    // measured here, as browsers take it; it caps the result below.
    bool const fraction_max
        = !flow.row && std::isfinite(item.max_main) && is_fraction(details[item.id].style.max_size.height);
    auto const unclamped = std::exchange(unclamped_of, fraction_max ? item.id : unclamped_of);
    auto const unclamped_row_before = std::exchange(unclamped_row, fraction_max ? false : unclamped_row);
    refresh_setting_aside();
    // A cross size the ratio gave from the main size set aside is no longer known; along a
    // column the width is then the content's own. A fit-content width came from the room,
    // not the main size, and stays.
    bool const unknown_cross = item.cross_from_ratio && !item.cross_fit_content && !item.ratio_cross_kept;
    std::optional<float> const cross = unknown_cross ? std::nullopt : item.definite_cross;
    AvailableSpace const cross_room = unknown_cross && !flow.row ? AvailableSpace::max_content() : item.available_cross;
    auto const measured = compute(item.id, flow.size<std::optional<float>>(std::nullopt, cross),
        flow.size(AvailableSpace::min_content(), cross_room), inner, Mode::Size);
    float content = flow.main(measured.size);
    if (ratio) [[unlikely]] {
        // A column's item as wide as its content breaks its lines at the height the ratio
        // gives it there; one whose style gives its height, at that height.
        bool const style_height = item.size_main && !item.main_from_ratio;
        std::optional<float> const ratio_main
            = !flow.row && !cross && !style_height ? std::optional<float>(measured.size.height) : std::nullopt;
        // A percentage height that resolves against nothing keeps no content along a column:
        // the height the ratio gives is the minimum, as browsers take it.
        bool const fraction_height = !flow.row && !inner.height && is_fraction(details[item.id].style.size.height);
        float const own
            = fraction_height ? 0.0f : content_minimum_without_ratio(item, flow, inner, cross, cross_room, ratio_main);
        content = std::max(content, own);
        // Whether the ratio, not the content's own size, gave the minimum.
        item.min_through_ratio = own < std::min(content, item.size_main.value_or(kInfinity)) - kLineTolerance;
        // Along a column the max width holds for it through the ratio; along a row the max
        // height does, unless the item is stretched to a definite height.
        if (!flow.row)
            content = std::min(content, std::max(item.max_cross, item.min_cross) / *ratio);
        else if (item.cross_from_ratio)
            content = std::min(content, std::max(item.max_cross, item.min_cross) * *ratio);
    }
    indefinite_height_of = indefinite;
    ignore_main_of = ignored;
    unclamped_of = unclamped;
    unclamped_row = unclamped_row_before;
    refresh_setting_aside();
    ignore_main_row = ignored_row;
    if (item.size_main && !item.main_from_ratio)
        content = std::min(content, *item.size_main);
    content = std::min(content, item.max_main);
    item.min_main = std::max(content, item.padding_border_main);
    item.min_main_known = true;
}

void LayoutEngine::Impl::resolve_flexible_lengths(std::span<FlexItem> items, float space, Flow flow, OptionalSize inner)
{
    float hypothetical = 0;
    for (auto const& item : items)
        hypothetical += item.outer_main();
    bool const growing = hypothetical < space;

    bool any_flexible = false;
    for (auto& item : items) {
        float const factor = growing ? item.grow : item.shrink;
        item.frozen = factor == 0 || (growing && item.base > item.target) || (!growing && item.base < item.target);
        any_flexible = any_flexible || !item.frozen;
    }
    if (!any_flexible)
        return;
    auto const free_space = [&] {
        float used = 0;
        for (auto const& item : items)
            used += (item.frozen ? item.target : item.base) + item.margin_main_start + item.margin_main_end;
        return space - used;
    };
    float const initial_free = free_space();

    // Every round freezes at least one item, so this ends; the bound is a guard only.
    for (std::size_t round = 0; round <= items.size(); ++round) {
        float factors = 0;
        float scaled_shrink = 0;
        bool any_unfrozen = false;
        for (auto const& item : items) {
            if (item.frozen)
                continue;
            any_unfrozen = true;
            factors += growing ? item.grow : item.shrink;
            scaled_shrink += item.shrink * std::max(0.0f, item.base - item.padding_border_main);
        }
        if (!any_unfrozen)
            break;

        float free = free_space();
        if (factors < 1) {
            float const limited = initial_free * factors;
            if (std::abs(limited) < std::abs(free))
                free = limited;
        }
        float total_violation = 0;
        for (auto& item : items) {
            if (item.frozen)
                continue;
            float target = item.base;
            if (growing) {
                if (factors > 0)
                    target += free * (item.grow / factors);
            } else if (scaled_shrink > 0) {
                target += free * (item.shrink * std::max(0.0f, item.base - item.padding_border_main) / scaled_shrink);
            }
            target = finite(target);
            float const clamped = clamp_main(item, target, flow, inner);
            item.violation = clamped - target;
            item.target = clamped;
            total_violation += item.violation;
        }
        for (auto& item : items) {
            if (item.frozen)
                continue;
            if (total_violation == 0 || (total_violation > 0 && item.violation > 0)
                || (total_violation < 0 && item.violation < 0))
                item.frozen = true;
        }
    }
}

Output LayoutEngine::Impl::layout_flex(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode)
{
    Node& node = nodes[id];
    LayoutStyle const& style = details[id].style;
    Box const box = box_of(id, known, parent);
    Flow const flow = flow_of(style);
    bool const wraps = style.flex_wrap == FlexWrap::Wrap || style.flex_wrap == FlexWrap::WrapReverse;

    Size<float> const pb = box.padding_border;
    OptionalSize const content_box { minus(box.size.width, pb.width), minus(box.size.height, pb.height) };
    // What the children's percentages resolve against, and what counts as definite for them.
    OptionalSize inner { content_box.width, id == indefinite_height_of ? std::nullopt : content_box.height };
    if (id == percent_height_of && id != indefinite_height_of) [[unlikely]]
        inner.height = std::max(0.0f, percent_height - pb.height);
    Size<float> const inner_min { std::max(0.0f, box.min.width - pb.width),
        std::max(0.0f, box.min.height - pb.height) };
    Size<float> const inner_max { std::max(0.0f, box.max.width - pb.width),
        std::max(0.0f, box.max.height - pb.height) };
    std::optional<float> const inner_main = flow.main(content_box);
    std::optional<float> const inner_cross = flow.cross(content_box);
    float const main_min = flow.main(inner_min);
    float const main_max = flow.main(inner_max);
    float const cross_min = flow.cross(inner_min);
    float const cross_max = flow.cross(inner_max);
    float const main_gap
        = std::max(0.0f, resolve(flow.row ? style.gap.width : style.gap.height, inner_main).value_or(0));
    float const cross_gap
        = std::max(0.0f, resolve(flow.row ? style.gap.height : style.gap.width, inner_cross).value_or(0));

    // An auto main size fits the content into the available width; an auto height is the
    // content's height whatever the available height, as for blocks.
    std::optional<float> main_limit = inner_main;
    if (!main_limit && flow.row && available.width.kind == AvailableSpace::Kind::Definite)
        main_limit = std::min(std::max(0.0f, available.width.value - pb.width), main_max);
    if (!main_limit && std::isfinite(main_max))
        main_limit = main_max;
    bool const min_content_main = !inner_main && flow.main(available).kind == AvailableSpace::Kind::MinContent;
    AvailableSpace const content_space
        = min_content_main ? AvailableSpace::min_content() : AvailableSpace::max_content();

    AvailableSpace cross_space = flow.cross(available);
    if (inner_cross)
        cross_space = AvailableSpace::definite(*inner_cross);
    else if (cross_space.kind == AvailableSpace::Kind::Definite)
        cross_space = AvailableSpace::definite(std::min(std::max(0.0f, cross_space.value - flow.cross(pb)), cross_max));

    auto& items = scratch[depth].items;
    auto& lines = scratch[depth].lines;
    items.clear();
    lines.clear();
    AlignItems const align_items = style.align_items.value_or(AlignItems::Stretch);
    for (auto child : children_of(node)) {
        if (nodes[child].display == Display::None) {
            if (mode == Mode::Layout)
                hide_subtree(child);
            continue;
        }
        if (nodes[child].position == Position::Absolute)
            continue;
        // Deeper calls use deeper scratch, so the new item stays put while it is measured.
        // Copied from a blank item, which is cheaper than building each member in place.
        make_flex_item(
            items.emplace_back(kBlankItem), child, flow, inner, cross_space, content_space, align_items, !wraps);
    }

    // A row sized by its content fits the sum of its items' contributions into the room; its
    // lines then break at that size.
    std::optional<float> content_main;
    if (flow.row && !inner_main) {
        float const gaps = items.empty() ? 0.0f : main_gap * static_cast<float>(items.size() - 1);
        // The min-content size: the largest item's for lines that wrap, the whole line's otherwise.
        std::optional<float> min_content;
        auto const narrowest = [&] {
            if (min_content)
                return *min_content;
            float largest = 0;
            if (!wraps)
                largest = intrinsic_main_size(items, gaps, flow, inner, AvailableSpace::min_content());
            else
                for (auto const& item : items)
                    largest = std::max(largest, content_contribution(item, flow, inner, AvailableSpace::min_content()));
            min_content = largest;
            return largest;
        };
        float size = 0;
        if (min_content_main) {
            size = narrowest();
        } else {
            size = intrinsic_main_size(items, gaps, flow, inner, AvailableSpace::max_content());
            // Lines that wrap are never shorter than the largest item's min-content contribution.
            if (wraps)
                size = std::max(size, narrowest());
            // Fit into the room, but never below the min-content size.
            if (main_limit && size > *main_limit)
                size = std::max(narrowest(), *main_limit);
        }
        content_main = clamp_between(size, main_min, main_max);
        main_limit = content_main;
    }

    // Lines. Measured with its limits or its height set aside, a column still breaks them at the
    // height its style gives (within its max height), else at its max height.
    std::optional<float> line_limit = main_limit;
    if (wraps && !flow.row && sets_aside(id)) [[unlikely]] {
        // A ratio box its content makes taller breaks its lines at the height its ratio gives.
        if (id == percent_height_of)
            line_limit = std::max(0.0f, percent_height - pb.height);
        else if (id == indefinite_height_of && inner_main && !inner_cross
            && cross_space.kind != AvailableSpace::Kind::Definite)
            // Measured for its width at a height that does not count as definite, it breaks
            // them where its style alone would, as browsers take it.
            line_limit = style_line_limit(id, { known.width, std::nullopt }, parent, true);
        else if (auto const limit = inner_main ? std::nullopt : style_line_limit(id, known, parent))
            line_limit = limit;
    }
    if (!wraps || items.empty() || (!min_content_main && !line_limit)) {
        lines.push_back({ 0, items.size() });
    } else if (min_content_main) {
        for (std::size_t i = 0; i < items.size(); ++i)
            lines.push_back({ i, i + 1 });
    } else {
        std::size_t begin = 0;
        float used = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            float const outer = items[i].outer_main();
            // An item joins the line when it and the gap before it still fit.
            if (i > begin && used + main_gap + outer > *line_limit + kLineTolerance) {
                lines.push_back({ begin, i });
                begin = i;
                used = outer;
            } else {
                used += (i > begin ? main_gap : 0.0f) + outer;
            }
        }
        lines.push_back({ begin, items.size() });
    }
    auto const line_items
        = [&](FlexLine const& line) { return std::span<FlexItem>(items.data() + line.begin, line.end - line.begin); };
    auto const line_gaps = [&](FlexLine const& line) {
        return line.end > line.begin ? main_gap * static_cast<float>(line.end - line.begin - 1) : 0.0f;
    };
    auto const line_main = [&](FlexLine const& line) {
        float sum = line_gaps(line);
        for (auto const& item : line_items(line))
            sum += item.outer_main();
        return sum;
    };

    // Main sizes.
    float used_main = 0;
    if (inner_main) {
        used_main = *inner_main;
    } else if (content_main) {
        used_main = *content_main;
    } else {
        float content = 0;
        for (auto const& line : lines)
            content = std::max(content, line_main(line));
        used_main = clamp_between(main_limit ? std::min(content, *main_limit) : content, main_min, main_max);
    }
    for (auto const& line : lines)
        resolve_flexible_lengths(line_items(line), used_main - line_gaps(line), flow, inner);
    if (!inner_main && !content_main) {
        // Items that cannot shrink any further widen an auto-sized container.
        float widest = 0;
        for (auto const& line : lines)
            widest = std::max(widest, line_main(line));
        used_main = clamp_between(std::max(used_main, widest), main_min, main_max);
    }

    // Cross sizes. An item left at its max-content main size has the cross size it was measured
    // with. Sized under a content constraint across, a single-line column is as wide as its widest
    // item's contribution, whatever heights the items flex to.
    bool const intrinsic_cross
        = !wraps && !flow.row && !inner_cross && cross_space.kind != AvailableSpace::Kind::Definite;
    // Whether an item is laid out at a height CSS does not count as definite, so that its
    // children's percentages of it behave as auto and their ratios do not size them by it:
    // flexed along a column of no definite height from a base its content gave. (A stretched
    // height counts as definite, as browsers take it.)
    auto const height_indefinite = [&](FlexItem const& item) {
        Node const& item_node = nodes[item.id];
        if (!item_node.children_use_parent_size)
            return false;
        if (flow.row)
            return false;
        if (item_node.aspect_ratio)
            return false;
        return !flow.main(inner) && !item.base_definite;
    };
    for (auto& item : items) {
        if (item.fixed) {
            item.cross = *item.definite_cross;
            item.baseline = flow.row ? item.cross : item.target;
            continue;
        }
        // Measured with no width known, fractions below may have resolved otherwise.
        if (item.content_based && (item.target == item.base || intrinsic_cross) && !item.cross_from_ratio
            && !nodes[item.id].fractions_below) {
            item.cross = flow.cross(item.content.size);
            item.baseline = item.content.baseline;
            continue;
        }
        if (intrinsic_cross) {
            // A cross size its ratio gives is the box's own to work out, content included.
            auto const contribution = compute(item.id,
                flow.size<std::optional<float>>(
                    std::nullopt, item.cross_from_ratio ? std::nullopt : item.definite_cross),
                flow.size(content_space, item.available_cross), inner, Mode::Size);
            item.cross = flow.cross(contribution.size);
            item.baseline = contribution.baseline;
            continue;
        }
        auto const indefinite
            = std::exchange(indefinite_height_of, height_indefinite(item) ? item.id : indefinite_height_of);
        refresh_setting_aside();
        if (item.cross_fit_content && item.size_main != item.target)
            item.definite_cross
                = flexed_fit_content_width(item, inner, !lines_at_flexed_height(item, flow.main(inner).has_value()));
        std::optional<float> const known_cross = item.cross_from_ratio ? std::nullopt : item.definite_cross;
        auto const measured = compute(item.id, flow.size<std::optional<float>>(item.target, known_cross),
            flow.size(AvailableSpace::definite(item.target), item.available_cross), inner, Mode::Size);
        indefinite_height_of = indefinite;
        refresh_setting_aside();
        item.cross = flow.cross(measured.size);
        item.baseline = measured.baseline;
    }
    float lines_cross = 0;
    for (auto& line : lines) {
        // The largest part above the shared baseline plus the largest part below it, which may
        // be negative for an item whose margins pull it up.
        float tallest = 0;
        float above = -kInfinity;
        float below = -kInfinity;
        // Measuring a ratio box's content, a stretched item of its single line takes the height
        // the ratio gives, so its own content does not count, as browsers take it.
        bool const ratio_content
            = id == ratio_floor_of && id == ratio_off_of && id != indefinite_height_of && flow.row && !wraps;
        for (auto const& item : line_items(line)) {
            if (item.baseline_aligned()) {
                float const offset = item.baseline_offset(flow.row, flow.wrap_reverse);
                above = std::max(above, offset);
                below = std::max(below, item.outer_cross() - offset);
            }
            // Across a column the line is as wide as its widest item, baselines or not.
            if (!item.baseline_aligned() || !flow.row) {
                float const outer = ratio_content && item.stretches
                    ? item.min_cross + item.margin_cross_start + item.margin_cross_end
                    : item.outer_cross();
                tallest = std::max(tallest, outer);
            }
        }
        bool const baselines = std::isfinite(above);
        line.baseline = baselines ? above : 0.0f;
        // A single-line column is as wide as its widest item; its baselines may overflow it.
        line.cross = baselines && (flow.row || wraps) ? std::max(tallest, above + below) : tallest;
        if (!wraps)
            line.cross = inner_cross ? *inner_cross : clamp_between(line.cross, cross_min, cross_max);
        lines_cross += line.cross;
    }
    lines_cross += cross_gap * static_cast<float>(lines.size() - 1);
    float content_cross = lines_cross;
    if (wraps && !flow.row && !inner_cross) [[unlikely]] {
        if (cross_space.kind == AvailableSpace::Kind::MinContent)
            content_cross = column_min_content(items, inner);
        else if (cross_space.kind == AvailableSpace::Kind::MaxContent)
            content_cross = column_lines_max_content(items, lines, cross_gap, inner);
    }
    float const used_cross = inner_cross ? *inner_cross : clamp_between(content_cross, cross_min, cross_max);

    // Lines along the cross axis.
    float const line_count = static_cast<float>(lines.size());
    float const cross_free = used_cross - lines_cross;
    float line_start = 0;
    float line_between = 0;
    if (wraps) {
        switch (style.align_content.value_or(AlignContent::Stretch)) {
        case AlignContent::Start: break;
        case AlignContent::End: line_start = cross_free; break;
        case AlignContent::Center: line_start = cross_free / 2; break;
        case AlignContent::SpaceBetween:
            if (cross_free > 0 && lines.size() > 1)
                line_between = cross_free / (line_count - 1);
            break;
        // Distributed alignments fall back to the start of the box (its top or left, whichever
        // side the lines start from) when the lines overflow.
        case AlignContent::SpaceAround:
            if (cross_free > 0) {
                line_between = cross_free / line_count;
                line_start = line_between / 2;
            } else if (flow.wrap_reverse) {
                line_start = cross_free;
            }
            break;
        case AlignContent::SpaceEvenly:
            if (cross_free > 0) {
                line_between = cross_free / (line_count + 1);
                line_start = line_between;
            } else if (flow.wrap_reverse) {
                line_start = cross_free;
            }
            break;
        default:
            if (cross_free > 0)
                for (auto& line : lines)
                    line.cross += cross_free / line_count;
            break;
        }
    }
    float line_position = line_start;
    for (auto& line : lines) {
        line.position = line_position;
        line_position += line.cross + cross_gap + line_between;
    }

    // The container's baseline is that of the first item of its first line that is aligned by
    // its baseline, else of its first item; in a reversed direction the first to the eye (the
    // last of the line, of the last line in wrap-reverse).
    std::size_t const baseline_line = flow.wrap_reverse ? lines.size() - 1 : 0;
    std::size_t baseline_item = 0;
    if (!lines.empty() && lines[baseline_line].end > lines[baseline_line].begin) {
        auto const& first = lines[baseline_line];
        baseline_item = flow.reverse ? first.end - 1 : first.begin;
        // Across a column no item takes part in baseline alignment: the first item gives it.
        for (std::size_t k = 0; flow.row && k < first.end - first.begin; ++k) {
            std::size_t const i = flow.reverse ? first.end - 1 - k : first.begin + k;
            if (items[i].baseline_aligned()) {
                baseline_item = i;
                break;
            }
        }
    }

    // Items along both axes. Sizing needs only the places up to the baseline's item.
    JustifyContent const justify = style.justify_content.value_or(JustifyContent::Start);
    std::size_t const first_placed = mode == Mode::Size ? baseline_line : 0;
    std::size_t const placed_lines = mode == Mode::Size ? baseline_line + 1 : lines.size();
    for (std::size_t line_index = first_placed; line_index < placed_lines; ++line_index) {
        auto const& line = lines[line_index];
        auto const line_span = line_items(line);
        if (line_span.empty())
            continue;
        auto const placed = mode == Mode::Size ? line_span.first(baseline_item - line.begin + 1) : line_span;
        for (auto& item : placed) {
            if (item.stretches) {
                float const stretched = clamp_between(
                    line.cross - item.margin_cross_start - item.margin_cross_end, item.min_cross, item.max_cross);
                if (item.cross_from_ratio) [[unlikely]]
                    item.stretch_kept = std::abs(stretched - item.cross) <= kLineTolerance;
                item.cross = stretched;
            }
            // In a column that wraps, an item as wide as its content fits into its line's width.
            if (item.cross_fit_content && wraps && !item.stretches) [[unlikely]]
                fit_into_line(item, line.cross, inner,
                    height_indefinite(item) || !lines_at_flexed_height(item, flow.main(inner).has_value()));
            float const free = line.cross - item.outer_cross();
            float offset = 0;
            if (item.has_auto_cross_margin()) {
                if (free > 0)
                    offset = item.auto_cross_start ? (item.auto_cross_end ? free / 2 : free) : 0;
            } else {
                switch (item.align) {
                case AlignItems::End: offset = free; break;
                case AlignItems::Center: offset = free / 2; break;
                case AlignItems::Baseline:
                    offset = line.baseline - item.baseline_offset(flow.row, flow.wrap_reverse);
                    break;
                default: break;
                }
            }
            item.cross_position = line.position + item.margin_cross_start + offset;
        }

        float const count = static_cast<float>(line_span.size());
        float free = used_main - line_main(line);
        int auto_margins = 0;
        for (auto const& item : line_span)
            auto_margins += int(item.auto_main_start) + int(item.auto_main_end);
        float auto_share = 0;
        if (auto_margins > 0 && free > 0) {
            auto_share = free / static_cast<float>(auto_margins);
            free = 0;
        }
        float start = 0;
        float between = 0;
        switch (justify) {
        case JustifyContent::End: start = free; break;
        case JustifyContent::Center: start = free / 2; break;
        case JustifyContent::SpaceBetween:
            if (free > 0 && line_span.size() > 1)
                between = free / (count - 1);
            break;
        // Distributed alignments fall back to the start of the box (its left or top, whichever
        // side the items start from) when the items overflow.
        case JustifyContent::SpaceAround:
            if (free > 0) {
                between = free / count;
                start = between / 2;
            } else if (flow.reverse) {
                start = free;
            }
            break;
        case JustifyContent::SpaceEvenly:
            if (free > 0) {
                between = free / (count + 1);
                start = between;
            } else if (flow.reverse) {
                start = free;
            }
            break;
        default: break;
        }
        float position = start;
        for (auto& item : placed) {
            position += item.margin_main_start + (item.auto_main_start ? auto_share : 0);
            item.main_position = position;
            position += item.target + item.margin_main_end + (item.auto_main_end ? auto_share : 0) + main_gap + between;
        }
    }

    Output output;
    output.size = flow.size(used_main + flow.main(pb), used_cross + flow.cross(pb));
    output.size = { box.size.width.value_or(output.size.width), box.size.height.value_or(output.size.height) };

    Point<float> const content_origin { box.border.left + box.padding.left, box.border.top + box.padding.top };
    auto const location_of = [&](FlexItem const& item) {
        float const main = flow.reverse ? used_main - item.main_position - item.target : item.main_position;
        float const cross = flow.wrap_reverse ? used_cross - item.cross_position - item.cross : item.cross_position;
        Size<float> const physical = flow.size(main, cross);
        return content_origin + Point<float> { physical.width, physical.height };
    };
    auto const baseline_of = [&](FlexItem const& item, std::optional<float> item_baseline) {
        return location_of(item).y + item_baseline.value_or(flow.row ? item.cross : item.target);
    };

    if (mode == Mode::Size) {
        if (!items.empty()) {
            auto const& item = items[baseline_item];
            std::optional<float> item_baseline = item.baseline;
            // Stretched, a container's own items may stretch with it and move its baseline.
            if (baseline_wanted && item.stretches && nodes[item.id].child_count > 0) [[unlikely]]
                item_baseline = stretched_baseline(item, flow, inner, height_indefinite(item));
            output.baseline = baseline_of(item, item_baseline);
        }
        return output;
    }

    Size<float> extent {};
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto const& item = items[i];
        // The inputs of the sizing call above plus the stretched cross size, so that the item
        // reaches the same size and a size it took from its content stays indefinite inside it.
        std::optional<float> const cross = item.stretches || intrinsic_cross || item.cross_from_ratio
            ? std::optional<float>(item.cross)
            : item.definite_cross;
        Output laid_out { flow.size(item.target, item.cross), std::nullopt };
        if (item.fixed)
            store_leaf(item.id, laid_out);
        else {
            auto const indefinite
                = std::exchange(indefinite_height_of, height_indefinite(item) ? item.id : indefinite_height_of);
            // Taller than its ratio gives, a row item's children still resolve against that,
            // also when stretched to no other height than its content gave it, as browsers take it.
            auto const percent_of = percent_height_of;
            auto const percent = percent_height;
            if (flow.row && item.cross_from_ratio && (!item.stretches || item.stretch_kept)) [[unlikely]] {
                float const ratio_height
                    = clamp_between(item.target / *nodes[item.id].aspect_ratio, item.min_cross, item.max_cross);
                if (item.cross > ratio_height + kLineTolerance) {
                    percent_height_of = item.id;
                    percent_height = ratio_height;
                }
            } else if (nodes[item.id].aspect_ratio && flow.row && item.stretches && !wraps && flow.cross(inner)
                && style.size.height.is_auto()) [[unlikely]] {
                // A ratio box stretched to its single line's definite height.
                if (auto const ratio_height = unstretched_ratio_height(item, inner)) {
                    percent_height_of = item.id;
                    percent_height = *ratio_height;
                }
            }
            refresh_setting_aside();
            may_defer = i != baseline_item;
            laid_out = compute(item.id, flow.size<std::optional<float>>(item.target, cross),
                flow.size(AvailableSpace::definite(item.target), item.available_cross), inner, Mode::Layout);
            indefinite_height_of = indefinite;
            percent_height_of = percent_of;
            percent_height = percent;
            refresh_setting_aside();
        }
        if (i == baseline_item)
            output.baseline = baseline_of(item, laid_out.baseline);
        results[item.id].location = location_of(item) + offset_of(item.id, inner);
        extend(extent, item.id, inner.width, box.border);
    }
    finish_container(id, output.size, box, extent);
    return output;
}

// Lays out the absolutely positioned children and records the scrollable extent.
void LayoutEngine::Impl::finish_container(std::uint32_t id, Size<float> size, Box const& box, Size<float>& extent)
{
    for (auto child : children_of(nodes[id])) {
        if (nodes[child].display != Display::None && nodes[child].position == Position::Absolute)
            layout_absolute(child, id, size, box, extent);
    }
    Size<float> const padding_box { std::max(0.0f, size.width - box.border.left - box.border.right),
        std::max(0.0f, size.height - box.border.top - box.border.bottom) };
    results[id].content_size = { std::min(std::max(padding_box.width, extent.width), kLargest),
        std::min(std::max(padding_box.height, extent.height), kLargest) };
}

void LayoutEngine::Impl::extend(
    Size<float>& extent, std::uint32_t child, std::optional<float> margin_base, Edges<float> border) const
{
    Result const& result = results[child];
    auto const margin = margins_of(child, margin_base);
    float const right = result.location.x + result.size.width + margin.right;
    float const bottom = result.location.y + result.size.height + margin.bottom;
    extent.width = std::max(extent.width, right - border.left);
    extent.height = std::max(extent.height, bottom - border.top);
}

// The containing block is the parent's padding box.
void LayoutEngine::Impl::layout_absolute(
    std::uint32_t id, std::uint32_t parent, Size<float> parent_size, Box const& parent_box, Size<float>& extent)
{
    Edges<float> const& parent_border = parent_box.border;
    LayoutStyle const& style = details[id].style;
    Size<float> const area { std::max(0.0f, parent_size.width - parent_border.left - parent_border.right),
        std::max(0.0f, parent_size.height - parent_border.top - parent_border.bottom) };
    OptionalSize const containing { area.width, area.height };
    Box const box = box_of(id, {}, containing);
    auto const margin = margins_of(id, area.width);
    auto const left = resolve(style.inset.left, area.width);
    auto const right = resolve(style.inset.right, area.width);
    auto const top = resolve(style.inset.top, area.height);
    auto const bottom = resolve(style.inset.bottom, area.height);

    // Insets on both sides of an axis leave the inset-modified containing block, never of negative
    // size: an auto size fills it, unless the box is aligned in it along the block axis (then it
    // is as tall as its content), and an aspect ratio gives the height from the width first.
    Node const& node = nodes[id];
    AlignItems const block_align = node.align_self.value_or(AlignItems::Stretch);
    bool const between_x = left && right;
    bool const between_y = top && bottom;
    float const inset_width = between_x ? std::max(0.0f, area.width - left.value_or(0) - right.value_or(0)) : 0.0f;
    float const inset_height = between_y ? std::max(0.0f, area.height - top.value_or(0) - bottom.value_or(0)) : 0.0f;
    OptionalSize size = box.size;
    bool const keeps_content = node.overflow.x == Overflow::Visible && node.overflow.y == Overflow::Visible;
    // A ratio box that stretches between its insets on the block axis (by its own align-self,
    // or by default unless insets across fill its width) takes the height between them as the
    // one its width follows from: its width comes through the ratio unless the style gives it,
    // and keeps its content's min-content width. By default its height then follows that width
    // through the ratio, keeping its content's height, as browsers take it.
    bool const block_stretches = style.aspect_ratio && between_y && block_align == AlignItems::Stretch
        && style.size.height.is_auto() && (node.align_self || !between_x);
    if (block_stretches) [[unlikely]] {
        float const ratio = *style.aspect_ratio;
        size.height = clamp_between(inset_height - margin.top - margin.bottom, box.min.height, box.max.height);
        if (!size.width)
            size.width = clamp_between(*size.height * ratio, box.min.width, box.max.width);
        if (!box.min_explicit.width && keeps_content)
            size.width = std::max(
                *size.width, std::min(content_width_without_ratio(id, *size.height, containing), box.max.width));
        if (!node.align_self) {
            size.height = clamp_between(*size.width / ratio, box.min.height, box.max.height);
            if (!box.min_explicit.height && keeps_content)
                size.height = std::max(*size.height, content_height_without_ratio(id, *size.width, containing));
        }
    } else {
        if (!size.width && between_x) {
            // A ratio carries the height's limits over to the width (its minimum winning over its
            // maximum), within the width's own limits.
            float least = box.min.width;
            float most = box.max.width;
            if (style.aspect_ratio) {
                float const ratio = *style.aspect_ratio;
                least = std::max(least, std::min(box.min.height * ratio, box.max.width));
                most = std::min(most, std::max(box.max.height, box.min.height) * ratio);
            }
            size.width = clamp_between(inset_width - margin.left - margin.right, least, most);
        }
        if (style.aspect_ratio && size.width && !size.height)
            size.height = clamp_between(*size.width / *style.aspect_ratio, box.min.height, box.max.height);
        // A height the ratio gives keeps the content's height, as an automatic minimum.
        if (style.aspect_ratio && style.size.height.is_auto() && size.width && size.height && !box.min_explicit.height
            && keeps_content)
            size.height = std::max(*size.height, content_height_without_ratio(id, *size.width, containing));
        if (!size.height && between_y && block_align == AlignItems::Stretch)
            size.height = clamp_between(inset_height - margin.top - margin.bottom, box.min.height, box.max.height);
        if (style.aspect_ratio && size.height && !size.width)
            size.width = clamp_between(*size.height * *style.aspect_ratio, box.min.width, box.max.width);
        // A box with a ratio keeps its content's min-content width, as an automatic minimum, unless
        // its width is what gives its height or fills the room between its insets: as browsers take
        // it for absolute boxes, also when the style gives both sizes.
        bool const width_gives_height = !style.size.width.is_auto() && style.size.height.is_auto();
        bool const width_from_insets = style.size.width.is_auto() && between_x && style.size.height.is_auto();
        if (style.aspect_ratio && !width_gives_height && !width_from_insets && size.width && size.height
            && !box.min_explicit.width && keeps_content)
            size.width = std::max(
                *size.width, std::min(content_width_without_ratio(id, *size.height, containing), box.max.width));
    }
    // Without insets across, the room is what lies from its static position to the containing
    // block's edge it is aligned away from: from the point at the content box's start to the
    // end, from its end to the start, or twice the nearer side's of its centre.
    Edges<float> const& padding = parent_box.padding;
    Size<float> const content { std::max(0.0f, area.width - padding.left - padding.right),
        std::max(0.0f, area.height - padding.top - padding.bottom) };
    Point<float> const alignment = static_alignment(id, parent);
    float room_x = area.width - left.value_or(0) - right.value_or(0);
    if (!left && !right) {
        float const point = padding.left + alignment.x * content.width;
        room_x = alignment.x == 0 ? area.width - point
            : alignment.x == 1    ? point
                                  : 2 * std::min(point, area.width - point);
    }
    float const space_width = std::max(0.0f, room_x - margin.left - margin.right);
    float const space_height
        = std::max(0.0f, area.height - top.value_or(0) - bottom.value_or(0) - margin.top - margin.bottom);
    if (!size.width) {
        // Shrink to fit: the max-content width, but no wider than the room left and no narrower
        // than the min-content width.
        AvailableSpace const height_space
            = size.height ? AvailableSpace::definite(*size.height) : AvailableSpace::definite(space_height);
        float const widest = compute(
            id, { std::nullopt, size.height }, { AvailableSpace::max_content(), height_space }, containing, Mode::Size)
                                 .size.width;
        float const narrowest = compute(
            id, { std::nullopt, size.height }, { AvailableSpace::min_content(), height_space }, containing, Mode::Size)
                                    .size.width;
        size.width = std::max(narrowest, std::min(widest, space_width));
    }
    // A height taken from the content stays indefinite for the node's children.
    auto const laid_out = compute(id, size,
        { AvailableSpace::definite(*size.width),
            size.height ? AvailableSpace::definite(*size.height) : AvailableSpace::definite(space_height) },
        containing, Mode::Layout);

    // Without an inset on an axis the box stays where it would have been in the flow: at the
    // start of the content box, or where the flex container's alignment puts a lone item.
    Size<float> const outer { laid_out.size.width + margin.left + margin.right,
        laid_out.size.height + margin.top + margin.bottom };
    Point<float> const in_flow { alignment.x * (content.width - outer.width),
        alignment.y * (content.height - outer.height) };
    // Between two insets, auto margins take what is left, even when it is negative (two share
    // it; across, only what is positive), else the block axis' alignment places the box;
    // otherwise the start inset wins.
    auto const between = [](float room, float size, float start_margin, float end_margin, bool auto_start,
                             bool auto_end, float align_offset, bool share_negative) {
        float const free = room - size - start_margin - end_margin;
        if (auto_start && auto_end)
            return start_margin + (share_negative ? free / 2 : std::max(0.0f, free / 2));
        if (auto_start)
            return start_margin + free;
        if (auto_end)
            return start_margin;
        return start_margin + align_offset * free;
    };
    // A box aligned by its own align-self between two insets that overflows them shifts back
    // into the containing block as far as it still reaches the room between the insets, its
    // start edge first when it is larger than both. Without align-self it keeps its place. A
    // scroll container has no end to overflow: there only its start edge holds it.
    auto const pull_in
        = [](float position, float start_margin, float outer_size, float start, float room, float area, bool scrolls) {
              float const low = std::min(0.0f, start);
              float const high = scrolls ? kInfinity : std::max(area, start + room);
              float const outer_start = position - start_margin;
              float const pulled = outer_size > high - low ? low : std::clamp(outer_start, low, high - outer_size);
              return pulled + start_margin;
          };
    float x = padding.left + in_flow.x + margin.left;
    if (between_x)
        x = left.value_or(0)
            + between(inset_width, laid_out.size.width, margin.left, margin.right, node.auto_margin.left,
                node.auto_margin.right, 0.0f, false);
    else if (left)
        x = *left + margin.left;
    else if (right)
        x = area.width - *right - margin.right - laid_out.size.width;
    float y = padding.top + in_flow.y + margin.top;
    if (between_y) {
        float const align_offset = block_align == AlignItems::End ? 1.0f
            : block_align == AlignItems::Center                   ? 0.5f
                                                                  : 0.0f;
        y = top.value_or(0)
            + between(inset_height, laid_out.size.height, margin.top, margin.bottom, node.auto_margin.top,
                node.auto_margin.bottom, align_offset, true);
        // Auto margins place it themselves.
        bool const auto_margins = node.auto_margin.top || node.auto_margin.bottom;
        bool const scrolls = nodes[parent].overflow.y != Overflow::Visible;
        if (node.align_self && !auto_margins)
            y = pull_in(y, margin.top, outer.height, top.value_or(0), inset_height, area.height, scrolls);
    } else if (top) {
        y = *top + margin.top;
    } else if (bottom) {
        y = area.height - *bottom - margin.bottom - laid_out.size.height;
    }
    results[id].location = { parent_border.left + x, parent_border.top + y };
    extend(extent, id, area.width, parent_border);
}

// How an absolutely positioned child's margin box is aligned within its parent's content box
// when no inset places it, as the share of the free space before it on each axis: a flex
// container aligns it as its only item on a single line (distributed justifications as their
// fallbacks, stretch and baseline as start), from the main-start side of reversed directions;
// in a block it starts at the content box's start.
Point<float> LayoutEngine::Impl::static_alignment(std::uint32_t id, std::uint32_t parent) const
{
    LayoutStyle const& style = details[parent].style;
    if (nodes[parent].display != Display::Flex)
        return {};
    Flow const flow = flow_of(style);
    float main = 0;
    switch (style.justify_content.value_or(JustifyContent::Start)) {
    case JustifyContent::End: main = 1; break;
    case JustifyContent::Center:
    case JustifyContent::SpaceAround:
    case JustifyContent::SpaceEvenly: main = 0.5f; break;
    default: break;
    }
    float cross = 0;
    AlignItems const align = nodes[id].align_self.value_or(style.align_items.value_or(AlignItems::Stretch));
    switch (align) {
    case AlignItems::End: cross = 1; break;
    case AlignItems::Center: cross = 0.5f; break;
    default: break;
    }
    if (flow.reverse)
        main = 1 - main;
    // A lone item aligned by its baseline stays at the top or left.
    if (flow.wrap_reverse && align != AlignItems::Baseline)
        cross = 1 - cross;
    Size<float> const physical = flow.size(main, cross);
    return { physical.width, physical.height };
}

void LayoutEngine::Impl::store_leaf(std::uint32_t id, Output const& output)
{
    auto const& border = resolved_node(id).style_box.border;
    Result& result = results[id];
    result.size = output.size;
    result.baseline = output.baseline;
    result.content_size = { std::max(0.0f, output.size.width - border.left - border.right),
        std::max(0.0f, output.size.height - border.top - border.bottom) };
}

void LayoutEngine::Impl::hide_subtree(std::uint32_t id)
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

void LayoutEngine::Impl::hide_children(std::uint32_t id)
{
    for (auto child : children_of(nodes[id]))
        hide_subtree(child);
}

void LayoutEngine::Impl::place_origins(std::uint32_t root)
{
    results[root].location = {};
    results[root].origin = {};
    results[root].placed = true;
    place_below(root);
}

// The content of a deferred node waits for its layout.
void LayoutEngine::Impl::place_below(std::uint32_t id)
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
bool LayoutEngine::Impl::defers(std::uint32_t id, OptionalSize known) const
{
    Node const& node = nodes[id];
    return known.width && known.height && (node.child_count > 0 || node.measured) && !baseline_wanted
        && !setting_aside() && ratio_floor_of == kNone && depth < kMaxDepth;
}

void LayoutEngine::Impl::defer(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent)
{
    Result& result = results[id];
    result.size = { std::clamp(*known.width, 0.0f, kLargest), std::clamp(*known.height, 0.0f, kLargest) };
    result.baseline.reset();
    result.deferred = true;
    result.deferral = static_cast<std::uint32_t>(deferrals.size());
    deferrals.push_back({ known, available, parent, depth });
}

void LayoutEngine::Impl::lay_out_deferred(std::uint32_t id)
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

LayoutEngine::Impl::Result const& LayoutEngine::Impl::settled(std::uint32_t id, bool content)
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

LayoutEngine::LayoutEngine()
    : m_impl(std::make_unique<Impl>())
{
}

LayoutEngine::~LayoutEngine() = default;

void LayoutEngine::Impl::append(LayoutStyle const& style, MeasureFn measure)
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
    node.first_child = static_cast<std::uint32_t>(children.size());
    detail.measure = std::move(measure);
}

LayoutId LayoutEngine::request_layout(LayoutStyle const& style, std::span<LayoutId const> children)
{
    auto& impl = *m_impl;
    auto const index = static_cast<std::uint32_t>(impl.nodes.size());
    auto const first_child = static_cast<std::uint32_t>(impl.children.size());
    // A node has one parent: unknown ids and children claimed before are left out, which keeps
    // the nodes a forest and every layout walk finite.
    for (auto child : children) {
        if (child.index >= index || impl.details[child.index].parent != kNone)
            continue;
        impl.details[child.index].parent = index;
        impl.children.push_back(child.index);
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
            || is_fraction(below.flex_basis) || below.aspect_ratio;
        impl.nodes.back().fractions_below |= below.uses_parent_size || below.margins_use_parent_size
            || is_fraction(below.flex_basis) || below.aspect_ratio || below.fractions_below;
    }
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

void LayoutEngine::compute_layout(LayoutId root, Size<AvailableSpace> available)
{
    auto& impl = *m_impl;
    if (root.index >= impl.nodes.size())
        return;
    ++impl.generation;
    impl.depth = 0;
    available = { sanitized(available.width), sanitized(available.height) };
    // The root resolves its own fractions against the space it is given.
    OptionalSize parent;
    if (available.width.kind == AvailableSpace::Kind::Definite)
        parent.width = available.width.value;
    if (available.height.kind == AvailableSpace::Kind::Definite)
        parent.height = available.height.value;
    impl.compute(root.index, {}, available, parent, Mode::Layout);
    impl.place_origins(root.index);
}

Bounds LayoutEngine::layout_bounds(LayoutId id) const
{
    if (id.index >= m_impl->results.size())
        return {};
    auto const& result = m_impl->settled(id.index, false);
    return { result.origin, result.size };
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
    ++m_impl->generation;
}

std::size_t LayoutEngine::node_count() const
{
    return m_impl->nodes.size();
}

} // namespace gui
