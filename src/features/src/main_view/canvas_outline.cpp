// The canvas's outline box and its label chips.
#include <kovex/features/main_view/canvas_outline.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <cmath>
#include <limits>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

} // namespace

// Turns a length into a whole number that fits 32 bits, whatever the float holds: NaN gives 0, and
// halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
std::int32_t canvas_rounded_length(float value)
{
    if (std::isnan(value))
        return 0;
    // The work is done in double because the largest 32-bit integer has no exact float, while a
    // double holds it exactly, so the comparisons below are precise.
    double const rounded = std::round(static_cast<double>(value));
    // Both limits are tested before the cast, since casting a floating value outside the integer's
    // range is undefined; an infinity ends at one of these two returns as well.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

// Rounds each side on its own, so 319.6 by 200.2 reads "320 × 200".
std::string canvas_size_text(float w, float h)
{
    return std::to_string(canvas_rounded_length(w)) + " × " + std::to_string(canvas_rounded_length(h));
}

gui::Div canvas_label_chip(std::string text, gui::App& app)
{
    auto chip = gui::div();
    chip.flex_none()
        .pl(gui::px(6))
        .pr(gui::px(6))
        .pt(gui::px(2))
        .pb(gui::px(2))
        .rounded(gui::px(4))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(gui::px(11))
        .font_weight(600)
        .text_color(theme_color(&ThemePalette::text, app))
        .whitespace_nowrap()
        .child(std::move(text));
    return chip;
}

// Takes the rectangle in canvas units and maps it to the viewport by subtracting the pan and then
// scaling: x 100 with pan 40 and zoom 2 lands at 120 px. The corner radius scales too, while the
// border and both chips keep their pixel size at every zoom.
gui::AnyElement render_canvas_outline(
    core::CanvasRect rect, std::optional<std::string> label, float pan_x, float pan_y, float zoom, gui::App& app)
{
    auto const accent = theme_color(&ThemePalette::accent, app);
    auto box = gui::div();
    box.id("canvas-outline")
        .absolute()
        .left(gui::px((rect.x - pan_x) * zoom))
        .top(gui::px((rect.y - pan_y) * zoom))
        .w(gui::px(rect.w * zoom))
        .h(gui::px(rect.h * zoom))
        .rounded(gui::px(6 * zoom))
        .border(gui::px(1))
        .border_dashed()
        .border_color(accent)
        .bg(accent.opacity(0.08f))
        .flex()
        .items_center()
        .justify_center();
    if (label)
        box.child(canvas_label_chip(std::move(*label), app));
    // The size chip is absolute, so it takes no part in centring the label, and its negative top
    // lifts it above the box. It prints the unscaled rectangle, so the numbers stay the same while
    // zooming.
    box.child(gui::div()
                  .id("canvas-outline-size")
                  .absolute()
                  .left(gui::px(0))
                  .top(gui::px(-24))
                  .child(canvas_label_chip(canvas_size_text(rect.w, rect.h), app)));
    return gui::AnyElement(std::move(box));
}

} // namespace kovex::features
