// The whole dock workspace: the tree, the primary widgets that are closed, the link colours of
// the tabs and the counters that hand out node ids and extra widgets' instance numbers.
#pragma once

#include <kovex/core/workspace/dock_tree.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovex::core {

struct DockLayout {
    DockNode root {};
    // The highest node id handed out so far; never lowered.
    std::uint64_t next_id { 0 };
    // Primary widgets (instance 0) that are not in the tree, oldest first.
    std::vector<TabId> hidden {};
    // Link colour index per linked tab. A read layout may hold indexes above 5 until repaired.
    std::map<TabId, std::uint8_t> links {};
    // The highest instance number handed out to an extra widget, one counter for all kinds.
    std::uint64_t next_instance { 0 };
    // The symbol each widget showed last, by tab, for the widgets that keep no symbol of their
    // own elsewhere: each starts on it again in the next session.
    std::map<TabId, std::string> symbols {};

    bool operator==(DockLayout const&) const = default;
};

// The built-in layout: seven islands in a left, centre and right column, Tv hidden.
DockLayout default_dock_layout();

} // namespace kovex::core
