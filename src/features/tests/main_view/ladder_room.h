// The docked ladder's room: the parts between its toolbar and its column header (the quantity
// and duration rows, the quote buttons, the position header) are each drawn whole, and give way,
// the position header first, only where the room they share with the ladder's rows cannot hold
// them, as measured in the tallest Trader the dock gives at the same width.
#pragma once

#include "layout_check_window.h"

#include <string>
#include <vector>

namespace kovex::features::testing {

// The handle between the default dock's Trader and the tape below it, dragged down by `dy`
// (up where negative); the split stops each at its least height.
void drag_below_trader(MainWindow& main, float dy);

// Each fault one line. Where a part has given way, the Trader is left at its tallest.
std::vector<std::string> ladder_room_faults(MainWindow& main);

} // namespace kovex::features::testing
