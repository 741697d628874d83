// The user's preferences record, held once per process behind a reader-writer lock, loaded
// from prefs.json on first use and saved at once, on the caller's thread, after every change.
#pragma once

#include <filesystem>
#include <functional>
#include <kovex/core/clock.h>
#include <kovex/core/json.h>
#include <kovex/core/result.h>
#include <kovex/storage/codec.h>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kovex::storage {

struct Prefs;

// config_dir()/prefs.json; none when the per-user folder is unknown.
std::optional<std::filesystem::path> prefs_file_path();

// Tells cloud sync that prefs.json was saved (desktop-prefs and desktop-hotkeys); never blocks.
void note_prefs_local_edit();

struct PrefsStoreOptions {
    // Looked up at every load and save; none keeps the record in memory only.
    std::function<std::optional<std::filesystem::path>()> file_path { prefs_file_path };
    // Called after every save that had a path, whether the file was written or not, while the
    // exclusive hold is still held: it must not block or use the store.
    std::function<void()> local_edit { note_prefs_local_edit };
    // Dates the copy kept of a file that could not be read.
    core::Clock const* clock { &core::system_clock() };
};

class PrefsStore {
public:
    explicit PrefsStore(PrefsStoreOptions options = {});
    ~PrefsStore();
    PrefsStore(PrefsStore const&) = delete;
    PrefsStore& operator=(PrefsStore const&) = delete;

    // Runs `operation` on the record under the shared hold (loading it first when absent) and
    // returns what it returns, which must be a copy: no reference into the record may leave.
    template<typename Operation>
    auto read(Operation&& operation) -> std::invoke_result_t<Operation&, Prefs const&>;

    // Runs `operation` on the record under the exclusive hold and saves the record when the
    // operation changed it. Neither operation may use the store: the lock is not re-entrant.
    template<typename Operation>
    void update(Operation&& operation);

    // Replaces the record by the one read from `document`, keeping the local key-binding
    // overrides, and saves even when nothing changed. Fails with the reading error when the
    // document cannot be read; the store then stays as it was.
    Result<void> apply_synced(Json const& document);

private:
    void read_with(std::function<void(Prefs const&)> const& operation);
    void update_with(std::function<void(Prefs&)> const& operation);
    void install_if_absent_locked();
    void save_locked();

    PrefsStoreOptions m_options;
    std::shared_mutex m_lock;
    std::unique_ptr<Prefs> m_prefs;
    // The file that failed to load; a copy of it is kept beside it before the first save over it.
    std::optional<std::filesystem::path> m_unreadable_file;
};

// The process's store, on prefs_file_path() and telling cloud sync of every save.
PrefsStore& prefs_store();

template<typename Operation>
auto read_prefs(Operation&& operation) -> std::invoke_result_t<Operation&, Prefs const&>
{
    return prefs_store().read(std::forward<Operation>(operation));
}

template<typename Operation>
void update_prefs(Operation&& operation)
{
    prefs_store().update(std::forward<Operation>(operation));
}

Result<void> apply_synced_prefs(Json const& document);

// The record of prefs.json at `path`, or the default record when there is no usable file.
// Never writes; a file that does not parse is logged.
Prefs load_prefs_file(std::optional<std::filesystem::path> const& path);

// Reads a whole record from JSON text, dropping (and logging) each member that cannot be read
// when the whole text cannot, then applies the watchlist view migration. Fails when the text
// is not JSON or not a JSON object.
ReadResult<Prefs> parse_prefs_tolerant(std::string_view text);

// Every member equal; NaN never equal; the unknown members compared as a map, in any order.
bool prefs_equal(Prefs const& left, Prefs const& right);

template<typename Operation>
auto PrefsStore::read(Operation&& operation) -> std::invoke_result_t<Operation&, Prefs const&>
{
    using Value = std::invoke_result_t<Operation&, Prefs const&>;
    if constexpr (std::is_void_v<Value>) {
        read_with([&](Prefs const& prefs) { operation(prefs); });
    } else {
        std::optional<Value> value;
        read_with([&](Prefs const& prefs) { value.emplace(operation(prefs)); });
        return std::move(*value);
    }
}

template<typename Operation>
void PrefsStore::update(Operation&& operation)
{
    update_with([&](Prefs& prefs) { operation(prefs); });
}

} // namespace kovex::storage
