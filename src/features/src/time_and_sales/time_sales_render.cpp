// The time-and-sales widget's frame: the symbol header with its search, the tape table, the
// Paused badge and the canvas search card.
#include <kovex/features/time_and_sales/time_sales_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/shared/symbol_widget_frame.h>
#include <kovex/features/shared/view_cache_switch.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::time_and_sales {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Builds the widget's element tree from the view's current flags on each call, keeping nothing
// between calls beyond what the view holds. Docked, a header carries the symbol and its search; on
// the canvas that header is left out and the search shows as a card on request. The table between
// them is its own entity, embedded through a cached view.
gui::AnyElement TimeSalesView::render(gui::Window&, gui::Context<TimeSalesView>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::time_sales, app.clock());
    auto root = symbol_widget_root("time-sales", app);
    if (!canvas_mode)
        root.child(symbol_widget_header(
            core::display_symbol(symbol), search, "kovex::features::time_and_sales", "time and sales search", app));
    auto body = kit::filling(gui::div());
    // The zero minimum height lets the body shrink below its content's height, so a long tape
    // stays inside the frame.
    body.relative().min_h(design_px(0)).w_full().child(cached_view(gui::AnyView(table)));
    root.child(std::move(body));
    // Placed absolutely, so pausing does not shift the table.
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
    // The search is empty when the widget was set up without a network source, hence the last
    // test.
    if (canvas_mode && search_open && search)
        root.child(symbol_widget_search_card(*search, cx));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::time_and_sales
