// The blocks every settings section is built of: section headers, cards and list cards, rows
// with a title, a description and a control, choice cards, the clickable-row wrapper, the
// placeholder row, notes, the radio mark and the divider. Sizes are rems at 14 px, so they follow
// the font size; colours come from the active palette when a block is built.
#pragma once

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::settings {

// Runs on a click, or Enter or Space on the focused element; may run any number of times.
using SettingsClick = std::shared_ptr<std::function<void(gui::Window&, gui::App&)> const>;
SettingsClick settings_click(std::function<void(gui::Window&, gui::App&)> handler);

gui::Div settings_section_header(std::string title, std::optional<std::string> description, gui::App& app);
gui::Div settings_card(gui::AnyElement child, gui::App& app);
gui::Div settings_list_card_body(std::vector<gui::AnyElement> rows, gui::App& app);
gui::Div settings_list_card(std::optional<std::string> title, std::vector<gui::AnyElement> rows, gui::App& app);
gui::Div settings_row(std::string title, std::string description, gui::AnyElement control, gui::App& app);
gui::AnyElement settings_choice_row(gui::ElementId id, std::string label, bool selected, gui::AnyElement preview,
    gui::Hsla highlight, SettingsClick handler, gui::Window& window, gui::App& app);
// Makes the element (which carries `id`) a tab stop with the pointer cursor and the highlight as
// its border while focused, and runs the handler on a mouse click or on plain Enter or Space.
// Its focus handle is kept under the id unless the caller gives one.
gui::Div clickable_settings_row(gui::Div element, gui::ElementId const& id, gui::Hsla highlight, SettingsClick handler,
    gui::Window& window, gui::App& app, std::optional<gui::FocusHandle> focus = std::nullopt);
gui::Div settings_placeholder_row(std::string text, gui::App& app);
gui::Div settings_note(std::string text, gui::App& app);
gui::Div settings_radio_mark(bool selected, gui::App& app);
gui::Div settings_divider(gui::App& app);

} // namespace kovex::features::settings
