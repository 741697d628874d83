// Sizes along a flex container's main axis: each item's flex base size and hypothetical main size,
// its automatic minimum, the container's main size and the items' flexible lengths resolved in it.
#include "layout_engine.h"

#include <utility>

namespace gui::layout_detail {

// An item for every child in the flow, with its flex base size and hypothetical main size.
void Engine::collect_flex_items(FlexContainer& flex, Mode mode)
{
    auto& items = flex.items;
    items.clear();
    flex.lines.clear();
    AlignItems const align_items = flex.style.align_items.value_or(AlignItems::Stretch);
    // Copied, so that the loop keeps them at hand across the measurements of the items.
    Flow const flow = flex.flow;
    OptionalSize const inner = flex.inner;
    AvailableSpace const cross_space = flex.cross_space;
    AvailableSpace const content_space = flex.content_space;
    bool const single_line = !flex.wraps;
    for (auto child : children_of(nodes[flex.id])) {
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
            items.emplace_back(kBlankItem), child, flow, inner, cross_space, content_space, align_items, single_line);
    }
}

// Fills a freshly made item: the child's limits, margins and flex base size.
void Engine::make_flex_item(FlexItem& item, std::uint32_t id, Flow flow, OptionalSize inner, AvailableSpace cross_space,
    AvailableSpace content_space, AlignItems align_items, bool single_line)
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

// A box with a ratio keeps what its content needs as well as what the ratio gives: the content's
// min-content main size with the ratio set aside, at the cross size the measurement with it has.
// Given `ratio_main`, the height the ratio gives, a column breaks its lines there.
[[gnu::noinline]] float Engine::content_minimum_without_ratio(FlexItem const& item, Flow flow, OptionalSize inner,
    std::optional<float> cross, AvailableSpace cross_room, std::optional<float> const& ratio_main)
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
[[gnu::noinline]] void Engine::content_minimum(FlexItem& item, Flow flow, OptionalSize inner)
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

// The container's main size (its own, its content's, or its lines' within the room) and the
// items' flexible lengths resolved in each line.
void Engine::resolve_main_sizes(FlexContainer& flex)
{
    auto const& lines = flex.lines;
    float used_main = 0;
    if (flex.inner_main) {
        used_main = *flex.inner_main;
    } else if (flex.content_main) {
        used_main = *flex.content_main;
    } else {
        float content = 0;
        for (auto const& line : lines)
            content = std::max(content, flex.line_main(line));
        used_main = clamp_between(
            flex.main_limit ? std::min(content, *flex.main_limit) : content, flex.main_min, flex.main_max);
    }
    for (auto const& line : lines)
        resolve_flexible_lengths(flex.line_items(line), used_main - flex.line_gaps(line), flex.flow, flex.inner);
    if (!flex.inner_main && !flex.content_main) {
        // Items that cannot shrink any further widen an auto-sized container.
        float widest = 0;
        for (auto const& line : lines)
            widest = std::max(widest, flex.line_main(line));
        used_main = clamp_between(std::max(used_main, widest), flex.main_min, flex.main_max);
    }
    flex.used_main = used_main;
}

void Engine::resolve_flexible_lengths(std::span<FlexItem> items, float space, Flow flow, OptionalSize inner)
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

} // namespace gui::layout_detail
