// The chart-state store: every chart widget's record in one ChartState, loaded from
// chart_state.json on first use, changed one slot at a time, saved through the writer thread;
// the sync numbers of the charts that take part in cloud sync.
#pragma once

#include <kovex/core/accounts/account.h>
#include <kovex/core/clock.h>
#include <kovex/storage/chart_state/chart_state_records.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kovex::storage {

// Sync numbers run from 1 to this.
inline constexpr std::uint8_t MAX_CHART_SYNC_NUMBER = 10;
// Page-data limits of the web chart's scripts.
inline constexpr std::size_t MAX_SCRIPTS = 32;
inline constexpr std::size_t MAX_SCRIPT_CHARS = 200000;
inline constexpr std::size_t MAX_NAME_CHARS = 200;
// Entries kept of one free-form map from the chart page.
inline constexpr std::size_t MAX_PAGE_MAP_ENTRIES = 256;

// config_dir()/chart_state.json; none when the per-user folder is unknown.
std::optional<std::filesystem::path> chart_state_path();

// The state stored at `path`, normalised; the default state when the file is missing
// (silently), cannot be read or does not parse (with a warning). A chart entry that does not
// read (or parse) is dropped alone, with a warning. Never writes.
ChartState read_chart_state_file(std::filesystem::path const& path);

// ---- Operations on a given state (no lock of their own) ---------------------------------------

ChartPrefs chart_prefs_for_slot(ChartState const& state, ChartSlot slot);

// Stores `prefs` for the slot, keeping the stored sync number when `prefs` has none; false (and
// nothing replaced) when it equals the stored record. A missing map entry is inserted as the
// default record first and stays even when nothing else changes.
bool set_chart_prefs_for_slot(ChartState& state, ChartSlot slot, ChartPrefs prefs);

// Removes numbers outside 1 to 10 and repeated ones (the first chart in walk order keeps it),
// then gives the lowest free numbers to unnumbered charts in walk order while any are free.
void normalize_chart_sync_numbers(ChartState& state);

// Cell `cell` of the record for changing: the record itself for 0, else entry min(cell, 3) of
// `cells`, which grows with default records to reach it (it never shrinks here).
ChartPrefs& chart_cell_prefs_mut(ChartPrefs& prefs, std::size_t cell);

// Calls `visit(slot, prefs)` for the dock, the dock-extra records by instance, then the canvas
// records by window id; cells are not visited.
template<typename State, typename Visit>
void for_each_chart_in_walk_order(State& state, Visit&& visit)
{
    visit(dock_chart_slot(), state.dock);
    for (auto& [instance, prefs] : state.dock_extra)
        visit(dock_extra_chart_slot(instance), prefs);
    for (auto& [window_id, prefs] : state.canvas)
        visit(canvas_chart_slot(window_id), prefs);
}

// ---- Comparisons and page data ----------------------------------------------------------------

bool chart_prefs_eq(ChartPrefs const& left, ChartPrefs const& right);
bool chart_scripts_equal(std::vector<ChartScript> const& left, std::vector<ChartScript> const& right);
bool chart_indicators_equal(std::vector<ChartIndicator> const& left, std::vector<ChartIndicator> const& right);

// The scripts the chart page sent: the first 32 accepted elements of an array, else none.
std::vector<ChartScript> read_page_chart_scripts(Value const& value);
// One script from the page; none when it is not an object or its script text is blank or longer
// than 200,000 bytes.
std::optional<ChartScript> read_page_chart_script(Value const& value);

// The entries of an object with a non-empty key and a non-null value, the first 256 of them.
ChartValueMap json_object_to_ordered_map(Value const& value);

// The saved account id when one of the fetched accounts has exactly that id.
std::optional<std::string> find_saved_account(
    std::span<core::Account const> accounts, std::optional<std::string> const& saved_id);

// ---- The store ----------------------------------------------------------------------------------

// The stores (stores.h) ask their writer thread for the saves and tell their sync channel of
// the writes; a store built alone does neither unless given these.
struct ChartStateStoreOptions {
    // Looked up at the load and at every save; none keeps the state in memory only.
    std::function<std::optional<std::filesystem::path>()> file_path { chart_state_path };
    // Called after a change, with the store's lock released; none asks for no save.
    std::function<void()> request_save {};
    // Called after every successful write of the file.
    std::function<void()> local_edit {};
    // Required: dates the copy kept of a file that could not be read. It must outlive the store.
    core::Clock const* clock { nullptr };
};

class ChartStateStore {
public:
    explicit ChartStateStore(ChartStateStoreOptions options);
    ChartStateStore(ChartStateStore const&) = delete;
    ChartStateStore& operator=(ChartStateStore const&) = delete;

    ChartPrefs chart_prefs(ChartSlot slot);

    // Runs `edit` on a copy of the slot's record (under the lock: it must not use the store)
    // and stores it; true and a save request when it changed.
    bool update_chart_prefs(ChartSlot slot, std::function<void(ChartPrefs&)> const& edit);

    // Drops the records of every dock-extra instance (canvas window) not in the list.
    void retain_dock_extra_charts(std::span<std::uint64_t const> open_instances);
    void retain_canvas_charts(std::span<std::uint64_t const> open_windows);

    // Replaces the dock chart and every dock-extra chart; each keeps the sync number its slot
    // had, the numbers of the given records are ignored.
    bool replace_dock_charts(ChartPrefs dock, std::map<std::uint64_t, ChartPrefs> dock_extra);

    // True when the slot has a stored record without a sync number.
    bool chart_slot_unsynced(ChartSlot slot);

    void switch_chart_state_account(std::string_view account_id);
    std::optional<std::string> saved_chart_account();

    // Runs `operation` on the state under the lock, loading it first; no save is requested.
    // The operation must not use the store and must hand back copies only.
    template<typename Operation>
    auto with_state(Operation&& operation) -> std::invoke_result_t<Operation&, ChartState&>;

    // A copy of the state, or none while it was never loaded; never loads.
    std::optional<ChartState> copy_if_loaded();

    // Writes the current state to the file on the calling thread, unless the store was never
    // loaded or has no path; logs a failure, tells cloud sync after success. Writes from any
    // threads are held apart and land in the order of their copies.
    void save_now();

private:
    using ChartMap = std::map<std::uint64_t, ChartPrefs>;
    void retain_charts(ChartMap ChartState::*charts, std::span<std::uint64_t const> open);
    // The write of save_now; true when the file was written.
    bool write_current_state();
    void with_state_locked(std::function<void(ChartState&)> const& operation);
    ChartState& loaded_locked();
    void request_save();

    ChartStateStoreOptions m_options;
    std::mutex m_lock;
    std::optional<ChartState> m_state;
    // The file that failed to load (or lost entries); copied aside before the first save over it.
    std::optional<std::filesystem::path> m_unreadable_file;
    // Held around taking a copy and writing it, by every saving thread.
    std::mutex m_write_lock;
};

template<typename Operation>
auto ChartStateStore::with_state(Operation&& operation) -> std::invoke_result_t<Operation&, ChartState&>
{
    using Result = std::invoke_result_t<Operation&, ChartState&>;
    if constexpr (std::is_void_v<Result>) {
        with_state_locked([&](ChartState& state) { operation(state); });
    } else {
        std::optional<Result> result;
        with_state_locked([&](ChartState& state) { result.emplace(operation(state)); });
        return std::move(*result);
    }
}

// The store's operations under their own names, the store last (the program's is in Stores).
ChartPrefs chart_prefs_from_store(ChartSlot slot, ChartStateStore& store);
bool update_chart_prefs(ChartSlot slot, std::function<void(ChartPrefs&)> const& edit, ChartStateStore& store);
void retain_dock_extra_charts(std::span<std::uint64_t const> open_instances, ChartStateStore& store);
void retain_canvas_charts(std::span<std::uint64_t const> open_windows, ChartStateStore& store);
bool replace_dock_charts(ChartPrefs dock, std::map<std::uint64_t, ChartPrefs> dock_extra, ChartStateStore& store);
bool chart_slot_unsynced(ChartSlot slot, ChartStateStore& store);
void switch_chart_state_account(std::string_view account_id, ChartStateStore& store);
std::optional<std::string> saved_chart_account(ChartStateStore& store);

} // namespace kovex::storage
