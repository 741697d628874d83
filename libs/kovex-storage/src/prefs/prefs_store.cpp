// The preferences store: lazy loading of prefs.json, member-by-member recovery of a damaged
// file, the change check, and the atomic save that tells cloud sync of the edit.
#include <kovex/storage/prefs/prefs_store.h>

#include <kovex/core/fs_read.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace kovex::storage {

namespace fs = std::filesystem;

namespace {

auto log()
{
    return core::logger("kovex_storage::prefs");
}

// An "auto" view stored before the flag existed meant something else and becomes the columns
// view; the flag then marks every record the store reads as migrated.
void migrate_watchlist_view(Prefs& prefs)
{
    if (!prefs.watchlist_view_v2 && prefs.watchlist_view == WatchlistViewMode::Auto)
        prefs.watchlist_view = WatchlistViewMode::Columns;
    prefs.watchlist_view_v2 = true;
}

ReadResult<Prefs> parse_tolerant_counting(std::string_view text, std::size_t& dropped)
{
    dropped = 0;
    auto whole = parse_prefs_text(text);
    if (whole) {
        migrate_watchlist_view(*whole);
        return whole;
    }
    auto const first_error = whole.error().to_string();
    auto value = read_value_text(text);
    if (!value)
        return read_failure(std::move(value).error());
    if (!value->is_object())
        return read_failure(std::move(whole).error());

    // Every member has a default and none depends on another, so a member read alone fails
    // exactly when it fails beside the members kept before it; one trial per member stays
    // linear in the size of the file.
    auto kept = Json::object();
    for (auto& [key, member] : value->items()) {
        auto trial = Json::object();
        trial[key] = member;
        if (parse_prefs_object(std::move(trial))) {
            kept[key] = std::move(member);
        } else {
            log()->warn("prefs.json: dropped unreadable {} ({})", key, first_error);
            ++dropped;
        }
    }
    auto rebuilt = parse_prefs_object(std::move(kept));
    if (!rebuilt)
        return read_failure(std::move(rebuilt).error());
    migrate_watchlist_view(*rebuilt);
    return rebuilt;
}

struct LoadedFile {
    Prefs prefs;
    // The file holds something the next save would lose: it did not read, or lost members.
    bool keep_copy { false };
};

LoadedFile load_checked(std::optional<fs::path> const& path)
{
    if (!path)
        return { default_prefs() };
    std::string text;
    switch (core::read_regular_file(*path, text)) {
    case core::FileRead::Missing: return { default_prefs() };
    case core::FileRead::Unreadable: return { default_prefs(), true };
    case core::FileRead::Read: break;
    }
    if (core::repair_utf8(text) != text)
        return { default_prefs(), true };
    std::size_t dropped = 0;
    auto parsed = parse_tolerant_counting(text, dropped);
    if (!parsed) {
        log()->warn("prefs.json parse failed ({}); using defaults", parsed.error().to_string());
        return { default_prefs(), !text.empty() };
    }
    return { std::move(*parsed), dropped > 0 };
}

bool same_chain_columns(ChainColumns const& left, ChainColumns const& right)
{
    return left.calls == right.calls && left.puts == right.puts;
}

// The same keys with equal values, in any order.
bool same_members_as_map(Json const& left, Json const& right)
{
    if (left.size() != right.size())
        return false;
    for (auto const& [key, value] : left.items()) {
        auto const found = right.find(key);
        if (found == right.end() || *found != value)
            return false;
    }
    return true;
}

} // namespace

std::optional<fs::path> prefs_file_path()
{
    auto folder = config_dir();
    if (!folder)
        return std::nullopt;
    return *folder / "prefs.json";
}

void note_prefs_local_edit()
{
    note_local_edit(SyncFile::PrefsJson);
}

ReadResult<Prefs> parse_prefs_tolerant(std::string_view text)
{
    std::size_t dropped = 0;
    return parse_tolerant_counting(text, dropped);
}

Prefs load_prefs_file(std::optional<fs::path> const& path)
{
    return load_checked(path).prefs;
}

bool prefs_equal(Prefs const& left, Prefs const& right)
{
    return left.selected_watchlist_id == right.selected_watchlist_id && order_defaults_equal(left.orders, right.orders)
        && left.appearance == right.appearance && left.watchlist_sort == right.watchlist_sort
        && left.watchlist_columns == right.watchlist_columns
        && left.watchlist_column_sets == right.watchlist_column_sets && left.watchlist_view == right.watchlist_view
        && left.watchlist_view_v2 == right.watchlist_view_v2 && left.watchlist_flash_off == right.watchlist_flash_off
        && left.positions_columns == right.positions_columns
        && same_chain_columns(left.chain_columns, right.chain_columns) && left.orders_columns == right.orders_columns
        && left.tape_columns == right.tape_columns && left.ticket == right.ticket && left.shortcuts == right.shortcuts
        && left.tv == right.tv && left.ai_chat == right.ai_chat && left.news_symbols == right.news_symbols
        && left.chart_timeframes == right.chart_timeframes && left.quit_on_close == right.quit_on_close
        && same_members_as_map(left.unknown_members, right.unknown_members);
}

PrefsStore::PrefsStore(PrefsStoreOptions options)
    : m_options(std::move(options))
{
}

PrefsStore::~PrefsStore() = default;

void PrefsStore::read_with(std::function<void(Prefs const&)> const& operation)
{
    {
        std::shared_lock const hold(m_lock);
        if (m_prefs) {
            operation(*m_prefs);
            return;
        }
    }
    // Loaded without the lock; a record another thread installed meanwhile wins.
    auto const path = m_options.file_path ? m_options.file_path() : std::nullopt;
    auto loaded = load_checked(path);
    std::unique_lock const hold(m_lock);
    if (!m_prefs) {
        m_prefs = std::make_unique<Prefs>(std::move(loaded.prefs));
        if (loaded.keep_copy)
            m_unreadable_file = path;
    }
    operation(*m_prefs);
}

void PrefsStore::install_if_absent_locked()
{
    if (m_prefs)
        return;
    auto const path = m_options.file_path ? m_options.file_path() : std::nullopt;
    auto loaded = load_checked(path);
    m_prefs = std::make_unique<Prefs>(std::move(loaded.prefs));
    if (loaded.keep_copy)
        m_unreadable_file = path;
}

void PrefsStore::update_with(std::function<void(Prefs&)> const& operation)
{
    std::unique_lock const hold(m_lock);
    install_if_absent_locked();
    auto before = *m_prefs;
    try {
        operation(*m_prefs);
    } catch (...) {
        // A half-changed record is neither kept nor saved.
        *m_prefs = std::move(before);
        throw;
    }
    if (!prefs_equal(before, *m_prefs))
        save_locked();
}

Result<void> PrefsStore::apply_synced(Json const& document)
{
    auto incoming = KX_TRY(parse_prefs_tolerant(write_compact(document)));
    std::unique_lock const hold(m_lock);
    install_if_absent_locked();
    incoming.shortcuts = std::move(m_prefs->shortcuts);
    *m_prefs = std::move(incoming);
    save_locked();
    return {};
}

void PrefsStore::save_locked()
{
    auto const path = m_options.file_path ? m_options.file_path() : std::nullopt;
    if (!path)
        return;
    std::error_code ignored;
    fs::create_directories(path->parent_path(), ignored);
    std::string text;
    bool serialised = true;
    try {
        text = write_prefs_json(*m_prefs);
    } catch (std::exception const& error) {
        log()->warn("failed to serialize prefs: {}", error.what());
        serialised = false;
    }
    if (serialised) {
        // The file that failed to load is copied aside before anything replaces it; when the
        // copy cannot be made the file is left as it is and the change lives in memory only
        // (the next save tries again).
        bool may_replace = true;
        if (m_unreadable_file && *m_unreadable_file == *path) {
            may_replace
                = core::set_aside_unreadable_file(*path, m_options.clock ? *m_options.clock : core::system_clock());
            if (!may_replace)
                log()->warn("prefs.json is not replaced: its unreadable content could not be kept aside");
        }
        if (may_replace) {
            m_unreadable_file.reset();
            if (auto written = core::write_file_atomic(*path, text); !written)
                log()->warn("failed to write prefs.json: {}", written.error().message);
        }
    }
    if (m_options.local_edit)
        m_options.local_edit();
}

PrefsStore& prefs_store()
{
    // Never destroyed, so that a save during static destruction still finds it.
    static auto* const store = new PrefsStore();
    return *store;
}

Result<void> apply_synced_prefs(Json const& document)
{
    return prefs_store().apply_synced(document);
}

} // namespace kovex::storage
