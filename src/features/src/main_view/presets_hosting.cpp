// Hosting the dock presets popover.
#include <kovex/features/main_view/presets_hosting.h>

#include <kovex/app/shell/dock_presets_anchor.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/dock_presets_popover.h>
#include <kovex/kit/prim/menu_dismiss.h>

namespace kovex::features {

namespace {

// Connects the dock presets popover to the main view. The host carries the view's stores and
// callbacks that hold the view weakly, so an open popover does not keep it alive: they read the
// current dock and symbol, clear the popover on closing and emit an event when a preset is loaded.
// toggle_presets_popover passes this host on, and render_presets_slot draws the popover for as
// long as presets_popover is set.
DockPresetsHost presets_host(MainView const& view, gui::Context<MainView>& cx)
{
    auto const self = cx.weak_entity();
    DockPresetsHost host;
    host.owner = cx.entity_id();
    host.stores = view.files;
    host.workspace = [self](gui::App& app) {
        auto const entity = self.upgrade();
        if (!entity)
            return DockPresetsWorkspace {};
        auto const& v = entity->read(app);
        return DockPresetsWorkspace { v.dock, v.primary_symbol };
    };
    host.closed = [self](gui::App& app) {
        self.update(app, [](MainView& v, gui::Context<MainView>& vcx) {
            v.presets_popover.reset();
            v.focus_dirty = true;
            vcx.notify();
        });
    };
    host.preset_loaded = [self](gui::App& app, std::string const& name, std::optional<std::string> const& symbol) {
        self.update(app, [&](MainView&, gui::Context<MainView>& vcx) {
            vcx.emit(app::MainViewEvent { app::main_view_event::DockPresetLoaded { name, symbol } });
        });
    };
    return host;
}

} // namespace

void toggle_presets_popover(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    // Only the dock draws the popover, so an opening leaves the canvas first.
    bool const opens = !view.presets_popover && !kit::menu_just_dismissed(DOCK_PRESETS_MENU_ID, cx);
    // A click that has just dismissed the menu does not count as an opening, so it does not switch
    // the workspace from canvas to dock.
    if (opens && view.mode == core::WorkspaceMode::Canvas)
        toggle_workspace_mode(view, window, cx);
    // A close through the toggle marks the focus dirty here, just as the host's closed callback
    // does.
    if (toggle_dock_presets(view.presets_popover, presets_host(view, cx), window, cx.app())
        == DockPresetsToggle::Closed)
        view.focus_dirty = true;
    cx.notify();
}

std::optional<gui::AnyElement> render_presets_slot(
    MainView const& view, std::optional<gui::Bounds> dock_area, gui::Window& window, gui::App& app)
{
    if (!view.presets_popover)
        return std::nullopt;
    return render_dock_presets_popover(
        *view.presets_popover, DockPresetsAnchor { dock_area, app::dock_presets_button_bounds() }, window, app);
}

} // namespace kovex::features
