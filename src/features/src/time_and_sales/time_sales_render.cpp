// The time-and-sales widget's frame: the symbol header with its search, the tape table, the
// Paused badge and the canvas search card.
#include <kovex/features/time_and_sales/time_sales_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/core/option_symbol.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::time_and_sales {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

gui::AnyElement TimeSalesView::render(gui::Window&, gui::Context<TimeSalesView>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::time_sales, app.clock());
    auto root = kit::column_box();
    root.id("time-sales")
        .relative()
        .size_full()
        .min_w(design_px(0))
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app));
    if (!canvas_mode) {
        auto header = kit::fixed(kit::row_box());
        header.w_full()
            .p_x(design_px(12))
            .p_y(design_px(3))
            .items_center()
            .justify_between()
            .border_b(design_px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .child(gui::div()
                       .text_size(design_px(12))
                       .font_weight(600)
                       .text_color(theme_color(&ThemePalette::text, app))
                       .child(core::display_symbol(symbol)));
        if (search)
            header.child(gui::AnyView(*search));
        root.child(std::move(header));
    }
    auto body = kit::filling(gui::div());
    body.relative().min_h(design_px(0)).w_full().child(gui::AnyView(table));
    root.child(std::move(body));
    if (paused)
        root.child(gui::div()
                       .id("time-sales-paused")
                       .absolute()
                       .right(design_px(14))
                       .bottom(design_px(8))
                       .p_x(design_px(8))
                       .p_y(design_px(2))
                       .rounded(design_px(6))
                       .bg(theme_color(&ThemePalette::secondary, app))
                       .text_size(design_px(12))
                       .text_color(theme_color(&ThemePalette::text_muted, app))
                       .child(std::string("Paused")));
    if (canvas_mode && search_open && search) {
        auto self = cx.weak_entity();
        root.child(widget_search_card(
            *search, cx.entity_id(),
            [self](gui::Window&, gui::App& a) {
                self.update(a, [](TimeSalesView& v, gui::Context<TimeSalesView>& vcx) {
                    v.search_open = false;
                    vcx.notify();
                });
            },
            app));
    }
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::time_and_sales
