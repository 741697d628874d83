// A flex container's layout, its steps in the order the algorithm takes them: the container's box
// and room, its items, their lines, main sizes, cross sizes, alignment and baseline, and then the
// items laid out at the places found.
#include "layout_engine.h"

#include <utility>

namespace gui::layout_detail {

Output Engine::layout_flex(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode)
{
    FlexContainer flex = flex_container(id, known, available, parent);
    collect_flex_items(flex, mode);
    // A row sized by its content fits the sum of its items' contributions into the room; its
    // lines then break at that size.
    if (flex.flow.row && !flex.inner_main)
        size_row_by_content(flex);
    break_into_lines(flex);
    resolve_main_sizes(flex);
    measure_cross_sizes(flex);
    size_lines_across(flex);
    align_lines(flex);
    choose_baseline_item(flex);
    place_items(flex, mode);

    Flow const flow = flex.flow;
    Box const& box = flex.box;
    Output output;
    output.size
        = flow.size(flex.used_main + flow.main(box.padding_border), flex.used_cross + flow.cross(box.padding_border));
    output.size = { box.size.width.value_or(output.size.width), box.size.height.value_or(output.size.height) };
    if (mode == Mode::Size) {
        output.baseline = container_baseline(flex);
        return output;
    }
    lay_out_flex_items(flex, output);
    return output;
}

// The container's box, its axes and the room its items are laid out in.
FlexContainer Engine::flex_container(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent)
{
    LayoutStyle const& style = details[id].style;
    auto& work = scratch[depth];
    FlexContainer flex {
        .id = id,
        .style = style,
        .known = known,
        .parent = parent,
        .box = box_of(id, known, parent),
        .flow = flow_of(style),
        .items = work.items,
        .lines = work.lines,
    };
    Box const& box = flex.box;
    Flow const flow = flex.flow;
    flex.wraps = style.flex_wrap == FlexWrap::Wrap || style.flex_wrap == FlexWrap::WrapReverse;
    flex.content_origin = { box.border.left + box.padding.left, box.border.top + box.padding.top };

    Size<float> const pb = box.padding_border;
    OptionalSize const content_box { minus(box.size.width, pb.width), minus(box.size.height, pb.height) };
    flex.inner = { content_box.width, id == indefinite_height_of ? std::nullopt : content_box.height };
    if (id == percent_height_of && id != indefinite_height_of) [[unlikely]]
        flex.inner.height = std::max(0.0f, percent_height - pb.height);
    Size<float> const inner_min { std::max(0.0f, box.min.width - pb.width),
        std::max(0.0f, box.min.height - pb.height) };
    Size<float> const inner_max { std::max(0.0f, box.max.width - pb.width),
        std::max(0.0f, box.max.height - pb.height) };
    flex.inner_main = flow.main(content_box);
    flex.inner_cross = flow.cross(content_box);
    flex.main_min = flow.main(inner_min);
    flex.main_max = flow.main(inner_max);
    flex.cross_min = flow.cross(inner_min);
    flex.cross_max = flow.cross(inner_max);
    flex.main_gap = std::max(0.0f, resolve(flow.row ? style.gap.width : style.gap.height, flex.inner_main).value_or(0));
    flex.cross_gap
        = std::max(0.0f, resolve(flow.row ? style.gap.height : style.gap.width, flex.inner_cross).value_or(0));

    // An auto main size fits the content into the available width; an auto height is the
    // content's height whatever the available height, as for blocks.
    flex.main_limit = flex.inner_main;
    if (!flex.main_limit && flow.row && available.width.kind == AvailableSpace::Kind::Definite)
        flex.main_limit = std::min(std::max(0.0f, available.width.value - pb.width), flex.main_max);
    if (!flex.main_limit && std::isfinite(flex.main_max))
        flex.main_limit = flex.main_max;
    flex.min_content_main = !flex.inner_main && flow.main(available).kind == AvailableSpace::Kind::MinContent;
    flex.content_space = flex.min_content_main ? AvailableSpace::min_content() : AvailableSpace::max_content();

    flex.cross_space = flow.cross(available);
    if (flex.inner_cross)
        flex.cross_space = AvailableSpace::definite(*flex.inner_cross);
    else if (flex.cross_space.kind == AvailableSpace::Kind::Definite)
        flex.cross_space = AvailableSpace::definite(
            std::min(std::max(0.0f, flex.cross_space.value - flow.cross(pb)), flex.cross_max));
    return flex;
}

// Every item laid out at its size and place, then the absolutely positioned children.
void Engine::lay_out_flex_items(FlexContainer& flex, Output& output)
{
    Flow const flow = flex.flow;
    OptionalSize const inner = flex.inner;
    auto const& items = flex.items;
    bool const intrinsic_cross = flex.intrinsic_cross;
    std::size_t const baseline_item = flex.baseline_item;
    Edges<float> const border = flex.box.border;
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
                = std::exchange(indefinite_height_of, height_indefinite(flex, item) ? item.id : indefinite_height_of);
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
            } else if (nodes[item.id].aspect_ratio && flow.row && item.stretches && !flex.wraps && flow.cross(inner)
                && flex.style.size.height.is_auto()) [[unlikely]] {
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
            output.baseline = flex.baseline_of(item, laid_out.baseline);
        results[item.id].location = flex.location_of(item) + offset_of(item.id, inner);
        extend(extent, item.id, inner.width, border);
    }
    finish_container(flex.id, output.size, flex.box, extent);
}

} // namespace gui::layout_detail
