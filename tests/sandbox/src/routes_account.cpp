// Accounts and positions.
#include "errors.h"
#include "new_york_clock.h"
#include "option_quotes.h"
#include "sandbox.h"

#include <algorithm>

namespace kovex::sandbox {

namespace {

Json account_json(Account const& account)
{
    return Json { { "sterling_account_id", account.sterling_id },
        { "apex_account_id", account.apex_id ? Json(*account.apex_id) : Json(nullptr) }, { "is_sim", account.is_sim },
        { "status", account.status }, { "account_class", account.account_class }, { "id", account.id } };
}

} // namespace

double contract_size(Position const& position)
{
    return position.security_type == "OPTION" ? 100 : 1;
}

std::optional<Quote> position_quote(Position const& position, PriceFeed const& feed)
{
    if (position.security_type == "OPTION") {
        auto const option = option_quote(feed, position.symbol, std::chrono::system_clock::now());
        return option ? std::optional<Quote>(option->quote) : std::nullopt;
    }
    return feed.quote(position.symbol);
}

double position_day_pnl(Position const& position, PriceFeed const& feed)
{
    // Opened today (New York's date, as the broker's day runs), the day's move is from the
    // average price; held from before, from the previous close. An option has no close of its
    // own here: its move is from the average price.
    auto const quote = position_quote(position, feed);
    if (!quote)
        return 0;
    bool const opened_today = new_york_day_of(position.created_at) == new_york_day(std::chrono::system_clock::now());
    double const reference
        = opened_today || quote->previous_close <= 0 ? position.average_price : quote->previous_close;
    return (quote->last - reference) * position.quantity * contract_size(position);
}

double position_market_value(Position const& position, PriceFeed const& feed)
{
    auto const quote = position_quote(position, feed);
    return position.quantity * (quote ? quote->last : position.average_price) * contract_size(position);
}

Json position_json(Position const& position, PriceFeed const& feed)
{
    auto const quote = position_quote(position, feed);
    double const mark = quote ? quote->last : position.average_price;
    // The average of several fills is not on the price grid: it goes to the finest tick, and
    // money to the cent.
    double const realized = round_decimal(position.realized_today, money_places);
    double const unrealized = (mark - position.average_price) * position.quantity * contract_size(position);
    return Json { { "symbol", position.symbol }, { "securityType", position.security_type },
        { "quantity", position.quantity },
        { "averagePrice", round_decimal(position.average_price, average_price_places) },
        { "unrealizedPl", round_decimal(unrealized, money_places) },
        { "dailyPl", round_decimal(position_day_pnl(position, feed), money_places) }, { "todayRealizedPnL", realized },
        { "mtmRealizedPnL", realized }, { "createdAt", position.created_at } };
}

void Sandbox::add_account_routes()
{
    m_routes.add("GET", "/v1/users/me/accounts", [this](Request&) {
        Json accounts = Json::array();
        for (auto const& account : m_state.accounts)
            accounts.push_back(account_json(account));
        return json_response(Json { { "accounts", accounts } });
    });

    m_routes.add("GET", "/v1/accounts/{account}/positions", [this](Request& request) {
        auto const found = m_state.positions.find(request.params["account"]);
        if (found == m_state.positions.end())
            return error_string("account not found", 404);
        Json positions = Json::array();
        for (auto const& position : found->second)
            positions.push_back(position_json(position, m_feed));
        return json_response(Json { { "positions", positions } });
    });
}

} // namespace kovex::sandbox
