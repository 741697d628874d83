// What the network main task hands the two long-lived sockets: the market socket's commands,
// the account socket's session updates and news commands.
#pragma once

#include <kovex/core/news/news_item.h>
#include <kovex/net/subscription_entry.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::net {

namespace market_command {
struct Subscribe {
    std::vector<SubscriptionEntry> entries;
};
struct Unsubscribe {
    std::vector<SubscriptionEntry> entries;
};
struct Renew {
    std::vector<SubscriptionEntry> entries;
};
struct Expiries {
    std::string root;
};
struct Contracts {
    std::string root;
    std::string expiry_key;
};
using OptionChainRequest = std::variant<Expiries, Contracts>;
struct OptionRequest {
    OptionChainRequest request;
};
struct AccessToken {
    std::string token;
};
struct SessionEnded { };
} // namespace market_command

using market_command::OptionChainRequest;

// "Expiries { symbol: \"SPY\" }", "Contracts { symbol: \"SPY\", expiry_key: \"2025-01-17:W\" }":
// the request's diagnostic form, values escaped like string literals.
std::string render_option_request(OptionChainRequest const& request);
// The request's root symbol, and its expiry key (none for expiries): what a failure names.
std::string const& option_request_root(OptionChainRequest const& request);
std::optional<std::string> option_request_expiry_key(OptionChainRequest const& request);

using MarketSocketCommand = std::variant<market_command::Subscribe, market_command::Unsubscribe, market_command::Renew,
    market_command::OptionRequest, market_command::AccessToken, market_command::SessionEnded>;

// A signed-in account for the account socket, or (none) signed out.
struct AccountSession {
    std::string access_token;
    std::string account_id;
};
using AccountSessionUpdate = std::optional<AccountSession>;

namespace news_command {
struct SetSymbols {
    std::vector<std::string> symbols;
};
struct FetchArticle {
    core::NewsKey key;
};
} // namespace news_command

using NewsCommand = std::variant<news_command::SetSymbols, news_command::FetchArticle>;

} // namespace kovex::net
