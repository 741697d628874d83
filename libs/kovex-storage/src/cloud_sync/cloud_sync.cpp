// Cloud-sync vocabulary, the cloud_sync.json bookkeeping file and the sync signal channel.
#include <kovex/storage/cloud_sync/cloud_sync.h>

#include <kovex/core/channel.h>

#include <kovex/core/fs_read.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/stored_file.h>
#include <kovex/storage/stored_record.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kovex::storage {

namespace {

// Names the sync categories and the files behind them, keeps the per-unit bookkeeping of
// cloud_sync.json, and carries sync signals from senders to one listener. A unit is addressed by
// its path, category name and key joined by a slash, and that path is the map key in SyncState for
// lookups, edits and the saved file. Several tables are indexed by fixed offsets in the order of
// this one, so a reordering here has to be followed there. SyncChannel shares a SyncQueue with the
// SyncReceiver it hands out; signals emitted before a listener registers are dropped.
constexpr EnumNames<SyncCategory, sync_category_count> category_names { {
    { SyncCategory::DesktopPrefs, "desktop-prefs" },
    { SyncCategory::DesktopHotkeys, "desktop-hotkeys" },
    { SyncCategory::DesktopCanvas, "desktop-canvas" },
    { SyncCategory::DesktopDock, "desktop-dock" },
    { SyncCategory::DesktopCharts, "desktop-charts" },
    { SyncCategory::DesktopDockPresets, "desktop-dock-presets" },
} };

// The categories in index order, as the name table lists them.
constexpr auto categories = [] {
    // Filled from the name table so the two orders can't drift apart; sync_file_categories cuts
    // one-element spans out of it by offset, such as 2 for DesktopCanvas.
    std::array<SyncCategory, sync_category_count> all {};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = category_names[i].value;
    return all;
}();

constexpr std::array<std::string_view, 2> prefs_files { "prefs.json", "theme.txt" };
// sync_category_files picks from this table by offset. The offset equals the category's index from
// DesktopCanvas on, but DesktopHotkeys takes offset 0, because its shortcuts live in prefs.json.
constexpr std::array<std::string_view, sync_category_count> file_names {
    "prefs.json",
    "theme.txt",
    "canvas.json",
    "layout.json",
    "chart_state.json",
    "dock_presets.json",
};

// One file feeds two categories, so an edit of prefs.json has to announce both.
constexpr std::array<SyncCategory, 2> prefs_json_categories { SyncCategory::DesktopPrefs,
    SyncCategory::DesktopHotkeys };

constexpr std::string_view sync_file = "cloud_sync.json";

auto log()
{
    return core::logger("kovex_storage::cloud_sync");
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// "slot", an optional "+", then digits whose value fits a byte and lies in 1..10.
bool is_chart_slot_key(std::string_view key)
{
    // The parser accepts 0 to 255 and this narrows the range: "slot+07" passes as 7, while "slot0"
    // and "slot11" parse but are refused.
    auto const number = chart_sync_slot_number(key);
    return number && *number >= 1 && *number <= 10;
}

// The closing slash keeps a prefix search for "desktop-dock" from also matching the units of
// "desktop-dock-presets".
std::string category_prefix(SyncCategory category)
{
    return std::string(sync_category_name(category)) + "/";
}

// ---- Reading and writing the file form ------------------------------------------------------

constexpr auto cat_state_record = stored_record<CatState>("CatState", ArrayForm::Accepted,
    core::MemberTable(core::member("synced", &CatState::synced, optional_of(stored_text)),
        core::member("edited_at", &CatState::edited_at, optional_of(stored_integer<std::int64_t>))));

// Reading and writing both go through this one member table, so a member added here is handled in
// both directions.
constexpr auto sync_state_record = stored_record<SyncState>("SyncState", ArrayForm::Accepted,
    core::MemberTable(core::member("user", &SyncState::user, optional_of(stored_text)),
        core::member("units", &SyncState::units, text_map_of(record_of(cat_state_record)))));

ReadResult<SyncState> read_sync_state(Node node)
{
    return sync_state_record.read(node);
}

} // namespace

// Gives 12 for "slot+12" and 7 for "slot007"; "slot", "slot-1" and "slot256" give nothing.
std::optional<std::uint8_t> chart_sync_slot_number(std::string_view key)
{
    if (!key.starts_with("slot"))
        return std::nullopt;
    key.remove_prefix(4);
    // Only one plus is taken off; a second one fails the digit test below.
    if (key.starts_with('+'))
        key.remove_prefix(1);
    // The empty test is needed because all_of accepts an empty range, which would turn a bare
    // "slot" into number 0.
    if (key.empty() || !std::all_of(key.begin(), key.end(), is_ascii_digit))
        return std::nullopt;
    unsigned value = 0;
    for (char c : key) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Tested after each digit, so the value never passes 2559 and can't overflow, however long
        // the key is.
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

// ---- Categories and unit keys ---------------------------------------------------------------

std::span<SyncCategory const> all_sync_categories()
{
    return categories;
}

std::string_view sync_category_name(SyncCategory category)
{
    return enum_name(category, category_names);
}

// The spans point into constant tables, so callers may keep them. DesktopPrefs is the one category
// with two files.
std::span<std::string_view const> sync_category_files(SyncCategory category)
{
    switch (category) {
    case SyncCategory::DesktopPrefs: return prefs_files;
    case SyncCategory::DesktopHotkeys: return std::span(file_names).subspan(0, 1);
    case SyncCategory::DesktopCanvas: return std::span(file_names).subspan(2, 1);
    case SyncCategory::DesktopDock: return std::span(file_names).subspan(3, 1);
    case SyncCategory::DesktopCharts: return std::span(file_names).subspan(4, 1);
    case SyncCategory::DesktopDockPresets: return std::span(file_names).subspan(5, 1);
    }
    return {};
}

std::string sync_categories_csv()
{
    std::string csv;
    for (auto const& entry : category_names) {
        if (!csv.empty())
            csv += ',';
        csv += entry.name;
    }
    return csv;
}

// Categories stored as one whole document have the single key "state", the key under which the
// payload collectors file them.
bool match_sync_slot_key(SyncCategory category, std::string_view key)
{
    switch (category) {
    case SyncCategory::DesktopPrefs:
    case SyncCategory::DesktopHotkeys:
    case SyncCategory::DesktopCanvas:
    case SyncCategory::DesktopDock: return key == "state";
    case SyncCategory::DesktopCharts: return is_chart_slot_key(key);
    case SyncCategory::DesktopDockPresets: return is_preset_sync_key(key);
    }
    return false;
}

// For DesktopCharts and "slot3" this is "desktop-charts/slot3". The key isn't checked here;
// match_sync_slot_key does that.
std::string sync_unit_path(SyncCategory category, std::string_view key)
{
    return category_prefix(category).append(key);
}

// ---- Bookkeeping ----------------------------------------------------------------------------

std::vector<std::string> stored_unit_keys(SyncState const& state, SyncCategory category)
{
    // The returned keys have this prefix cut off, so they can be passed back to sync_cat_state as
    // they are.
    auto const prefix = category_prefix(category);
    std::vector<std::string> keys;
    // The map is in ascending byte order, so the category's keys form one run from the prefix.
    for (auto it = state.units.lower_bound(prefix); it != state.units.end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first.substr(prefix.size()));
    return keys;
}

CatState sync_cat_state(SyncState const& state, SyncCategory category, std::string_view key)
{
    // Looked up without inserting: an unknown unit reads as a default record and the state stays
    // unchanged.
    auto const found = state.units.find(sync_unit_path(category, key));
    return found == state.units.end() ? CatState {} : found->second;
}

CatState& sync_cat_state_mut(SyncState& state, SyncCategory category, std::string_view key)
{
    // Indexing inserts a default record when the unit is unknown, and the next save writes it out,
    // so use sync_cat_state for plain reading. The reference points into the state and must not
    // outlive it.
    return state.units[sync_unit_path(category, key)];
}

std::string encode_sync_state(SyncState const& state)
{
    return write_indented(sync_state_record.value(state));
}

Result<SyncState> decode_sync_state(std::string_view text)
{
    // Repair leaves well-formed text unchanged, so any difference means bad bytes. The text is
    // then refused whole, since repaired keys or digests would no longer be the stored ones.
    if (core::repair_utf8(text) != text)
        return fail("cloud_sync.json is not valid UTF-8");
    return KX_TRY(read_record_text(text, read_sync_state));
}

std::optional<std::filesystem::path> sync_config_dir()
{
    return config_dir();
}

SyncState load_sync_state()
{
    auto const folder = sync_config_dir();
    if (!folder)
        return {};
    return load_sync_state(*folder);
}

SyncState load_sync_state(std::filesystem::path const& folder)
{
    // An unreadable file is ignored as a whole, with a warning, and left in place until the next
    // save; the bookkeeping only costs a fresh comparison of every unit at the next pull.
    LoadReport report(StoredFile { sync_file, "kovex_storage::cloud_sync", "starting empty" });
    auto const bytes = core::read_regular_file(folder / sync_file, max_stored_file_bytes);
    if (!bytes) {
        // A missing file is the normal state before the first save and gives an empty result
        // without a report.
        if (bytes.error().kind != core::FileReadErrorKind::Missing)
            report.unreadable(bytes.error());
        return {};
    }
    auto state = decode_sync_state(*bytes);
    // Bad UTF-8 and a malformed record both arrive here and end the same way, with an empty state.
    if (!state) {
        log()->warn("{} parse failed ({}); starting empty", sync_file, state.error().message);
        return {};
    }
    return std::move(*state);
}

void save_sync_state(SyncState const& state, core::Clock const& clock)
{
    // Without a config folder nothing is written and nothing is logged.
    if (auto const folder = sync_config_dir())
        save_sync_state(state, *folder, clock);
}

void save_sync_state(SyncState const& state, std::filesystem::path const& folder, core::Clock const& clock)
{
    // The result is ignored on purpose: if the folder can't be made, the write below fails and
    // logs the reason.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // It names the user (its email): private, as the stored session is.
    if (auto written
        = core::write_file_atomic(folder / sync_file, encode_sync_state(state), clock, core::private_file_mode);
        !written)
        log()->warn("failed to write cloud_sync.json: {}", written.error().message);
}

// ---- Edit notices ---------------------------------------------------------------------------

std::span<SyncCategory const> sync_file_categories(SyncFile file)
{
    // The reverse of sync_category_files: theme.txt belongs to DesktopPrefs alone, prefs.json to
    // preferences and hotkeys.
    switch (file) {
    case SyncFile::PrefsJson: return prefs_json_categories;
    case SyncFile::ThemeTxt: return std::span(categories).subspan(0, 1);
    case SyncFile::CanvasJson: return std::span(categories).subspan(2, 1);
    case SyncFile::LayoutJson: return std::span(categories).subspan(3, 1);
    case SyncFile::ChartStateJson: return std::span(categories).subspan(4, 1);
    case SyncFile::DockPresetsJson: return std::span(categories).subspan(5, 1);
    }
    return {};
}

// ---- Signal channel -------------------------------------------------------------------------

namespace detail {

// The channel between the senders and the one listener, and the listener's waker. A send only
// appends, so it never waits for the listener's work.
struct SyncQueue {
    explicit SyncQueue(core::Channel<SyncSignal> channel)
        : sender(std::move(channel.sender))
        , receiver(std::move(channel.receiver))
    {
    }
    core::ChannelSender<SyncSignal> sender;
    // Used by the listener only; it goes with the listener and takes the queued signals along.
    std::optional<core::ChannelReceiver<SyncSignal>> receiver;
    // Guards the waker only; sending and receiving don't take it.
    std::mutex waker_mutex;
    std::function<void()> waker;
};

} // namespace detail

SyncReceiver::SyncReceiver(std::shared_ptr<detail::SyncQueue> queue)
    : m_queue(std::move(queue))
{
}

SyncReceiver::~SyncReceiver()
{
    // A receiver that was moved from holds no queue and must leave the new owner's waker and
    // channel end alone.
    if (!m_queue)
        return;
    {
        std::lock_guard lock(m_queue->waker_mutex);
        m_queue->waker = nullptr;
    }
    // The channel object still shares the queue, so the receiving end is dropped explicitly; later
    // sends then fail and emit stops before waking anyone.
    m_queue->receiver.reset();
}

std::optional<SyncSignal> SyncReceiver::try_receive()
{
    return m_queue->receiver->receive_for(std::chrono::nanoseconds(0)).value;
}

std::optional<SyncSignal> SyncReceiver::receive_for(std::chrono::milliseconds timeout)
{
    return m_queue->receiver->receive_for(timeout).value;
}

void SyncReceiver::set_waker(std::function<void()> waker)
{
    // Setting a waker doesn't call it for signals already queued, so the listener has to drain
    // those itself.
    std::lock_guard lock(m_queue->waker_mutex);
    m_queue->waker = std::move(waker);
}

std::optional<SyncReceiver> SyncChannel::register_listener()
{
    std::lock_guard lock(m_register);
    // Nothing here clears the flag again, so a second registration is refused even after the first
    // receiver is gone.
    if (m_filled.load(std::memory_order_acquire))
        return std::nullopt;
    m_queue = std::make_shared<detail::SyncQueue>(core::make_channel<SyncSignal>());
    // Set only once the queue is in place: emit reads m_queue without the lock, and this release
    // store paired with its acquire load makes the pointer visible there.
    m_filled.store(true, std::memory_order_release);
    return SyncReceiver(m_queue);
}

void SyncChannel::emit(SyncSignal signal)
{
    if (!m_filled.load(std::memory_order_acquire))
        return;
    // Queued before the waker runs, so a woken listener finds the signal waiting.
    if (!m_queue->sender.send(std::move(signal)))
        return;
    // Copied under the lock and called outside it, so a waker may itself call set_waker or emit
    // without deadlock. A copy taken just before the receiver goes can still run afterwards, so a
    // waker must not rely on the receiver being alive.
    std::function<void()> waker;
    {
        std::lock_guard lock(m_queue->waker_mutex);
        waker = m_queue->waker;
    }
    if (waker)
        waker();
}

std::optional<SyncReceiver> register_sync_listener(SyncChannel& channel)
{
    return channel.register_listener();
}

void emit_sync_signal(SyncSignal signal, SyncChannel& channel)
{
    channel.emit(std::move(signal));
}

void note_local_edit(SyncFile file, SyncChannel& channel)
{
    // Copied into the signal, which then owns its list; a prefs.json edit sends one signal naming
    // two categories.
    auto const named = sync_file_categories(file);
    channel.emit(SyncLocalEdit { std::vector<SyncCategory>(named.begin(), named.end()) });
}

void send_sync_hold(SyncCategory category, SyncChannel& channel)
{
    channel.emit(SyncHoldCategory { category });
}

void send_sync_reset(SyncCategory category, SyncChannel& channel)
{
    channel.emit(SyncResetCategory { category });
}

} // namespace kovex::storage
