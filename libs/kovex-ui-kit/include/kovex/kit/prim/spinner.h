// The kit's busy indicator: the loader icon turning once every 800 ms, slow at the start and
// end of each turn, in four sizes.
#pragma once

#include <kovex/kit/control_size.h>

#include <gui/color.h>
#include <gui/element.h>

#include <optional>

namespace kovex::kit {

// The side of a spinner: 0.75, 0.875, 1 and 1.5 rem.
float spinner_side_rems(ControlSize size);

struct Spinner {
    // None: the text colour where the spinner is drawn.
    std::optional<gui::Hsla> color {};
    ControlSize size { ControlSize::Sm };

    gui::AnyElement into_element() &&;
};

} // namespace kovex::kit
