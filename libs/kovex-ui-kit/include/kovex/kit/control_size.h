// The kit controls' sizes, and how a field-like control (the text field, the select) writes one
// into its style.
#pragma once

#include <gui/length.h>

#include <array>
#include <cstdint>

namespace kovex::kit {

// Heights 24, 32, 36 and 40 px; side paddings 8, 12, 16 and 24 px.
enum class ControlSize : std::uint8_t { Xs = 0, Sm = 1, Md = 2, Lg = 3 };

struct ControlSizeMetrics {
    float height_px;
    float padding_x_px;
};

inline constexpr std::array<ControlSizeMetrics, 4> control_size_metrics { { { 24, 8 }, { 32, 12 }, { 36, 16 },
    { 40, 24 } } };

// Control sizes are stored in rems of 14 px, so that they follow the font scale.
inline constexpr float control_size_rem = 14;

// The size whose font and gaps a field-like control takes for a control size: Sm's for Xs, Md's
// for the others.
constexpr ControlSize field_text_size(ControlSize size)
{
    return size == ControlSize::Xs ? ControlSize::Sm : ControlSize::Md;
}

// Height and side padding of the size, no top and bottom padding and a 6 px radius, all in rems
// of 14 px, written into the control's style.
template<typename Styled>
Styled& apply_control_size(Styled& control, ControlSize size)
{
    auto const& metrics = control_size_metrics[static_cast<std::size_t>(size)];
    control.h(gui::rems(metrics.height_px / control_size_rem))
        .pl(gui::rems(metrics.padding_x_px / control_size_rem))
        .pr(gui::rems(metrics.padding_x_px / control_size_rem))
        .pt(gui::px(0))
        .pb(gui::px(0))
        .rounded(gui::rems(6 / control_size_rem));
    return control;
}

} // namespace kovex::kit
