// Counting the workspace's chart widgets and the texts of the chart-sync limit.
#include <kovex/features/main_view/chart_sync_limit.h>

#include <kovex/core/workspace/dock_operations.h>

#include <algorithm>

namespace kovex::features {

namespace {

std::size_t chart_windows(std::vector<core::CanvasWindow> const& windows)
{
    return static_cast<std::size_t>(std::count_if(
        windows.begin(), windows.end(), [](auto const& window) { return window.kind == core::PanelKind::Chart; }));
}

} // namespace

std::size_t count_chart_widgets(core::DockLayout const& dock, core::CanvasLayout const& canvas)
{
    // The primary chart counts whether or not a workspace shows it.
    std::size_t count = 1;
    for (auto const tab : core::dock_all_tabs(dock))
        if (tab.kind == core::PanelKind::Chart && tab.instance != 0)
            ++count;
    // The live tab's windows are the layout's own and its stored list stays empty meanwhile, so
    // no window is counted twice.
    count += chart_windows(canvas.windows);
    for (auto const& tab : canvas.tabs)
        count += chart_windows(tab.windows);
    return count;
}

std::string chart_sync_warning_text(std::size_t over)
{
    auto const subject = over == 1 ? std::string("This chart") : std::to_string(over) + " of these charts";
    return subject + " won't be synced to your account: cloud sync covers up to " + std::to_string(CHART_SYNC_LIMIT)
        + " charts. Close a synced chart and the oldest unsynced one takes its place.";
}

std::string unsynced_chart_text()
{
    return "Not synced: cloud sync covers up to " + std::to_string(CHART_SYNC_LIMIT)
        + " charts. This one is saved on this computer only.";
}

std::optional<std::string> chart_added_warning(std::size_t charts_before)
{
    if (charts_before < CHART_SYNC_LIMIT)
        return std::nullopt;
    return chart_sync_warning_text(1);
}

std::optional<std::string> chart_import_warning(std::size_t before, std::size_t after)
{
    auto const allowance = std::max(before, CHART_SYNC_LIMIT);
    if (after <= allowance)
        return std::nullopt;
    return chart_sync_warning_text(after - allowance);
}

} // namespace kovex::features
