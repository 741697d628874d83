// The chart's shared icon button and popover heading.
#include <kovex/features/native_chart/chart_buttons.h>

#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::native_chart {

// The `side` sets the square button's size while the icon stays at 12 design pixels, so a larger
// side gives more room around the same icon.
gui::AnyElement chart_icon_button(gui::ElementId id, kit::IconName icon, std::string tooltip, bool selected,
    gui::ClickListener click, float side, gui::Window& window, gui::App& app)
{
    auto button = kit::Button(std::move(id))
                      .with_variant(kit::ButtonVariant::Ghost)
                      .with_icon(kit::new_icon(icon).w(kit::design_px(12)).h(kit::design_px(12)).into_element())
                      .with_selected(selected)
                      .with_on_click(std::move(click));
    // An empty tooltip attaches none, rather than an empty bubble on hover.
    if (!tooltip.empty())
        button.with_tooltip(std::move(tooltip));
    button.w(kit::design_px(side)).h(kit::design_px(side));
    return std::move(button).into_element(window, app);
}

// Returns the frame as a Div so that the caller can append its content. Occluding keeps the
// pointer from reaching the chart beneath the popover. The frame pads just its bottom edge.
gui::Div popover_frame(char const* id, gui::App& app)
{
    auto frame = gui::div();
    frame.id(id)
        .flex()
        .flex_col()
        .w(kit::design_px(296))
        .pb(kit::design_px(8))
        .rounded(kit::design_px(6))
        .bg(kit::theme_color(&kit::ThemePalette::surface, app))
        .border(gui::px(1))
        .border_color(kit::theme_color(&kit::ThemePalette::border, app))
        .shadow(kit::shadow_popover(app))
        .occlude();
    return frame;
}

// The heading brings its own top padding of 8, which makes up for the frame having none when the
// heading is its first child.
gui::AnyElement popover_heading(std::string text, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .p_x(kit::design_px(10))
                               .pt(kit::design_px(8))
                               .pb(kit::design_px(2))
                               .text_size(kit::design_px(11))
                               .font_weight(600)
                               .text_color(kit::theme_color(&kit::ThemePalette::text_muted, app))
                               .child(std::move(text)));
}

} // namespace kovex::features::native_chart
