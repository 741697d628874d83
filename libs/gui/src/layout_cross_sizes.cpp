// Sizes across a flex container: each item's cross size at its flexed main size, the lines' and
// the container's cross sizes, items stretched across their lines and a column's items fitted into
// them.
#include "layout_engine.h"

#include <utility>

namespace gui::layout_detail {

// Each item's cross size at the main size it flexed to. An item left at its max-content main size
// has the cross size it was measured with. Sized under a content constraint across, a single-line
// column is as wide as its widest item's contribution, whatever heights the items flex to.
void Engine::measure_cross_sizes(FlexContainer& flex)
{
    Flow const flow = flex.flow;
    OptionalSize const inner = flex.inner;
    bool const intrinsic_cross
        = !flex.wraps && !flow.row && !flex.inner_cross && flex.cross_space.kind != AvailableSpace::Kind::Definite;
    flex.intrinsic_cross = intrinsic_cross;
    for (auto& item : flex.items) {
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
                flow.size(flex.content_space, item.available_cross), inner, Mode::Size);
            item.cross = flow.cross(contribution.size);
            item.baseline = contribution.baseline;
            continue;
        }
        auto const indefinite
            = std::exchange(indefinite_height_of, height_indefinite(flex, item) ? item.id : indefinite_height_of);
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
}

// Each line's cross size (its tallest item, or what its baselines span; a single line the
// container's own size within its limits), and the container's cross size from them.
void Engine::size_lines_across(FlexContainer& flex)
{
    std::uint32_t const id = flex.id;
    Flow const flow = flex.flow;
    bool const wraps = flex.wraps;
    auto& lines = flex.lines;
    std::optional<float> const inner_cross = flex.inner_cross;
    float const cross_min = flex.cross_min;
    float const cross_max = flex.cross_max;
    float lines_cross = 0;
    for (auto& line : lines) {
        float tallest = 0;
        // Measuring a ratio box's content, a stretched item of its single line takes the height
        // the ratio gives, so its own content does not count, as browsers take it.
        bool const ratio_content
            = id == ratio_floor_of && id == ratio_off_of && id != indefinite_height_of && flow.row && !wraps;
        BaselineExtent baselines;
        for (auto const& item : flex.line_items(line)) {
            if (item.baseline_aligned())
                baselines.include(item, flow);
            // Across a column the line is as wide as its widest item, baselines or not.
            if (!item.baseline_aligned() || !flow.row) {
                float const outer = ratio_content && item.stretches
                    ? item.min_cross + item.margin_cross_start + item.margin_cross_end
                    : item.outer_cross();
                tallest = std::max(tallest, outer);
            }
        }
        line.baseline = baselines.any() ? baselines.above : 0.0f;
        // A single-line column is as wide as its widest item; its baselines may overflow it.
        line.cross
            = baselines.any() && (flow.row || wraps) ? std::max(tallest, baselines.above + baselines.below) : tallest;
        if (!wraps)
            line.cross = inner_cross ? *inner_cross : clamp_between(line.cross, cross_min, cross_max);
        lines_cross += line.cross;
    }
    lines_cross += flex.cross_gap * static_cast<float>(lines.size() - 1);
    float content_cross = lines_cross;
    if (wraps && !flow.row && !inner_cross) [[unlikely]] {
        if (flex.cross_space.kind == AvailableSpace::Kind::MinContent)
            content_cross = column_min_content(flex.items, flex.inner);
        else if (flex.cross_space.kind == AvailableSpace::Kind::MaxContent)
            content_cross = column_lines_max_content(flex.items, lines, flex.cross_gap, flex.inner);
    }
    flex.lines_cross = lines_cross;
    flex.used_cross = inner_cross ? *inner_cross : clamp_between(content_cross, cross_min, cross_max);
}

// The items of a line that stretch take its cross size within their limits; in a column that
// wraps, an item as wide as its content fits into its line's width.
void Engine::stretch_into_line(FlexContainer const& flex, FlexLine const& line, std::span<FlexItem> placed)
{
    for (auto& item : placed) {
        if (item.stretches) {
            float const stretched = clamp_between(
                line.cross - item.margin_cross_start - item.margin_cross_end, item.min_cross, item.max_cross);
            if (item.cross_from_ratio) [[unlikely]]
                item.stretch_kept = std::abs(stretched - item.cross) <= kLineTolerance;
            item.cross = stretched;
        }
        if (item.cross_fit_content && flex.wraps && !item.stretches) [[unlikely]]
            fit_into_line(item, line.cross, flex.inner,
                height_indefinite(flex, item) || !lines_at_flexed_height(item, flex.flow.main(flex.inner).has_value()));
    }
}

// A column's item as wide as its content fits into the room at `height`: its max-content width,
// capped by the room, never below its min-content width. A height that does not count as
// definite leaves its children's percentages of it auto here too.
[[gnu::noinline]] void Engine::fit_into_line(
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
[[gnu::noinline]] bool Engine::lines_at_flexed_height(FlexItem const& item, bool main_definite) const
{
    Node const& node = nodes[item.id];
    if (main_definite || item.base_definite || node.aspect_ratio || node.display != Display::Flex || node.measured)
        return true;
    LayoutStyle const& style = details[item.id].style;
    return flow_of(style).row || style.flex_wrap == FlexWrap::NoWrap;
}

// A row's ratio box stretched to a height its container's style does not give, which is no other
// than its own at its width, is laid out as before that height was known: taller than its ratio
// gives, its children resolve against that, as browsers take it; not when its automatic minimum
// was measured at that height and came through the ratio. The height the ratio gives, if so.
[[gnu::noinline]] std::optional<float> Engine::unstretched_ratio_height(FlexItem const& item, OptionalSize inner)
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

} // namespace gui::layout_detail
