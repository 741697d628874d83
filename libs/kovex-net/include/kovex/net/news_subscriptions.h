// Which news frames the account socket owes the server: the symbols the UI wants news for, what
// the current connection was asked for, and the stories still to ask for or not yet answered.
#pragma once

#include <kovex/core/news/news_item.h>
#include <kovex/net/socket_queues.h>

#include <set>
#include <string>
#include <vector>

namespace kovex::net {

struct NewsSubscriptionState {
    std::set<std::string> wanted;
    std::set<std::string> subscribed;
    std::vector<core::NewsKey> pending; // no two equal
    std::vector<core::NewsKey> requested; // no two equal
};

// SetSymbols replaces the wanted set with the symbols trimmed and upper-cased (a to z only),
// empty ones left out; FetchArticle appends the key to pending unless it is there already.
void apply_news_command(NewsSubscriptionState& state, NewsCommand const& command);

// At each authentication: nothing is subscribed any more, and every unanswered story is to be
// asked for again.
void reset_news_subscriptions(NewsSubscriptionState& state);

// The server refused a news subscription: nothing counts as subscribed, so the next frames ask
// for every wanted symbol again (a retry sends the same symbols).
void news_subscription_refused(NewsSubscriptionState& state);

// The frames due now, in order: one subscribe for the wanted symbols not subscribed, one
// unsubscribe for the subscribed ones no longer wanted, then a request for each pending story,
// which moves to requested.
std::vector<std::string> build_news_frames(NewsSubscriptionState& state);

// An answer for story `id` came: every requested key with that id goes, whatever its kind.
void forget_news_request(NewsSubscriptionState& state, std::int64_t id);

} // namespace kovex::net
