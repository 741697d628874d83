// The older dock layout of seven fixed tab groups, and its conversion into a dock tree.
#pragma once

#include <kovex/core/workspace/dock_layout.h>

#include <cstdint>
#include <vector>

namespace kovex::core {

// One fixed tab group; these groups knew only primary widgets.
struct LegacyPartition {
    std::vector<PanelKind> tabs {};
    std::uint64_t active { 0 };
};

// A left column of two groups, a centre column whose top group stands above a row of two, and
// a right column of two. Column widths are pixels against a reference width of 1500.
struct LegacyDockLayout {
    LegacyPartition left_top {};
    LegacyPartition left_bottom {};
    LegacyPartition center_top {};
    LegacyPartition center_bottom_left {};
    LegacyPartition center_bottom_right {};
    LegacyPartition right_top {};
    LegacyPartition right_bottom {};
    float left_w { 0 };
    float right_w { 0 };
    float left_top_frac { 0 };
    float center_top_frac { 0 };
    float center_bottom_split { 0 };
    float right_top_frac { 0 };
};

inline constexpr float legacy_reference_width = 1500;

// The tree of node ids 1 to 12; not yet repaired (shares of the top row need not add up to 1).
DockLayout migrate_legacy_dock_layout(LegacyDockLayout const& legacy);

} // namespace kovex::core
