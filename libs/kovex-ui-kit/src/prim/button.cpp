// The push button: its builders, its look by variant, size and state, and its element.
#include <kovex/kit/prim/button.h>

#include <array>

namespace kovex::kit {

namespace {

struct SizeMetrics {
    float height_px;
    float padding_px;
    ControlSize label_size;
};

// By ControlSize: height (and minimum width) and side padding, in px of the 14 px rem.
constexpr std::array<SizeMetrics, 4> size_metrics { {
    { 24, 8, ControlSize::Sm },
    { 32, 12, ControlSize::Sm },
    { 36, 16, ControlSize::Sm },
    { 40, 24, ControlSize::Md },
} };

constexpr float corner_radius_px = 6;

gui::AbsoluteLength in_rems(float px)
{
    return gui::rems(px / 14.0f);
}

} // namespace

Button::Button(gui::ElementId element_id)
    : id(std::move(element_id))
{
    base.id(id).flex_shrink_0();
}

Button new_button(char const* id)
{
    return Button(gui::ElementId(id));
}

Button new_button_shared_id(std::string id)
{
    return Button(gui::ElementId(std::move(id)));
}

Button new_button_indexed_id(char const* name, std::uint64_t index)
{
    return Button(gui::ElementId(name, index));
}

Button button_label(Button button, std::string text)
{
    button.with_label(std::move(text));
    return button;
}

Button on_click(Button button, gui::ClickListener handler)
{
    button.with_on_click(std::move(handler));
    return button;
}

Button button_size(Button button, ControlSize size)
{
    auto const& metrics = size_metrics.at(static_cast<std::size_t>(size));
    button.rounded(in_rems(corner_radius_px))
        .h(in_rems(metrics.height_px))
        .min_w(in_rems(metrics.height_px))
        .p_x(in_rems(metrics.padding_px));
    button.size = metrics.label_size;
    return button;
}

} // namespace kovex::kit
