// Cloud-sync bookkeeping: the synced categories and their unit keys, the per-unit sync state
// kept in cloud_sync.json, and the channel that carries sync signals to the engine.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/json.h>
#include <kovex/core/result.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::storage {

// The synced categories; the values are their indices, which are also the processing order.
enum class SyncCategory : std::uint8_t {
    DesktopPrefs = 0,
    DesktopHotkeys = 1,
    DesktopCanvas = 2,
    DesktopDock = 3,
    DesktopCharts = 4,
    DesktopDockPresets = 5,
};

inline constexpr std::size_t sync_category_count = 6;

// Every category in index order.
std::span<SyncCategory const> all_sync_categories();

// The wire name: "desktop-prefs", "desktop-hotkeys", ... "desktop-dock-presets".
std::string_view sync_category_name(SyncCategory category);

// The local files that make up a category, in their fixed order (two for desktop-prefs).
std::span<std::string_view const> sync_category_files(SyncCategory category);

// "desktop-prefs,desktop-hotkeys,...": the six names in index order, joined with ",".
std::string sync_categories_csv();

// True when `key` names a unit of `category`: "state" for categories 0 to 3, "slot1" to "slot10"
// (optional "+", leading zeros allowed) for charts, "preset-" and an id for dock presets.
bool match_sync_slot_key(SyncCategory category, std::string_view key);

// The number of a chart-slot key: "slot" and an unsigned decimal 0 to 255, an optional "+"
// and leading zeros allowed; the synced slots are 1 to 10 of them.
std::optional<std::uint8_t> chart_sync_slot_number(std::string_view key);

// The bookkeeping key of a unit: the category name, "/", the unit key.
std::string sync_unit_path(SyncCategory category, std::string_view key);

// Bookkeeping of one unit.
struct CatState {
    // Digest of the value last known to be equal locally and on the server.
    std::optional<std::string> synced {};
    // Milliseconds since the Unix epoch of the first local edit since the last sync.
    std::optional<std::int64_t> edited_at {};

    bool operator==(CatState const&) const = default;
};

// The root of cloud_sync.json.
struct SyncState {
    // The account whose settings were last pulled.
    std::optional<std::string> user {};
    // Unit path to its bookkeeping, in ascending byte order of the keys.
    std::map<std::string, CatState> units {};

    bool operator==(SyncState const&) const = default;
};

// The unit keys stored for `category`, prefix removed, in ascending order of the full keys.
// Not filtered by match_sync_slot_key.
std::vector<std::string> stored_unit_keys(SyncState const& state, SyncCategory category);

// A copy of the unit's bookkeeping, or the default when there is none; never inserts.
CatState sync_cat_state(SyncState const& state, SyncCategory category, std::string_view key);

// The unit's bookkeeping for changing in place, inserted as the default first when missing.
CatState& sync_cat_state_mut(SyncState& state, SyncCategory category, std::string_view key);

// The file form: two-space indented JSON without a final line break.
std::string encode_sync_state(SyncState const& state);

// Reads the file form; a text that is not a readable SyncState is an error.
Result<SyncState> decode_sync_state(std::string_view text);

// The per-user configuration folder, or nothing when it cannot be determined.
std::optional<std::filesystem::path> sync_config_dir();

// cloud_sync.json from the configuration folder; any failure gives the empty state, with a
// warning naming the reason (a missing file is none).
SyncState load_sync_state();
// The same from a folder of the caller's.
SyncState load_sync_state(std::filesystem::path const& folder);

// Writes cloud_sync.json atomically into the configuration folder (created when missing);
// nothing when the folder is unknown. A failed write is logged as a warning. `clock` dates what
// blocks the temporary file when it is moved aside.
void save_sync_state(SyncState const& state, core::Clock const& clock);
// The same into a folder of the caller's.
void save_sync_state(SyncState const& state, std::filesystem::path const& folder, core::Clock const& clock);

// The synced files whose saves send a local-edit notice; the values are their indices.
enum class SyncFile : std::uint8_t {
    PrefsJson = 0,
    ThemeTxt = 1,
    CanvasJson = 2,
    LayoutJson = 3,
    ChartStateJson = 4,
    DockPresetsJson = 5,
};

// The categories a file feeds: prefs.json feeds desktop-prefs then desktop-hotkeys.
std::span<SyncCategory const> sync_file_categories(SyncFile file);

// Called once by whoever waits for the engine to finish handling a signal.
using SyncNotifier = std::function<void()>;

struct SyncLoadStarting {
    bool operator==(SyncLoadStarting const&) const = default;
};

struct SyncLocalEdit {
    std::vector<SyncCategory> categories {};
    bool operator==(SyncLocalEdit const&) const = default;
};

struct SyncPulled {
    // The pulling account's identifier, stored as given.
    std::string user {};
    // The fetched settings object, or why the fetch failed.
    Result<std::shared_ptr<Json const>> settings;
    SyncNotifier done;
};

struct SyncSignOutFlush {
    SyncNotifier done;
};

struct SyncHoldCategory {
    SyncCategory category { SyncCategory::DesktopPrefs };
    bool operator==(SyncHoldCategory const&) const = default;
};

struct SyncResetCategory {
    SyncCategory category { SyncCategory::DesktopPrefs };
    bool operator==(SyncResetCategory const&) const = default;
};

using SyncSignal
    = std::variant<SyncLoadStarting, SyncLocalEdit, SyncPulled, SyncSignOutFlush, SyncHoldCategory, SyncResetCategory>;

namespace detail {
struct SyncQueue;
}

// The receiving end of the signal queue. Dropping it makes every later signal vanish.
class SyncReceiver {
public:
    explicit SyncReceiver(std::shared_ptr<detail::SyncQueue> queue);
    ~SyncReceiver();
    SyncReceiver(SyncReceiver&&) noexcept = default;
    SyncReceiver& operator=(SyncReceiver&&) = delete;
    SyncReceiver(SyncReceiver const&) = delete;
    SyncReceiver& operator=(SyncReceiver const&) = delete;

    // The oldest queued signal, or nothing when the queue is empty.
    std::optional<SyncSignal> try_receive();

    // Waits up to `timeout` for a signal.
    std::optional<SyncSignal> receive_for(std::chrono::milliseconds timeout);

    // Called after each signal is queued, on the sender's thread (so an event loop can post a
    // wake-up to itself). It must not block.
    void set_waker(std::function<void()> waker);

private:
    std::shared_ptr<detail::SyncQueue> m_queue;
};

// A once-filled slot holding the sending end of a signal queue. The program's is in its Stores
// (stores.h), which its stores tell of their saves; tests make their own.
class SyncChannel {
public:
    // A receiving end when the slot was empty; nothing when a listener registered before.
    std::optional<SyncReceiver> register_listener();

    // Queues the signal for the listener; drops it when none registered or the listener is gone.
    void emit(SyncSignal signal);

private:
    std::mutex m_register;
    // Written once, before m_filled turns true, and never changed afterwards.
    std::shared_ptr<detail::SyncQueue> m_queue;
    std::atomic<bool> m_filled { false };
};

// The channel's operations under their own names, the channel last.
std::optional<SyncReceiver> register_sync_listener(SyncChannel& channel);
void emit_sync_signal(SyncSignal signal, SyncChannel& channel);

// Sends a LocalEdit naming the categories the file feeds. Never blocks; any thread.
void note_local_edit(SyncFile file, SyncChannel& channel);

void send_sync_hold(SyncCategory category, SyncChannel& channel);
void send_sync_reset(SyncCategory category, SyncChannel& channel);

} // namespace kovex::storage
