// The dock presets popover as the workspace shows it: the toggle that opens and closes it, and
// its element tree, drawn by the dock root as the last child of its container while open.
//
// The workspace holds the open popover as an entity of its own (dock_presets_state.h) and needs
// nothing of its insides:
//
//     std::optional<gui::Entity<DockPresetsPanel>> presets_popover;   // a field of the workspace
//
//     // The title bar's "Dock presets" button and the application's actions, inside the
//     // workspace's update:
//     if (toggle_dock_presets(v.presets_popover, host, window, cx.app()) == DockPresetsToggle::Closed)
//         v.focus_dirty = true;
//     cx.notify();
//
//     // The dock root's render, every frame while it is held; the bounds are the last frame's:
//     if (v.presets_popover)
//         root.child(render_dock_presets_popover(*v.presets_popover, { dock_area, button }, window, app));
//
// `host` (DockPresetsHost) names the workspace's entity, the stores and how to read the dock and
// the primary symbol, and takes two callbacks, run after the popover's own update in the same
// effect flush (so they may update the workspace): `closed`, when the popover closed itself
// (Escape, a press outside, a loaded preset: reset `presets_popover`, take the focus back,
// redraw), and `preset_loaded`, after `closed`, with the preset's name and symbol. The popover
// redraws itself; the workspace's render reads it, so the workspace's window follows. Its
// painted bounds are in the kit's registry (painted_bounds.h) while it shows, for the web views.
#pragma once

#include <kovex/features/main_view/dock_presets_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>

namespace kovex::features {

inline constexpr float DOCK_PRESETS_WIDTH = 360;
// Where the popover stands when the button or the dock area has not been drawn yet.
inline constexpr float DOCK_PRESETS_DEFAULT_LEFT = 150;

// Where the popover lines up, from the last frame, in window coordinates.
struct DockPresetsAnchor {
    std::optional<gui::Bounds> dock_area;
    // The title bar's "Dock presets" button.
    std::optional<gui::Bounds> toggle_button;
};

enum class DockPresetsToggle : std::uint8_t {
    // The press that reached the toggle had just closed the popover from outside.
    Refused,
    // Read dock_presets.json, made the empty name box and gave it the keyboard focus.
    Opened,
    // Dropped the popover and its painted bounds; the caller takes the keyboard focus back.
    Closed,
};

// Opens the popover, or closes the open one; refused while the popover's dismissal by the same
// press is under 700 ms old.
DockPresetsToggle toggle_dock_presets(
    std::optional<gui::Entity<DockPresetsPanel>>& popover, DockPresetsHost host, gui::Window& window, gui::App& app);

// Held and not closed yet.
bool presets_popover_open(std::optional<gui::Entity<DockPresetsPanel>> const& popover, gui::App& app);

// The popover's left edge inside the dock area: under the button, at least 8 px in.
float dock_presets_left(DockPresetsAnchor const& anchor);

// The absolutely placed popover, 6 px below the dock area's top: header with the count, the
// preset rows (or "No saved layouts yet."), the name box with Save and the message line. It
// registers with the kit's menu dismiss registry (Escape) and records its painted bounds.
gui::AnyElement render_dock_presets_popover(
    gui::Entity<DockPresetsPanel> const& popover, DockPresetsAnchor const& anchor, gui::Window& window, gui::App& app);

} // namespace kovex::features
