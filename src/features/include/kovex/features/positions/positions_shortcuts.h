// The positions widget's keyboard actions, which the workspace binds and hands over by id.
#pragma once

#include <kovex/features/positions/positions_view.h>

#include <gui/app.h>

#include <string_view>

namespace kovex::features::positions {

// Whether the action was handled; an action that is not leaves its key to the other handlers.
bool positions_shortcut_action(PositionsView& view, std::string_view action, gui::Context<PositionsView>& cx);

} // namespace kovex::features::positions
