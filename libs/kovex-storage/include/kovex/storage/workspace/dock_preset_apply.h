// Moving the dock between the live workspace and a preset's content: the snapshot reads the
// layout with its charts' records and its news filters, the apply writes them back and saves
// layout.json.
#pragma once

#include <kovex/core/workspace/dock_layout.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <string_view>

namespace kovex::storage {

class SyncChannel;

// The stores a preset's dock lives in besides layout.json.
struct DockPresetStores {
    ChartStateStore& charts;
    PrefsStore& prefs;
    SyncChannel& channel;
};

// The layout with the records of its charts that differ from the default, the news filters of
// its news views (the primary one always asked for) and the trimmed symbol. Changes nothing.
PresetContent snapshot_dock_preset(
    core::DockLayout const& layout, std::string_view primary_symbol, DockPresetStores const& stores);

// Writes the content's charts, news filters and layout (its instance counter never below the
// current one) into the stores and layout.json. A layout this build cannot read, or one naming
// a widget kind it does not know, is NewerVersion and nothing is written. `clock` dates what
// blocks layout.json's temporary file when it is moved aside.
PresetResult<void> apply_dock_preset(PresetContent const& content, core::DockLayout const& current,
    DockPresetStores const& stores, core::Clock const& clock);

} // namespace kovex::storage
