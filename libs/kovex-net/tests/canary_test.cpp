// A whole session with canary credentials, every command once, everything logged at every
// level: no canary may appear in the log or in any event's rendering.
#include "net_harness.h"

#include <kovex/core/log.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kovex::net {
namespace {

using namespace net::testing;
using ::testing::HasSubstr;
using ::testing::Not;

// Output is searched for these three as plain substrings, so none may turn up by chance. The code
// is six bare digits, and a longer number holding the same run would also fail the test.
constexpr char const* canary_email = "canary-mail-5xq@kovex.example";
constexpr char const* canary_password = "canary-pass-5xq";
constexpr char const* canary_code = "804617";

// The events of the commands that the server answers.
constexpr std::array answered_events { "LayoutImported", "ChartHttpResponse", "SymbolSearchResults", "SymbolNames",
    "WatchlistsSaved", "OrderHistoryPage", "OrderPreviewResult", "OrderPlaced", "OrderRequestFailed", "NewsImage",
    "AiTermsStatus", "AiTermsAccepted", "ChatStreamEvent", "ChatListPage", "ChatMessagesPage", "ChatDeleted",
    "PositionsSnapshot" };

// Takes events until every answered kind has come (a loaded machine may take seconds for one),
// then until none has come for a while, so that late answers are looked at too.
void drain_answers(EventReceiver& events, std::vector<NetEvent>& seen)
{
    // Works the names out again from seen on every call, so events taken before drain_answers
    // count too, and a kind that comes twice does no harm.
    auto const all_answered = [&] {
        auto const names = event_names(seen);
        return std::ranges::all_of(
            answered_events, [&](char const* name) { return std::ranges::find(names, name) != names.end(); });
    };
    // One limit for the whole loop. Running out of it returns quietly, and the test body then
    // names the kinds that are missing.
    auto const deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        // While a kind is missing, a quiet half second just goes round again. Once all have come,
        // 1500 ms of silence ends the loop, and each late event starts that wait afresh.
        auto event = events.receive_for(all_answered() ? 1500ms : 500ms);
        if (event)
            seen.push_back(std::move(*event));
        else if (all_answered())
            return;
    }
}

// Fails a sign-in once by password and once by code before it succeeds, so the refusals are logged
// as well. After sign-out the captured stderr and the rendering of each seen event are searched.
TEST(Canary, NoSecretReachesTheLog)
{
    ::setenv("KOVEX_LOG", "trace", 1);
    core::init_logging();
    ::testing::internal::CaptureStderr();

    sandbox::Running sandbox;
    // The account is made of the canaries, so the sign-in that succeeds sends the very strings
    // searched for later.
    sandbox.set_user(canary_email, canary_password, canary_code);
    kovex::testing::TempFolder folder("net-canary");
    std::vector<NetEvent> seen;
    {
        // The block ends the life of net before stderr is collected, so whatever is logged while
        // it closes is searched too.
        auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path() });
        ASSERT_TRUE(wait_for<event::SignInRequired>(net.events(), &seen));
        send_net_command(net, command::SignIn { canary_email, "not-the-password" });
        ASSERT_TRUE(wait_for<event::SignInFailed>(net.events(), &seen));
        send_net_command(net, command::SignIn { canary_email, canary_password });
        ASSERT_TRUE(wait_for<event::VerificationRequired>(net.events(), &seen));
        // Differs from the canary code and is refused, yet the verification step stays open: the
        // right code follows without a new SignIn.
        send_net_command(net, command::SubmitVerificationCode { "000000" });
        ASSERT_TRUE(wait_for<event::SignInFailed>(net.events(), &seen));
        send_net_command(net, command::SubmitVerificationCode { canary_code });
        auto accounts = wait_for<event::AccountsLoaded>(net.events(), &seen);
        ASSERT_TRUE(accounts);
        // With no active account the id is empty text and the commands still go out.
        auto const account = accounts->active_account_id.value_or("");

        core::PlaceOrdRequest order;
        order.symbol = "KVXA";
        order.side = "BUY";
        order.type = "LIMIT";
        order.qty = "1";
        order.price = "1.00";
        order.time_in_force = "DAY";
        core::ReplaceOrdRequest replace;
        // Assigning through the base reference fills just the OrderTermsWire part of replace, so
        // the id of the order being replaced is set apart.
        static_cast<core::OrderTermsWire&>(replace) = order;
        replace.orig_cl_ord_id = "C-000001";
        core::AdvancedOrderWire advanced;
        advanced.type = "OCO";
        core::AdvancedLegWire leg;
        static_cast<core::OrderTermsWire&>(leg) = order;
        leg.security_type = "CS";
        advanced.payload = core::OcoWire { account, std::nullopt, { leg, leg } };
        core::OrderRecord working;
        working.id = "O-1";
        working.cl_ord_id = "C-000001";
        working.symbol = "AAPL";
        auto const image = "http://127.0.0.1:" + std::to_string(sandbox.port()) + "/missing.png";

        // The commands go out back to back, with no wait between them. StopChatTurn names the 77
        // given to SendChatMessage, so both speak of one turn.
        std::vector<NetCommand> const commands {
            command::SelectAccount { account },
            command::ImportLayoutByCode { "morning1" },
            command::ChartHttpRequest { "GET", "/v1/chart/history?symbol=AAPL", std::nullopt, 1, 1 },
            command::ChartHttpRequest { "GET", "/v1/users/me/accounts", std::nullopt, 1, 2 },
            command::SearchSymbols { "AAP" },
            command::ResolveSymbolNames { { "KVXA", "BRKT", "LMTD", "PNNY", "SPRD" } },
            command::SaveWatchlists { { core::Watchlist { std::int64_t { 0 }, "Canary list", { "AAPL" } } } },
            command::DeleteWatchlist { 999 },
            command::FetchOrderHistory { "2026-01-01", "2027-01-01", 1, 0 },
            command::PreviewOrder { order, next_request_id() },
            command::PlaceOrder { order, next_request_id() },
            command::PlaceAdvancedOrder { advanced, next_request_id() },
            command::ReplaceOrder { replace, next_request_id() },
            command::CancelOrder { working },
            command::SubscriptionDelta { { { "AAPL", 0, 1, 1, 1 } } },
            command::SubscriptionRelease { { { "AAPL", 0, 1, 1, 1 } } },
            command::RequestOptionExpiries { "AAPL" },
            command::RequestOptionContracts { "AAPL", "2027-01-15:M" },
            command::SetNewsSymbols { { "AAPL" } },
            command::FetchNewsArticle { core::NewsKey { 1, core::NewsKind::News } },
            command::FetchNewsImage { image },
            command::ReconnectSockets {},
            command::CheckAiTerms {},
            command::AcceptAiTerms { "2026-01", std::nullopt },
            command::SendChatMessage { "quote AAPL", "idem-canary", std::nullopt, std::nullopt, 77 },
            command::ListChats { 0 },
            command::LoadChatMessages { "c-none" },
            command::DeleteChat { "c-none" },
            command::StopChatTurn { 77 },
        };
        for (auto const& command : commands)
            send_net_command(net, command);
        drain_answers(net.events(), seen);
        // Not in the list above, since signing out there could end the session before its answers
        // came.
        send_net_command(net, command::SignOut {});
        ASSERT_TRUE(wait_for<event::SignedOut>(net.events(), &seen));
    }
    // Collecting the text also ends the capture, so later output goes to stderr again.
    auto const logged = ::testing::internal::GetCapturedStderr();
    ::setenv("KOVEX_LOG", "info", 1);
    // The environment belongs to the whole process, so the level is set back for tests that run
    // after this one.
    core::init_logging();

    // Every command that the server answers was answered; when one was not, the failures and
    // notices of the session say why.
    auto const names = event_names(seen);
    // EXPECT_THAT lets the loop go on, so every missing kind is reported, and the flag remembers
    // that there was one. The loop after it relies on names and seen having the same order and
    // length.
    bool all_answered = true;
    for (auto const* answered : answered_events) {
        EXPECT_THAT(names, ::testing::Contains(answered));
        all_answered = all_answered && std::ranges::find(names, answered) != names.end();
    }
    if (!all_answered)
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (names[i].ends_with("Failed") || names[i] == "NetNotice")
                ADD_FAILURE() << "the session said: " << render_event(seen[i]);

    std::vector<std::string> canaries { canary_email, canary_password, canary_code, "sandbox-local-dev" };
    for (auto const& token : sandbox.tokens())
        canaries.push_back(token);
    // Four entries are fixed, so more than five means at least two tokens: 4 + 1 fails, 4 + 2
    // passes. Without this a session that yielded no tokens would pass with none looked for.
    ASSERT_GT(canaries.size(), 5u);
    // The session was lively: requests were logged.
    EXPECT_THAT(logged, HasSubstr("chart http GET"));
    for (auto const& secret : canaries)
        EXPECT_THAT(logged, Not(HasSubstr(secret))) << secret;
    // The waits for sign-in and sign-out were handed seen as well as drain_answers, so the search
    // is not limited to the answers.
    for (auto const& event : seen) {
        auto const text = render_event(event);
        for (auto const& secret : canaries)
            EXPECT_THAT(text, Not(HasSubstr(secret))) << text;
    }
}

} // namespace
} // namespace kovex::net
