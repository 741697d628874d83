// What a view asks of the network service, and the only way it reaches it: the commands it
// sends with their request ids, and the market data it subscribes to. The records the service
// answers with reach the views through the application state's view ports (app_views.h).
#pragma once

#include <kovex/net/api_records.h>
#include <kovex/net/commands.h>
#include <kovex/net/events.h>
#include <kovex/net/subscriptions.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::net {
class NetHandle;
}

namespace kovex::app {

// A view's way to the network service: a copy of the application's handle that only sends.
// The handle stays behind the port, so that a view's sources never parse the network runtime.
class NetworkPort {
public:
    // The application state hands its handle over as it is.
    NetworkPort(net::NetHandle const& handle);

    // Queues the command; never waits (a closed queue logs and drops it).
    void send(net::NetCommand command) const;

private:
    std::shared_ptr<net::NetHandle const> m_handle;
};

// The id that ties an answer to its request: one counter for the whole program.
std::uint64_t next_request_id();

// How long a REST request may take in all: a request without an answer after it has none coming.
std::chrono::milliseconds rest_time_limit();

// The locale a consent to the assistant's terms names, from a LANG value ("en_US.UTF-8" gives
// "en-US"); none for an empty, "C" or "POSIX" one.
std::optional<std::string> terms_locale(std::string_view lang);

// A view's subscriber in the market-data registry, and one symbol's wishes.
using MarketDataSubscription = net::SubscriptionHandle;
using MarketDataWish = net::SubscriptionEntry;

using MarketDataRegistry = net::SubscriptionRegistry;

// Makes `wishes` the view's whole set; nothing goes out when the set is unchanged.
void want_market_data(MarketDataSubscription const& subscription, std::vector<MarketDataWish> wishes);

// Asks the server again for those of `wishes` the view holds, as after a rejection; the view's
// set does not change.
void renew_market_data(MarketDataSubscription const& subscription, std::vector<MarketDataWish> const& wishes);

// A new subscriber in the registry, active and wanting nothing yet.
MarketDataSubscription new_market_data_subscription(std::shared_ptr<MarketDataRegistry> const& registry);
// An inactive subscriber's wishes count for nothing until it is active again.
void set_market_data_active(MarketDataSubscription const& subscription, bool active);

} // namespace kovex::app
