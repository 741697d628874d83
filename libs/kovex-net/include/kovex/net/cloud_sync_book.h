// The cloud-sync engine's decisions, apart from its network calls: what a local edit, a pull,
// a hold, a push, a reset and a sign-out do to the bookkeeping (cloud_sync.json) and to the
// work pending. The engine task owns one book and does the calls the book asks for.
#pragma once

#include <kovex/core/json.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kovex::net {

// One unit a pull brought down, for the application core to write into the stores: its value,
// or none when the unit was removed on the server.
struct SyncAppliedUnit {
    storage::SyncCategory category { storage::SyncCategory::DesktopPrefs };
    std::string key;
    std::optional<Json> value;

    bool operator==(SyncAppliedUnit const&) const = default;
};

// What the book reads of the outside: the local units of a category, and the backup made once
// per category and pull before a pulled value replaces local ones.
struct SyncBookAccess {
    std::function<storage::CategoryPayload(storage::SyncCategory)> collect;
    std::function<void(storage::SyncCategory)> backup;
};

// The local units and backups of a configuration folder; with none known there are no local
// units and no backups.
SyncBookAccess folder_sync_access(std::optional<std::filesystem::path> folder);

// A unit to push: its wire entry and the digest its bookkeeping takes once the push succeeded.
struct SyncPush {
    storage::SyncCategory category { storage::SyncCategory::DesktopPrefs };
    std::string key;
    storage::PayloadEntry entry;
    std::string digest;
};

using SyncUnit = std::pair<storage::SyncCategory, std::string>;

class SyncBook {
public:
    SyncBook(storage::SyncState state, SyncBookAccess access);

    storage::SyncState const& state() const { return m_state; }
    // A pull has been applied since the last LoadStarting or sign-out: local edits are pushed.
    bool pushing() const { return m_pushing; }
    bool held(storage::SyncCategory category) const;
    // The units waiting to be pushed, in category and key order.
    std::set<SyncUnit> const& pending() const { return m_pending; }

    // Pushing stops until the next pull; pending pushes and holds are forgotten.
    void load_starting();

    // Looks at the categories' local units: the first edit of a synced unit since its sync sets
    // its edit time (`now_ms`); changed units are scheduled once a pull was applied and the
    // category is not held. True when the bookkeeping changed and wants saving.
    bool local_edit(std::vector<storage::SyncCategory> const& categories, std::int64_t now_ms);

    // Applies a pulled settings object (category name to unit key to entry) for `user`: the
    // units to hand to the application core, in category and key order. Pushing starts.
    std::vector<SyncAppliedUnit> pulled(std::string const& user, Json const& settings);

    // Nothing of the category is pushed until the next LoadStarting or sign-out.
    void hold(storage::SyncCategory category);

    // The wire entries of every pending unit's local value at `now_ms`, each category's local
    // units read once, taken off the pending list; a unit too large even gzipped is left out
    // (with the warning logged).
    std::vector<SyncPush> take_pushes(std::int64_t now_ms);
    // The push went through: the unit is in sync with the value pushed.
    void pushed(SyncPush const& push);
    // The push failed: the unit waits for the next push (a later edit's or the sign-out
    // flush's), unless pushing stopped meanwhile.
    void push_failed(SyncPush const& push);

    // The server reset the category: every unit of it is in sync with its local value.
    void reset_done(storage::SyncCategory category);

    // After the sign-out flush: the account and every pending work are forgotten.
    void signed_out();

private:
    std::vector<std::string> unit_keys(
        storage::SyncCategory category, storage::CategoryPayload const& local, Json const* pulled) const;
    bool pushable(storage::SyncCategory category) const { return m_pushing && !held(category); }
    std::optional<SyncPush> push_of(
        SyncUnit const& unit, storage::CategoryPayload const& local, std::int64_t now_ms) const;

    storage::SyncState m_state;
    SyncBookAccess m_access;
    bool m_pushing { false };
    std::array<bool, storage::sync_category_count> m_held {};
    std::set<SyncUnit> m_pending;
};

} // namespace kovex::net
