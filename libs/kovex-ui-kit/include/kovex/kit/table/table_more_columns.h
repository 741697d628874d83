// The hidden-columns control of a table without a sideways scroll: a "⋯" button at the header's
// end while columns are hidden to make room, and the menu it opens, which lists them; picking one
// shows it again.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {

inline constexpr char const* more_columns_label = "More columns";

// What the control lists and how it reaches the table that owns it.
struct MoreColumnsMenu {
    gui::EntityId owner;
    // The columns hidden to make room, in the owner's order.
    std::vector<ColumnLayout> hidden;
    bool open { false };
    // Whether the owner still shows the menu open; false once the owner is gone.
    std::function<bool(gui::App&)> is_open;
    // Opens or closes the menu in the owner and redraws it.
    std::function<void(bool, gui::App&)> set_open;
    // Shows the hidden column of that key again and closes the menu.
    std::function<void(std::string const&, gui::App&)> pick;
};

// The button and its open menu, to stand over the top right corner of a table's header; none
// when no column is hidden. The open menu closes on Escape as the other menus do.
std::optional<gui::AnyElement> more_columns_control(MoreColumnsMenu menu, gui::Window& window, gui::App& app);

} // namespace kovex::kit
