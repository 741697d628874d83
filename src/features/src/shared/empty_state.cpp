// The empty-table body of tile, title and message.
#include <kovex/features/shared/empty_state.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Builds a centred column of icon tile, title and message, taking the icon, its colours and the
// maximum width from the caller's look and the text colours from the active theme.
gui::AnyElement empty_state_card(EmptyStateLook look, std::string title, std::string message, gui::App& app)
{
    auto tile = kit::fixed(kit::row_box());
    // The bottom margin adds to the column's gap of 6, so the title sits 8 design pixels below the
    // tile while the message sits 6 below the title.
    tile.size(design_px(32))
        .justify_center()
        .items_center()
        .rounded(design_px(6))
        .bg(theme_color(look.tile, app))
        .mb(design_px(2))
        .child(kit::new_icon(look.icon).with_color(theme_color(look.icon_color, app)));
    auto box = kit::column_box();
    // Only the maximum width is set, so a short message leaves the box narrower.
    box.max_w(design_px(look.max_width))
        .p_x(design_px(16))
        .items_center()
        .gap(design_px(6))
        .child(std::move(tile))
        .child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::move(title)))
        .child(gui::div()
                   .text_size(design_px(11))
                   .text_center()
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::move(message)));
    return gui::AnyElement(std::move(box));
}

} // namespace kovex::features
