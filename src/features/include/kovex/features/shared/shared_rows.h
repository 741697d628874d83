// Small element builders that several views share: the tab strip, the titled card and its
// label-and-value lines, and the note rows of the order entry menus. Each returns
// a new element tree for the current render and keeps nothing; colours are read from the
// active palette while the element is built. Sizes are designed in px at the kit's 14 px rem and
// applied in rems, so texts and spacing follow the font size and a canvas window's zoom; the
// rules stay one pixel.
#pragma once

#include <kovex/kit/prim/tooltip.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kovex::features {

// What a tab strip needs of each tab besides its label: the widget kind whose shortcut table
// holds the tab's action, and that action's id; the tab's tooltip shows the action's key.
struct TabRef {
    std::uint8_t kind { 0 };
    std::string action_id;

    bool operator==(TabRef const&) const = default;
};

// Shows the tooltip that `build` makes while the element is hovered; a press hides it at once.
gui::Div with_hover_tooltip(
    gui::Div element, gui::ElementId const& id, kit::TooltipBuilder build, gui::Window& window, gui::App& app);
// A tooltip of `label` with, as its key hint, the default key of the action `ref` names (none
// when the action has no single default key).
kit::TooltipBuilder shortcut_tooltip(std::string label, TabRef const& ref);

// Called with the index of the clicked tab.
using TabSelect = std::function<void(std::size_t index, gui::Window& window, gui::App& app)>;

// A row of tabs along a bottom rule, one per label and TabRef paired in order (the shorter list
// decides how many). The tab at `selected` is drawn selected; an index out of range selects
// none.
gui::Div tab_strip(gui::ElementId id, std::span<std::string const> labels, std::size_t selected, TabSelect on_select,
    std::span<TabRef const> refs, gui::Window& window, gui::App& app);

// A bordered card, growing and shrinking from 240 px (at the 14 px rem), with a title line above
// the body.
gui::Div titled_card(std::string title, gui::AnyElement body, gui::App& app);

// The colour of a detail row's value. A byte above Down counts as Down.
enum class DetailTone : std::uint8_t { Neutral = 0, Up = 1, Down = 2 };

// One line with the label at the left, cut with an ellipsis when the line is too narrow, and
// the value at the right in tabular digits.
gui::Div detail_row(std::string label, std::string value, DetailTone tone, gui::App& app);

// A message line inside an order-entry drop-down, not interactive.
gui::Div menu_note_row(std::string message, gui::App& app);

} // namespace kovex::features
