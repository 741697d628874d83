// Accounts and positions loading.
#include <kovex/core/accounts/balances.h>
#include <kovex/core/accounts/positions_answer.h>
#include <kovex/net/accounts.h>
#include <kovex/net/net_clock.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kovex::net {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Loads the account list, retrying until an answer comes or the session ends, then makes one
// account active and loads its positions. Results leave as events through the context, and load
// failures as notices. The loading tasks remember the refresh token before their first wait and
// compare it afterwards, so a late answer does not reach a newer session. Retry waits double up to
// a cap of 30 seconds: 1, 2, 4, 8, 16, 30.
std::chrono::seconds next_accounts_retry_delay(std::chrono::seconds delay)
{
    return std::min(delay * 2, std::chrono::seconds(30));
}

namespace {

// The session still holds the refresh token a task started with: no sign-out or new sign-in
// came while it waited.
bool same_session(RestContext& rest, std::optional<std::string> const& remembered)
{
    // A session with no refresh token never matches, not even when the remembered token is absent
    // too, so a caller that accepts such a session tests `remembered` first.
    return rest.with_session(
        [&](AuthSession& session) { return session.refresh_token && session.refresh_token == remembered; });
}

std::optional<std::string> current_refresh_token(RestContext& rest)
{
    return rest.with_session([](AuthSession& session) { return session.refresh_token; });
}

} // namespace

asio::awaitable<void> load_accounts(std::shared_ptr<NetContext> context)
{
    auto& rest = *context->rest;
    auto const remembered = current_refresh_token(rest);
    std::chrono::seconds delay = 1s;
    for (;;) {
        auto answer = co_await call_api<GetAccountsResponse>(
            rest, HttpMethod::Get, "/v1/users/me/accounts", std::nullopt, decode_get_accounts_response);
        // An answer for a session that has ended meanwhile belongs to nobody.
        if (remembered && !same_session(rest, remembered))
            co_return;
        if (answer) {
            auto const accounts = to_core_accounts(*answer);
            auto entries = core::account_list_entries(accounts);
            std::optional<std::string> picked;
            // A saved choice wins if it is found in this list; otherwise the default pick decides,
            // and that may find none.
            if (context->saved_account)
                picked = storage::find_saved_account(accounts, context->saved_account());
            if (!picked)
                picked = core::pick_active_account_id(accounts);
            if (!picked) {
                // The UI learns of it too, so that it does not wait for accounts forever.
                context->notice("no active account found");
                context->send(event::AccountsLoaded { std::move(entries), std::nullopt });
                co_return;
            }
            // `picked` is copied because the next call still needs it; the list goes out before
            // the positions do.
            context->send(event::AccountsLoaded { std::move(entries), picked });
            co_await load_account_positions(context, *picked);
            co_return;
        }
        // The doubled delay is for the next round; this round waits, and reports, the old value,
        // so the first failure says 1s.
        auto const wait = delay;
        delay = next_accounts_retry_delay(delay);
        context->notice(
            "accounts load failed: " + answer.error().message + " (retrying in " + std::to_string(wait.count()) + "s)");
        co_await sleep_for(context->clock, wait);
        // `remembered` is not tested first here, unlike after the request: a task started without
        // a refresh token can use one answer but ends here instead of retrying.
        if (!same_session(rest, remembered))
            co_return;
    }
}

asio::awaitable<Result<std::vector<core::PositionRecord>>> fetch_account_positions(
    RestContext& rest, std::string account_id)
{
    // Read straight into the records, failing as decode_json_value does.
    auto decode = [](std::string_view body) { return decoded_json(core::read_positions_answer(body)); };
    // Encoding keeps an id that contains a slash within its one path segment.
    auto answer = co_await call_api<std::vector<core::PositionRecord>>(
        rest, HttpMethod::Get, "/v1/accounts/" + percent_encode(account_id) + "/positions", std::nullopt, decode);
    if (!answer)
        co_return tl::make_unexpected(std::move(answer.error()));
    co_return std::move(*answer);
}

asio::awaitable<void> load_account_positions(std::shared_ptr<NetContext> context, std::string account_id)
{
    auto& rest = *context->rest;
    auto const remembered = current_refresh_token(rest);
    // Selected before the request, so the choice stands even when the positions fail to load.
    rest.with_session([&](AuthSession& session) { session.selected_account_id = account_id; });
    if (auto const selected = rest.selected_account_id()) {
        auto answer = co_await fetch_account_positions(rest, *selected);
        if (remembered && !same_session(rest, remembered))
            co_return;
        if (answer) {
            context->send(event::PositionsSnapshot { std::move(*answer), *selected });
        } else {
            context->notice("positions load failed: " + answer.error().message);
            context->send(event::PositionsLoadFailed { answer.error().message });
        }
    } else {
        context->send(event::PositionsSnapshot {});
    }
    // Reached after a failed positions load as well, but not once the session has changed.
    if (auto token = rest.access_token())
        context->account_sessions.send(AccountSession { std::move(*token), std::move(account_id) });
}

} // namespace kovex::net
