// The flex shorthands that start most containers of the terminal's views.
#pragma once

#include <gui/elements/div.h>

namespace kovex::kit {

// A horizontal flex row whose items are centred on the cross axis.
gui::Div row_box();

// A vertical flex column; its items keep the default stretch across its width.
gui::Div column_box();

} // namespace kovex::kit
