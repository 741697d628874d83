// Accounts and positions.
#include "errors.h"
#include "positions.h"
#include "sandbox.h"

#include <algorithm>

namespace kovex::sandbox {

namespace {

// Answers the account list and each account's positions straight from the sandbox's state, with
// nothing cached between requests.
Json account_json(Account const& account)
{
    return Json { { "sterling_account_id", account.sterling_id },
        { "apex_account_id", account.apex_id ? Json(*account.apex_id) : Json(nullptr) }, { "is_sim", account.is_sim },
        { "status", account.status }, { "account_class", account.account_class }, { "id", account.id } };
}

} // namespace

void Sandbox::add_account_routes()
{
    m_routes.add("GET", "/v1/users/me/accounts", [this](Request&) {
        Json accounts = Json::array();
        for (auto const& account : m_state.accounts)
            accounts.push_back(account_json(account));
        return json_response(Json { { "accounts", accounts } });
    });

    // Positions are priced from the feed while the answer is built, so two requests can differ
    // without a trade between them.
    m_routes.add("GET", "/v1/accounts/{account}/positions", [this](Request& request) {
        auto const found = m_state.positions.find(request.params["account"]);
        // An account is known here by its entry in the positions map: an empty list answers an
        // empty array, no entry a 404. Looking it up with find adds no entry for a mistyped id.
        if (found == m_state.positions.end())
            return error_string("account not found", 404);
        Json positions = Json::array();
        for (auto const& position : found->second)
            positions.push_back(position_json(position, m_feed));
        return json_response(Json { { "positions", positions } });
    });
}

} // namespace kovex::sandbox
