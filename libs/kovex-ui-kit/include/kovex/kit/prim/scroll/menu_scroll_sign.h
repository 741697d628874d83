// A menu panel cut to its height scrolls its entries; its bar stays drawn while some are out of
// view, so that the menu shows that it scrolls.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

namespace kovex::kit {

// The panel (which scrolls on the vertical axis) with its scroll position kept under `id` in the
// window, and over it the kit's vertical bar, drawn whenever the entries do not all fit. The
// returned box takes the panel's place in the menu's tree.
gui::Div with_menu_scroll_sign(gui::Div panel, gui::ElementId const& id, gui::Window& window, gui::App& app);

} // namespace kovex::kit
