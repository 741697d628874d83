// The row of chips the order entry grid shows with a staged order: a label chip when there is
// a label, then the chip the grid has ready, when it has one. The view supplies the elements;
// this fixes which chips appear and in what order.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::core {

// `make_label_chip(label)` builds the label's chip (the view's warning-coloured order chip).
template<typename Element, typename MakeLabelChip>
std::vector<Element> order_chip_row(
    std::optional<std::string> const& label, std::optional<Element> ready_chip, MakeLabelChip&& make_label_chip)
{
    std::vector<Element> row;
    row.reserve(2);
    if (label)
        row.push_back(make_label_chip(*label));
    if (ready_chip)
        row.push_back(std::move(*ready_chip));
    return row;
}

} // namespace kovex::core
