// The data table's header row: the box every pane's header cells sit in.
#include <kovex/kit/table/table_header.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

namespace kovex::kit {

gui::Div header_row_box(gui::App& app)
{
    auto const metrics = density_metrics(app);
    return row_box()
        .w_full()
        .flex_none()
        .h(design_px(metrics.header_height_px))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
}

} // namespace kovex::kit
