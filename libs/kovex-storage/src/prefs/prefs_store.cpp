// The preferences store: lazy loading of prefs.json, the change check, and the save after
// every change (prefs_file.h), which tells cloud sync of the edit.
#include <kovex/storage/prefs/prefs_store.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <cerrno>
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

} // namespace

std::optional<fs::path> prefs_file_path()
{
    auto folder = config_dir();
    if (!folder)
        return std::nullopt;
    return *folder / "prefs.json";
}

PrefsStore::PrefsStore(PrefsStoreOptions options)
    : m_options(std::move(options))
{
    core::expect_clock(m_options.clock, "PrefsStore");
}

// A value still being typed when the program ends is written rather than lost.
PrefsStore::~PrefsStore()
{
    if (m_unsaved && m_prefs)
        save_locked();
}

void PrefsStore::read_with(std::function<void(Prefs const&)> const& operation)
{
    {
        std::shared_lock const hold(m_lock);
        if (m_prefs) {
            operation(*m_prefs);
            return;
        }
    }
    // Loaded once, under the lock: a thread that comes meanwhile waits for the record (there is
    // none to read before it), and the load's warnings are said once.
    std::unique_lock const hold(m_lock);
    install_if_absent_locked();
    operation(*m_prefs);
}

void PrefsStore::install_if_absent_locked()
{
    if (m_prefs)
        return;
    auto const path = m_options.file_path ? m_options.file_path() : std::nullopt;
    auto loaded = load_prefs_checked(path);
    m_prefs = std::make_unique<Prefs>(std::move(loaded.prefs));
    if (loaded.keep_copy)
        m_unreadable_file = path;
}

void PrefsStore::update_with(std::function<void(Prefs&)> const& operation, bool save)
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
    if (prefs_equal(before, *m_prefs))
        return;
    if (save)
        save_locked();
    else
        m_unsaved = true;
}

void PrefsStore::save_pending()
{
    std::unique_lock const hold(m_lock);
    if (m_unsaved && m_prefs)
        save_locked();
}

bool PrefsStore::has_unsaved_change()
{
    std::shared_lock const hold(m_lock);
    return m_unsaved;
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
    m_unsaved = false;
    // The file that failed to load is copied aside before anything replaces it; when the copy
    // cannot be made the file is left as it is and the change lives in memory only (the next
    // save tries again).
    auto const may_replace = [this](fs::path const& path) {
        if (!m_unreadable_file || *m_unreadable_file != path)
            return true;
        if (!core::set_aside_unreadable_file(path, *m_options.clock)) {
            log()->warn("prefs.json is not replaced: its unreadable content could not be kept aside");
            return false;
        }
        m_unreadable_file.reset();
        return true;
    };
    save_prefs(*m_prefs,
        { m_options.file_path ? m_options.file_path() : std::nullopt, may_replace, m_options.local_edit },
        *m_options.clock);
}

Result<void> apply_synced_prefs(Json const& document, PrefsStore& store)
{
    return store.apply_synced(document);
}

} // namespace kovex::storage
