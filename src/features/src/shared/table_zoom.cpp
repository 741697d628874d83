/*
 * Sets a table's width scale and redraws on change; NaN is refused, since it never equals itself
 * and would notify every time.
 */
#include <kovex/features/shared/table_zoom.h>

#include <cmath>

namespace kovex::features {

void set_table_width_scale(gui::Entity<kit::TableState> const& table, float scale, gui::App& app)
{
    if (std::isnan(scale))
        return;
    table.update(app, [scale](kit::TableState& state, gui::Context<kit::TableState>& cx) {
        if (state.width_scale == scale)
            return;
        state.width_scale = scale;
        cx.notify();
    });
}

} // namespace kovex::features
