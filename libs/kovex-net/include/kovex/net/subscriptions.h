// The subscription registry: which market data the views want, kept as the union of every active
// subscriber's wishes and announced to the network thread as what was added and what was released.
#pragma once

#include <kovex/net/commands.h>
#include <kovex/net/subscription_entry.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::net {

class NetHandle;

// Its state is private to subscriptions.cpp; every function below holds its one lock for its
// whole run, the sends of a flush included.
struct SubscriptionRegistry;
class SubscriptionGuard;

// Called with the registry's lock held: it must not call back into the registry.
using CommandSink = std::function<void(NetCommand)>;

enum class MarketDataKind : std::uint8_t { Quotes = 0, Book = 1, Trades = 2 };

// A view's subscriber. Copies share the guard; when the last copy goes, the subscriber is
// removed and what only it wanted is released. A handle whose subscriber is gone, or that has
// no registry, makes every operation do nothing.
struct SubscriptionHandle {
    std::shared_ptr<SubscriptionRegistry> registry;
    std::shared_ptr<SubscriptionGuard> guard;
    std::uint64_t id { 0 };
};

std::shared_ptr<SubscriptionRegistry> subscription_registry_new(CommandSink sink);
// Keeps a copy of the handle and sends with send_net_command.
std::shared_ptr<SubscriptionRegistry> subscription_registry_new(NetHandle const& net);

// A new, active subscriber that wants nothing yet.
SubscriptionHandle subscription_handle_new(std::shared_ptr<SubscriptionRegistry> const& registry);

// Makes the list the subscriber's whole set of wishes. A symbol listed twice ORs its kinds and
// keeps the last is_option. Nothing is flushed when the set is unchanged.
void subscription_replace(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> entries);
// Sets each entry's kinds and overwrites its is_option.
void subscription_add(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> const& entries);
// Withdraws each entry's set kinds; its is_option is ignored.
void subscription_remove(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> const& entries);
// An inactive subscriber counts for nothing in the union.
void subscription_set_active(SubscriptionHandle const& handle, bool active);
// Asks again for the entries' kinds that the active subscriber wants (SubscriptionRenew), as
// after the server rejected them; the union does not change.
void subscription_renew(SubscriptionHandle const& handle, std::vector<SubscriptionEntry> const& entries);

// The subscriber's symbols that want quotes, in ascending byte order.
std::vector<std::string> subscription_current(SubscriptionHandle const& handle);

// Whether the kind was wanted for the symbol as of the last announcement.
bool symbol_wanted(SubscriptionRegistry const& registry, std::string_view symbol, MarketDataKind kind);

// The released kinds that are still unwanted, in the order they were released (a symbol may
// appear once per release); empties the released list.
std::vector<SubscriptionEntry> take_dirty_symbols(SubscriptionRegistry& registry);

} // namespace kovex::net
