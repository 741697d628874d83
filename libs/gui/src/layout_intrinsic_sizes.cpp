// The sizes a box's content asks for: an item's content contribution, a row's min-content and
// max-content sizes, fit-content widths, a wrapping column's min-content and max-content widths,
// and a ratio box's content with its ratio set aside.
#include "layout_engine.h"

#include <utility>

namespace gui::layout_detail {

// A row's size by its content: the sum of its items' contributions fitted into the room, never
// below its min-content size; its lines then break at that size.
void Engine::size_row_by_content(FlexContainer& flex)
{
    auto const& items = flex.items;
    Flow const flow = flex.flow;
    OptionalSize const inner = flex.inner;
    float const gaps = items.empty() ? 0.0f : flex.main_gap * static_cast<float>(items.size() - 1);
    // The min-content size: the largest item's for lines that wrap, the whole line's otherwise.
    std::optional<float> min_content;
    auto const narrowest = [&] {
        if (min_content)
            return *min_content;
        float largest = 0;
        if (!flex.wraps)
            largest = intrinsic_main_size(items, gaps, flow, inner, AvailableSpace::min_content());
        else
            for (auto const& item : items)
                largest = std::max(largest, content_contribution(item, flow, inner, AvailableSpace::min_content()));
        min_content = largest;
        return largest;
    };
    float size = 0;
    if (flex.min_content_main) {
        size = narrowest();
    } else {
        size = intrinsic_main_size(items, gaps, flow, inner, AvailableSpace::max_content());
        // Lines that wrap are never shorter than the largest item's min-content contribution.
        if (flex.wraps)
            size = std::max(size, narrowest());
        // Fit into the room, but never below the min-content size.
        if (flex.main_limit && size > *flex.main_limit)
            size = std::max(narrowest(), *flex.main_limit);
    }
    flex.content_main = clamp_between(size, flex.main_min, flex.main_max);
    flex.main_limit = flex.content_main;
}

// The outer size an item's content asks for along a row sized under `content` (max-content or
// min-content): its style's main size, else its content's, within its limits.
float Engine::content_contribution(FlexItem const& item, Flow flow, OptionalSize inner, AvailableSpace content)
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
float Engine::intrinsic_main_size(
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

[[gnu::noinline]] float Engine::fit_content_width(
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

// A column's item as wide as its content fits (into `room`) at the height it flexed to; a
// height that does not count as definite leaves its children's percentages of it auto.
[[gnu::noinline]] float Engine::flexed_fit_content_width(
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

// An item's outer max-content width with no height known.
float Engine::max_content_width(FlexItem const& item, OptionalSize inner)
{
    return compute(item.id, {}, { AvailableSpace::max_content(), AvailableSpace::max_content() }, inner, Mode::Size)
               .size.width
        + item.margin_cross_start + item.margin_cross_end;
}

// The min-content width of a column that wraps: its widest item's. A width its ratio, or a
// ratio or fraction below it, took from the height the item flexed to is no part of its
// min-content contribution, which is the box's own with no height known.
[[gnu::noinline]] float Engine::column_min_content(std::span<FlexItem const> items, OptionalSize inner)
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

// The max-content width of a column that wraps, as browsers take it: the lines it breaks into,
// each as wide as the widest max-content width of its items.
[[gnu::noinline]] float Engine::column_lines_max_content(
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

// The height of a box's content at `width`, its aspect ratio set aside.
[[gnu::noinline]] float Engine::content_height_without_ratio(std::uint32_t id, float width, OptionalSize containing)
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
[[gnu::noinline]] float Engine::content_width_without_ratio(std::uint32_t id, float height, OptionalSize containing)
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

} // namespace gui::layout_detail
