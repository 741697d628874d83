// The cloud-sync bookkeeping of local edits, pulls, pushes and resets.
#include <kovex/net/cloud_sync_book.h>

#include "net_log.h"

#include <kovex/core/overloaded.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace kovex::net {

namespace {

using storage::SyncCategory;

// The first four categories hold one unit each; only a unit that exists locally is looked at
// or pushed for them.
bool single_unit(SyncCategory category)
{
    // Relies on the declaration order of SyncCategory: everything up to and including DesktopDock
    // counts as a single unit, so adding or moving an enumerator before it changes how removals
    // are handled.
    return static_cast<std::uint8_t>(category) <= static_cast<std::uint8_t>(SyncCategory::DesktopDock);
}

// None means the unit has no local copy. Callers pass that on to the digest and to the decision,
// so absence is compared like any other state instead of being skipped.
std::optional<Json> local_value(storage::CategoryPayload const& local, std::string const& key)
{
    auto const found = local.find(key);
    if (found == local.end())
        return std::nullopt;
    return found->second;
}

// Keeps the order of first appearance, with a linear search for each key.
void add_once(std::vector<std::string>& keys, std::string const& key)
{
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

// A pulled preferences unit without its "prefs" object, or a key-bindings unit without its
// "shortcuts" object, would reset every preference or key binding: it is left alone. Only an
// explicit empty object resets.
std::optional<std::string_view> missing_member(SyncCategory category, Json const& value)
{
    // For key bindings, {"shortcuts": {}} passes, while {} or {"shortcuts": null} gives back
    // "shortcuts" for the warning. The returned view points at a literal, so it stays valid after
    // the call.
    std::string_view const member = category == SyncCategory::DesktopPrefs ? "prefs"
        : category == SyncCategory::DesktopHotkeys                         ? "shortcuts"
                                                                           : "";
    if (member.empty())
        return std::nullopt;
    auto const* found = core::json_find(value, member);
    if (found && found->is_object())
        return std::nullopt;
    return member;
}

} // namespace

// Without a folder, collecting gives an empty payload and backing up does nothing, so the book
// runs the same way with no files behind it. Each function holds its own copy of the path and may
// outlive the argument.
SyncBookAccess folder_sync_access(std::optional<std::filesystem::path> folder)
{
    if (!folder)
        return { [](SyncCategory) { return storage::CategoryPayload {}; }, [](SyncCategory) {} };
    return { [folder = *folder](SyncCategory category) { return storage::collect_category_payload(category, folder); },
        [folder = *folder](SyncCategory category) { storage::backup_category_files(category, folder); } };
}

// The book keeps no local values: it collects them again through the access for each edit, pull,
// batch of pushes and reset.
SyncBook::SyncBook(storage::SyncState state, SyncBookAccess access)
    : m_state(std::move(state))
    , m_access(std::move(access))
{
}

bool SyncBook::held(SyncCategory category) const
{
    return m_held[static_cast<std::size_t>(category)];
}

// Turns pushing off until the next pull and drops what was queued or held, as that pull decides
// both anew. The stored digests and edit times stay, so edits made before the load still count in
// the decision.
void SyncBook::load_starting()
{
    m_pushing = false;
    m_pending.clear();
    m_held.fill(false);
}

// Drops the category's queued units as well, so one queued earlier cannot still go out. The hold
// lasts until load_starting() or signed_out() clears it.
void SyncBook::hold(SyncCategory category)
{
    m_held[static_cast<std::size_t>(category)] = true;
    std::erase_if(m_pending, [category](SyncUnit const& unit) { return unit.first == category; });
}

// The state keeps its user and digests, so the next pull can tell whether the same account has
// come back.
void SyncBook::signed_out()
{
    load_starting();
}

// Joins the keys of all sources without duplicates: local {a, b}, stored {b, c} and pulled {c, d}
// give a, b, c, d. Stored keys are needed to notice a unit deleted locally, which no longer shows
// in the local payload. Stored and pulled keys must match the category's slot pattern; local ones
// are taken as they are.
std::vector<std::string> SyncBook::unit_keys(
    SyncCategory category, storage::CategoryPayload const& local, Json const* pulled) const
{
    std::vector<std::string> keys;
    for (auto const& [key, value] : local)
        add_once(keys, key);
    for (auto const& key : storage::stored_unit_keys(m_state, category)) {
        if (storage::match_sync_slot_key(category, key))
            add_once(keys, key);
    }
    if (pulled) {
        for (auto const& [key, value] : pulled->items()) {
            if (storage::match_sync_slot_key(category, key))
                add_once(keys, key);
        }
    }
    return keys;
}

// Finds the edited units by comparing digests with the last synced ones, since the signal names
// only categories. Returns true only if an edit time was set, which is when the caller has to save
// the state.
bool SyncBook::local_edit(std::vector<SyncCategory> const& categories, std::int64_t now_ms)
{
    bool changed = false;
    for (auto const category : categories) {
        auto const local = m_access.collect(category);
        auto keys = unit_keys(category, local, nullptr);
        // A single unit missing locally is not taken as a deletion, so it must not be stamped or
        // queued.
        if (single_unit(category))
            std::erase_if(keys, [&local](std::string const& key) { return !local.contains(key); });
        for (auto const& key : keys) {
            auto const state = storage::sync_cat_state(m_state, category, key);
            if (storage::payload_digest(local_value(local, key)) == state.synced)
                continue;
            // Only the first edit since the last sync sets the time: edits at 1000 and 2000 leave
            // 1000. A unit that was never synced gets no time, but can still be queued below. A
            // clock before the epoch is stored as 0.
            if (state.synced && !state.edited_at) {
                storage::sync_cat_state_mut(m_state, category, key).edited_at = std::max<std::int64_t>(now_ms, 0);
                changed = true;
            }
            if (pushable(category))
                m_pending.insert({ category, key });
        }
    }
    return changed;
}

// Decides each unit from its local value, its remote value and its bookkeeping. The returned units
// are already booked as synced, so the caller must put them in place; otherwise the next
// local_edit() would see the old content as a new edit.
std::vector<SyncAppliedUnit> SyncBook::pulled(std::string const& user, Json const& settings)
{
    // A state with no user yet counts as the same account. This must be worked out before
    // m_state.user is overwritten at the end.
    bool const same = !m_state.user || *m_state.user == user;
    std::vector<SyncAppliedUnit> applied;
    for (auto const category : storage::all_sync_categories()) {
        auto const name = storage::sync_category_name(category);
        auto const local = m_access.collect(category);
        auto const* pulled = core::json_find(settings, name);
        // A category that is not an object is treated as one the server does not hold.
        if (pulled && !pulled->is_object())
            pulled = nullptr;
        bool backed_up = false;
        for (auto const& key : unit_keys(category, local, pulled)) {
            auto const* entry = pulled ? core::json_find(*pulled, key) : nullptr;
            auto const remote = storage::decode_payload_entry(entry ? std::optional<Json>(*entry) : std::nullopt);
            auto const state = storage::sync_cat_state(m_state, category, key);
            auto const mine = local_value(local, key);
            auto const decision = storage::decide_unit(
                mine, remote, state, same ? storage::SameAccount::Yes : storage::SameAccount::No);
            auto apply = [&](std::optional<Json> value) {
                // The backup is taken before the first replaced unit that was not already synced
                // with this account, and at most once per category. With nothing stored locally
                // there is nothing to back up.
                if (!backed_up && !local.empty() && !(state.synced && same)) {
                    m_access.backup(category);
                    backed_up = true;
                }
                auto& book = storage::sync_cat_state_mut(m_state, category, key);
                book.synced = storage::payload_digest(value);
                book.edited_at.reset();
                applied.push_back({ category, key, std::move(value) });
            };
            std::visit(core::Overloaded {
                           [&](storage::UnitInSync const&) {
                               // No local value and no bookkeeping: there is nothing to record for
                               // this key.
                               if (!mine && !state.synced && !state.edited_at)
                                   return;
                               auto& book = storage::sync_cat_state_mut(m_state, category, key);
                               if (mine || state.synced)
                                   book.synced = storage::payload_digest(mine);
                               book.edited_at.reset();
                           },
                           [&](storage::UnitPushLocal const&) {
                               // An absent single unit is never sent to the server as a removal.
                               if (single_unit(category) && !mine)
                                   return;
                               // The order of units does not matter here: a skip seen earlier has
                               // set the hold, and one seen later removes what was queued.
                               if (!held(category))
                                   m_pending.insert({ category, key });
                           },
                           [&](storage::UnitApplyRemote const& remote_value) {
                               // Returns before the bookkeeping is touched, so the refused value
                               // is not recorded as synced.
                               if (auto const member = missing_member(category, remote_value.value)) {
                                   detail::sync_log()->warn("cloud sync: {}/{} on the server holds no \"{}\" object; "
                                                            "leaving it",
                                       name, key, *member);
                                   return;
                               }
                               apply(remote_value.value);
                           },
                           [&](storage::UnitRemoveLocal const&) {
                               // The single units are never removed by a pull.
                               if (!single_unit(category))
                                   apply(std::nullopt);
                           },
                           [&](storage::UnitSkip const&) {
                               detail::sync_log()->warn(
                                   "cloud sync: {}/{} on the server is from a newer build or unreadable; leaving {}",
                                   name, key, name);
                               // One unreadable unit stops the pushes of its whole category, not
                               // just its own.
                               hold(category);
                           },
                       },
                decision);
        }
    }
    // From here on the digests belong to this account, and pushes may start because every unit has
    // been compared.
    m_state.user = user;
    m_pushing = true;
    return applied;
}

// Empties the pending set, so the caller must report each result through pushed() or
// push_failed(); a failed unit not handed back would wait for another edit or pull to be queued.
std::vector<SyncPush> SyncBook::take_pushes(std::int64_t now_ms)
{
    std::vector<SyncPush> pushes;
    std::optional<std::pair<SyncCategory, storage::CategoryPayload>> local;
    // The pending set is in category order, so each category is read once.
    for (auto const& unit : std::exchange(m_pending, {})) {
        if (!local || local->first != unit.first)
            local.emplace(unit.first, m_access.collect(unit.first));
        if (auto push = push_of(unit, local->second, now_ms))
            pushes.push_back(std::move(*push));
    }
    return pushes;
}

// The digest is taken from the very value that is sent. For a category of many units an absent
// value still builds an entry, so a local removal is pushed too.
std::optional<SyncPush> SyncBook::push_of(
    SyncUnit const& unit, storage::CategoryPayload const& local, std::int64_t now_ms) const
{
    auto value = local_value(local, unit.second);
    if (single_unit(unit.first) && !value)
        return std::nullopt;
    auto entry = storage::build_payload_entry(value, now_ms);
    // The unit leaves the queue but its digest stays unsynced, so a later edit signal for the
    // category tries it again.
    if (!entry) {
        detail::sync_log()->warn("cloud sync: {}/{} is over {} bytes even gzipped; kept local only",
            storage::sync_category_name(unit.first), unit.second, storage::max_payload_gz_base64);
        return std::nullopt;
    }
    return SyncPush { unit.first, unit.second, std::move(*entry), storage::payload_digest(value) };
}

// Books the digest of what was sent, not of what is stored now: a unit changed during the request
// still differs from it at the next edit signal.
void SyncBook::pushed(SyncPush const& push)
{
    auto& book = storage::sync_cat_state_mut(m_state, push.category, push.key);
    book.synced = push.digest;
    book.edited_at.reset();
}

// Only queues the unit again; it goes out with the next take_pushes(), if the category may still
// be pushed.
void SyncBook::push_failed(SyncPush const& push)
{
    if (pushable(push.category))
        m_pending.insert({ push.category, push.key });
}

// To be called once the server has reset the category. The present local values are booked as
// synced, so they are not pushed back until they change. Stored keys without a local value are
// included, so their old digests do not read as removals.
void SyncBook::reset_done(SyncCategory category)
{
    auto const local = m_access.collect(category);
    std::vector<std::string> keys;
    for (auto const& [key, value] : local)
        add_once(keys, key);
    for (auto const& key : storage::stored_unit_keys(m_state, category))
        add_once(keys, key);
    for (auto const& key : keys) {
        auto& book = storage::sync_cat_state_mut(m_state, category, key);
        book.synced = storage::payload_digest(local_value(local, key));
        book.edited_at.reset();
    }
    std::erase_if(m_pending, [category](SyncUnit const& unit) { return unit.first == category; });
}

} // namespace kovex::net
