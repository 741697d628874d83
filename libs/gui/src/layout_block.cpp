// Measured leaves, which size themselves through their measure function, and block boxes, whose
// children stack top to bottom.
#include "layout_engine.h"

namespace gui::layout_detail {

Output Engine::layout_leaf(std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent)
{
    Box const box = box_of(id, known, parent);
    Size<float> const pb = box.padding_border;
    // The measure function sees the content box.
    OptionalSize const known_content { minus(box.size.width, pb.width), minus(box.size.height, pb.height) };
    Size<AvailableSpace> const available_content {
        known_content.width ? AvailableSpace::definite(*known_content.width) : shrunk(available.width, pb.width),
        known_content.height ? AvailableSpace::definite(*known_content.height) : shrunk(available.height, pb.height),
    };
    MeasuredSize const measured = details[id].measure(known_content, available_content);

    Output output;
    output.size = {
        box.size.width ? *box.size.width
                       : clamp_between(non_negative(measured.size.width) + pb.width, box.min.width, box.max.width),
        box.size.height ? *box.size.height
                        : clamp_between(non_negative(measured.size.height) + pb.height, box.min.height, box.max.height),
    };
    if (measured.first_baseline && !std::isnan(*measured.first_baseline))
        output.baseline = finite(*measured.first_baseline) + box.border.top + box.padding.top;
    return output;
}

// What `compute` and `layout_leaf` give such a leaf, without its cache: a plain leaf's measure is
// cheaper than a look-up, and in a block (whose children nothing sets aside) it is measured with
// the block's width, or under the block's room to size the block by content.
Output Engine::plain_leaf_size(std::uint32_t id, std::optional<float> width, Size<AvailableSpace> available) const
{
    if (width) {
        width = std::clamp(*width, 0.0f, kLargest);
        available.width = AvailableSpace::definite(*width);
    } else {
        available.width = shrunk(available.width, 0);
    }
    if (available.height.kind == AvailableSpace::Kind::MinContent)
        available.height = AvailableSpace::max_content();
    available.height = shrunk(available.height, 0);
    MeasuredSize const measured = details[id].measure({ width, std::nullopt }, available);
    Output output;
    output.size = { width ? *width : non_negative(measured.size.width), non_negative(measured.size.height) };
    if (measured.first_baseline && !std::isnan(*measured.first_baseline))
        output.baseline = finite(*measured.first_baseline);
    return output;
}

// Block layout is deliberately small: children stack top to bottom, each as wide as the content
// box unless it sets its own width (then auto side margins centre or push it). Vertical margins
// do not collapse, and nothing flexes.
Output Engine::layout_block(
    std::uint32_t id, OptionalSize known, Size<AvailableSpace> available, OptionalSize parent, Mode mode)
{
    Node& node = nodes[id];
    Box const box = box_of(id, known, parent);
    Size<float> const pb = box.padding_border;
    Point<float> const content_origin { box.border.left + box.padding.left, box.border.top + box.padding.top };
    auto const kids = children_of(node);
    auto const in_flow = [&](std::uint32_t child) {
        return nodes[child].display != Display::None && nodes[child].position != Position::Absolute;
    };

    std::optional<float> inner_width = minus(box.size.width, pb.width);
    if (!inner_width && available.width.kind == AvailableSpace::Kind::Definite)
        inner_width = std::max(0.0f, clamp_between(available.width.value, box.min.width, box.max.width) - pb.width);
    if (!inner_width) {
        // Sized under a content constraint: as wide as the widest child under the same constraint.
        float widest = 0;
        OptionalSize const inner { std::nullopt, minus(box.size.height, pb.height) };
        for (auto child : kids) {
            if (!in_flow(child))
                continue;
            auto const margin = margins_of(child, std::nullopt);
            Size<AvailableSpace> const room { available.width, AvailableSpace::max_content() };
            auto const measured = sizes_as_plain_leaf(child) ? plain_leaf_size(child, std::nullopt, room)
                                                             : compute(child, {}, room, inner, Mode::Size);
            widest = std::max(widest, measured.size.width + margin.left + margin.right);
        }
        inner_width = std::max(0.0f, clamp_between(widest + pb.width, box.min.width, box.max.width) - pb.width);
    }

    OptionalSize const inner { inner_width, minus(box.size.height, pb.height) };
    AvailableSpace const child_height_space
        = inner.height ? AvailableSpace::definite(*inner.height) : AvailableSpace::max_content();
    float cursor = 0;
    std::optional<float> baseline;
    Size<float> extent {};
    for (auto child : kids) {
        Node const& child_node = nodes[child];
        if (child_node.display == Display::None) {
            if (mode == Mode::Layout)
                hide_subtree(child);
            continue;
        }
        if (child_node.position == Position::Absolute)
            continue;
        if (sizes_as_plain_leaf(child)) {
            // No box of its own: as wide as the content box, placed at its top left.
            auto const measured
                = plain_leaf_size(child, *inner.width, { AvailableSpace::definite(*inner.width), child_height_space });
            Point<float> const position { content_origin.x, content_origin.y + cursor };
            cursor += measured.size.height;
            if (mode == Mode::Layout) {
                store_leaf(child, measured);
                results[child].location = position;
                extend(extent, child, inner.width, box.border);
            }
            if (!baseline && measured.baseline)
                baseline = position.y + *measured.baseline;
            continue;
        }
        Box const child_box = box_of(child, {}, inner);
        auto margin = margins_of(child, inner.width);
        float const space = std::max(0.0f, *inner.width - margin.left - margin.right);
        std::optional<float> width = child_box.size.width;
        if (!width)
            width = clamp_between(space, child_box.min.width, child_box.max.width);
        auto const measured = compute(
            child, { width, std::nullopt }, { AvailableSpace::definite(space), child_height_space }, inner, Mode::Size);
        if (child_box.size.width) {
            float const free = *inner.width - measured.size.width - margin.left - margin.right;
            bool const auto_left = child_node.auto_margin.left;
            bool const auto_right = child_node.auto_margin.right;
            if (free > 0 && auto_left)
                margin.left += auto_right ? free / 2 : free;
        }
        Point<float> const position { content_origin.x + margin.left, content_origin.y + cursor + margin.top };
        cursor += margin.top + measured.size.height + margin.bottom;
        std::optional<float> child_baseline = measured.baseline;
        if (mode == Mode::Layout) {
            auto const laid_out = compute(child, { width, std::nullopt },
                { AvailableSpace::definite(space), child_height_space }, inner, Mode::Layout);
            child_baseline = laid_out.baseline;
            results[child].location = position + offset_of(child, inner);
            extend(extent, child, inner.width, box.border);
        }
        // A child without a baseline of its own lends none to its parent.
        if (!baseline && child_baseline)
            baseline = position.y + *child_baseline;
    }

    Output output;
    output.size = { box.size.width.value_or(*inner.width + pb.width),
        box.size.height.value_or(clamp_between(cursor + pb.height, box.min.height, box.max.height)) };
    output.baseline = baseline;
    if (mode == Mode::Layout)
        finish_container(id, output.size, box, extent);
    return output;
}

} // namespace gui::layout_detail
