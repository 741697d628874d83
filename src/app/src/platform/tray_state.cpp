// The App's tray state.
#include <kovex/app/platform/tray_show_relay.h>
#include <kovex/app/platform/tray_state.h>

namespace kovex::app {

TrayState::~TrayState()
{
    if (show_relay)
        show_relay->cut();
}

TrayState& tray_state(gui::App& app)
{
    if (!app.has_global<TrayState>())
        app.set_global(TrayState {});
    return app.global<TrayState>();
}

std::optional<gui::WindowId>& main_window_handle_slot(gui::App& app)
{
    return tray_state(app).main_window;
}

} // namespace kovex::app
