// The canvas zoom handed to a data table: its column widths are multiplied by it.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>

namespace kovex::features {

// Stores the scale and redraws the table only when it changed; a NaN is ignored, as it never
// equals the stored scale and would redraw on every frame that sets it.
void set_table_width_scale(gui::Entity<kit::TableState> const& table, float scale, gui::App& app);

} // namespace kovex::features
