// What the notification-area icon and the hiding of the windows keep between calls: the main
// window, whether the icon exists, the windows hidden to the notification area. One App global,
// made empty on first use and used on the UI thread only.
#pragma once

#include <gui/app.h>

#include <memory>
#include <optional>
#include <vector>

namespace kovex::app {

class TrayShowRelay;

struct TrayState {
    std::optional<gui::WindowId> main_window;
    bool icon_added { false };
    // In the order they were hidden, each once.
    std::vector<gui::WindowId> hidden_windows;
    // Carries the show message of a later copy to the UI thread; cut when the state goes.
    std::shared_ptr<TrayShowRelay> show_relay;

    TrayState() = default;
    TrayState(TrayState&&) noexcept = default;
    TrayState& operator=(TrayState&&) noexcept = default;
    TrayState(TrayState const&) = delete;
    TrayState& operator=(TrayState const&) = delete;
    ~TrayState();
};

// The App's tray state, made empty when first asked for.
TrayState& tray_state(gui::App& app);

// The main window's field of the tray state, which the close handler, the re-showing and the
// icon's "Quit Kovex" read.
std::optional<gui::WindowId>& main_window_handle_slot(gui::App& app);

} // namespace kovex::app
