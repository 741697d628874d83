// The new canvas tab of an imported layout.
#include <kovex/features/main_view/layout_import.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/web_layout_import.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_chrome_actions.h>
#include <kovex/features/main_view/canvas_tab_strip_actions.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/chart_sync_limit.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/features/widget_helpers/link_group_members.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

namespace kovex::features {

// The tab limit and the parse are both checked before the mode, the tabs or any link symbol is
// touched, so an import refused at either check leaves the workspace as it was. The text returned
// is shown for success and failure alike; success also carries what the parser skipped.
app::LayoutImportAnswer apply_imported_layout(MainView& view, std::string_view layout, gui::Context<MainView>& cx)
{
    // Cleared ahead of the early returns, so a refused import also ends the in-flight state and is
    // redrawn.
    view.import_in_flight = false;
    cx.notify();
    if (view.canvas.tabs.size() >= core::max_canvas_tabs)
        return fail(core::too_many_canvas_tabs_text());
    auto imported = core::parse_web_layout(layout, main_view_font_scale(view));
    if (!imported)
        return fail(core::web_layout_error_text(imported.error()));

    // Taken before the new windows exist; the second count near the end is compared with it for
    // the chart warning.
    auto const before = count_chart_widgets(view.dock, view.canvas);
    view.layout_import_open = false;
    if (auto* window = cx.app().window(view.window)) {
        if (view.mode == core::WorkspaceMode::Dock)
            toggle_workspace_mode(view, *window, cx);
        leave_active_canvas_tab(view, canvas_chrome_actions(), *window, cx);
    } else {
        // With no window to pass to the toggle, the mode is written directly, and the view and its
        // canvas must hold the same value.
        if (view.mode == core::WorkspaceMode::Dock) {
            view.mode = core::WorkspaceMode::Canvas;
            view.canvas.mode = view.mode;
        }
        leave_canvas_tab(view, cx);
    }
    if (!core::add_canvas_tab_with_windows(view.canvas, imported->name, imported->windows, imported->symbols))
        return fail(core::too_many_canvas_tabs_text());

    // Each colour follows the symbol of its first window, in the document's order, that has one.
    std::vector<link_groups::LayoutLinkEntry> links;
    links.reserve(imported->windows.size());
    // A window without a group passes false with index 0, so the 0 is not taken for the first
    // colour.
    for (auto const& window : imported->windows)
        links.push_back(
            { window.group.has_value(), window.group ? core::link_color_index(*window.group) : std::uint8_t(0) });
    // Only the colours returned here are overwritten; the others keep the symbol they remembered.
    for (auto& [slot, symbol] : link_groups::first_symbol_per_link_group(links, imported->symbols))
        view.link_symbols[slot] = std::move(symbol);

    if (auto const size = canvas_viewport_size(view))
        core::fit_canvas_view(view.canvas, core::CanvasArea { size->width, size->height }, canvas_fit_insets(view));
    // Saved after the fit, so the stored layout includes the fitted view.
    if (view.files)
        storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
    prune_chart_slots(view);
    if (auto warning = chart_import_warning(before, count_chart_widgets(view.dock, view.canvas)))
        view.sync_warning = std::move(*warning);
    cx.notify();
    return core::layout_imported_text(imported->name, imported->skipped);
}

} // namespace kovex::features
