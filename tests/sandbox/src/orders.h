// Orders and the matching engine: orders fill against the price feed (a marketable order at
// once, a resting one when the feed reaches it), positions follow the fills, and linked
// groups (bracket, OTO, OCO, OTOCO) hold, release and cancel their members as the real
// back end does.
#pragma once

#include "feed.h"
#include "http.h"
#include "state.h"

#include <functional>
#include <variant>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

struct Order {
    std::string ord_id;
    std::string cl_ord_id;
    std::string orig_cl_ord_id;
    // The clientId the place or advanced request carried: one order (or group) per id.
    std::string client_id;
    std::string account_id;
    std::string symbol;
    std::string security_type { "CS" };
    std::string side;
    std::string type;
    std::string time_in_force { "DAY" };
    std::string status { "NEW" };
    double qty { 0 };
    double cum_qty { 0 };
    double avg_price { 0 };
    double price { 0 };
    double stop_price { 0 };
    std::string created_at;
    std::string updated_at;
    std::string text;
    std::string list_id;
    std::string parent_cl_ord_id;
    std::string advanced_type;
    std::string advanced_role;
    Json legs = Json::array();
    // Members of the group (by their order ids, which a replace keeps) released when this one
    // fills, and those cancelled with it.
    std::vector<std::string> releases;
    std::vector<std::string> one_cancels;
};

Json order_json(Order const& order);
bool is_working(std::string const& status);

// Why an order's fields cannot make an order; none when they can.
std::optional<std::string> invalid_order(Order const& order);

class OrderBook {
public:
    explicit OrderBook(std::uint64_t seed);

    // Enters the order (its ids given here): filled at once when marketable, else working,
    // unless it is held by a group. Returns the order as it stands.
    Order const& place(Order order, bool held = false);
    // Cancels a working or held order and what the group cancels with it; the reason when it
    // cannot be.
    std::optional<std::string> cancel(std::string const& id);
    // The working order under its id gets the new fields and a new client id: the old id is
    // told as REPLACED, then the order under the new one (origClOrdId the old) as working.
    std::variant<Order const*, std::string> replace(std::string const& id, Order const& changes);
    // The feed moved: resting orders that it reaches fill.
    void match(PriceFeed const& feed, State& state);
    // Fills what is marketable now (after a place or a replace).
    void fill_marketable(PriceFeed const& feed, State& state);

    Order* find(std::string const& id);
    // An order of the account placed under that client id.
    Order const* find_client_id(std::string const& account_id, std::string const& client_id) const;
    std::vector<Order> const& orders() const { return m_orders; }
    std::string next_id(char const* prefix);
    // Orders of the past month for the account, made once from the seed.
    void seed_history(std::string const& account_id, std::size_t count);
    // The book as an earlier run left it: its orders and the number its next id takes.
    void restore(std::vector<Order> orders, std::uint64_t next_number);
    std::uint64_t next_number() const { return m_next; }

    // Told of every change of an order (a new one first as PENDING_NEW, then as it stands),
    // and of the position a fill moved.
    std::function<void(Order const&)> on_change;
    std::function<void(std::string const& account, std::string const& symbol)> on_fill;

private:
    void fill(Order& order, double price, PriceFeed const& feed, State& state);
    void changed(Order const& order);
    void release_after_fill(Order const& order);

    std::vector<Order> m_orders;
    std::uint64_t m_seed;
    std::uint64_t m_next { 1 };
};

// The time as the orders' records give it: UTC with milliseconds.
std::string timestamp_now();

} // namespace kovex::sandbox
