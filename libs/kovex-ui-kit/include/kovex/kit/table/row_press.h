// Clicks on a row's controls that act only on what the row showed under the pointer: the press
// records the row as the control was drawn, and the click emits only while the row still matches.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/elements/div.h>

#include <cstdint>
#include <string>

namespace kovex::kit {

// The press of the control named `control` of `row`, as the rows stand now.
RowPress row_press(TableRows const& rows, std::uint64_t row, std::string control);

// Whether a click of the control `built` acts: a keyboard click while the row still stands for
// what it did when the control was built; a pointer click also only after a press on that same
// control of that same row, drawn for the same thing.
bool row_click_acts(
    TableState const& state, RowPress const& built, std::optional<RowPress> const& pressed, bool keyboard);

// Makes `control` record its press and, on a click that acts, emit `event` on the state. The
// click never reaches the row beneath, whether it acts or not.
void emit_on_row_click(gui::Div& control, RowPress built, gui::WeakEntity<TableState> const& state, TableEvent event);

} // namespace kovex::kit
