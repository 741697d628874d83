// The hidden-columns control: a "⋯" button at the header's end while columns are hidden to make
// room, and the menu it opens, which lists them; picking one shows it again.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <optional>

namespace kovex::kit {

inline constexpr char const* more_columns_label = "More columns";

// The button and its open menu over the table's top right corner; none when no column is
// hidden.
std::optional<gui::AnyElement> more_columns_control(TableLayout const& layout, gui::Entity<TableState> const& state,
    gui::ScrollHandle const& h_scroll, gui::Window& window, gui::App& app);

// Shows the hidden column `key` and scrolls the table sideways until its right edge is in view.
void pick_hidden_column(
    gui::Entity<TableState> const& state, gui::ScrollHandle h_scroll, std::string const& key, gui::App& app);

} // namespace kovex::kit
