// layout.json in the per-user configuration folder: loaded once by the main view, saved whole
// after each change of the dock.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/result.h>
#include <kovex/core/workspace/dock_layout.h>

#include <filesystem>

namespace kovex::storage {

class SyncChannel;

// The layout of layout.json; the default when there is no folder or file or it cannot be read.
// A text that does not read is warned about and copied aside under a ".bad-" name; the file
// itself stays until the next save.
// `clock` dates the copy.
core::DockLayout load_dock_layout(core::Clock const& clock);
core::DockLayout load_dock_layout(std::filesystem::path const& folder, core::Clock const& clock);

// Writes layout.json into the folder (made when missing) atomically; tells nobody. `clock` dates
// what blocks the temporary file when it is moved aside.
Result<void> write_dock_layout_file(
    core::DockLayout const& layout, std::filesystem::path const& folder, core::Clock const& clock);

// Writes layout.json into the configuration folder and, only when that worked, tells cloud sync
// of the edit through `channel`; a failure is logged. Without a folder nothing happens.
void save_dock_layout(core::DockLayout const& layout, SyncChannel& channel, core::Clock const& clock);

} // namespace kovex::storage
