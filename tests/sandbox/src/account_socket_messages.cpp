// The account socket's messages: authentication, subscriptions with their snapshots, and the
// news and stories it is asked for.
#include "account_connection.h"

#include "buying_power.h"
#include "new_york_clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace kovex::sandbox {

// For example, a margin account with cash of -3000 and stock worth 10000 has equity of 7000, an
// initial margin of 5000 and a maintenance margin of 2500. Its funds are 2000, so it may buy stock
// for 4000; its excess is 4500, so it may day trade 18000; and nothing can be withdrawn, since the
// cash is below zero.
Json balances_json(Sandbox& sandbox, std::string const& account)
{
    // Stocks are bought on margin at half their value and kept at a quarter; options are paid
    // for in full.
    auto const holdings = holdings_of(sandbox.state().positions[account], sandbox.feed());
    double const market_value = holdings.market_value;
    double const initial = holdings.initial;
    double maintenance = holdings.maintenance;
    double day_change = 0;
    // Open positions at their day's move, closed parts at what they realised against the same
    // references.
    for (auto const& position : sandbox.state().positions[account])
        day_change += position_day_pnl(position, sandbox.feed()) + position.mtm_realized_today;
    double const cash = sandbox.state().cash[account];
    double const equity = cash + market_value;
    // The start of the day's equity is today's less the day's change, so that the two add up.
    double const start_of_day = equity - day_change;
    bool const margin = is_margin_account(sandbox.state(), account);
    // What a new order may spend: a margin account's equity beyond what its positions need
    // (its special memorandum account), a cash account's cash. Stock buying power is twice it
    // on margin; an option is paid in full; a day trade needs only the maintenance margin.
    double const funds = std::max(margin ? equity - initial : cash, 0.0);
    // A cash account has no margin to keep, so its maintenance requirement is written as 0 and its
    // excess is its whole equity.
    if (!margin)
        maintenance = 0;
    // May be negative, and is written so as maintenanceExcess; only the day-trade buying power
    // stops at zero.
    double const excess = equity - maintenance;
    // Rounds only as a value is written, so the sums above work on unrounded amounts.
    auto const money = [](double value) { return round_decimal(value, money_places); };
    return Json { { "accountNumber", account }, { "accountType", margin ? "margin" : "cash" }, { "optionsLevel", "2" },
        { "totalEquity", money(equity) }, { "sodTtlEquity", money(start_of_day) },
        { "smaCreditRemaining", money(funds) }, { "settledFunds", money(cash) }, { "unsettledFunds", 0 },
        { "heldBackFunds", 0 }, { "amountAvailableToWithdraw", money(std::min(std::max(cash, 0.0), funds)) },
        { "stockBuyingPower", money(margin ? 2 * funds : funds) }, { "optionBuyingPower", money(funds) },
        { "dayTradeBuyingPower", money(margin ? 4 * std::max(excess, 0.0) : funds) },
        { "maintReq", money(maintenance) }, { "maintenanceExcess", money(excess) },
        { "sma", money(margin ? funds : 0.0) } };
}

namespace {

// A profit-and-loss series from the seed: one point per interval back to the start, which
// lies past the longest range each interval draws (a week of 15 minutes, a month of hours,
// two years of days, so that three months, a year and all of it differ).
Json pnl_json(std::uint64_t seed, std::string const& interval)
{
    // Whatever is neither "15m" nor "1h" counts as days here; subscribe() lets only the three
    // known intervals through.
    std::int64_t const step = interval == "15m" ? 900 : interval == "1h" ? 3600 : 86400;
    // That is 768 quarter hours (8 days), 768 hours (32 days) or 732 days.
    std::size_t const points = interval == "15m" ? 8 * 96 : interval == "1h" ? 32 * 24 : 2 * 366;
    auto const now
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    Json times = Json::array();
    Json values = Json::array();
    double value = 0;
    // The step is mixed in so that each interval draws its own series from one seed. The
    // arithmetic is unsigned, so it may wrap around freely.
    std::uint64_t state = seed * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(step);
    for (std::size_t i = 0; i < points; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves the top 24 bits, so the signed value cannot be negative and the
        // remainder lies in 0 to 2000. Each step thus moves the sum by -100.0 to 100.0: a
        // remainder of 1500 adds 50.0.
        value += static_cast<double>(static_cast<std::int64_t>(state >> 40) % 2001 - 1000) / 10.0;
        // Times fall on whole multiples of the step and end one step before the current one. With
        // now at 1000000 and a step of 900, now / step is 1111, so the points run from 343 * 900 =
        // 308700 to 1110 * 900 = 999000.
        times.push_back((now / step - static_cast<std::int64_t>(points - i)) * step);
        values.push_back(round_decimal(value, money_places));
    }
    return Json { { "t", times }, { "c", values }, { "interval", interval } };
}

// The news items of a symbol, the same in every run: two stories and a press release.
Json news_items(std::string const& symbol, bool with_body)
{
    Json items = Json::array();
    std::uint64_t base = 0;
    // Read as unsigned char so that no character counts as negative. "SPY" gives 82332, and so the
    // ids 823320, 823321 and 823322 below: the last digit is the item's place.
    for (unsigned char c : symbol)
        base = base * 31 + c;
    base %= 1'000'000;
    for (int i = 0; i < 3; ++i) {
        auto const id = static_cast<std::int64_t>(base * 10 + static_cast<std::uint64_t>(i));
        bool const press = i == 2;
        Json item { { "id", id },
            { "title",
                symbol
                    + (press         ? " announces its quarterly results"
                            : i == 0 ? " moves on heavy volume"
                                     : " draws analyst attention") },
            { "news_type", press ? "press_release" : "news" }, { "symbols", Json::array({ symbol }) },
            { "timestamp", "2026-12-2" + std::to_string(i + 1) + "T14:30:00Z" },
            { "url", "https://news.kovex.example/" + std::to_string(id) },
            { "authors", Json::array({ "Kovex Wire" }) } };
        // Subscriptions list the items without a body; answer_story() asks for it.
        if (with_body)
            item["body"] = "<p>" + item["title"].get<std::string>() + ".</p>";
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Handles one message at a time for read(). Pings and authentication are taken from anyone, while
// subscriptions and stories need the authenticated flag.
void AccountHub::Connection::handle(std::string const& text)
{
    // With exceptions turned off, bad JSON comes back as a discarded value, so it is answered with
    // an error and the connection goes on reading.
    auto const message = Json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        send(Json { { "type", "error" }, { "payload", { { "status", 400 }, { "error", "not a JSON object" } } } });
        return;
    }
    auto const type = message.value("type", std::string());
    // An id that is missing or not a string becomes empty, so a request without a usable id ends
    // at the unknown type below.
    auto const id = message.contains("id") && message["id"].is_string() ? message["id"].get<std::string>() : "";
    if (type == "ping") {
        send(Json { { "type", "pong" } });
        return;
    }
    if (type == "request" && id == "auth") {
        // Each level is checked before it is indexed, because indexing a const Json by a key it
        // lacks is undefined. Whatever is missing leads to an empty token, looked up like any
        // other.
        auto const* body = message.contains("payload") && message["payload"].is_object()
                && message["payload"].contains("body") && message["payload"]["body"].is_object()
            ? &message["payload"]["body"]
            : nullptr;
        auto const token = body && body->contains("token") && (*body)["token"].is_string()
            ? (*body)["token"].get<std::string>()
            : std::string();
        auto const& tokens = hub.m_sandbox.state().access_tokens;
        auto const found = tokens.find(token);
        // A token is refused from the very moment of its expiry.
        if (found == tokens.end() || Clock::now() >= found->second) {
            send(Json { { "type", "response" }, { "id", "auth" },
                { "payload", { { "action", "authRequired" }, { "error", "invalid or expired token" } } } });
            return;
        }
        // The broadcasts in account_socket.cpp check this flag too, and the "auth-expired" fault
        // there clears it.
        authenticated = true;
        send(Json { { "type", "response" }, { "id", "auth" }, { "payload", { { "action", "authSuccess" } } } });
        return;
    }
    if (type == "subscribe") {
        if (!authenticated) {
            // A refusal has the same type as a success, "subscribed"; the client tells them apart
            // by the status and error in the payload.
            send(Json { { "type", "subscribed" }, { "id", id },
                { "payload", { { "status", 401 }, { "error", "not authenticated" } } } });
            return;
        }
        subscribe(message);
        return;
    }
    if (type == "unsubscribe")
        return;
    if (type == "request" && id.starts_with("news_")) {
        if (!authenticated) {
            send(Json { { "type", "response" }, { "id", id },
                { "payload", { { "status", 401 }, { "error", "not authenticated" } } } });
            return;
        }
        answer_story(message, id);
        return;
    }
    send(Json { { "type", "error" }, { "id", id }, { "payload", { { "status", 400 }, { "error", "unknown type" } } } });
}

// Answers with a snapshot of the topic. "account" and "watchlist" also set the members by which
// the hub picks the receivers of later events; "pnl" and "news" leave nothing behind.
void AccountHub::Connection::subscribe(Json const& message)
{
    auto const id = message.value("id", std::string());
    // An empty object stands in for a missing or malformed payload, since value() throws on
    // anything but an object.
    Json const payload
        = message.contains("payload") && message["payload"].is_object() ? message["payload"] : Json::object();
    auto const topic = payload.value("topic", std::string());
    Json const params
        = payload.contains("params") && payload["params"].is_object() ? payload["params"] : Json::object();
    auto& sandbox = hub.m_sandbox;
    auto const refuse = [&](int status, std::string const& why) {
        send(Json { { "type", "subscribed" }, { "id", id },
            { "payload", { { "topic", topic }, { "status", status }, { "error", why } } } });
    };
    // Both topics need an account the sandbox knows, so this check comes before they part.
    if (topic == "account" || topic == "pnl") {
        auto const wanted = params.value("accountId", std::string());
        auto const& accounts = sandbox.state().accounts;
        if (std::none_of(accounts.begin(), accounts.end(), [&](Account const& a) { return a.sterling_id == wanted; }))
            return refuse(404, "account not found");
        if (topic == "pnl") {
            auto const interval = params.value("interval", std::string());
            if (interval != "15m" && interval != "1h" && interval != "1d")
                return refuse(400, "interval must be 15m, 1h or 1d");
            // The series comes from the seed and the interval alone, so it is the same for every
            // account.
            send(Json { { "type", "subscribed" }, { "id", id },
                { "payload", { { "topic", "pnl" }, { "data", pnl_json(sandbox.options().seed, interval) } } } });
            return;
        }
        // Replaces the account followed before; broadcast() compares against this one.
        account = wanted;
        Json positions = Json::array();
        // Positions with a quantity of zero are listed too, though feed_moved() passes over them.
        for (auto const& position : sandbox.state().positions[account])
            positions.push_back(position_json(position, sandbox.feed()));
        // The working orders and the rest of today's (New York's day), which the history's pages
        // leave out.
        Json orders = Json::array();
        // Taken once, so that all orders are held against the same day. A working order from an
        // earlier day stays in; one filled yesterday is left out.
        auto const today = new_york_day(std::chrono::system_clock::now());
        for (auto const& order : sandbox.book().orders()) {
            if (order.account_id == account && (is_working(order.status) || new_york_day_of(order.created_at) == today))
                orders.push_back(order_json(order));
        }
        send(Json { { "type", "subscribed" }, { "id", id },
            { "payload",
                { { "topic", "account" },
                    { "data",
                        { { "positions", positions }, { "ordersV2", orders },
                            { "account", balances_json(sandbox, account) } } } } } });
        return;
    }
    if (topic == "news") {
        Json items = Json::array();
        if (params.contains("symbols") && params["symbols"].is_array()) {
            for (auto const& symbol : params["symbols"]) {
                // Unknown symbols and entries that are not strings are passed over. With none left
                // the answer is still a success, with an empty list.
                if (symbol.is_string() && find_symbol(symbol.get<std::string>())) {
                    for (auto& item : news_items(symbol.get<std::string>(), false))
                        items.push_back(std::move(item));
                }
            }
        }
        send(
            Json { { "type", "subscribed" }, { "id", id }, { "payload", { { "topic", "news" }, { "data", items } } } });
        return;
    }
    if (topic == "watchlist") {
        // From here on watchlists_changed() sends this connection the lists after a change.
        watchlists = true;
        send(Json { { "type", "subscribed" }, { "id", id },
            { "payload", { { "topic", "watchlist" }, { "data", watchlists_json(sandbox.state().watchlists) } } } });
        return;
    }
    refuse(404, "unknown topic");
}

// A story by its id: "/v1/news/{id}" with the kind in the query.
void AccountHub::Connection::answer_story(Json const& message, std::string const& id)
{
    // Stories are not stored: they are built again for each symbol until an id fits, which works
    // because news_items() gives a symbol the same ids each time.
    auto const payload
        = message.contains("payload") && message["payload"].is_object() ? message["payload"] : Json::object();
    auto const path = payload.value("path", std::string());
    std::string const prefix = "/v1/news/";
    if (path.starts_with(prefix)) {
        // All that follows the prefix has to be the id. It is compared as text, so input that is
        // no number simply matches nothing.
        auto const wanted = path.substr(prefix.size());
        for (auto const& info : universe()) {
            if (info.kind == "option_root")
                continue;
            for (auto& item : news_items(info.symbol, true)) {
                if (std::to_string(item["id"].get<std::int64_t>()) == wanted) {
                    send(Json {
                        { "type", "response" }, { "id", id }, { "payload", { { "status", 200 }, { "data", item } } } });
                    return;
                }
            }
        }
    }
    // A path without the prefix and an id that no symbol has both end here.
    send(Json { { "type", "response" }, { "id", id }, { "payload", { { "status", 404 }, { "error", "not found" } } } });
}

} // namespace kovex::sandbox
