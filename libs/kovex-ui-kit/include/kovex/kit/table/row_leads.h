// What a row shows before the content of its first cell: the toggle of a group's head, the tree
// line of a group's member, the blank that lines other rows up with them, and the selection box
// of a table whose rows can be ticked. The table keeps no open or ticked state: the row type
// answers, and a click only tells the owning view.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>

#include <cstdint>
#include <vector>

namespace kovex::kit {

// The row's lead (nothing for `None`), then its selection box when the table shows them.
std::vector<gui::AnyElement> leading_controls(
    TableRows const& rows, std::uint64_t row, gui::WeakEntity<TableState> const& state, gui::App& app);

} // namespace kovex::kit
