// The account WebSocket `/accounts/ws`: in-band authentication with the access token, the
// account topic (positions, orders, balances), profit and loss, watchlists and news, and the
// order and position events the matching engine produces.
#pragma once

#include "connection_list.h"
#include "http.h"
#include "server.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kovex::sandbox {

class Sandbox;
struct Order;

class AccountHub {
public:
    explicit AccountHub(Sandbox& sandbox);
    ~AccountHub();

    // Takes the connection when it asks for the account socket with the right API key.
    bool upgrade(UpgradeRequest& request, boost::beast::tcp_stream& stream);

    // What changed, to every authenticated connection subscribed to the account.
    void order_changed(Order const& order);
    void position_changed(std::string const& account, std::string const& symbol);
    void watchlists_changed();
    // The feed moved: each open position whose day's profit or loss it changed is told again,
    // as a broker's stream re-marks its positions at their quotes.
    void feed_moved();

    // A test's fault for every connection: "close" (with its code and reason), "drop" (the
    // TCP connection, without a close frame), "silence" (nothing more is sent), "auth-expired"
    // and "refresh-soon" (what the server says of the token). Whether the action is known.
    bool fault(std::string const& action, std::uint16_t code, std::string const& reason);

    // Sends the text as it is to every connection, authenticated or not, as a text or a
    // binary message.
    void send_raw(std::string const& text, bool binary);

    std::size_t connections() const;

    struct Connection;

private:
    void broadcast(std::string const& account, Json const& message);
    void send_position(std::string const& account, Json position);

    Sandbox& m_sandbox;
    // The day's profit or loss last told of each account's position (by account, then symbol).
    std::map<std::string, std::map<std::string, Json>> m_told_day_pnl;
    ConnectionList<Connection> m_connections;
};

} // namespace kovex::sandbox
