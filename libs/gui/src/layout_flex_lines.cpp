// A flex container's items collected into lines: one line unless the container wraps, else as
// many items to a line as fit into the main size (or, under a min-content constraint, one each).
#include "layout_engine.h"

namespace gui::layout_detail {

void Engine::break_into_lines(FlexContainer& flex)
{
    std::uint32_t const id = flex.id;
    auto const& items = flex.items;
    auto& lines = flex.lines;
    float const main_gap = flex.main_gap;
    // Measured with its limits or its height set aside, a column still breaks them at the height
    // its style gives (within its max height), else at its max height.
    std::optional<float> line_limit = flex.main_limit;
    if (flex.wraps && !flex.flow.row && sets_aside(id)) [[unlikely]] {
        // A ratio box its content makes taller breaks its lines at the height its ratio gives.
        if (id == percent_height_of)
            line_limit = std::max(0.0f, percent_height - flex.box.padding_border.height);
        else if (id == indefinite_height_of && flex.inner_main && !flex.inner_cross
            && flex.cross_space.kind != AvailableSpace::Kind::Definite)
            // Measured for its width at a height that does not count as definite, it breaks
            // them where its style alone would, as browsers take it.
            line_limit = style_line_limit(id, { flex.known.width, std::nullopt }, flex.parent, true);
        else if (auto const limit = flex.inner_main ? std::nullopt : style_line_limit(id, flex.known, flex.parent))
            line_limit = limit;
    }
    if (!flex.wraps || items.empty() || (!flex.min_content_main && !line_limit)) {
        lines.push_back({ 0, items.size() });
    } else if (flex.min_content_main) {
        // An item to each line; made in place, as this runs for every item of every wrapping row
        // measured for its min-content size.
        lines.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            lines[i].begin = i;
            lines[i].end = i + 1;
        }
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
}

} // namespace gui::layout_detail
