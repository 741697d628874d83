// Colours of the active theme chosen by a number: the text colour of a signed change (a price
// change, a profit or loss) and a role faded by a value's share of a maximum (the bars of a
// price ladder).
#pragma once

#include <gui/app.h>
#include <gui/color.h>

#include <cstdint>
#include <optional>

namespace kovex::kit {

// `up` for a positive change, `down` for a negative one, and `text_muted` for none, zero or not
// a number; read from the active palette at each call. The caller makes it opaque.
std::uint32_t signed_change_color(std::optional<double> change, gui::App& app);

// The colour at alpha 0.3 + 0.7 × (value / maximum, kept to 0..1); 0.3 when the maximum is not
// above 0.
gui::Hsla intensity_color(std::uint32_t rgb, double value, double maximum);

} // namespace kovex::kit
