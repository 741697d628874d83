// What the market socket has asked the server for, per symbol, and the channel changes that a
// subscription command makes of it: the subscribe and unsubscribe records follow from them.
#pragma once

#include <kovex/net/subscription_entry.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovex::net {

// Server channels: 1 quotes, 2 the second quote channel, 4 the level-2 book, 8 trades.
namespace channel {
inline constexpr std::uint8_t quotes = 1;
inline constexpr std::uint8_t quotes_2 = 2;
inline constexpr std::uint8_t book = 4;
inline constexpr std::uint8_t trades = 8;
} // namespace channel

// What happened to a symbol's trade prints.
namespace tape {
inline constexpr std::uint8_t removed = 0;
inline constexpr std::uint8_t added = 1;
inline constexpr std::uint8_t unchanged = 2;
} // namespace tape

struct ChannelChange {
    std::string symbol;
    std::uint8_t wants_snapshot { 0 }; // quotes newly added
    std::uint8_t tape { tape::unchanged };
    std::uint8_t channels { 0 };
    bool operator==(ChannelChange const&) const = default;
};

using MarketSubscriptionTable = std::unordered_map<std::string, SubscriptionEntry>;

// Applies a list of newly wanted (`add`) or no longer wanted kinds to the table; the changes
// of the symbols whose channels moved, in input order. The second quote channel goes with
// quotes and is released only when neither quotes nor trades remain.
std::vector<ChannelChange> apply_subscription_delta(
    MarketSubscriptionTable& table, std::vector<SubscriptionEntry> const& entries, bool add);

// Every wanted kind of the table as if newly added: the full subscription after a connection
// is authenticated.
std::vector<ChannelChange> resubscribe_all(MarketSubscriptionTable const& table);

// The entries' kinds that the table holds, as if newly added: what a renewal sends again.
std::vector<ChannelChange> renewed_subscriptions(
    MarketSubscriptionTable const& table, std::vector<SubscriptionEntry> const& entries);

} // namespace kovex::net
