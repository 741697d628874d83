// The cloud sync of chart state covers a limited number of chart widgets: the count of the
// workspace's charts, the warnings raised when a chart or an import goes beyond the limit, and
// the text that marks a chart saved on this computer only.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/core/workspace/dock_layout.h>

#include <cstddef>
#include <optional>
#include <string>

namespace kovex::features {

inline constexpr std::size_t CHART_SYNC_LIMIT = 10;

// The primary chart, the extra chart tabs of the dock tree (not its hidden list) and the chart
// windows of every canvas tab.
std::size_t count_chart_widgets(core::DockLayout const& dock, core::CanvasLayout const& canvas);
std::string chart_sync_warning_text(std::size_t over); // "This chart won't be synced ..."
std::string unsynced_chart_text(); // "Not synced: cloud sync covers ..."
// The warning to raise before one chart is added, none below the limit.
std::optional<std::string> chart_added_warning(std::size_t charts_before);
// The warning after a layout import, none when within the allowance.
std::optional<std::string> chart_import_warning(std::size_t before, std::size_t after);

} // namespace kovex::features
