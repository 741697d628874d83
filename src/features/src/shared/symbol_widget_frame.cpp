// The frame of the one-symbol market widgets.
#include <kovex/features/shared/symbol_widget_frame.h>

#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

namespace kovex::features {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The outer box of a widget, empty until the caller adds its children. Being relative, it anchors
// children placed absolutely, and whatever reaches past its edge is cut off.
gui::Div symbol_widget_root(char const* id, gui::App& app)
{
    auto root = kit::column_box();
    root.id(id)
        .relative()
        .size_full()
        .min_w(design_px(0))
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app));
    return root;
}

// The header row: the symbol on the left and, if the widget has a search, its field on the right.
// Without a search the probe's target and label go unused.
gui::AnyElement symbol_widget_header(std::string symbol, std::optional<gui::Entity<WidgetSearch>> const& search,
    std::string probe_target, std::string probe_label, gui::App& app)
{
    auto header = kit::fixed(kit::row_box());
    header.w_full()
        .p_x(design_px(12))
        .p_y(design_px(3))
        .justify_between()
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(gui::div()
                   .text_size(design_px(12))
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::move(symbol)));
    if (search) {
        // The search and the probe share this relative box, so a probe placed absolutely is
        // measured against the field and not against the whole header.
        auto field = gui::div();
        field.relative()
            .child(gui::AnyView(*search))
            .child(position_log_probe(std::move(probe_target), std::move(probe_label)));
        header.child(std::move(field));
    }
    return gui::AnyElement(std::move(header));
}

} // namespace kovex::features
