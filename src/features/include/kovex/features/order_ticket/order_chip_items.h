// The chips the order forms list under a preview or a protect screen, and the notes under the
// order entry grid: one element per text, in the texts' order, nothing for none. The broker's
// warnings take the warning colours, its errors and the form's own problems the loss colours,
// all read from the palette as the elements are built. Nothing is filtered, merged or
// reordered here.
#pragma once

#include <gui/app.h>
#include <gui/elements/div.h>

#include <string>
#include <vector>

namespace kovex::features::order_ticket {

// The texts are copied: the preview keeps its lists.
std::vector<gui::Div> warning_chip_items(std::vector<std::string> const& warnings, gui::App& app);
std::vector<gui::Div> error_chip_items(std::vector<std::string> const& errors, gui::App& app);
// The list is built for one render and moved into its chips.
std::vector<gui::Div> problem_chip_items(std::vector<std::string> problems, gui::App& app);
// One `order_note_text` line in the loss colour per problem.
std::vector<gui::Div> error_note_items(std::vector<std::string> problems, gui::App& app);

} // namespace kovex::features::order_ticket
