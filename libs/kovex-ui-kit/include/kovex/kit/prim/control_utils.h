// Small utilities the kit's controls share: the fill of small control surfaces, the settling of
// a checkbox's or switch's drawn state, the checkbox's click, the one-time-code digit filter,
// and the steps and strip of the spinner, the check mark and the colour picker.
#pragma once

#include <gui/app.h>
#include <gui/color.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/input.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::kit {

// Checkbox boxes and one-time-code boxes: `surface` under a light preset, `input_border` at
// 30 % alpha under a dark one.
gui::Hsla control_surface_color(gui::App& app);

// After 150 ms the control's settled state takes `value`, without a notice: the control sees it
// at its next render. A state gone by then is left alone.
void start_settle(gui::Entity<bool> const& settled, bool value, gui::App& app);

using CheckedChange = std::function<void(bool checked, gui::Window&, gui::App&)>;

// Prevents the click's default and asks the caller for the negation of what the box was drawn
// with; the checkbox stores nothing itself.
gui::ClickListener checkbox_click_handler(bool checked, CheckedChange on_change);

// At most `count` decimal digits of the text, in order; full-width digits become ASCII ones and
// anything else is skipped.
std::string digits_only(std::string_view text, std::size_t count);

// The loader icon turned by 2π × t.
gui::Svg spinner_step(gui::Svg icon, float t);
// The check mark fading in while the box is checked and out while it is not.
gui::Div check_mark_step(gui::Div mark, float t, bool checked);
// One equal block per colour, in order, across the strip's height.
gui::Div color_strip(gui::Div strip, std::span<gui::Hsla const> colors);

} // namespace kovex::kit
