// The texts and names each widget kind goes by in the workspace: the short label of its dock
// tab, its title (close tooltips, add-menu rows, window titles), its key (key contexts, timing
// names) and the icon of its add-menu row.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>

#include <string_view>

namespace kovex::features {

// "Watchlist", "Chain", "Chart", … "T&S", "L2", … "TV", "News".
std::string_view panel_short_label(core::PanelKind kind);
// "Watchlist", "Option Chain", … "Time & Sales", "Level 2", … the live TV's name, "News".
std::string_view panel_title(core::PanelKind kind);
// "watchlist", "option_chain", … "time_sales", "level2", … "tv", "news".
std::string_view panel_kind_key(core::PanelKind kind);
// "icons/widget-watchlist.svg" and so on.
std::string_view panel_icon_path(core::PanelKind kind);

} // namespace kovex::features
