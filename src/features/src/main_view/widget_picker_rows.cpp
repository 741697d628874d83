// The widget picker's rows.
#include <kovex/features/main_view/widget_picker_rows.h>

#include <kovex/features/main_view/panel_labels.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/input.h>

#include <string>
#include <utility>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Shown on the selected row alone, as that is the one Enter would add.
constexpr std::string_view enter_hint = "\u21b5";

// One row with icon, title and, when selected, the Enter hint. Selection changes the background,
// the icon's colour and the hint, while the height is fixed, so moving the highlight does not
// shift the list.
gui::AnyElement picker_row(
    core::PanelKind kind, std::size_t index, bool selected, WidgetPickerPick const& pick, gui::App& app)
{
    auto row = kit::row_box();
    row.id(gui::ElementId("widget-picker-row", index))
        .h(gui::px(36))
        .gap(gui::px(10))
        .p_x(gui::px(8))
        .rounded(gui::px(4))
        .hover(kit::state_style::hover_bg(app));
    if (selected)
        row.bg(theme_color(&ThemePalette::hover_bg, app));
    row.child(gui::svg()
                  .path(std::string(panel_icon_path(kind)))
                  .size(gui::px(16))
                  .flex_none()
                  .text_color(theme_color(selected ? &ThemePalette::text : &ThemePalette::text_muted, app)));
    // The title takes the room left over, and a minimum width of zero lets it shrink below its
    // text, so a long title doesn't push the hint out of the row.
    auto title = kit::filling(gui::div());
    title.min_w(gui::px(0))
        .text_size(gui::px(12))
        .text_color(theme_color(&ThemePalette::text, app))
        .child(std::string(panel_title(kind)));
    row.child(std::move(title));
    if (selected)
        row.child(gui::div()
                      .flex_none()
                      .text_size(gui::px(11))
                      .text_color(theme_color(&ThemePalette::text_muted, app))
                      .child(std::string(enter_hint)));
    // The callback is copied, since the reference passed in ends with the render. Shift counts
    // only for a click of the pointer; one raised from the keyboard places the widget directly.
    row.on_click([pick, kind](gui::ClickEvent const& event, gui::Window& window, gui::App& a) {
        bool const shift_click = !event.keyboard && event.modifiers().shift;
        pick(kind, shift_click ? PlaceWithMouse::Yes : PlaceWithMouse::No, window, a);
    });
    return gui::AnyElement(std::move(row));
}

} // namespace

// The position in the list serves both as the row's element id and as the test for selection. A
// selected index past the end simply marks no row, and an empty list gives no rows.
std::vector<gui::AnyElement> render_widget_picker_rows(
    std::span<core::PanelKind const> kinds, std::size_t selected, WidgetPickerPick const& pick, gui::App& app)
{
    std::vector<gui::AnyElement> rows;
    rows.reserve(kinds.size());
    for (std::size_t index = 0; index < kinds.size(); ++index)
        rows.push_back(picker_row(kinds[index], index, index == selected, pick, app));
    return rows;
}

} // namespace kovex::features
