// The JSON frames the account socket sends: authentication, heartbeat, the account, profit and
// loss and watchlist subscriptions, news subscription changes and news story requests. Each is
// one object written without white space, its members in a fixed order.
#pragma once

#include <kovex/core/news/news_item.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::net {

// {"type":"request","id":"auth","payload":{"method":"post","path":"/auth","body":{"action":"auth","token":T}}}
std::string auth_frame(std::string_view access_token);
// {"type":"ping"}
std::string ping_frame();
// {"type":"subscribe","id":"kovex-terminal","payload":{"topic":"account","params":{"accountId":A}}}
std::string account_subscribe_frame(std::string_view account_id);

// The profit-and-loss intervals, in the order they are subscribed.
inline constexpr std::string_view pnl_intervals[] { "15m", "1h", "1d" };

// The first day of an interval's history, "YYYY-MM-DDT00:00:00Z": the UTC day holding `now`
// less 7 days ("15m"), 31 days ("1h") or 3,660 days ("1d").
std::string pnl_start_date(std::string_view interval, std::chrono::system_clock::time_point now);

// The subscription "kovex-terminal-pnl-{interval}" to topic "pnl" with the account, the
// interval and its start date.
std::string pnl_subscribe_frame(
    std::string_view account_id, std::string_view interval, std::chrono::system_clock::time_point now);

// {"type":"subscribe","id":"watchlistSubscriptionRequest","payload":{"topic":"watchlist"}}
std::string watchlist_subscribe_frame();

// `change` is "subscribe" or "unsubscribe"; the symbols go in the order given.
std::string news_subscription_frame(std::string_view change, std::vector<std::string> const& symbols);

// "news" or "press_release".
std::string_view news_kind_text(core::NewsKind kind);

// {"type":"request","id":"news_{id}_{kind}","payload":{"method":"GET","path":"/v1/news/{id}","query":{"news_type":kind}}}
std::string news_story_frame(core::NewsKey key);

// "NewsKey { id: 42, kind: PressRelease }"
std::string render_news_key(core::NewsKey key);

} // namespace kovex::net
