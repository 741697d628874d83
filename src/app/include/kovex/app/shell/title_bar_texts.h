// The texts of the main window's title bar that depend on the state.
#pragma once

#include <kovex/app/state/app_views.h>

#include <string>
#include <string_view>

namespace kovex::app {

// The mode button's tooltip: the mode in force first, the other second.
std::string_view mode_tooltip_text(WorkspaceMode mode);

// "Restart to Update (1.2.3-beta.1+7)": the version in semantic-version notation.
std::string update_button_label(ReadyVersion const& version);

} // namespace kovex::app
