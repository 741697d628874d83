// The commands that answer from the REST interface, against the sandbox with a signed-in
// service: symbol search and names, shared layouts, the chart pages' proxy, orders with their
// client order ids (a linked group without an account going for the selected one), an order
// whose answer is lost on the way, history pages whose dates cannot add query parameters, and
// the assistant's answers to the prompts it offers.
#include "cutting_proxy.h"
#include "net_harness.h"

#include <kovex/core/assistant/answer_content.h>
#include <kovex/core/assistant/chat_chart_kind.h>
#include <kovex/core/linked_orders/advanced_order.h>

#include <gmock/gmock.h>

#include <regex>

namespace kovex::net {
namespace {

using namespace net::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SignedIn : public ::testing::Test {
protected:
    SignedIn()
        : m_net(start_service({ m_sandbox.port(), &core::system_clock(), m_folder.path() }))
    {
        EXPECT_TRUE(wait_for<event::SignInRequired>(m_net.events()));
        send_net_command(m_net, command::SignIn { "demo@kovex.example", "sandbox-demo" });
        EXPECT_TRUE(wait_for<event::VerificationRequired>(m_net.events()));
        send_net_command(m_net, command::SubmitVerificationCode { "123456" });
        auto accounts = wait_for<event::AccountsLoaded>(m_net.events());
        EXPECT_TRUE(accounts);
        if (accounts)
            m_account = accounts->active_account_id.value_or("");
        EXPECT_TRUE(wait_for<event::PositionsSnapshot>(m_net.events()));
    }

    template<typename T>
    std::optional<T> answer(NetCommand command)
    {
        send_net_command(m_net, std::move(command));
        return wait_for<T>(m_net.events());
    }

    sandbox::Running m_sandbox;
    kovex::testing::TempFolder m_folder { "net-commands" };
    NetHandle m_net;
    std::string m_account;
};

TEST_F(SignedIn, SymbolSearchAndNames)
{
    auto results = answer<event::SymbolSearchResults>(command::SearchSymbols { "KVXA" });
    ASSERT_TRUE(results);
    EXPECT_EQ(results->query, "KVXA");
    ASSERT_FALSE(results->results.empty());
    EXPECT_EQ(results->results.front().symbol, "KVXA");

    auto names
        = answer<event::SymbolNames>(command::ResolveSymbolNames { { "KVXA", "BRKT", "NOSUCHSYM", "LMTD", "PNNY" } });
    ASSERT_TRUE(names);
    std::vector<std::string> symbols;
    for (auto const& [symbol, name] : names->names) {
        symbols.push_back(symbol);
        EXPECT_FALSE(name.empty());
    }
    std::sort(symbols.begin(), symbols.end());
    EXPECT_THAT(symbols, ElementsAre("BRKT", "KVXA", "LMTD", "PNNY"));
}

TEST_F(SignedIn, SharedLayoutsByCode)
{
    auto bad = answer<event::LayoutImportFailed>(command::ImportLayoutByCode { "short" });
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->message, "Share code must be 8 letters or digits");
    auto layout = answer<event::LayoutImported>(command::ImportLayoutByCode { "morning1" });
    ASSERT_TRUE(layout);
    EXPECT_TRUE(core::json_parse(layout->body));
    auto missing = answer<event::LayoutImportFailed>(command::ImportLayoutByCode { "NOSUCH00" });
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->message.empty());
}

TEST_F(SignedIn, ChartProxyAllowsOnlyTheChartPagesCalls)
{
    struct Case {
        std::string method;
        std::string path;
        std::string error;
    };
    for (auto const& [method, path, error] : std::vector<Case> {
             { "GET", "/v1/users/me/accounts", "path not allowed: /v1/users/me/accounts" },
             { "GET", "/v1/chart/../users/me/accounts", "path not allowed: /v1/chart/../users/me/accounts" },
             { "GET", "/v1/chart/%2E%2E/x", "path not allowed: /v1/chart/%2E%2E/x" },
             { "GET", "/v1/chart//history", "path not allowed: /v1/chart//history" },
             { "POST", "/v1/chart/history", "path not allowed: /v1/chart/history" },
             { "GET", "/chart/history", "path not allowed: /chart/history" },
             { "get", "/v1/chart/history", "invalid HTTP method: get" },
         }) {
        auto response
            = answer<event::ChartHttpResponse>(command::ChartHttpRequest { method, path, std::nullopt, 3, 9 });
        ASSERT_TRUE(response) << path;
        EXPECT_FALSE(response->ok);
        EXPECT_EQ(response->body, error);
        EXPECT_EQ(response->view_id, 3u);
        EXPECT_EQ(response->request_id, 9u);
    }
    auto big = answer<event::ChartHttpResponse>(
        command::ChartHttpRequest { "POST", "/v1/orders", std::string((1 << 20) + 1, ' '), 3, 10 });
    ASSERT_TRUE(big);
    EXPECT_EQ(big->body, "request body too large");
}

TEST_F(SignedIn, OrdersGoForTheSelectedAccount)
{
    core::PlaceOrdRequest order;
    order.symbol = "KVXA";
    order.side = "BUY";
    order.type = "MARKET";
    order.qty = "1";
    order.time_in_force = "DAY";
    auto const id = next_request_id();
    auto placed = answer<event::OrderPlaced>(command::PlaceOrder { order, id });
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->request_id, id);
    EXPECT_TRUE(placed->ok) << placed->error.value_or("");
    ASSERT_TRUE(placed->order_id);

    auto const orders = m_sandbox.get("/__sandbox/orders").json();
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.back()["accountId"], m_account);

    core::OrderRecord gone;
    gone.id = "O-none";
    gone.cl_ord_id = "C-none";
    gone.symbol = "KVXA";
    auto refused = answer<event::OrderRequestFailed>(command::CancelOrder { gone });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->operation, OrderOperation::Cancel);
    EXPECT_FALSE(refused->may_have_reached_broker);
}

core::PlaceOrdRequest market_buy(std::string symbol)
{
    core::PlaceOrdRequest order;
    order.symbol = std::move(symbol);
    order.side = "BUY";
    order.type = "MARKET";
    order.qty = "1";
    order.time_in_force = "DAY";
    return order;
}

// The bodies of the requests the sandbox received for `path`, in order.
std::vector<Json> received_bodies(sandbox::Running& sandbox, std::string const& path)
{
    std::vector<Json> bodies;
    for (auto const& request : sandbox.get("/__sandbox/received").json())
        if (request["method"] == "POST" && request["path"] == path)
            bodies.push_back(Json::parse(request["body"].get<std::string>(), nullptr, false));
    return bodies;
}

TEST_F(SignedIn, ALinkedGroupWithoutAnAccountGoesForTheSelectedOne)
{
    core::StagedOrder first;
    first.symbol = "KVXA";
    first.quantity = 1;
    first.side = core::OrderSide::Sell;
    first.order_type = core::OrderType::Limit;
    first.limit_price = 9'999;
    auto second = first;
    second.order_type = core::OrderType::Stop;
    second.limit_price.reset();
    second.stop_price = 1;
    auto const wire = core::build_advanced_order_wire(core::LinkedGroup { core::Oco { first, second } }, {}, {});
    auto placed = answer<event::OrderPlaced>(command::PlaceAdvancedOrder { wire, next_request_id() });
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->ok) << placed->error.value_or("");
    auto const bodies = received_bodies(m_sandbox, "/v1/orders/advanced");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["payload"]["accountId"], m_account);
}

TEST_F(SignedIn, EveryOrderCarriesAClientOrderIdAndTheServerTakesOneOrderPerId)
{
    auto first = answer<event::OrderPlaced>(command::PlaceOrder { market_buy("KVXA"), next_request_id() });
    auto second = answer<event::OrderPlaced>(command::PlaceOrder { market_buy("KVXA"), next_request_id() });
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->ok && second->ok);
    auto const bodies = received_bodies(m_sandbox, "/v1/orders");
    ASSERT_EQ(bodies.size(), 2u);
    ASSERT_TRUE(bodies[0].contains("clientId") && bodies[1].contains("clientId"));
    EXPECT_NE(bodies[0]["clientId"], bodies[1]["clientId"]);
    EXPECT_EQ(first->order_id, bodies[0]["clientId"].get<std::string>()) << "the server keeps the client's id";

    auto named = market_buy("KVXA");
    named.client_id = "desk-0001";
    auto taken = answer<event::OrderPlaced>(command::PlaceOrder { named, next_request_id() });
    auto again = answer<event::OrderPlaced>(command::PlaceOrder { named, next_request_id() });
    ASSERT_TRUE(taken && again);
    EXPECT_TRUE(taken->ok);
    EXPECT_FALSE(again->ok);
    EXPECT_THAT(again->error.value_or(""), HasSubstr("Duplicate order"));
    auto const orders = m_sandbox.get("/__sandbox/orders").json();
    EXPECT_EQ(
        std::count_if(orders.begin(), orders.end(), [](Json const& order) { return order["clOrdId"] == "desk-0001"; }),
        1);
}

// The sandbox behind a proxy that loses the answer of every place: the order reached the server
// over a connection that had served requests before, and nothing came back.
class AnswerLost : public ::testing::Test {
protected:
    AnswerLost()
        : m_net(start_service({ .port = m_proxy.port(),
            .clock = &core::system_clock(),
            .folder = m_folder.path(),
            .ws_url = "ws://127.0.0.1:" + std::to_string(m_sandbox.port()) }))
    {
        std::vector<NetEvent> seen;
        sign_in(m_net, seen);
        EXPECT_TRUE(wait_for<event::PositionsSnapshot>(m_net.events()));
    }

    sandbox::Running m_sandbox;
    CuttingProxy m_proxy { m_sandbox.port(),
        [](std::string_view method, std::string_view target) { return method == "POST" && target == "/v1/orders"; } };
    kovex::testing::TempFolder m_folder { "net-answer-lost" };
    NetHandle m_net;
};

TEST_F(AnswerLost, AnOrderIsSentOnceAndReportedAsMayHaveReachedTheBroker)
{
    auto const before = m_sandbox.get("/__sandbox/orders").json().size();
    send_net_command(m_net, command::PlaceOrder { market_buy("KVXA"), next_request_id() });
    auto const failed = wait_for<event::OrderRequestFailed>(m_net.events());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->operation, OrderOperation::Place);
    EXPECT_EQ(failed->message, "HTTP request failed");
    EXPECT_TRUE(failed->may_have_reached_broker);
    EXPECT_EQ(received_bodies(m_sandbox, "/v1/orders").size(), 1u) << "the transport did not send it again";
    EXPECT_EQ(m_sandbox.get("/__sandbox/orders").json().size(), before + 1) << "one order stands";
    EXPECT_EQ(m_proxy.cuts(), 1u);
}

TEST_F(SignedIn, HistoryPagesCarryTheirCursor)
{
    auto page = answer<event::OrderHistoryPage>(command::FetchOrderHistory { "2020-01-01", "2030-01-01", 4, 0 });
    ASSERT_TRUE(page);
    EXPECT_EQ(page->generation, 4u);
    EXPECT_EQ(page->orders.size(), 100u);
    EXPECT_EQ(page->next_cursor, 100u);
    auto next = answer<event::OrderHistoryPage>(command::FetchOrderHistory { "2020-01-01", "2030-01-01", 4, 200 });
    ASSERT_TRUE(next);
    EXPECT_EQ(next->cursor, 200u);
    EXPECT_EQ(next->next_cursor, 0u);
}

TEST_F(SignedIn, HistoryDatesHoldingQuerySeparatorsAddNoParameter)
{
    // Sent as they are, the "&limit=1" would cut the page to one order and the "#" would end
    // the query before the other dates.
    auto page
        = answer<event::OrderHistoryPage>(command::FetchOrderHistory { "2020-01-01&limit=1=#x y", "2030-01-01", 5, 0 });
    ASSERT_TRUE(page);
    EXPECT_EQ(page->generation, 5u);
    EXPECT_EQ(page->orders.size(), 100u);
    EXPECT_EQ(page->next_cursor, 100u);
}

// What the assistant panel draws of a chart: "snapshot" for candles that all have times (the
// native chart's), otherwise the chart's kind.
std::string chart_kind(core::ChatChart const& chart)
{
    auto const* candles = std::get_if<core::ChatChart::Candles>(&chart.kind);
    if (candles && std::all_of(candles->candles.begin(), candles->candles.end(), [](core::ChartCandle const& candle) {
            return candle.time_ms.has_value();
        }))
        return "snapshot";
    return std::string(core::chat_chart_kind_name(chart));
}

TEST_F(SignedIn, AnOrderThatFailsTheOrderChecksIsRefusedWithTheirTextAndNeverSent)
{
    auto huge = market_buy("KVXA");
    huge.qty = "1000000";
    auto fine = market_buy("KVXA");
    fine.type = "LIMIT";
    fine.price = "187.123456789";
    core::ReplaceOrdRequest replace;
    static_cast<core::OrderTermsWire&>(replace) = fine;
    replace.orig_cl_ord_id = "C-000001";
    core::AdvancedLegWire member;
    static_cast<core::OrderTermsWire&>(member) = huge;
    core::OcoWire oco;
    oco.orders = { member, member };
    struct Case {
        NetCommand command;
        OrderOperation operation;
        std::string_view text;
    };
    std::vector<Case> const cases {
        { command::PlaceOrder { huge, next_request_id() }, OrderOperation::Place, "Must be 999,999 or less" },
        { command::PlaceOrder { fine, next_request_id() }, OrderOperation::Place, "Prices go in steps of $0.01" },
        { command::ReplaceOrder { replace, next_request_id() }, OrderOperation::Replace,
            "Prices go in steps of $0.01" },
        { command::PlaceAdvancedOrder { core::AdvancedOrderWire { "OCO", oco }, next_request_id() },
            OrderOperation::Place, "Must be 999,999 or less" },
    };
    for (auto const& [command, operation, text] : cases) {
        auto const failed = answer<event::OrderRequestFailed>(command);
        ASSERT_TRUE(failed) << text;
        EXPECT_EQ(failed->operation, operation);
        EXPECT_EQ(failed->message, text);
        EXPECT_FALSE(failed->may_have_reached_broker);
    }
    for (auto const* path : { "/v1/orders", "/v1/orders/replace", "/v1/orders/advanced" })
        EXPECT_TRUE(received_bodies(m_sandbox, path).empty()) << path;
}

TEST_F(SignedIn, EveryOfferedPromptIsAnsweredWithAChartOfItsKindAndATableOfReadableNumbers)
{
    // Steps of a cent add up to binary noise in the feed's doubles.
    m_sandbox.post("/__sandbox/feed/step", Json { { "steps", 41 } });
    struct Case {
        std::string_view prompt;
        std::string_view kind;
    };
    std::uint64_t turn = 100;
    for (auto const [prompt, kind] : std::array<Case, 8> { {
             { "Get AAPL quote", "snapshot" },
             { "Market movers today", "bar" },
             { "Analyze TSLA ownership", "pie" },
             { "What's the S&P 500 doing?", "candles" },
             { "Show unusual options activity", "surface" },
             { "Compare BRKT and TAPE", "series" },
             { "Show me a chart of KVXA", "line" },
             { "Top gainer this week", "line" },
         } }) {
        ++turn;
        send_net_command(
            m_net, command::SendChatMessage { std::string(prompt), "key-" + std::to_string(turn), {}, {}, turn });
        std::vector<core::ChatChart> charts;
        std::vector<std::string> tables;
        std::optional<core::chat_turn::Done> done;
        while (!done) {
            auto event = wait_for<event::ChatStreamEvent>(m_net.events());
            ASSERT_TRUE(event) << prompt;
            ASSERT_EQ(event->turn_id, turn);
            ASSERT_FALSE(std::holds_alternative<core::chat_turn::Error>(event->event)) << prompt;
            if (auto const* end = std::get_if<core::chat_turn::ToolEnd>(&event->event)) {
                if (end->chart)
                    charts.push_back(*end->chart);
                if (end->table)
                    tables.push_back(*end->table);
            } else if (auto const* last = std::get_if<core::chat_turn::Done>(&event->event)) {
                done = *last;
            }
        }
        for (auto& chart : core::build_answer_content(done->response.value_or("")).charts)
            charts.push_back(std::move(chart));
        ASSERT_EQ(charts.size(), 1u) << prompt;
        EXPECT_EQ(chart_kind(charts[0]), kind) << prompt;
        ASSERT_EQ(tables.size(), 1u) << prompt;
        static std::regex const noise(R"([0-9]\.[0-9]{5,})");
        EXPECT_FALSE(std::regex_search(tables[0], noise)) << prompt << ":\n" << tables[0];
        EXPECT_EQ(done->suggestions.size(), 2u) << prompt;
    }
}

} // namespace
} // namespace kovex::net
