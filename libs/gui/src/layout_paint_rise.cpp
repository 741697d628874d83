// How far above a container's top its children may paint, told from the styles before any
// layout: children stack downwards from the content box or sit across a row from its top, and
// only what the styles fix (negative margins, offsets, insets) moves them up. Content that a
// window shows nothing of can then be left without layout. Whatever could put a child higher
// by an amount only the layout knows (aligned to the end or the centre, reversed, wrapped
// upwards, hidden and so left at the root's origin) makes the rise unknown.
#include "layout_engine.h"

namespace gui::layout_detail {

namespace {

// The least a margin can resolve to: a fraction resolves against a width, never negative.
std::optional<float> least_margin(LayoutLength margin)
{
    switch (margin.kind) {
    case LayoutLength::Kind::Pixels: return margin.value;
    case LayoutLength::Kind::Fraction: return margin.value >= 0 ? std::optional<float>(0.0f) : std::nullopt;
    default: return 0.0f; // auto margins take only free space, never less than nothing
    }
}

// The least a relative offset moves the box down: by `top` when it resolves, else up by `bottom`.
std::optional<float> least_shift(LayoutStyle const& style)
{
    if (style.position != Position::Relative)
        return 0.0f;
    LayoutLength const top = style.inset.top;
    LayoutLength const bottom = style.inset.bottom;
    if (top.kind == LayoutLength::Kind::Pixels)
        return top.value;
    if (top.kind == LayoutLength::Kind::Fraction && top.value < 0)
        return std::nullopt;
    // A fraction of a height that is not definite leaves the bottom inset to decide.
    std::optional<float> from_bottom;
    switch (bottom.kind) {
    case LayoutLength::Kind::Pixels: from_bottom = -bottom.value; break;
    case LayoutLength::Kind::Fraction:
        from_bottom = bottom.value <= 0 ? std::optional<float>(0.0f) : std::nullopt;
        break;
    default: from_bottom = 0.0f; break;
    }
    if (!from_bottom)
        return std::nullopt;
    return std::min(0.0f, *from_bottom);
}

// How the container places its in-flow children along the vertical axis.
enum class Placement : std::uint8_t {
    Stack, // one after another from the top, never before the content box's start
    Row, // each across a line from its top
    Unknown,
};

Placement placement_of(LayoutStyle const& style)
{
    if (style.display == Display::Block)
        return Placement::Stack;
    Flow const flow = flow_of(style);
    if (!flow.row) {
        // A column's items go down from its start unless the free space before them, which
        // overflowing items make negative, moves them.
        if (flow.reverse)
            return Placement::Unknown;
        switch (style.justify_content.value_or(JustifyContent::Start)) {
        case JustifyContent::End:
        case JustifyContent::Center: return Placement::Unknown;
        default: return Placement::Stack;
        }
    }
    if (flow.wrap_reverse)
        return Placement::Unknown;
    if (style.flex_wrap == FlexWrap::NoWrap)
        return Placement::Row;
    switch (style.align_content.value_or(AlignContent::Stretch)) {
    case AlignContent::End:
    case AlignContent::Center: return Placement::Unknown;
    default: return Placement::Row;
    }
}

// Where a child's top lies at the least below where its parent's placement puts it (below the
// parent's padding box by its inset and margin, when absolutely positioned), and the least it
// moves the siblings stacked after it down; -infinity when that cannot be told.
struct LeastTop {
    float top { -kInfinity };
    float advance { -kInfinity };
};

LeastTop least_top_of(LayoutStyle const& style, bool offset, std::optional<AlignItems> align_self,
    Edges<bool> const& auto_margin, Display display, Position position)
{
    // Most boxes: in the flow, margins in pixels, no offset.
    if (display != Display::None && position == Position::Relative && !offset
        && style.margin.top.kind == LayoutLength::Kind::Pixels
        && style.margin.bottom.kind == LayoutLength::Kind::Pixels) [[likely]]
        return { style.margin.top.value, std::min(0.0f, style.margin.top.value + style.margin.bottom.value) };
    auto const margin_top = least_margin(style.margin.top);
    if (display == Display::None || !margin_top)
        return {};
    if (position == Position::Absolute) {
        // Placed by its top inset in the padding box, also between two insets unless its own
        // alignment or auto margins place it there; by its bottom inset alone, or by none,
        // where its height or the alignment puts it.
        bool const between_placed = align_self || auto_margin.top || auto_margin.bottom;
        if (style.inset.top.kind == LayoutLength::Kind::Pixels && (style.inset.bottom.is_auto() || !between_placed))
            return { style.inset.top.value + *margin_top, -kInfinity };
        return {};
    }
    auto const shift = least_shift(style);
    auto const margin_bottom = least_margin(style.margin.bottom);
    if (!shift || !margin_bottom)
        return {};
    return { *margin_top + *shift, std::min(0.0f, *margin_top + *margin_bottom) };
}

} // namespace

float Engine::rise_of(std::uint32_t id) const
{
    Detail const& detail = details[id];
    if (!detail.rise_known) {
        float rise = kInfinity;
        if (detail.own_rise < kInfinity) {
            float const content = children_rise(id);
            rise = std::max(detail.own_rise, detail.clips_content ? std::min(content, 0.0f) : content);
        }
        detail.rise = rise;
        detail.rise_known = true;
    }
    return detail.rise;
}

float Engine::children_rise(std::uint32_t id) const
{
    Node const& node = nodes[id];
    Detail const& parent = details[id];
    // A child listed but laid out under another parent is painted where that one puts it.
    if (parent.child_left_out)
        return kInfinity;
    if (node.child_count == 0)
        return -kInfinity;
    LayoutStyle const& style = parent.style;
    Placement const placement = placement_of(style);
    if (placement == Placement::Unknown)
        return kInfinity;
    AlignItems const align_items = style.align_items.value_or(AlignItems::Stretch);
    LayoutLength const padding_top = style.padding.top;
    float const content_top
        = style.border.top + (padding_top.kind == LayoutLength::Kind::Pixels ? std::max(0.0f, padding_top.value) : 0);
    float rise = -kInfinity;
    // The least the stacked children before the current one moved it down: their margins
    // (their sizes and the gaps add only more). Unknown places are -infinity and make the rise
    // infinite.
    float stacked = 0;
    for (auto const child : children_of(node)) {
        Node const& below = nodes[child];
        LeastTop const least = least_top_of(
            details[child].style, below.offset, below.align_self, below.auto_margin, below.display, below.position);
        float top = least.top;
        if (below.position == Position::Absolute) {
            top += style.border.top;
        } else if (placement == Placement::Stack) {
            top += content_top + stacked;
            stacked += least.advance;
        } else {
            // Across its line an item goes down by the free space, which overflowing items make
            // negative, unless it starts, stretches or lines up its baseline; auto margins take
            // only space that is free.
            AlignItems const align = below.align_self.value_or(align_items);
            bool const auto_margins = below.auto_margin.top || below.auto_margin.bottom;
            if (!auto_margins && (align == AlignItems::End || align == AlignItems::Center))
                return kInfinity;
            top += content_top;
        }
        if (!(top > -kInfinity))
            return kInfinity;
        float const reach = rise_of(child) - top;
        if (!(reach < kInfinity))
            return kInfinity;
        rise = std::max(rise, reach);
    }
    return rise;
}

} // namespace gui::layout_detail
