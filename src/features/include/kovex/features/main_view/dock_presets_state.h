// The dock presets popover's state while it is open: the presets as last read from
// dock_presets.json, the pending confirmation, the rename under way, the last refusal and the
// name box, with what the popover needs of the workspace that shows it (`DockPresetsHost`).
#pragma once

#include <kovex/core/workspace/dock_layout.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/storage/dock_presets/dock_preset_records.h>
#include <kovex/storage/stores.h>

#include <gui/app.h>
#include <gui/entity_id.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features {

// The popover's id in the kit's menu dismiss registry and in its dismissal records.
inline constexpr std::string_view DOCK_PRESETS_MENU_ID = "dock-presets";

// What a preset is taken from, read from the workspace at the moment of a save, an overwrite
// or a load.
struct DockPresetsWorkspace {
    core::DockLayout dock;
    // The symbol last fed to the workspace's primary widgets.
    std::string primary_symbol;
};

// What the popover needs of the workspace, handed in when it opens. The callbacks run from the
// popover's own handlers, after the popover's update, never inside an update of the workspace.
struct DockPresetsHost {
    // The workspace view: an outside press records its dismissal under this owner, and the
    // toggle asks for it under the same one.
    gui::EntityId owner {};
    // Chart state, preferences and the sync channel; they outlive the popover.
    storage::Stores* stores { nullptr };
    std::function<DockPresetsWorkspace(gui::App&)> workspace;
    // The popover closed itself (Escape, a press outside, a loaded preset): the workspace drops
    // its handle, takes the keyboard focus back and redraws.
    std::function<void(gui::App&)> closed;
    // A preset was applied to the stores and layout.json, after `closed`; the name and the
    // preset's symbol.
    std::function<void(gui::App&, std::string const& name, std::optional<std::string> const& symbol)> preset_loaded;
};

// Which row action waits for its confirmation.
enum class PresetConfirmKind : std::uint8_t { Overwrite = 0, Delete = 1, None = 2 };

struct PresetConfirm {
    PresetConfirmKind kind { PresetConfirmKind::None };
    // The preset concerned; empty for None.
    std::string id;

    bool operator==(PresetConfirm const&) const = default;
};

// A rename under way: the preset and its own name box, whose events commit the rename.
struct PresetRename {
    std::string id;
    gui::Entity<kit::InputState> input;
    gui::Subscription subscription;
};

// The state of the open popover, an entity of its own held by the workspace while it is open.
struct DockPresetsPanel {
    PresetConfirm confirm;
    // In the order of load_dock_presets: ascending by creation time, then by id.
    std::vector<storage::DockPreset> presets;
    // The name box's.
    std::vector<gui::Subscription> subscriptions;
    std::optional<PresetRename> rename;
    // The message of the last refused action.
    std::optional<std::string> error;
    // Placeholder "Name this layout".
    gui::Entity<kit::InputState> name_input;
    DockPresetsHost host;
    // False from the moment it closed, until the workspace has dropped it.
    bool open { true };
};

} // namespace kovex::features
