// Absolutely positioned boxes, laid out against their container's padding box once its in-flow
// children are placed, and the extent a container records for scrolling.
#include "layout_engine.h"

namespace gui::layout_detail {

// Lays out the absolutely positioned children and records the scrollable extent.
void Engine::finish_container(std::uint32_t id, Size<float> size, Box const& box, Size<float>& extent)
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

// The containing block is the parent's padding box.
void Engine::layout_absolute(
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
Point<float> Engine::static_alignment(std::uint32_t id, std::uint32_t parent) const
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

} // namespace gui::layout_detail
