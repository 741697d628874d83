// Accounts and positions.
#include "errors.h"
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

double position_day_pnl(Position const& position, PriceFeed const& feed)
{
    // Opened today, the day's move is from the average price; held from before, from the
    // previous close. Options count 100 shares a contract.
    auto const quote = feed.quote(position.symbol);
    if (!quote)
        return 0;
    bool const opened_today = position.created_at.starts_with(timestamp_now().substr(0, 10));
    double const reference
        = opened_today || quote->previous_close <= 0 ? position.average_price : quote->previous_close;
    double const multiplier = position.security_type == "OPTION" ? 100 : 1;
    return (quote->last - reference) * position.quantity * multiplier;
}

Json position_json(Position const& position, PriceFeed const& feed)
{
    auto const quote = feed.quote(position.symbol);
    double const mark = quote ? quote->last : position.average_price;
    // The average of several fills is not on the price grid: it goes to the finest tick, and
    // money to the cent.
    double const realized = round_decimal(position.realized_today, money_places);
    return Json { { "symbol", position.symbol }, { "securityType", position.security_type },
        { "quantity", position.quantity },
        { "averagePrice", round_decimal(position.average_price, average_price_places) },
        { "unrealizedPl", round_decimal((mark - position.average_price) * position.quantity, money_places) },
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
