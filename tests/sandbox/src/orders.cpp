// The matching engine over the feed.
#include "orders.h"

#include "mix.h"
#include "order_fills.h"
#include "positions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace kovex::sandbox {

namespace {

// Builds text such as 2024-01-02T03:04:05.006Z, always in UTC, so times from different calls can
// be compared as text. tm counts years from 1900 and months from 0, hence the two additions.
std::string utc_text(std::chrono::system_clock::time_point when)
{
    auto const seconds = std::chrono::system_clock::to_time_t(when);
    // Keeps only the part below a second: 1,700,000,000,123 ms since the epoch gives 123.
    auto const millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(millis));
    return text;
}

} // namespace

std::string timestamp_now()
{
    return utc_text(std::chrono::system_clock::now());
}

// A held member (PENDING_NEW) counts as working, which lets cancel end it before it is released.
// Code that needs an order open to fills has to exclude that status itself, as fill_marketable and
// replace do.
bool is_working(std::string const& status)
{
    return status == "NEW" || status == "PARTIALLY_FILLED" || status == "PENDING_NEW";
}

// Optional members are left out rather than sent empty or as zero, so a reader must treat a
// missing price as none. The links to other group members and the client_id stay inside the book.
Json order_json(Order const& order)
{
    Json out { { "ordId", order.ord_id }, { "clOrdId", order.cl_ord_id } };
    if (!order.orig_cl_ord_id.empty())
        out["origClOrdId"] = order.orig_cl_ord_id;
    out["accountId"] = order.account_id;
    out["symbol"] = order.symbol;
    out["securityType"] = order.security_type;
    out["side"] = order.side;
    out["type"] = order.type;
    out["timeInForce"] = order.time_in_force;
    out["ordStatus"] = order.status;
    out["qty"] = order.qty;
    out["cumQty"] = order.cum_qty;
    out["avgPrice"] = round_decimal(order.avg_price, average_price_places);
    // A spread's net price may be a credit, below 0.
    if (order.price != 0)
        out["price"] = order.price;
    if (order.stop_price > 0)
        out["stopPrice"] = order.stop_price;
    out["createdAt"] = order.created_at;
    out["updatedAt"] = order.updated_at;
    if (!order.text.empty())
        out["text"] = order.text;
    if (!order.list_id.empty())
        out["listId"] = order.list_id;
    if (!order.parent_cl_ord_id.empty())
        out["parentClOrdId"] = order.parent_cl_ord_id;
    if (!order.advanced_type.empty()) {
        out["advancedOrderType"] = order.advanced_type;
        out["advancedOrderRole"] = order.advanced_role;
    }
    if (!order.legs.empty())
        out["legs"] = order.legs;
    return out;
}

namespace {

// The most a broker takes in one order, in shares or contracts, and the most legs of one.
constexpr double most_quantity = 999'999;
constexpr std::size_t most_legs = 4;

// Whether `value` is a decimal of at most `places` places: rounding it onto them keeps it.
bool has_places(double value, int places)
{
    return round_decimal(value, places) == value;
}

} // namespace

// The checks run in order and the first that fails gives the reason, so later ones may rely on
// earlier ones. It looks at the order alone, without a quote or the book.
std::optional<std::string> invalid_order(Order const& order)
{
    if (order.account_id.empty() || order.symbol.empty())
        return "an order needs an account and a symbol";
    if (order.side != "BUY" && order.side != "SELL")
        return "side must be BUY or SELL";
    static constexpr std::array<std::string_view, 4> types { "LIMIT", "MARKET", "STOP", "STOP_LIMIT" };
    if (std::find(types.begin(), types.end(), order.type) == types.end())
        return "type must be LIMIT, MARKET, STOP or STOP_LIMIT";
    static constexpr std::array<std::string_view, 5> durations { "DAY", "GTC", "IOC", "FOK", "EXT" };
    if (std::find(durations.begin(), durations.end(), order.time_in_force) == durations.end())
        return "timeInForce must be DAY, GTC, IOC, FOK or EXT";
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(order.qty > 0))
        return "qty must be above zero";
    if (!(order.qty <= most_quantity))
        return "qty must be 999,999 or less";
    bool const contracts = order.security_type == "OPT";
    if (contracts && !has_places(order.qty, 0))
        return "qty must be whole contracts";
    if (order.legs.size() > most_legs)
        return "an order has at most 4 legs";
    bool const limited = order.type == "LIMIT" || order.type == "STOP_LIMIT";
    bool const stopped = order.type == "STOP" || order.type == "STOP_LIMIT";
    // Zero stands for "no price given", the same reading order_json has when it leaves the price
    // out.
    if (limited && order.price == 0)
        return "a limit order needs a price";
    // Only the net price of a spread may be a credit (below zero).
    if (order.price < 0 && order.legs.size() < 2)
        return "only an order of two or more legs may be priced below zero";
    if (stopped && !(order.stop_price > 0))
        return "a stop order needs a stopPrice";
    if (order.time_in_force == "EXT" && (order.type != "LIMIT" || contracts))
        return "EXT is for limit orders on stocks only";
    return std::nullopt;
}

OrderBook::OrderBook(std::uint64_t seed)
    : m_seed(seed)
{
}

// One counter serves every prefix, so a number is never given twice in a run: at 42, "C-" gives
// C-000042 and the next call takes 43 whatever its prefix. Numbers past 999999 simply grow wider.
std::string OrderBook::next_id(char const* prefix)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%06llu", prefix, static_cast<unsigned long long>(m_next++));
    return text;
}

// Replaces the whole book without telling on_change. The next number must lie beyond those in the
// restored ids, or new ids would repeat old ones and find would return the earlier order. Zero is
// raised to 1.
void OrderBook::restore(std::vector<Order> orders, std::uint64_t next_number)
{
    m_orders = std::move(orders);
    m_next = std::max<std::uint64_t>(next_number, 1);
}

// Takes either id and returns the first match. The pointer is into m_orders, so adding an order
// may leave it dangling. After a replace, the order is found under its new client order id or its
// ord_id, not under the old client order id.
Order* OrderBook::find(std::string const& id)
{
    for (auto& order : m_orders) {
        if (order.cl_ord_id == id || order.ord_id == id)
            return &order;
    }
    return nullptr;
}

// Finished orders match as well, so an id stays taken after its order ends. An empty id matches
// nothing, which keeps orders sent without one from looking like repeats of each other.
Order const* OrderBook::find_client_id(std::string const& account_id, std::string const& client_id) const
{
    for (auto const& order : m_orders) {
        if (!client_id.empty() && order.client_id == client_id && order.account_id == account_id)
            return &order;
    }
    return nullptr;
}

// Records the order and tells of it, but matches nothing: a marketable one fills in the next
// fill_marketable. The returned reference holds only until another order is added.
Order const& OrderBook::place(Order order, bool held)
{
    auto const now = timestamp_now();
    order.created_at = now;
    order.updated_at = now;
    // Heard first as new, then working (or held by its group).
    order.status = "PENDING_NEW";
    // The order is not in m_orders yet, so a listener that calls find during this first notice
    // will not see it.
    changed(order);
    if (held)
        order.text = "CONDITIONAL_PENDING_NEW";
    else
        order.status = "NEW";
    m_orders.push_back(std::move(order));
    changed(m_orders.back());
    return m_orders.back();
}

void OrderBook::changed(Order const& order)
{
    if (on_change)
        on_change(order);
}

// Fills all that remains in one step, then books cash and positions, tells the listeners and
// finally lets the group react.
void OrderBook::fill(Order& order, double price, PriceFeed const& feed, State& state)
{
    double const before = order.cum_qty;
    double const quantity = order.qty - before;
    // Weighs the old average by what had filled before: 40 at 10.00, then the remaining 60 at
    // 11.00, gives (400 + 660) / 100 = 10.60.
    order.avg_price = (order.avg_price * before + price * quantity) / order.qty;
    order.cum_qty = order.qty;
    order.status = "FILLED";
    order.text.clear();
    order.updated_at = timestamp_now();
    auto const moved = order_fill(order, quantity, price, feed);
    // Money to the cent, as a broker books it.
    auto& cash = state.cash[order.account_id];
    cash = round_decimal(cash + moved.cash, money_places);
    for (auto const& instrument : moved.instruments)
        apply_fill(state.positions[order.account_id], instrument.symbol, instrument.security_type,
            instrument.signed_quantity, instrument.price, feed, order.updated_at);
    // Told after cash and positions are booked, so a listener that reads the state finds the fill
    // already in it.
    changed(order);
    if (on_fill)
        for (auto const& instrument : moved.instruments)
            on_fill(order.account_id, instrument.symbol);
    release_after_fill(order);
}

// Runs once the order is FILLED, so a cancelled member that links back to it finds it no longer
// working and leaves it alone. The lists are copied first, so the loops do not depend on what
// listeners do to the order.
void OrderBook::release_after_fill(Order const& filled)
{
    auto const releases = filled.releases;
    auto const cancels = filled.one_cancels;
    for (auto const& id : releases) {
        // Only members still held are released; one cancelled in the meantime stays cancelled.
        if (auto* member = find(id); member && member->status == "PENDING_NEW") {
            member->status = "NEW";
            member->text.clear();
            member->updated_at = timestamp_now();
            changed(*member);
        }
    }
    for (auto const& id : cancels) {
        if (auto* member = find(id); member && is_working(member->status))
            cancel(id);
    }
}

void OrderBook::fill_marketable(PriceFeed const& feed, State& state)
{
    // Fills can release others, which may be marketable in turn: until nothing moves.
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t i = 0; i < m_orders.size(); ++i) {
            auto& order = m_orders[i];
            if (order.status != "NEW" && order.status != "PARTIALLY_FILLED")
                continue;
            // Without a touch nothing is decided, so even an IOC or FOK order stays as it is until
            // there is a quote.
            auto const touch = order_touch(order, feed);
            if (!touch)
                continue;
            bool const buy = order.side == "BUY";
            bool triggered = true;
            // A stop triggers on the last trade, not on the touch: a buy stop at 50 triggers at
            // 50.10 and a sell stop at 50 triggers at 49.90.
            if (order.type == "STOP" || order.type == "STOP_LIMIT")
                triggered = buy ? touch->last >= order.stop_price : touch->last <= order.stop_price;
            // A buy limit of 10.05 is reached by a touch of 10.03, and a single instrument then
            // fills at the better 10.03.
            bool const limit_reached = order.type == "MARKET" || order.type == "STOP"
                || (buy ? order.price >= touch->price : order.price <= touch->price);
            if (triggered && limit_reached) {
                // Shares and a contract at the touch; an order with legs at its net price.
                bool const at_limit = order.legs.size() > 1 && order.type == "LIMIT";
                fill(order, at_limit ? order.price : touch->price, feed, state);
                moved = true;
            } else if (order.time_in_force == "IOC" || order.time_in_force == "FOK") {
                // Unfilled at once: cancelled, and what waits on it with it.
                cancel(order.ord_id);
                moved = true;
            }
        }
    }
}

void OrderBook::match(PriceFeed const& feed, State& state)
{
    fill_marketable(feed, state);
}

// Works through the group by recursion and returns a reason only for the order asked for; members
// that have already ended are passed over.
std::optional<std::string> OrderBook::cancel(std::string const& id)
{
    auto* order = find(id);
    if (!order)
        return std::string("no such order");
    if (!is_working(order->status))
        return "already " + order->status;
    // Set before the links are followed: orders that name each other would otherwise cancel one
    // another without end.
    order->status = "CANCELED";
    order->updated_at = timestamp_now();
    changed(*order);
    // Members waiting on it, and the other side of a one-cancels-other, go with it.
    auto const releases = order->releases;
    auto const cancels = order->one_cancels;
    for (auto const& member_id : releases) {
        if (auto* member = find(member_id); member && is_working(member->status))
            cancel(member_id);
    }
    for (auto const& member_id : cancels) {
        // Changed in place rather than through cancel, so this member's own lists are not followed
        // from here.
        if (auto* member = find(member_id); member && is_working(member->status)) {
            member->status = "CANCELED";
            member->updated_at = timestamp_now();
            changed(*member);
        }
    }
    return std::nullopt;
}

// Takes over five fields and keeps the rest, including the ord_id the group links use. The new
// values are not checked or matched here; the caller does so with invalid_order before and
// fill_marketable after.
std::variant<Order const*, std::string> OrderBook::replace(std::string const& id, Order const& changes)
{
    auto* order = find(id);
    if (!order)
        return std::string("no such order");
    // A held member is refused although is_working accepts it, because the NEW status set below
    // would release it before its entry fills.
    if (!is_working(order->status) || order->status == "PENDING_NEW")
        return "already " + order->status;
    auto const now = timestamp_now();
    // The old client order id ends as replaced, as it stood; the order works on under a new one.
    Order ended = *order;
    ended.status = "REPLACED";
    ended.updated_at = now;
    changed(ended);
    order->orig_cl_ord_id = order->cl_ord_id;
    order->cl_ord_id = next_id("C-");
    order->qty = changes.qty;
    order->type = changes.type;
    order->price = changes.price;
    order->stop_price = changes.stop_price;
    order->time_in_force = changes.time_in_force;
    // What has filled survives the replace: with 40 filled the order goes on as PARTIALLY_FILLED,
    // with none as NEW.
    order->status = order->cum_qty > 0 ? "PARTIALLY_FILLED" : "NEW";
    order->updated_at = now;
    changed(*order);
    return order;
}

// Adds finished orders straight to the book: no listener hears of them, and cash and positions do
// not move. The choices depend only on the seed and the index, while the times count back from
// now.
void OrderBook::seed_history(std::string const& account_id, std::size_t count)
{
    auto const& symbols = universe();
    auto const now = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        // One draw supplies every choice below, each from its own shift or remainder, so changing
        // this mix changes the whole history.
        auto const draw = mix(m_seed ^ mix(i + 1) ^ 0x4157ULL);
        // Needs a universe of at least 60 symbols.
        auto const& info = symbols[draw % 60];
        Order order;
        order.ord_id = next_id("O-H");
        // Drops the three characters of "O-H", so O-H000007 is paired with C-H000007.
        order.cl_ord_id = "C-H" + order.ord_id.substr(3);
        order.account_id = account_id;
        order.symbol = info.symbol;
        order.side = draw & 1 ? "BUY" : "SELL";
        order.type = draw & 2 ? "LIMIT" : "MARKET";
        // Gives 10 to 200 in tens: a remainder of 7 makes 80.
        order.qty = static_cast<double>(1 + (draw >> 8) % 20) * 10;
        // Three remainders of four count as filled; the fourth makes a cancelled order with no
        // fill and no average price.
        bool const filled = (draw >> 16) % 4 != 0;
        order.status = filled ? "FILLED" : "CANCELED";
        order.cum_qty = filled ? order.qty : 0;
        order.price = order.type == "LIMIT" ? round_to_tick(info.base_price) : 0;
        order.avg_price = filled ? round_to_tick(info.base_price) : 0;
        // Spread over the past 29 days, one every few hours, newest first by index.
        auto const when = now - std::chrono::hours(24) - std::chrono::minutes(static_cast<long>(i * 97 + draw % 60));
        order.created_at = utc_text(when);
        order.updated_at = utc_text(when + std::chrono::seconds(1 + (draw >> 24) % 50));
        m_orders.push_back(std::move(order));
    }
}

} // namespace kovex::sandbox
