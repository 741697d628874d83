// What the layout engine's files share: its limits, the records of boxes, axes, flex items and
// lines, and the engine's state with every step's declaration.
#pragma once

#include <gui/layout.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace gui::layout_detail {

using OptionalSize = Size<std::optional<float>>;

// Every length is kept within this bound so that sums over thousands of nodes stay finite.
inline constexpr float kLargest = 1e9f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A flex line breaks only when an item overshoots by more than float noise.
inline constexpr float kLineTolerance = 1e-3f;
// Deeper nodes are given their own size but no layout of their children, which bounds the stack.
inline constexpr int kMaxDepth = 256;
inline constexpr std::size_t kCacheSlots = 6;
inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

inline float finite(float value)
{
    return std::isnan(value) ? 0 : std::clamp(value, -kLargest, kLargest);
}

inline float non_negative(float value)
{
    return std::max(0.0f, finite(value));
}

inline float clamp_between(float value, float min, float max)
{
    // The minimum wins over the maximum.
    return std::max(min, std::min(value, max));
}

inline std::optional<float> minus(std::optional<float> value, float amount)
{
    if (!value)
        return std::nullopt;
    return std::max(0.0f, *value - amount);
}

inline bool is_fraction(LayoutLength length)
{
    return length.kind == LayoutLength::Kind::Fraction;
}

inline AvailableSpace shrunk(AvailableSpace space, float amount)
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
inline float resolve_margin(LayoutLength length, std::optional<float> base)
{
    return resolve(length, base).value_or(0);
}

inline Edges<float> resolve_margins(Edges<LayoutLength> const& margin, std::optional<float> base)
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
inline Box resolve_style_box(LayoutStyle const& style, OptionalSize parent)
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

inline Box with_known_size(Box box, std::optional<float> aspect_ratio, OptionalSize known)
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

inline Flow flow_of(LayoutStyle const& style)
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

inline constexpr FlexItem kBlankItem {};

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

inline Point<float> relative_offset(LayoutStyle const& style, OptionalSize inner)
{
    if (style.position != Position::Relative)
        return {};
    auto const left = resolve(style.inset.left, inner.width);
    auto const right = resolve(style.inset.right, inner.width);
    auto const top = resolve(style.inset.top, inner.height);
    auto const bottom = resolve(style.inset.bottom, inner.height);
    return { left ? *left : (right ? -*right : 0), top ? *top : (bottom ? -*bottom : 0) };
}

// The largest part of a line's baseline-aligned items above their shared baseline and the largest
// part below it, which may be negative for an item whose margins pull it up; both -infinity while
// no item is aligned by its baseline. Gathered in the loop that sizes the line.
struct BaselineExtent {
    float above { -kInfinity };
    float below { -kInfinity };

    void include(FlexItem const& item, Flow flow)
    {
        float const offset = item.baseline_offset(flow.row, flow.wrap_reverse);
        above = std::max(above, offset);
        below = std::max(below, item.outer_cross() - offset);
    }
    bool any() const { return std::isfinite(above); }
};

// What the steps of one flex container's layout share: its box and axes, the room it is laid out
// in, its items and lines, and the sizes the steps work out in turn.
struct FlexContainer {
    std::uint32_t id { 0 };
    LayoutStyle const& style;
    OptionalSize known {};
    OptionalSize parent {};
    Box box {};
    Flow flow {};
    bool wraps { false };
    Point<float> content_origin {}; // of the content box, relative to the border box
    // What the children's percentages resolve against, and what counts as definite for them.
    OptionalSize inner {};
    std::optional<float> inner_main {};
    std::optional<float> inner_cross {};
    float main_min { 0 };
    float main_max { kInfinity };
    float cross_min { 0 };
    float cross_max { kInfinity };
    float main_gap { 0 };
    float cross_gap { 0 };
    // The size the items' lines are fitted into along the main axis, when there is one.
    std::optional<float> main_limit {};
    bool min_content_main { false }; // sized under a min-content constraint along the main axis
    AvailableSpace content_space {}; // the items' content is measured under it along the main axis
    AvailableSpace cross_space {};
    std::vector<FlexItem>& items;
    std::vector<FlexLine>& lines;
    std::optional<float> content_main {}; // a row's size its items' content gives
    float used_main { 0 };
    // Sized under a content constraint across, a single-line column is as wide as its widest
    // item's contribution, whatever heights the items flex to.
    bool intrinsic_cross { false };
    float lines_cross { 0 };
    float used_cross { 0 };
    // The line and the item that give the container's baseline.
    std::size_t baseline_line { 0 };
    std::size_t baseline_item { 0 };

    std::span<FlexItem> line_items(FlexLine const& line) const
    {
        return std::span<FlexItem>(items.data() + line.begin, line.end - line.begin);
    }
    float line_gaps(FlexLine const& line) const
    {
        return line.end > line.begin ? main_gap * static_cast<float>(line.end - line.begin - 1) : 0.0f;
    }
    float line_main(FlexLine const& line) const
    {
        float sum = line_gaps(line);
        for (auto const& item : line_items(line))
            sum += item.outer_main();
        return sum;
    }
    // The item's border box relative to the container's, its main and cross positions mirrored
    // in reversed directions.
    Point<float> location_of(FlexItem const& item) const
    {
        float const main = flow.reverse ? used_main - item.main_position - item.target : item.main_position;
        float const cross = flow.wrap_reverse ? used_cross - item.cross_position - item.cross : item.cross_position;
        Size<float> const physical = flow.size(main, cross);
        return content_origin + Point<float> { physical.width, physical.height };
    }
    // The container's baseline from the item's: its bottom edge (its left edge across a column)
    // when it has none.
    float baseline_of(FlexItem const& item, std::optional<float> item_baseline) const
    {
        return location_of(item).y + item_baseline.value_or(flow.row ? item.cross : item.target);
    }
};

// The engine's state and its steps; the public LayoutEngine's Impl is this. Each group of member
// functions below is defined in the file named above it.
struct Engine {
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
        // A measured leaf of no box of its own (no margins, padding, border, sizes, limits,
        // offsets or ratio): a block sizes it through its measure function alone.
        bool plain_leaf { false };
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
        // What the node's element paints above its top (infinite until the element describes
        // it) and whether it cuts its content to its box; the reach of the node's painting and
        // its content's together, worked out when first asked for in the frame.
        float own_rise { kInfinity };
        bool clips_content { false };
        // Some child given at the request was left out (claimed by another parent before).
        bool child_left_out { false };
        mutable bool rise_known { false };
        mutable float rise { kInfinity };
        std::uint32_t height { 1 }; // levels of the subtree, the node's own included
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
    // Some tree is deeper than a layout goes (whose deepest nodes are left at the root's origin),
    // so no node's rise can be told.
    bool too_deep_for_rise { false };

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

    // Functions marked always_inline are defined in the same file as their one caller, into which
    // they are inlined: they run for every node, item or line, where a call cost more than it does.

    // layout.cpp: the walk with its cache, ratio boxes, deferred content and the nodes' origins.
    Output compute(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode);
    [[gnu::always_inline]] inline std::optional<Output> cached(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent);
    [[gnu::always_inline]] inline void remember(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Output output);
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
    void append(LayoutStyle const& style, MeasureFn measure);
    void store_leaf(std::uint32_t id, Output const& output)
    {
        auto const& border = resolved_node(id).style_box.border;
        Result& result = results[id];
        result.size = output.size;
        result.baseline = output.baseline;
        result.content_size = { std::max(0.0f, output.size.width - border.left - border.right),
            std::max(0.0f, output.size.height - border.top - border.bottom) };
    }
    void hide_subtree(std::uint32_t id);
    void hide_children(std::uint32_t id);
    void place_origins(std::uint32_t root);
    void place_below(std::uint32_t id);
    bool defers(std::uint32_t id, OptionalSize known) const;
    void defer(std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent);
    void lay_out_deferred(std::uint32_t id);
    // Lays out what the node's box (or with `content`, also its content size and baseline)
    // waits for.
    Result const& settled(std::uint32_t id, bool content);

    // layout_block.cpp: measured leaves and blocks.
    Output layout_leaf(std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent);
    Output layout_block(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode);
    // A plain leaf's size as `compute` works it out, at a known width or measured under the room.
    Output plain_leaf_size(std::uint32_t id, std::optional<float> width, Size<AvailableSpace> available) const;
    bool sizes_as_plain_leaf(std::uint32_t id) const
    {
        return nodes[id].plain_leaf && !setting_aside() && depth < kMaxDepth;
    }

    // layout_flex.cpp: a flex container, its steps in order, and its items laid out at their places.
    Output layout_flex(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode);
    FlexContainer flex_container(
        std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent);
    void lay_out_flex_items(FlexContainer& flex, Output& output);
    // Whether an item is laid out at a height CSS does not count as definite, so that its
    // children's percentages of it behave as auto and their ratios do not size them by it:
    // flexed along a column of no definite height from a base its content gave. (A stretched
    // height counts as definite, as browsers take it.)
    bool height_indefinite(FlexContainer const& flex, FlexItem const& item) const
    {
        Node const& item_node = nodes[item.id];
        if (!item_node.children_use_parent_size)
            return false;
        if (flex.flow.row)
            return false;
        if (item_node.aspect_ratio)
            return false;
        return !flex.flow.main(flex.inner) && !item.base_definite;
    }

    // layout_flex_lines.cpp: the items collected into lines.
    void break_into_lines(FlexContainer& flex);

    // layout_main_sizes.cpp: the items with their flex base and hypothetical main sizes, their
    // automatic minimum, the container's main size and the flexible lengths resolved in it.
    void collect_flex_items(FlexContainer& flex, Mode mode);
    [[gnu::always_inline]] inline void make_flex_item(FlexItem& item, std::uint32_t id, Flow flow, OptionalSize inner,
        AvailableSpace cross_space, AvailableSpace content_space, AlignItems align_items, bool single_line);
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
    float content_minimum_without_ratio(FlexItem const& item, Flow flow, OptionalSize inner, std::optional<float> cross,
        AvailableSpace cross_room, std::optional<float> const& ratio_main);
    void resolve_main_sizes(FlexContainer& flex);
    [[gnu::always_inline]] inline void resolve_flexible_lengths(
        std::span<FlexItem> items, float space, Flow flow, OptionalSize inner);

    // layout_cross_sizes.cpp: the items' cross sizes, the lines' and the container's, the
    // stretched items and a column's items fitted into their lines.
    void measure_cross_sizes(FlexContainer& flex);
    void size_lines_across(FlexContainer& flex);
    void stretch_into_line(FlexContainer const& flex, FlexLine const& line, std::span<FlexItem> placed);
    void fit_into_line(FlexItem& item, float line_cross, OptionalSize inner, bool height_indefinite);
    bool lines_at_flexed_height(FlexItem const& item, bool main_definite) const;
    std::optional<float> unstretched_ratio_height(FlexItem const& item, OptionalSize inner);

    // layout_alignment.cpp: the lines along the cross axis, the items in their lines along both.
    void align_lines(FlexContainer& flex);
    void place_items(FlexContainer& flex, Mode mode);

    // layout_baselines.cpp: the container's baseline and an item's stretched across its line.
    void choose_baseline_item(FlexContainer& flex);
    std::optional<float> container_baseline(FlexContainer const& flex);
    std::optional<float> stretched_baseline(
        FlexItem const& item, Flow flow, OptionalSize inner, bool height_indefinite);

    // layout_intrinsic_sizes.cpp: content contributions, min-content and max-content sizes and
    // fit-content widths.
    void size_row_by_content(FlexContainer& flex);
    float content_contribution(FlexItem const& item, Flow flow, OptionalSize inner, AvailableSpace content);
    float intrinsic_main_size(
        std::span<FlexItem const> items, float gaps, Flow flow, OptionalSize inner, AvailableSpace content);
    float fit_content_width(
        FlexItem const& item, std::optional<float> height, OptionalSize inner, std::optional<float> room = {});
    float flexed_fit_content_width(
        FlexItem const& item, OptionalSize inner, bool height_indefinite, std::optional<float> room = {});
    float max_content_width(FlexItem const& item, OptionalSize inner);
    float column_min_content(std::span<FlexItem const> items, OptionalSize inner);
    float column_lines_max_content(
        std::span<FlexItem const> items, std::span<FlexLine const> lines, float gap, OptionalSize inner);
    float content_height_without_ratio(std::uint32_t id, float width, OptionalSize containing);
    float content_width_without_ratio(std::uint32_t id, float height, OptionalSize containing);

    // layout_paint_rise.cpp: how far above a node's top its children may paint, and it with
    // them, from the styles before any layout.
    float children_rise(std::uint32_t id) const;
    float rise_of(std::uint32_t id) const;

    // layout_absolute.cpp: absolutely positioned boxes and the extent a container records.
    void finish_container(std::uint32_t id, Size<float> size, Box const& box, Size<float>& extent);
    void layout_absolute(
        std::uint32_t id, std::uint32_t parent, Size<float> parent_size, Box const& parent_box, Size<float>& extent);
    Point<float> static_alignment(std::uint32_t id, std::uint32_t parent) const;
    void extend(Size<float>& extent, std::uint32_t child, std::optional<float> margin_base, Edges<float> border) const
    {
        Result const& result = results[child];
        auto const margin = margins_of(child, margin_base);
        float const right = result.location.x + result.size.width + margin.right;
        float const bottom = result.location.y + result.size.height + margin.bottom;
        extent.width = std::max(extent.width, right - border.left);
        extent.height = std::max(extent.height, bottom - border.top);
    }
};

} // namespace gui::layout_detail
