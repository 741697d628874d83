// The program's view-cache switch (KOVEX_VIEW_CACHE): views drawn through the window's view cache
// render again only when they notify; with the switch off every view renders in every frame.
#pragma once

#include <gui/view.h>

namespace kovex::features {

// The switch from its variable's value (null when unset): on unless the value is "0".
bool view_cache_switch(char const* value);
// KOVEX_VIEW_CACHE as read on the first call.
bool view_cache_enabled();

// The view drawn through the view cache while the switch is on.
gui::AnyView cached_view(gui::AnyView const& view);

} // namespace kovex::features
