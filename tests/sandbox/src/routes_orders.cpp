// Orders: place, preview, cancel, replace, linked groups, and the order history pages.
#include "buying_power.h"
#include "errors.h"
#include "new_york_clock.h"
#include "option_quotes.h"
#include "order_fills.h"
#include "order_reading.h"
#include "order_refusals.h"
#include "sandbox.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

namespace kovex::sandbox {

namespace {

// A place the broker does not take, with its reason: nothing is booked.
Response refused_order(std::string const& client_id, std::string const& why)
{
    return json_response(Json { { "success", false }, { "clOrdId", client_id }, { "text", why } });
}

// What a bracket's entry trades at: its limit, its stop, or at market the touch it meets.
std::optional<double> entry_price_of(Order const& entry, PriceFeed const& feed)
{
    if (entry.type == "LIMIT" || entry.type == "STOP_LIMIT")
        return entry.price;
    if (entry.type == "STOP")
        return entry.stop_price;
    auto const touch = touch_of(feed, entry.symbol, entry.side == "BUY");
    return touch ? std::optional<double>(touch->price) : std::nullopt;
}

// The symbol whose position an order opens, adds to or closes: its contract when it has one leg.
std::string instrument_of(Order const& order)
{
    return order.legs.size() == 1 ? order.legs.front().value("symbol", "") : order.symbol;
}

// The strikes a spread's legs span, in money a contract: the most it can lose before its credit.
double spread_width(Order const& order)
{
    std::optional<double> low;
    std::optional<double> high;
    for (auto const& leg : order.legs)
        if (auto const contract = read_contract_symbol(leg.value("symbol", ""))) {
            low = std::min(low.value_or(contract->strike), contract->strike);
            high = std::max(high.value_or(contract->strike), contract->strike);
        }
    return low ? (*high - *low) * 100 : 0;
}

// The margin an order needs, from its cost's size and never below 0, one rule a kind: a stock
// half the value of what it opens or adds to (nothing for the part that closes `held`, the
// position in its instrument); an option bought nothing beyond its premium, its cost; an option
// sold its whole value for what it opens; a spread bought for a debit its debit; one sold for a
// credit the width of its strikes less the credit; a spread whose legs all close nothing.
double margin_of(Order const& order, double cost, double held)
{
    double const size = std::abs(cost);
    bool const buy = order.side == "BUY";
    if (order.legs.size() >= 2) {
        bool const closes = std::all_of(order.legs.begin(), order.legs.end(),
            [](Json const& leg) { return leg.value("positionEffect", "") == "CLOSE"; });
        if (closes)
            return 0;
        if (cost >= 0)
            return size;
        return std::max(round_decimal(spread_width(order) * order.qty - size, money_places), 0.0);
    }
    if (order.security_type == "OPT" && buy)
        return 0;
    double const closing = std::clamp(buy ? -held : held, 0.0, order.qty);
    double const opening = size * (order.qty - closing) / order.qty;
    return round_decimal(order.security_type == "OPT" ? opening : opening / 2, money_places);
}

// `held` is the account's position in the order's instrument. The estimated cost is what the
// order pays, below 0 for what a sale or a credit brings; the buying-power effect what it uses of
// the buying power it draws on; `refusal` the reason a place of it would be refused.
Json preview_of(Order const& order, Sandbox& sandbox, double held, std::optional<std::string> const& refusal)
{
    auto const& feed = sandbox.feed();
    auto const quote = feed.quote(order.symbol);
    double const side = order.side == "BUY" ? 1 : -1;
    double const cost
        = round_decimal(side * unit_price(order, feed) * order.qty * order_multiplier(order), money_places);
    double const fees = std::round(order.qty * 0.0003 * 100) / 100 + 0.01;
    Json warnings = Json::array();
    if (!quote && order.legs.empty() && order.security_type != "OPT")
        warnings.push_back("No quote for " + order.symbol);
    Json errors = Json::array();
    if (refusal)
        errors.push_back(*refusal);
    return Json { { "estimatedCost", cost }, { "estimatedCommission", 0 },
        { "estimatedMargin", margin_of(order, cost, held) },
        { "buyingPowerImpact", buying_power_effect(order, sandbox.state(), feed) }, { "estimatedFees", fees },
        { "fees", fees }, { "optionFees", order.security_type == "OPT" ? 0.65 * order.qty : 0.0 },
        { "warnings", warnings }, { "errors", errors } };
}

} // namespace

void Sandbox::add_order_routes()
{
    auto const known_account = [this](std::string const& id) {
        return std::any_of(m_state.accounts.begin(), m_state.accounts.end(),
            [&](Account const& account) { return account.sterling_id == id; });
    };

    // A broker takes one order under one client order id: a second is rejected like any order
    // it will not take.
    auto const duplicate = [this](std::string const& account, std::string const& client_id) -> std::optional<Response> {
        if (!m_book.find_client_id(account, client_id))
            return std::nullopt;
        return refused_order(client_id, "Duplicate order: client order id " + client_id + " was used before");
    };

    // The refusal of an order that names a symbol the sandbox does not trade (one of its stocks
    // or a listed option contract), as its own or a leg's; none when it trades them all.
    auto const unknown_symbol = [this](Order const& order) -> std::optional<Response> {
        auto const traded = [this](std::string const& symbol) {
            return find_symbol(symbol) || option_quote(m_feed, symbol, std::chrono::system_clock::now());
        };
        std::vector<std::string> symbols { order.symbol };
        for (auto const& leg : order.legs)
            symbols.push_back(leg["symbol"].get<std::string>());
        for (auto const& symbol : symbols)
            if (!traded(symbol))
                return bad_request("unknown symbol " + symbol);
        return std::nullopt;
    };

    // The order a place or a preview describes, or the answer that refuses it.
    auto const order_in = [known_account](Request const& request) -> std::variant<Order, Response> {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const account = text_member(*body, "accountId");
        if (!known_account(account))
            return error_string("unknown account", 400);
        auto const numbers = number_texts(request.body);
        return read_order(BodyPart { *body, "", numbers }, account);
    };

    m_routes.add("POST", "/v1/orders", [this, order_in, unknown_symbol, duplicate](Request& request) {
        auto parsed = order_in(request);
        if (auto const* refused = std::get_if<Response>(&parsed))
            return *refused;
        auto order = std::get<Order>(std::move(parsed));
        if (auto const why = invalid_order(order))
            return bad_request(*why);
        if (auto refused = unknown_symbol(order))
            return *refused;
        if (auto refused = duplicate(order.account_id, order.client_id))
            return *refused;
        if (auto const why = buying_power_refusal("", { order }, m_book.orders(), m_state, m_feed))
            return refused_order(order.client_id, *why);
        order.ord_id = m_book.next_id("O-");
        // The client's own id when it gave one, as a broker keeps it.
        order.cl_ord_id = order.client_id.empty() ? "C-" + order.ord_id.substr(2) : order.client_id;
        auto const id = order.cl_ord_id;
        auto const ord_id = order.ord_id;
        m_book.place(std::move(order));
        m_book.fill_marketable(m_feed, m_state);
        return json_response(
            Json { { "success", true }, { "clOrdId", id }, { "ordId", ord_id }, { "text", "Order accepted" } });
    });

    m_routes.add("POST", "/v1/orders/preview", [this, order_in, unknown_symbol](Request& request) {
        auto parsed = order_in(request);
        if (auto const* refused = std::get_if<Response>(&parsed))
            return *refused;
        auto const order = std::get<Order>(std::move(parsed));
        if (auto const why = invalid_order(order))
            return json_response(Json { { "errors", Json::array({ *why }) }, { "warnings", Json::array() } });
        if (auto refused = unknown_symbol(order))
            return *refused;
        double held = 0;
        for (auto const& position : m_state.positions[order.account_id])
            if (position.symbol == instrument_of(order))
                held += position.quantity;
        auto const refusal = buying_power_refusal("", { order }, m_book.orders(), m_state, m_feed);
        return json_response(preview_of(order, *this, held, refusal));
    });

    // The order a cancel or a replace names, by its client id or id, in the account given.
    auto const named = [this](Json const& body) -> Order* {
        auto* order = m_book.find(text_member(body, "origClOrdId"));
        return order && order->account_id == text_member(body, "accountId") ? order : nullptr;
    };

    m_routes.add("POST", "/v1/orders/cancel", [this, named](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto* order = named(*body);
        if (!order)
            return error_object("order_not_found", "Order not found", 404);
        auto const client_id = order->cl_ord_id;
        if (auto const why = m_book.cancel(client_id))
            return json_response(
                Json { { "error",
                    Json { { "message", "Order not cancellable" }, { "details", Json { { "reason", *why } } } } } },
                400);
        return json_response(Json { { "success", true }, { "clOrdId", client_id }, { "text", "Cancel accepted" } });
    });

    m_routes.add("POST", "/v1/orders/replace", [this, named](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto* order = named(*body);
        if (!order)
            return error_object("order_not_found", "Order not found", 404);
        auto const numbers = number_texts(request.body);
        auto changes = read_order(BodyPart { *body, "", numbers }, order->account_id);
        // Refused rather than dropped: a member the replace names must be the order's own.
        if (auto const why = replace_refusal(*order, *body))
            return bad_request(*why);
        // The order keeps its instrument, side and legs: the new terms are checked against them.
        changes.symbol = order->symbol;
        changes.side = order->side;
        changes.security_type = order->security_type;
        changes.legs = order->legs;
        if (auto const why = invalid_order(changes))
            return bad_request(*why);
        auto const old_id = order->cl_ord_id;
        // The new terms need the buying power the order's old ones leave, as a place would.
        std::vector<Order> others;
        for (auto const& other : m_book.orders())
            if (other.ord_id != order->ord_id)
                others.push_back(other);
        changes.cum_qty = order->cum_qty;
        if (auto const why = buying_power_refusal("", { changes }, others, m_state, m_feed))
            return json_response(Json { { "success", false }, { "origClOrdId", old_id }, { "text", *why } });
        auto const replaced = m_book.replace(old_id, changes);
        if (auto const* why = std::get_if<std::string>(&replaced))
            return json_response(Json { { "success", false }, { "origClOrdId", old_id }, { "text", "Order " + *why } });
        auto const new_id = std::get<Order const*>(replaced)->cl_ord_id;
        auto const ord_id = std::get<Order const*>(replaced)->ord_id;
        m_book.fill_marketable(m_feed, m_state);
        return json_response(Json { { "success", true }, { "origClOrdId", old_id }, { "clOrdId", new_id },
            { "ordId", ord_id }, { "text", "Replace accepted" } });
    });

    m_routes.add("POST", "/v1/orders/advanced", [this, known_account, duplicate, unknown_symbol](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const type = text_member(*body, "type");
        if (!body->contains("payload") || !(*body)["payload"].is_object())
            return bad_request("a payload object is needed");
        auto const& payload = (*body)["payload"];
        auto const account = text_member(payload, "accountId");
        if (!known_account(account))
            return error_string("unknown account", 400);
        // The members by their place in the request: (key, index in a list or -1, role).
        struct Member {
            std::string key;
            int index;
            std::string role;
            Json const* body;
        };
        std::vector<Member> members;
        auto const member_list = [&](char const* key, char const* role, std::size_t least, std::size_t most) {
            if (!payload.contains(key) || !payload[key].is_array() || payload[key].size() < least
                || payload[key].size() > most)
                return false;
            for (std::size_t i = 0; i < payload[key].size(); ++i)
                members.push_back({ key, static_cast<int>(i), role, &payload[key][i] });
            return true;
        };
        auto const member_one = [&](char const* key, char const* role) {
            if (!payload.contains(key) || !payload[key].is_object())
                return false;
            members.push_back({ key, -1, role, &payload[key] });
            return true;
        };
        bool shaped = false;
        if (type == "BRACKET")
            shaped = member_one("entry", "ENTRY") && member_one("profitTarget", "PROFIT_TARGET")
                && member_one("stopLoss", "STOP_LOSS");
        else if (type == "OTO")
            shaped = member_one("parent", "PARENT") && member_list("children", "CHILD", 1, 1);
        else if (type == "OTOCO")
            shaped = member_one("parent", "PARENT") && member_list("children", "CHILD", 2, 3);
        else if (type == "OCO")
            shaped = member_list("orders", "SIBLING", 2, 2);
        if (!shaped)
            return bad_request("the payload does not fit an advanced order of type " + type);

        auto const numbers = number_texts(request.body);
        std::vector<Order> orders;
        for (auto const& member : members) {
            if (!member.body->is_object())
                return bad_request("an advanced order's member is an object");
            if (auto const why = member_account_refusal(*member.body, account))
                return bad_request(*why);
            auto pointer = child_pointer("/payload", member.key);
            if (member.index >= 0)
                pointer = child_pointer(pointer, std::to_string(member.index));
            auto order = read_order(BodyPart { *member.body, pointer, numbers }, account);
            if (auto const why = invalid_order(order))
                return bad_request(*why);
            if (auto refused = unknown_symbol(order))
                return *refused;
            orders.push_back(std::move(order));
        }
        if (type == "BRACKET")
            if (auto const why = bracket_refusal(orders[0], orders[1], orders[2], entry_price_of(orders[0], m_feed)))
                return bad_request(*why);
        auto const client_id = client_id_member(payload);
        if (auto refused = duplicate(account, client_id))
            return *refused;
        if (auto const why = buying_power_refusal(type, orders, m_book.orders(), m_state, m_feed))
            return refused_order(client_id, *why);
        auto const list_id = m_book.next_id("L-");
        for (std::size_t i = 0; i < orders.size(); ++i) {
            orders[i].client_id = client_id;
            orders[i].ord_id = m_book.next_id("O-");
            orders[i].cl_ord_id = "C-" + orders[i].ord_id.substr(2);
            orders[i].list_id = list_id;
            orders[i].advanced_type = type;
            orders[i].advanced_role = members[i].role;
        }
        // Who waits for whom, and who cancels whom.
        auto const ids_from = [&](std::size_t first) {
            std::vector<std::string> ids;
            for (std::size_t i = first; i < orders.size(); ++i)
                ids.push_back(orders[i].ord_id);
            return ids;
        };
        std::vector<bool> held(orders.size(), false);
        if (type == "OCO") {
            orders[0].one_cancels = { orders[1].ord_id };
            orders[1].one_cancels = { orders[0].ord_id };
        } else {
            orders[0].releases = ids_from(1);
            for (std::size_t i = 1; i < orders.size(); ++i) {
                held[i] = true;
                orders[i].parent_cl_ord_id = orders[0].cl_ord_id;
                // The exits of a bracket and the children of an OTOCO cancel one another.
                if (type != "OTO") {
                    for (std::size_t j = 1; j < orders.size(); ++j) {
                        if (j != i)
                            orders[i].one_cancels.push_back(orders[j].ord_id);
                    }
                }
            }
        }
        Json answer { { "success", true }, { "listId", list_id }, { "text", type + " accepted" } };
        for (std::size_t i = 0; i < orders.size(); ++i) {
            Json result;
            if (auto rejected = m_state.rejected_members.find(members[i].role);
                rejected != m_state.rejected_members.end()) {
                // Not booked: the broker's code and its sentence, as a real rejection reads.
                result = Json { { "clOrdId", orders[i].cl_ord_id }, { "status", "REJECTED" },
                    { "ordRejReason", "BROKER_OPTION" }, { "text", rejected->second } };
                m_state.rejected_members.erase(rejected);
            } else {
                auto const& placed = m_book.place(std::move(orders[i]), held[i]);
                result = Json { { "clOrdId", placed.cl_ord_id }, { "status", placed.status } };
            }
            if (members[i].index < 0)
                answer[members[i].key] = result;
            else
                answer[members[i].key].push_back(result);
        }
        m_book.fill_marketable(m_feed, m_state);
        return json_response(answer);
    });

    // Pages of the account's orders, newest first, between `from` and `to`; the cursor is
    // the place after the last page's orders, 0 at the start and absent at the end.
    m_routes.add("GET", "/v2/accounts/{account}/orders/history", [this, known_account](Request& request) {
        auto const& account = request.params["account"];
        if (!known_account(account))
            return error_string("account not found", 404);
        std::size_t limit = 100;
        std::size_t cursor = 0;
        try {
            limit = std::clamp<std::size_t>(std::stoul(request.query_value("limit").value_or("100")), 1, 500);
            cursor = std::stoul(request.query_value("cursor").value_or("0"));
        } catch (std::exception const&) {
            return bad_request("limit and cursor are numbers");
        }
        // Times compare as their texts to the second; a day alone is the whole day.
        auto from = request.query_value("from").value_or("");
        auto to = request.query_value("to").value_or("");
        if (from.size() == 10)
            from += "T00:00:00";
        if (to.size() == 10)
            to += "T23:59:59";
        from = from.substr(0, 19);
        to = to.substr(0, 19);
        bool const exclude_today = request.query_value("exclude_today") == "true";
        // Today is the broker's: New York's date.
        auto const today = new_york_day(std::chrono::system_clock::now());
        std::vector<Order const*> matching;
        for (auto const& order : m_book.orders()) {
            if (order.account_id != account)
                continue;
            // The texts compare as times: one format throughout.
            auto const created = order.created_at.substr(0, 19);
            if ((!from.empty() && created < from) || (!to.empty() && created > to))
                continue;
            if (exclude_today && new_york_day_of(order.created_at) == today)
                continue;
            matching.push_back(&order);
        }
        bool const ascending = request.query_value("order_by") == "asc";
        std::stable_sort(matching.begin(), matching.end(), [&](Order const* a, Order const* b) {
            return ascending ? a->updated_at < b->updated_at : a->updated_at > b->updated_at;
        });
        Json orders = Json::array();
        for (std::size_t i = cursor; i < matching.size() && orders.size() < limit; ++i)
            orders.push_back(order_json(*matching[i]));
        Json page { { "orders", orders } };
        if (cursor + limit < matching.size())
            page["nextCursor"] = cursor + limit;
        return json_response(page);
    });
}

} // namespace kovex::sandbox
