// Alignment in a flex container: its lines along the cross axis (align-content), each item across
// its line (align-self, auto margins) and along it (justify-content, auto margins).
#include "layout_engine.h"

namespace gui::layout_detail {

// Where each line starts across the container; lines that stretch share the free space first.
void Engine::align_lines(FlexContainer& flex)
{
    auto& lines = flex.lines;
    float const line_count = static_cast<float>(lines.size());
    float const cross_free = flex.used_cross - flex.lines_cross;
    float line_start = 0;
    float line_between = 0;
    if (flex.wraps) {
        switch (flex.style.align_content.value_or(AlignContent::Stretch)) {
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
            } else if (flex.flow.wrap_reverse) {
                line_start = cross_free;
            }
            break;
        case AlignContent::SpaceEvenly:
            if (cross_free > 0) {
                line_between = cross_free / (line_count + 1);
                line_start = line_between;
            } else if (flex.flow.wrap_reverse) {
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
        line_position += line.cross + flex.cross_gap + line_between;
    }
}

// Items along both axes, stretched first. Sizing needs only the places up to the baseline's item.
void Engine::place_items(FlexContainer& flex, Mode mode)
{
    Flow const flow = flex.flow;
    auto const& lines = flex.lines;
    JustifyContent const justify = flex.style.justify_content.value_or(JustifyContent::Start);
    float const used_main = flex.used_main;
    float const main_gap = flex.main_gap;
    std::size_t const first_placed = mode == Mode::Size ? flex.baseline_line : 0;
    std::size_t const placed_lines = mode == Mode::Size ? flex.baseline_line + 1 : lines.size();
    for (std::size_t line_index = first_placed; line_index < placed_lines; ++line_index) {
        auto const& line = lines[line_index];
        auto const line_span = flex.line_items(line);
        if (line_span.empty())
            continue;
        auto const placed = mode == Mode::Size ? line_span.first(flex.baseline_item - line.begin + 1) : line_span;
        stretch_into_line(flex, line, placed);
        for (auto& item : placed) {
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
        float free = used_main - flex.line_main(line);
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
}

} // namespace gui::layout_detail
