// The spinner: the loader icon in a plain box, turned a whole circle per cycle.
#include <kovex/kit/prim/spinner.h>

#include <kovex/kit/prim/control_utils.h>

#include <gui/animation.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <array>
#include <chrono>
#include <cstddef>

namespace kovex::kit {

namespace {

constexpr std::array<float, 4> spinner_sides_rem { 0.75f, 0.875f, 1.0f, 1.5f };

} // namespace

float spinner_side_rems(ControlSize size)
{
    auto const index = static_cast<std::size_t>(size);
    return index < spinner_sides_rem.size() ? spinner_sides_rem[index] : spinner_sides_rem[1];
}

gui::AnyElement Spinner::into_element() &&
{
    auto icon = gui::svg().path("icons/loader.svg").size(gui::rems(spinner_side_rems(size))).flex_none();
    // Without a colour of its own the icon keeps the inherited text colour.
    if (color)
        icon.text_color(*color);
    auto turning = gui::with_animation(std::move(icon), "circle",
        gui::Animation { std::chrono::milliseconds(800) }.repeat().with_easing(gui::ease_in_out), spinner_step);
    return gui::AnyElement(gui::div().child(gui::AnyElement(std::move(turning))));
}

} // namespace kovex::kit
