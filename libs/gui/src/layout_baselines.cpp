// Baselines in a flex container: the item that gives the container's own baseline, and the
// baseline of an item stretched across its line. (What a line's items reach around their shared
// baseline is gathered where the line is sized, with BaselineExtent.)
#include "layout_engine.h"

#include <utility>

namespace gui::layout_detail {

// The container's baseline is that of the first item of its first line that is aligned by its
// baseline, else of its first item; in a reversed direction the first to the eye (the last of the
// line, of the last line in wrap-reverse).
void Engine::choose_baseline_item(FlexContainer& flex)
{
    Flow const flow = flex.flow;
    auto const& lines = flex.lines;
    std::size_t const baseline_line = flow.wrap_reverse ? lines.size() - 1 : 0;
    std::size_t baseline_item = 0;
    if (!lines.empty() && lines[baseline_line].end > lines[baseline_line].begin) {
        auto const& first = lines[baseline_line];
        baseline_item = flow.reverse ? first.end - 1 : first.begin;
        // Across a column no item takes part in baseline alignment: the first item gives it.
        for (std::size_t k = 0; flow.row && k < first.end - first.begin; ++k) {
            std::size_t const i = flow.reverse ? first.end - 1 - k : first.begin + k;
            if (flex.items[i].baseline_aligned()) {
                baseline_item = i;
                break;
            }
        }
    }
    flex.baseline_line = baseline_line;
    flex.baseline_item = baseline_item;
}

// The container's baseline when it is only sized, its items placed up to the one that gives it.
std::optional<float> Engine::container_baseline(FlexContainer const& flex)
{
    if (flex.items.empty())
        return std::nullopt;
    auto const& item = flex.items[flex.baseline_item];
    std::optional<float> item_baseline = item.baseline;
    // Stretched, a container's own items may stretch with it and move its baseline.
    if (baseline_wanted && item.stretches && nodes[item.id].child_count > 0) [[unlikely]]
        item_baseline = stretched_baseline(item, flex.flow, flex.inner, height_indefinite(flex, item));
    return flex.baseline_of(item, item_baseline);
}

// The baseline of an item laid out at its stretched cross size. As in its layout, a height that
// does not count as definite leaves its children's percentages of it auto.
[[gnu::noinline]] std::optional<float> Engine::stretched_baseline(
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

} // namespace gui::layout_detail
