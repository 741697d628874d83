// The views' port to the network service, over the network library's handle and registry.
#include <kovex/app/ports/network_port.h>

#include <kovex/net/http_client.h>
#include <kovex/net/net_service.h>

namespace kovex::app {

NetworkPort::NetworkPort(net::NetHandle const& handle)
    : m_handle(std::make_shared<net::NetHandle const>(handle))
{
}

void NetworkPort::send(net::NetCommand command) const
{
    net::send_net_command(*m_handle, std::move(command));
}

std::uint64_t next_request_id()
{
    return net::next_request_id();
}

std::chrono::milliseconds rest_time_limit()
{
    return net::HttpRequest {}.total_timeout;
}

std::optional<std::string> terms_locale(std::string_view lang)
{
    return net::terms_locale(lang);
}

void want_market_data(MarketDataSubscription const& subscription, std::vector<MarketDataWish> wishes)
{
    net::subscription_replace(subscription, std::move(wishes));
}

void renew_market_data(MarketDataSubscription const& subscription, std::vector<MarketDataWish> const& wishes)
{
    net::subscription_renew(subscription, wishes);
}

MarketDataSubscription new_market_data_subscription(std::shared_ptr<MarketDataRegistry> const& registry)
{
    return net::subscription_handle_new(registry);
}

void set_market_data_active(MarketDataSubscription const& subscription, bool active)
{
    net::subscription_set_active(subscription, active);
}

} // namespace kovex::app
