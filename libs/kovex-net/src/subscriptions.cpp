// The subscription registry's state, the subscribers' operations and the flush that announces
// the difference between the wanted union and what the network thread was last told.
#include <kovex/net/net_service.h>
#include <kovex/net/subscriptions.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kovex::net {

namespace {

// Kind flags as bits numbered like MarketDataKind, so that a whole diff is one mask operation.
struct Wants {
    std::uint8_t is_option { 0 };
    std::uint8_t kinds { 0 };
    // Equality covers is_option too, so an update that alters only that flag still counts as a
    // change and runs a flush.
    bool operator==(Wants const&) const = default;
};

// Quotes are bit 0, book bit 1 and trades bit 2, so quotes with trades give 5. set_kinds is the
// inverse and must keep the same order.
std::uint8_t kinds_of(SubscriptionEntry const& entry)
{
    return static_cast<std::uint8_t>((entry.quotes ? 1 : 0) | (entry.book ? 2 : 0) | (entry.trades ? 4 : 0));
}

void set_kinds(SubscriptionEntry& entry, std::uint8_t kinds)
{
    entry.quotes = kinds & 1;
    entry.book = (kinds >> 1) & 1;
    entry.trades = (kinds >> 2) & 1;
}

// Lets symbol_wanted look up a string_view without building a string for every market event.
struct SymbolHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view symbol) const { return std::hash<std::string_view> {}(symbol); }
};

using SymbolWants = std::unordered_map<std::string, Wants, SymbolHash, std::equal_to<>>;

std::uint8_t kinds_in(SymbolWants const& map, std::string_view symbol)
{
    auto const found = map.find(symbol);
    return found == map.end() ? 0 : found->second.kinds;
}

// The enum's numeric value is used as the bit position, so the order of MarketDataKind and the
// bits in kinds_of must agree.
bool has_kind(std::uint8_t kinds, MarketDataKind kind)
{
    return (kinds >> static_cast<int>(kind)) & 1;
}

// The entries stay while active is false; the flush just leaves them out of the union, so
// switching back on needs no new list.
struct Subscriber {
    SymbolWants entries;
    bool active { true };
};

} // namespace

// The mutex guards the fields below it. `send` is called with the mutex held, which keeps commands
// in the order of the changes, so the sink must not call back into an operation that locks this
// registry.
struct SubscriptionRegistry {
    mutable std::mutex mutex;
    // Kinds released since the last take_dirty_symbols call. A symbol may appear more than once if
    // it was released in several flushes.
    std::vector<SubscriptionEntry> released;
    CommandSink send;
    std::unordered_map<std::uint64_t, Subscriber> subscribers;
    // The union as of the last flush, which the next flush compares against. symbol_wanted and
    // subscription_renew read it too.
    SymbolWants announced;
    // Ids only count up, so the id of an erased subscriber does not come to mean a newer one.
    std::uint64_t next_id { 0 };
};

namespace {

// The kinds set in `from` and not in `against`, one entry per symbol with any, carrying
// `from`'s is_option: the added list (union against announced) and the removed list (the
// other way round).
std::vector<SubscriptionEntry> kinds_missing(SymbolWants const& from, SymbolWants const& against)
{
    std::vector<SubscriptionEntry> entries;
    for (auto const& [symbol, wants] : from) {
        // Wants of 5 against 1 leave 4, so the entry carries trades alone. A symbol absent from
        // the other map counts as 0 there, and all its kinds are missing.
        auto const missing = static_cast<std::uint8_t>(wants.kinds & ~kinds_in(against, symbol));
        if (missing)
            set_kinds(entries.emplace_back(SubscriptionEntry { symbol, wants.is_option }), missing);
    }
    return entries;
}

// The caller must hold the registry's mutex. The union is rebuilt from all active subscribers each
// time, so a kind is released only when its last active holder lets go. If one subscriber holds
// quotes (1) and another quotes and trades (5), switching the second off turns the union from 5 to
// 1 and releases only trades (4).
void flush_subscription_changes(SubscriptionRegistry& registry)
{
    SymbolWants wanted;
    for (auto const& [id, subscriber] : registry.subscribers) {
        if (!subscriber.active)
            continue;
        // The first subscriber met for a symbol supplies is_option; later ones only add their
        // kinds.
        for (auto const& [symbol, wants] : subscriber.entries)
            wanted.try_emplace(symbol, Wants { wants.is_option, 0 }).first->second.kinds |= wants.kinds;
    }
    auto added = kinds_missing(wanted, registry.announced);
    auto removed = kinds_missing(registry.announced, wanted);
    // The network side applies the two lists in the order they arrive, and it is told of
    // releases before additions.
    if (!removed.empty()) {
        // The list is copied here first because the command below takes its contents away.
        registry.released.insert(registry.released.end(), removed.begin(), removed.end());
        registry.send(command::SubscriptionRelease { std::move(removed) });
    }
    if (!added.empty())
        registry.send(command::SubscriptionDelta { std::move(added) });
    // This must follow both comparisons, which need the old value. It is done even when nothing
    // was sent, so that a changed is_option is carried over.
    registry.announced = std::move(wanted);
}

// The caller must have checked that the handle has a registry and must hold its mutex; the pointer
// is good only until the subscriber is erased. Null means the id is no longer registered.
Subscriber* find_subscriber(SubscriptionHandle const& handle)
{
    auto const found = handle.registry->subscribers.find(handle.id);
    return found == handle.registry->subscribers.end() ? nullptr : &found->second;
}

// Runs `change` on the handle's subscriber under the lock and flushes when it reports a change.
template<typename Change>
void change_subscriber(SubscriptionHandle const& handle, Change&& change)
{
    // A handle without a registry makes the operation do nothing.
    if (!handle.registry)
        return;
    std::lock_guard const hold(handle.registry->mutex);
    if (auto* subscriber = find_subscriber(handle); subscriber && change(*subscriber))
        flush_subscription_changes(*handle.registry);
}

} // namespace

// Ties a subscriber's registration to the guard's lifetime: when the last owner of the guard lets
// go, the subscriber is erased and whatever only it wanted is released. It cannot be copied, so
// one id has one guard.
class SubscriptionGuard {
public:
    SubscriptionGuard(std::shared_ptr<SubscriptionRegistry> registry, std::uint64_t id)
        : m_registry(std::move(registry))
        , m_id(id)
    {
    }
    SubscriptionGuard(SubscriptionGuard const&) = delete;
    SubscriptionGuard& operator=(SubscriptionGuard const&) = delete;
    ~SubscriptionGuard()
    {
        // The guard's own shared pointer keeps the registry and its mutex alive until this body
        // has ended and the lock is let go. The lock is not recursive, so the last owner must not
        // let go while holding it.
        std::lock_guard const hold(m_registry->mutex);
        if (m_registry->subscribers.erase(m_id))
            flush_subscription_changes(*m_registry);
    }

private:
    std::shared_ptr<SubscriptionRegistry> m_registry;
    std::uint64_t m_id { 0 };
};

std::shared_ptr<SubscriptionRegistry> subscription_registry_new(CommandSink sink)
{
    auto registry = std::make_shared<SubscriptionRegistry>();
    registry->send = std::move(sink);
    return registry;
}

std::shared_ptr<SubscriptionRegistry> subscription_registry_new(NetHandle const& net)
{
    // The lambda keeps its own copy of the net handle for as long as the registry holds the sink.
    return subscription_registry_new([net](NetCommand command) { send_net_command(net, std::move(command)); });
}

SubscriptionHandle subscription_handle_new(std::shared_ptr<SubscriptionRegistry> const& registry)
{
    std::lock_guard const hold(registry->mutex);
    auto const id = registry->next_id++;
    // A new subscriber has no entries, so the union is unchanged and no flush is needed.
    registry->subscribers.emplace(id, Subscriber {});
    return { registry, std::make_shared<SubscriptionGuard>(registry, id), id };
}

void subscription_replace(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> entries)
{
    change_subscriber(handle, [&](Subscriber& subscriber) {
        SymbolWants replacement;
        // Repeated symbols are merged: their kinds are ORed and the last is_option wins.
        for (auto& entry : entries) {
            auto const kinds = kinds_of(entry);
            auto& wants = replacement[std::move(entry.symbol)];
            wants.is_option = entry.is_option;
            wants.kinds |= kinds;
        }
        // The comparison has to come before the move, which empties `replacement`. Replacing a
        // list with an equal one sends nothing.
        bool const changed = replacement != subscriber.entries;
        subscriber.entries = std::move(replacement);
        return changed;
    });
}

void subscription_add(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> const& entries)
{
    change_subscriber(handle, [&](Subscriber& subscriber) {
        bool changed = false;
        for (auto const& entry : entries) {
            auto& wants = subscriber.entries[entry.symbol];
            // The copy shows whether anything changed: adding quotes to held trades turns 4 into 5
            // and flushes, while adding them again leaves 5 and does not.
            auto const before = wants;
            wants.is_option = entry.is_option;
            wants.kinds |= kinds_of(entry);
            changed |= wants != before;
        }
        return changed;
    });
}

void subscription_remove(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> const& entries)
{
    change_subscriber(handle, [&](Subscriber& subscriber) {
        bool changed = false;
        for (auto const& entry : entries) {
            auto const found = subscriber.entries.find(entry.symbol);
            if (found == subscriber.entries.end())
                continue;
            auto& wants = found->second;
            // Only kinds actually held are cleared, so the XOR cannot switch one on. Holding 5 and
            // removing 3 clears 1 and leaves 4.
            auto const cleared = static_cast<std::uint8_t>(wants.kinds & kinds_of(entry));
            wants.kinds ^= cleared;
            changed |= cleared != 0;
            if (!wants.kinds)
                subscriber.entries.erase(found);
        }
        return changed;
    });
}

// Switching off releases the kinds no other active subscriber wants, and switching on announces
// them again. Setting the state it already has does nothing.
void subscription_set_active(SubscriptionHandle const& handle, bool active)
{
    change_subscriber(handle, [active](Subscriber& subscriber) {
        bool const was = subscriber.active;
        subscriber.active = active;
        return was != active;
    });
}

// Asks again for kinds already announced, without changing the subscriber's entries or the union,
// so it sends its own command instead of going through the flush. An inactive subscriber renews
// nothing.
void subscription_renew(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> const& entries)
{
    if (!handle.registry)
        return;
    auto& registry = *handle.registry;
    std::lock_guard const hold(registry.mutex);
    auto const* subscriber = find_subscriber(handle);
    if (!subscriber || !subscriber->active)
        return;
    // One entry a symbol, its kinds ORed, as the union announces them.
    SymbolWants asked;
    for (auto const& entry : entries) {
        // A kind must be asked for, held by this subscriber and announced. Asking for 7 with 5
        // held and 4 announced renews only 4.
        auto const kinds = static_cast<std::uint8_t>(
            kinds_of(entry) & kinds_in(subscriber->entries, entry.symbol) & kinds_in(registry.announced, entry.symbol));
        if (!kinds)
            continue;
        // The lookup cannot miss: a non-zero mask means the symbol is in the announced map.
        auto const is_option = registry.announced.find(entry.symbol)->second.is_option;
        asked.try_emplace(entry.symbol, Wants { is_option, 0 }).first->second.kinds |= kinds;
    }
    if (asked.empty())
        return;
    std::vector<SubscriptionEntry> renewed;
    for (auto const& [symbol, wants] : asked) {
        SubscriptionEntry wanted { symbol, wants.is_option };
        set_kinds(wanted, wants.kinds);
        renewed.push_back(std::move(wanted));
    }
    registry.send(command::SubscriptionRenew { std::move(renewed) });
}

// Lists only symbols held with quotes, whether or not the subscriber is active.
std::vector<std::string> subscription_current(SubscriptionHandle const& handle)
{
    std::vector<std::string> symbols;
    if (!handle.registry)
        return symbols;
    std::lock_guard const hold(handle.registry->mutex);
    if (auto const* subscriber = find_subscriber(handle)) {
        for (auto const& [symbol, wants] : subscriber->entries) {
            if (has_kind(wants.kinds, MarketDataKind::Quotes))
                symbols.push_back(symbol);
        }
    }
    // The map has no fixed order, so sorting gives callers a stable list.
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

// Answers from the announced union, not from any one subscriber, so a kind wanted only by inactive
// subscribers gives false.
bool symbol_wanted(SubscriptionRegistry const& registry, std::string_view symbol, MarketDataKind kind)
{
    std::lock_guard const hold(registry.mutex);
    return has_kind(kinds_in(registry.announced, symbol), kind);
}

// Each call empties the released list, so a release is handed out at most once.
std::vector<SubscriptionEntry> take_dirty_symbols(SubscriptionRegistry& registry)
{
    std::lock_guard const hold(registry.mutex);
    std::vector<SubscriptionEntry> still_released;
    // If 5 was released and quotes were announced again since, only trades (4) remain. An entry
    // left with no kinds is dropped.
    for (auto& entry : std::exchange(registry.released, {})) {
        // A kind announced again since its release is wanted once more: its data stays.
        set_kinds(entry, static_cast<std::uint8_t>(kinds_of(entry) & ~kinds_in(registry.announced, entry.symbol)));
        if (kinds_of(entry))
            still_released.push_back(std::move(entry));
    }
    return still_released;
}

} // namespace kovex::net
