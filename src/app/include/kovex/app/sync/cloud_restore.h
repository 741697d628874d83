// Writing what a cloud-sync pull brought down into the local files and stores, category by
// category, without counting it as a local edit.
#pragma once

#include <kovex/app/state/app_state.h>
#include <kovex/core/clock.h>
#include <kovex/core/result.h>
#include <kovex/net/cloud_sync_book.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/stores.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace kovex::app {

// Where a restore writes.
struct CloudRestoreTargets {
    storage::PrefsStore& prefs;
    storage::ChartStateStore& charts;
    // Dates what blocks a restored file's temporary file, or an unreadable presets file, when it
    // is moved aside.
    core::Clock const& clock;
    // Drops the key bindings built from the overrides the restore replaced.
    std::function<void()> invalidate_shortcuts {};
    // The per-user configuration folder; none when the platform gives none.
    std::function<std::optional<std::filesystem::path>()> config_folder { storage::config_dir };
    // Told to hold a category that could not be applied, so that it is not pushed over what the
    // server has; none tells nothing.
    storage::SyncChannel* sync { nullptr };
};

// Applies the units in order; a category that fails is logged, held and skipped. `applied` is true
// when a preferences, hotkeys, canvas, dock or chart-slot unit was applied; the theme is the one
// the last applied preferences name.
CloudRestoreOutcome apply_cloud_restore(
    std::span<net::SyncAppliedUnit const> units, CloudRestoreTargets const& targets);

// Writes a restored layout file atomically into the folder (made when missing), without a
// local-edit notice; "no data dir" when there is no folder.
Result<void> write_synced_layout_file(std::optional<std::filesystem::path> const& folder, std::string_view name,
    std::string_view text, core::Clock const& clock);

// The application state's restore hook over the program's stores, on their clock.
ApplyCloudRestore cloud_restore_into(storage::Stores& stores);

} // namespace kovex::app
