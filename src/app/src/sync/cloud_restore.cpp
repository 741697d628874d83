// The cloud-sync apply: preferences, key-binding overrides, the two layout files, dock presets
// and chart slots from a pull, each checked before it replaces anything local.
#include <kovex/app/sync/cloud_restore.h>

#include <kovex/app/shortcuts/shortcut_cache.h>
#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/net/events.h>
#include <kovex/storage/chart_state/chart_sync_entries.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/workspace/canvas_layout_file.h>
#include <kovex/storage/workspace/dock_layout_json.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace kovex::app {

namespace fs = std::filesystem;
using storage::SyncCategory;

namespace {

// Applies the units of a cloud pull to the local stores and files. Chart slots and dock presets
// are gathered during the walk and applied as batches after it, while the other categories are
// applied one by one in the order received. A failure is logged and puts its category on hold, and
// the remaining units still go ahead. The outcome reports whether something was applied and which
// theme was named, leaving the caller to act on it.
auto log()
{
    return core::logger("kovex::app::cloud_sync::apply");
}

// Error types differ in how they give their text, so the choice is made at compile time: the
// conversion method if the type has one, otherwise the message field.
template<typename Error>
std::string error_text(Error const& error)
{
    if constexpr (requires { error.to_string(); })
        return error.to_string();
    else
        return error.message;
}

Result<void> apply_prefs(Json const& value, storage::PrefsStore& prefs, std::optional<kit::ThemePreset>& theme)
{
    auto const* part = core::json_find(value, "prefs");
    // A value without this part is treated as an empty set of preferences, not as an error.
    KX_TRY(storage::apply_synced_prefs(part ? *part : Json::object(), prefs));
    if (auto const* named = core::json_find(value, "theme"); named && named->is_string())
        theme = kit::parse_theme_preset(named->get_ref<std::string const&>());
    return {};
}

// The received overrides are handed over as a complete set, not merged with the local ones. A
// missing or malformed list gives an empty map, and entries whose keys are not text are left out.
void apply_hotkeys(Json const& value, CloudRestoreTargets const& targets)
{
    std::map<std::string, std::string> overrides;
    if (auto const* shortcuts = core::json_find(value, "shortcuts"); shortcuts && shortcuts->is_object())
        for (auto const& [action, keys] : shortcuts->items())
            if (keys.is_string())
                overrides.emplace(action, keys.get<std::string>());
    storage::set_prefs_shortcuts(std::move(overrides), targets.prefs);
    // Runs after the new overrides are stored, so that a cache rebuilt from here on reads them and
    // not the old ones.
    if (targets.invalidate_shortcuts)
        targets.invalidate_shortcuts();
}

// The value as the file's text, written only when the file's reader takes it.
template<typename Reader>
Result<void> apply_layout(Json const& value, std::string_view file, Reader read, CloudRestoreTargets const& targets)
{
    // The very text that will be written is what gets read back, so a layout its own reader
    // rejects never replaces the local file.
    auto const text = storage::write_indented(value);
    if (auto read_back = read(text); !read_back)
        return kovex::fail(error_text(read_back.error()));
    return write_synced_layout_file(
        targets.config_folder ? targets.config_folder() : std::nullopt, file, text, targets.clock);
}

// Nothing of the category is pushed until the next pull: what the server has was not applied.
void hold(SyncCategory category, CloudRestoreTargets const& targets)
{
    // The channel is optional; without one there is no push to hold back.
    if (targets.sync)
        storage::send_sync_hold(category, *targets.sync);
}

} // namespace

Result<void> write_synced_layout_file(
    std::optional<fs::path> const& folder, std::string_view name, std::string_view text, core::Clock const& clock)
{
    if (!folder)
        return kovex::fail("no data dir");
    std::error_code error;
    // The overload with an error code turns a failure into a returned result instead of an
    // exception. A folder that already exists is no error.
    fs::create_directories(*folder, error);
    if (error)
        return kovex::fail(error.message());
    return core::write_file_atomic(*folder / name, text, clock);
}

CloudRestoreOutcome apply_cloud_restore(std::span<net::SyncAppliedUnit const> units, CloudRestoreTargets const& targets)
{
    CloudRestoreOutcome outcome;
    std::vector<storage::ReceivedChartEntry> chart_slots;
    std::vector<storage::RemotePresetEntry> presets;
    for (auto const& unit : units) {
        if (unit.category == SyncCategory::DesktopCharts) {
            // A key that yields no slot number is skipped without failing the pull.
            if (auto const number = storage::chart_sync_slot_number(unit.key))
                chart_slots.push_back({ *number, unit.value });
            continue;
        }
        if (unit.category == SyncCategory::DesktopDockPresets) {
            // Presets and chart slots are passed on even without a value, which is why they are
            // handled before the check for one below.
            presets.push_back({ unit.key, unit.value });
            continue;
        }
        // The remaining categories have nothing to apply without a value, so such a unit is
        // neither counted as applied nor put on hold.
        if (!unit.value)
            continue;
        // Starts out as success, which is what the key bindings rely on, as applying them returns
        // no result.
        Result<void> done;
        switch (unit.category) {
        case SyncCategory::DesktopPrefs: done = apply_prefs(*unit.value, targets.prefs, outcome.theme); break;
        case SyncCategory::DesktopHotkeys: apply_hotkeys(*unit.value, targets); break;
        case SyncCategory::DesktopCanvas:
            done = apply_layout(
                *unit.value, "canvas.json",
                [&](std::string_view text) {
                    // The font scale is read at this moment, so preferences applied by an earlier
                    // unit of the same pull already count here.
                    return storage::parse_canvas_layout(text, storage::prefs_font_scale(targets.prefs));
                },
                targets);
            break;
        case SyncCategory::DesktopDock:
            done = apply_layout(
                *unit.value, "layout.json", [](std::string_view text) { return storage::parse_dock_layout(text); },
                targets);
            break;
        default: break;
        }
        if (!done) {
            log()->warn(
                "cloud sync: couldn't apply {}: {}", storage::sync_category_name(unit.category), done.error().message);
            // Without the hold, the next push could overwrite the server's copy with local data
            // that never took it in.
            hold(unit.category, targets);
            continue;
        }
        outcome.applied = true;
    }
    if (!presets.empty())
        if (auto done = storage::apply_remote_presets(presets, targets.clock); !done) {
            log()->warn("cloud sync: couldn't apply the Dock presets: {}", done.error().message);
            hold(SyncCategory::DesktopDockPresets, targets);
        }
    if (!chart_slots.empty()) {
        // The slots succeed or fail as one batch, so one error holds the whole chart category.
        if (auto done = storage::apply_synced_chart_slots(chart_slots, targets.charts)) {
            outcome.applied = true;
        } else {
            log()->warn("cloud sync: couldn't apply the chart slots: {}", done.error().message);
            hold(SyncCategory::DesktopCharts, targets);
        }
    }
    return outcome;
}

ApplyCloudRestore cloud_restore_into(storage::Stores& stores)
{
    // The stores are captured by reference and must outlive the returned function. The targets are
    // built anew for each event and used only during the call, so their reference to the app
    // doesn't outlast it.
    return [&stores](net::event::CloudRestoreApplied const& restore, gui::App& app) {
        CloudRestoreTargets targets {
            stores.prefs_store(),
            stores.chart_state_store(),
            stores.clock(),
            [&app] { clear_shortcut_cache(shortcut_cache(app)); },
        };
        targets.sync = &stores.sync_channel();
        return apply_cloud_restore(restore.units, targets);
    };
}

} // namespace kovex::app
