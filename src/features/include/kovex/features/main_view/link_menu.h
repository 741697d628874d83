// The link chip of a widget header and its colour menu: a dot of the widget's link colour that
// opens the "link-menu" popover under it, whose rows ("None" and the six colours) put the widget
// into a colour or take it out. At most one widget's menu is open (`MainView::link_menu_for`).
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <kovex/kit/prim/menu_keys.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/window.h>

#include <functional>
#include <optional>
#include <string>

namespace kovex::features {

// The dot colours of the link colours: fixed, whatever the theme.
gui::Hsla link_color_value(core::LinkColor color);
// A round dot of `diameter` px in the colour; text_muted without one.
gui::AnyElement link_group_dot(std::optional<core::LinkColor> color, float diameter, gui::App& app);

using LinkChoice = std::function<void(std::optional<core::LinkColor>, gui::App&)>;
// The caption "Link", then the rows "None" and the six colours, with the element ids `prefix`
// followed by 0 for "None" and the colour's number plus 1; the current choice carries the check.
// The rows are the open menu's items for its keys.
gui::AnyElement link_group_menu(std::string const& prefix, std::optional<core::LinkColor> current, LinkChoice choose,
    kit::MenuItems& keys, gui::App& app);

// "link-chip-dock-Chart", "link-chip-dock-Chart#3", "link-chip-canvas-7".
std::string link_chip_id(WidgetRef const& ref);
// "Linked: Blue. Click to change", or "Link to a colour" for a widget without a colour.
std::string link_chip_tooltip(std::optional<core::LinkColor> color);

// The chip's press: the menu closes when it was open for this widget, else opens for it.
void toggle_link_menu(MainView& view, WidgetRef const& ref, gui::Context<MainView>& cx);
// A row's choice: the menu closes and the widget takes the colour (or leaves its group).
void apply_link_menu_choice(
    MainView& view, WidgetRef const& ref, std::optional<core::LinkColor> color, gui::Context<MainView>& cx);
// A press outside the open menu closes it, unless it falls on the chip (which toggles by itself).
void close_link_menu_outside(MainView& view, gui::Point<float> position, gui::Context<MainView>& cx);

// The widget's chip and, while its menu is open, the menu below it, its top `scale` × the chip's
// size + 4 px below the chip's top (the dock passes 1, a canvas its zoom). Only for linkable kinds.
gui::AnyElement render_link_menu(
    MainView& view, WidgetRef const& ref, float scale, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
