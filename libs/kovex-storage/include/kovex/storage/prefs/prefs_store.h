// The user's preferences record, held behind a reader-writer lock, loaded from prefs.json on
// first use and saved at once, on the caller's thread, after every change.
#pragma once

#include <filesystem>
#include <functional>
#include <kovex/core/clock.h>
#include <kovex/core/json.h>
#include <kovex/core/result.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/prefs/prefs_file.h>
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

// The stores (stores.h) tell their sync channel of every save; a store built alone tells no one
// unless given a local_edit.
struct PrefsStoreOptions {
    // Looked up at every load and save; none keeps the record in memory only.
    std::function<std::optional<std::filesystem::path>()> file_path { prefs_file_path };
    // Called after every save that had a path, whether the file was written or not, while the
    // exclusive hold is still held: it must not block or use the store.
    std::function<void()> local_edit {};
    // Required: dates the copy kept of a file that could not be read and the saves' own. It must
    // outlive the store.
    core::Clock const* clock { nullptr };
};

class PrefsStore {
public:
    explicit PrefsStore(PrefsStoreOptions options);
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

    // Like update, but a change stays in memory only until the next save or save_pending: for
    // a value the user is still typing, which every reader sees at once but the file only once.
    template<typename Operation>
    void update_unsaved(Operation&& operation);
    // Saves the record when a change kept by update_unsaved is still unsaved; nothing otherwise.
    void save_pending();
    bool has_unsaved_change();

    // Replaces the record by the one read from `document`, keeping the local key-binding
    // overrides, and saves even when nothing changed. Fails with the reading error when the
    // document cannot be read; the store then stays as it was.
    Result<void> apply_synced(Json const& document);

private:
    void read_with(std::function<void(Prefs const&)> const& operation);
    void update_with(std::function<void(Prefs&)> const& operation, bool save);
    void install_if_absent_locked();
    void save_locked();

    PrefsStoreOptions m_options;
    std::shared_mutex m_lock;
    std::unique_ptr<Prefs> m_prefs;
    // The file that failed to load; a copy of it is kept beside it before the first save over it.
    std::optional<std::filesystem::path> m_unreadable_file;
    // A change made by update_unsaved that no save has written yet.
    bool m_unsaved { false };
};

// The store's update under its own name, the store last (the program's is in Stores).
template<typename Operation>
void update_prefs(Operation&& operation, PrefsStore& store)
{
    store.update(std::forward<Operation>(operation));
}

Result<void> apply_synced_prefs(Json const& document, PrefsStore& store);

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
    update_with([&](Prefs& prefs) { operation(prefs); }, true);
}

template<typename Operation>
void PrefsStore::update_unsaved(Operation&& operation)
{
    update_with([&](Prefs& prefs) { operation(prefs); }, false);
}

} // namespace kovex::storage
