// The account socket's connections: one reader and an ordered writer each.
#include "account_socket.h"

#include "account_connection.h"

#include <algorithm>
#include <array>
#include <deque>

namespace kovex::sandbox {

// An unknown action returns false before a connection is touched; a known one returns true even
// when no connection is open.
bool AccountHub::fault(std::string const& action, std::uint16_t code, std::string const& reason)
{
    static constexpr std::array<std::string_view, 5> actions { "close", "drop", "silence", "auth-expired",
        "refresh-soon" };
    if (std::find(actions.begin(), actions.end(), action) == actions.end())
        return false;
    for (auto const& weak : m_connections) {
        auto connection = weak.lock();
        if (!connection)
            continue;
        // common_fault gets the action first. What it does not take becomes a message about the
        // token, under the same id "auth" as the answers to an authentication request.
        if (!connection->common_fault(action, code, reason)) {
            connection->send(Json { { "type", "response" }, { "id", "auth" },
                { "payload", { { "action", action == "auth-expired" ? "authExpired" : "refreshAuth" } } } });
            // Broadcasts now pass this connection over until it sends a valid token again. Its
            // account and watchlists stay set, so events then resume without a new subscription.
            if (action == "auth-expired")
                connection->authenticated = false;
        }
    }
    return true;
}

AccountHub::AccountHub(Sandbox& sandbox)
    : m_sandbox(sandbox)
{
}

AccountHub::~AccountHub() = default;

// The stream is moved from only after both checks pass, so on false the caller still holds it and
// can answer the request itself.
bool AccountHub::upgrade(UpgradeRequest& request, beast::tcp_stream& stream)
{
    if (request.target() != "/accounts/ws")
        return false;
    if (request["X-API-Key"] != m_sandbox.options().api_key)
        return false; // answered as a plain request: refused for its key
    auto connection = std::make_shared<Connection>(*this, std::move(stream));
    m_connections.add(connection);
    connection->accept(std::move(request));
    return true;
}

void AccountHub::send_raw(std::string const& text, bool binary)
{
    for (auto const& weak : m_connections) {
        if (auto connection = weak.lock())
            connection->send_as(text, binary);
    }
}

std::size_t AccountHub::connections() const
{
    return m_connections.count();
}

// A connection follows the one account of its last "account" subscription; until it has made one,
// its account is empty and matches no real id.
void AccountHub::broadcast(std::string const& account, Json const& message)
{
    for (auto const& weak : m_connections) {
        if (auto connection = weak.lock(); connection && connection->authenticated && connection->account == account)
            connection->send(message);
    }
}

void AccountHub::order_changed(Order const& order)
{
    broadcast(order.account_id,
        Json { { "type", "event" },
            { "payload", { { "name", "account.order.updated" }, { "data", order_json(order) } } } });
}

void AccountHub::position_changed(std::string const& account, std::string const& symbol)
{
    // The lookup adds an empty list for an account that has none, which then counts as a closed
    // position.
    auto const& positions = m_sandbox.state().positions[account];
    auto const found
        = std::find_if(positions.begin(), positions.end(), [&](Position const& p) { return p.symbol == symbol; });
    // A closed position is told with a quantity of zero.
    Position closed { symbol, "STOCK", 0, 0, 0, timestamp_now() };
    send_position(account, position_json(found != positions.end() ? *found : closed, m_sandbox.feed()));
    broadcast(account,
        Json { { "type", "event" },
            { "payload", { { "name", "account.balance" }, { "data", balances_json(m_sandbox, account) } } } });
}

void AccountHub::send_position(std::string const& account, Json position)
{
    // Noted even when nobody is listening, and read here because the position is moved into the
    // message below.
    m_told_day_pnl[account][position["symbol"].get<std::string>()] = position["dailyPl"];
    broadcast(account,
        Json {
            { "type", "event" }, { "payload", { { "name", "account.position" }, { "data", std::move(position) } } } });
}

void AccountHub::feed_moved()
{
    for (auto const& [account, positions] : m_sandbox.state().positions) {
        for (auto const& position : positions) {
            if (position.quantity == 0)
                continue;
            auto marked = position_json(position, m_sandbox.feed());
            auto const told = m_told_day_pnl[account].find(position.symbol);
            // A position not told before is sent once whatever its value. After that, with 12.5
            // last told, a mark of 12.5 sends nothing and one of 12.6 is sent and noted.
            if (told == m_told_day_pnl[account].end() || told->second != marked["dailyPl"])
                send_position(account, std::move(marked));
        }
    }
}

// Goes by the connection's watchlists flag and not by its account, as the message carries the
// lists of the whole sandbox.
void AccountHub::watchlists_changed()
{
    for (auto const& weak : m_connections) {
        if (auto connection = weak.lock(); connection && connection->authenticated && connection->watchlists) {
            connection->send(Json { { "type", "event" },
                { "payload",
                    { { "topic", "watchlist" }, { "data", watchlists_json(m_sandbox.state().watchlists) } } } });
        }
    }
}

} // namespace kovex::sandbox
