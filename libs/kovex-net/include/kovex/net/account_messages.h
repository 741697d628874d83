// What the account socket receives: each text message cut into JSON messages, and each message
// decoded into the events it stands for. The record readers are the content models'.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/news/news_item.h>
#include <kovex/net/events.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::net {

namespace account_auth {
struct Authenticated {
    bool operator==(Authenticated const&) const = default;
};
struct AuthFailed {
    std::string text;
    bool operator==(AuthFailed const&) const = default;
};
struct RefreshSoon {
    bool operator==(RefreshSoon const&) const = default;
};
struct AuthExpired {
    bool operator==(AuthExpired const&) const = default;
};
} // namespace account_auth

using AccountAuthSignal = std::variant<account_auth::Authenticated, account_auth::AuthFailed, account_auth::RefreshSoon,
    account_auth::AuthExpired>;

namespace account_event {
struct Auth {
    AccountAuthSignal signal;
};
// The account-bound ones leave their account id empty: the socket fills it in.
using PositionsSnapshot = event::PositionsSnapshot;
using PositionDelta = event::PositionDelta;
using OrdersSnapshot = event::OrdersSnapshot;
using OrderUpdate = event::OrderUpdate;
using BalancesSnapshot = event::BalancesSnapshot;
using BalancesUpdate = event::BalancesUpdate;
using PnlSnapshot = event::PnlSnapshot;
using PnlUpdate = event::PnlUpdate;
struct WatchlistsPushed {
    std::vector<core::Watchlist> watchlists;
};
using NewsItems = event::NewsItems;
using NewsArticle = event::NewsArticle;
struct NewsArticleFailed {
    std::string message;
    core::NewsKey key;
};
struct SubscriptionFailed {
    std::string topic;
    std::string message;
};
} // namespace account_event

using AccountEvent = std::variant<account_event::Auth, account_event::PositionsSnapshot, account_event::PositionDelta,
    account_event::OrdersSnapshot, account_event::OrderUpdate, account_event::BalancesSnapshot,
    account_event::BalancesUpdate, account_event::PnlSnapshot, account_event::PnlUpdate,
    account_event::WatchlistsPushed, account_event::NewsItems, account_event::NewsArticle,
    account_event::NewsArticleFailed, account_event::SubscriptionFailed>;

// The events of one received text message: cut at line feeds, each piece trimmed; empty pieces,
// "ping" and pieces that are not JSON are skipped; an array gives the events of each element.
// Each piece read is logged at debug level as "account WS frame: " and its summary. News items
// without a time of their own take the clock's.
std::vector<AccountEvent> decode_account_frame(std::string_view text, core::Clock const& clock);

// The events of one message.
std::vector<AccountEvent> decode_account_message(Json const& message, core::Clock const& clock);

// The order items of an order event's data: its "ordersV2" (or "orders") array, else the
// elements of data when it is an array, else data alone.
std::vector<Json> account_orders_list(Json const& data);

// What a log may say of a received value, never its contents: for an object its "type", and
// its own or else its payload's "topic" and "name" (those that are texts, each quoted and cut
// to 64 characters), then the size of its compact form; for anything else its kind and size.
// For example `type "event", name "account.balance", 812 bytes` or `array, 2 bytes`.
std::string summarize_account_json(Json const& value);

} // namespace kovex::net
