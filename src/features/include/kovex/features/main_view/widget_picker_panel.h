// The widget picker's panel over the canvas: the search field, the rows of the offered kinds or
// "No widgets found.", and the footer's key hints; with the picker's keys (Up, Down, Escape in
// the field) and its closing by a press outside.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_picker.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <optional>
#include <string>

namespace kovex::features {

// The panel, centred near the top of the canvas, while the picker is open; none while it is
// closed. The canvas adds it last, above everything else it draws.
std::optional<gui::AnyElement> render_widget_picker(
    MainView& view, WidgetPickerActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// One footer hint: the key glyph in a chip, then its label.
gui::Div widget_picker_key_hint(std::string key, std::string label, gui::App& app);

} // namespace kovex::features
