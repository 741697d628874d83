// Cloud-sync vocabulary, the cloud_sync.json bookkeeping file and the sync signal channel.
#include <kovex/storage/cloud_sync/cloud_sync.h>

#include <kovex/core/channel.h>

#include <kovex/core/fs_read.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/paths.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kovex::storage {

namespace {

constexpr std::array<SyncCategory, sync_category_count> categories {
    SyncCategory::DesktopPrefs,
    SyncCategory::DesktopHotkeys,
    SyncCategory::DesktopCanvas,
    SyncCategory::DesktopDock,
    SyncCategory::DesktopCharts,
    SyncCategory::DesktopDockPresets,
};

constexpr std::array<std::string_view, sync_category_count> category_names {
    "desktop-prefs",
    "desktop-hotkeys",
    "desktop-canvas",
    "desktop-dock",
    "desktop-charts",
    "desktop-dock-presets",
};

constexpr std::array<std::string_view, 2> prefs_files { "prefs.json", "theme.txt" };
constexpr std::array<std::string_view, sync_category_count> file_names {
    "prefs.json",
    "theme.txt",
    "canvas.json",
    "layout.json",
    "chart_state.json",
    "dock_presets.json",
};

constexpr std::array<SyncCategory, 2> prefs_json_categories { SyncCategory::DesktopPrefs,
    SyncCategory::DesktopHotkeys };

constexpr std::string_view sync_file = "cloud_sync.json";
constexpr std::string_view preset_prefix = "preset-";

auto log()
{
    return core::logger("kovex_storage::cloud_sync");
}

std::size_t index_of(SyncCategory category)
{
    return static_cast<std::size_t>(category);
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// "slot", an optional "+", then digits whose value fits a byte and lies in 1..10.
bool is_chart_slot_key(std::string_view key)
{
    if (!key.starts_with("slot"))
        return false;
    key.remove_prefix(4);
    if (key.starts_with('+'))
        key.remove_prefix(1);
    if (key.empty() || !std::all_of(key.begin(), key.end(), is_ascii_digit))
        return false;
    unsigned value = 0;
    for (char c : key) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 255)
            return false;
    }
    return value >= 1 && value <= 10;
}

bool is_preset_key(std::string_view key)
{
    if (!key.starts_with(preset_prefix) || key.size() < 8 || key.size() > 39)
        return false;
    key.remove_prefix(preset_prefix.size());
    return std::all_of(key.begin(), key.end(), [](char c) {
        return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

std::string category_prefix(SyncCategory category)
{
    return std::string(sync_category_name(category)) + "/";
}

// ---- Reading and writing the file form ------------------------------------------------------

constexpr std::array<std::string_view, 2> cat_state_keys { "synced", "edited_at" };
constexpr std::array<std::string_view, 2> sync_state_keys { "user", "units" };

ReadResult<CatState> read_cat_state(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "CatState", cat_state_keys, ArrayForm::Accepted));
    CatState state;
    if (auto read = reader.read_optional("synced", state.synced, read_text); !read)
        return read_failure(std::move(read).error());
    if (auto read = reader.read_optional("edited_at", state.edited_at, read_integer<std::int64_t>); !read)
        return read_failure(std::move(read).error());
    return state;
}

ReadResult<SyncState> read_sync_state(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "SyncState", sync_state_keys, ArrayForm::Accepted));
    SyncState state;
    if (auto read = reader.read_optional("user", state.user, read_text); !read)
        return read_failure(std::move(read).error());
    auto read_units = [](Node units) { return read_text_map(units, read_cat_state); };
    if (auto read = reader.read("units", state.units, read_units); !read)
        return read_failure(std::move(read).error());
    return state;
}

} // namespace

// ---- Categories and unit keys ---------------------------------------------------------------

std::span<SyncCategory const> all_sync_categories()
{
    return categories;
}

std::optional<SyncCategory> sync_category_from_index(std::uint8_t index)
{
    if (index >= sync_category_count)
        return std::nullopt;
    return categories[index];
}

std::string_view sync_category_name(SyncCategory category)
{
    return category_names.at(index_of(category));
}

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
    for (auto name : category_names) {
        if (!csv.empty())
            csv += ',';
        csv += name;
    }
    return csv;
}

bool match_sync_slot_key(SyncCategory category, std::string_view key)
{
    switch (category) {
    case SyncCategory::DesktopPrefs:
    case SyncCategory::DesktopHotkeys:
    case SyncCategory::DesktopCanvas:
    case SyncCategory::DesktopDock: return key == "state";
    case SyncCategory::DesktopCharts: return is_chart_slot_key(key);
    case SyncCategory::DesktopDockPresets: return is_preset_key(key);
    }
    return false;
}

std::string sync_unit_path(SyncCategory category, std::string_view key)
{
    return category_prefix(category).append(key);
}

// ---- Bookkeeping ----------------------------------------------------------------------------

std::vector<std::string> stored_unit_keys(SyncState const& state, SyncCategory category)
{
    auto const prefix = category_prefix(category);
    std::vector<std::string> keys;
    // The map is in ascending byte order, so the category's keys form one run from the prefix.
    for (auto it = state.units.lower_bound(prefix); it != state.units.end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first.substr(prefix.size()));
    return keys;
}

CatState sync_cat_state(SyncState const& state, SyncCategory category, std::string_view key)
{
    auto const found = state.units.find(sync_unit_path(category, key));
    return found == state.units.end() ? CatState {} : found->second;
}

CatState& sync_cat_state_mut(SyncState& state, SyncCategory category, std::string_view key)
{
    return state.units[sync_unit_path(category, key)];
}

std::string encode_sync_state(SyncState const& state)
{
    Value root = Value::object();
    if (state.user)
        root["user"] = *state.user;
    Value units = Value::object();
    for (auto const& [path, unit] : state.units) {
        Value entry = Value::object();
        if (unit.synced)
            entry["synced"] = *unit.synced;
        if (unit.edited_at)
            entry["edited_at"] = *unit.edited_at;
        units[path] = std::move(entry);
    }
    root["units"] = std::move(units);
    return write_indented(root);
}

Result<SyncState> decode_sync_state(std::string_view text)
{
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
    auto const bytes = core::read_regular_file(*folder / sync_file);
    if (!bytes)
        return {};
    // An unreadable file is ignored as a whole and left in place until the next save.
    auto state = decode_sync_state(*bytes);
    return state ? std::move(*state) : SyncState {};
}

void save_sync_state(SyncState const& state)
{
    auto const folder = sync_config_dir();
    if (!folder)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(*folder, ignored);
    if (auto written = core::write_file_atomic(*folder / sync_file, encode_sync_state(state)); !written)
        log()->warn("failed to write cloud_sync.json: {}", written.error().message);
}

// ---- Edit notices ---------------------------------------------------------------------------

std::string_view sync_file_name(SyncFile file)
{
    return file_names.at(static_cast<std::size_t>(file));
}

std::span<SyncCategory const> sync_file_categories(SyncFile file)
{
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
    if (!m_queue)
        return;
    {
        std::lock_guard lock(m_queue->waker_mutex);
        m_queue->waker = nullptr;
    }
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
    std::lock_guard lock(m_queue->waker_mutex);
    m_queue->waker = std::move(waker);
}

std::optional<SyncReceiver> SyncChannel::register_listener()
{
    std::lock_guard lock(m_register);
    if (m_filled.load(std::memory_order_acquire))
        return std::nullopt;
    m_queue = std::make_shared<detail::SyncQueue>(core::make_channel<SyncSignal>());
    m_filled.store(true, std::memory_order_release);
    return SyncReceiver(m_queue);
}

void SyncChannel::emit(SyncSignal signal)
{
    if (!m_filled.load(std::memory_order_acquire))
        return;
    if (!m_queue->sender.send(std::move(signal)))
        return;
    std::function<void()> waker;
    {
        std::lock_guard lock(m_queue->waker_mutex);
        waker = m_queue->waker;
    }
    if (waker)
        waker();
}

SyncChannel& process_sync_channel()
{
    // Never destroyed, so that a save finishing on another thread at exit still finds it.
    static auto* const channel = new SyncChannel;
    return *channel;
}

std::optional<SyncReceiver> register_sync_listener()
{
    return process_sync_channel().register_listener();
}

void emit_sync_signal(SyncSignal signal)
{
    process_sync_channel().emit(std::move(signal));
}

void note_local_edit(SyncFile file)
{
    auto const named = sync_file_categories(file);
    emit_sync_signal(SyncLocalEdit { std::vector<SyncCategory>(named.begin(), named.end()) });
}

void send_sync_hold(SyncCategory category)
{
    emit_sync_signal(SyncHoldCategory { category });
}

void send_sync_reset(SyncCategory category)
{
    emit_sync_signal(SyncResetCategory { category });
}

} // namespace kovex::storage
