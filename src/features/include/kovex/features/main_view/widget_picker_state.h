// The open widget picker as the main view holds it: the search field, the main view's
// subscription to the field's events and the highlighted row.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>

#include <cstddef>

namespace kovex::features {

struct WidgetPicker {
    gui::Entity<kit::InputState> input;
    gui::Subscription input_events;
    // Into the kinds offered for the field's text; 0 when the picker opens and after each edit.
    std::size_t highlight { 0 };
};

} // namespace kovex::features
