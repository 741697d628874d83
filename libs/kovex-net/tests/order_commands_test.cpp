// The order commands against the sandbox with a signed-in service: orders and cancels for the
// selected account, each answer with its request id, orders with their client order ids (a
// linked group without an account going for the selected one), an order whose answer is lost
// on the way, and an order the order checks refuse, sent as a command or through the chart
// pages' proxy.
#include "cutting_proxy.h"
#include "signed_in_service.h"

#include <kovex/core/linked_orders/advanced_order.h>

#include <gmock/gmock.h>

namespace kovex::net {
namespace {

using namespace net::testing;
using ::testing::HasSubstr;

// Follows three requests through one service: a market order, a cancel the server refuses and a
// cancel that goes through. Each answer is matched to its request by id.
TEST_F(SignedIn, OrdersGoForTheSelectedAccount)
{
    // No account is named in the order; the check on the sandbox's newest order shows that the
    // service filled in the selected one.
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

    // An order the server does not know, so that the cancel is refused.
    core::OrderRecord gone;
    gone.id = "O-none";
    gone.cl_ord_id = "C-none";
    gone.symbol = "KVXA";
    // A cancel's answer carries the cancel's request id, refused or done.
    auto const refused_id = next_request_id();
    // A refused cancel comes as OrderRequestFailed, while one that is done comes as
    // OrderCancelResult, so the caller has to handle both.
    auto refused = answer<event::OrderRequestFailed>(command::CancelOrder { gone, refused_id });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->operation, OrderOperation::Cancel);
    EXPECT_EQ(refused->request_id, refused_id);
    // The server answered with a refusal, so the outcome is known. The flag is for requests whose
    // answer never came.
    EXPECT_FALSE(refused->may_have_reached_broker);

    // The same order again as a limit buy at 1.00, a price low enough to leave it resting; there
    // has to be a working order for the cancel to act on.
    order.type = "LIMIT";
    order.price = "1.00";
    auto resting = answer<event::OrderPlaced>(command::PlaceOrder { order, next_request_id() });
    ASSERT_TRUE(resting && resting->ok && resting->order_id);
    core::OrderRecord working;
    // The id from the placing answer and the symbol are enough for the cancel; the record's client
    // order id is left unset.
    working.id = *resting->order_id;
    working.symbol = "KVXA";
    auto const cancel_id = next_request_id();
    auto canceled = answer<event::OrderCancelResult>(command::CancelOrder { working, cancel_id });
    ASSERT_TRUE(canceled);
    EXPECT_TRUE(canceled->ok) << canceled->message.value_or("");
    EXPECT_EQ(canceled->request_id, cancel_id);
}

// An order that passes the checks as it stands, with no client order id. The tests change a single
// field to get the case they need.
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
    // A body that does not parse becomes a discarded value instead of throwing, and is still
    // added, so the size of the list is the number of POST requests received.
    std::vector<Json> bodies;
    for (auto const& request : sandbox.get("/__sandbox/received").json())
        if (request["method"] == "POST" && request["path"] == path)
            bodies.push_back(Json::parse(request["body"].get<std::string>(), nullptr, false));
    return bodies;
}

// An OCO to sell one share far above the market or on a stop far below it, which stays working.
core::AdvancedOrderWire selling_oco(std::string const& account_id)
{
    core::StagedOrder first;
    first.symbol = "KVXA";
    first.quantity = 1;
    first.side = core::OrderSide::Sell;
    first.order_type = core::OrderType::Limit;
    first.limit_price = 9'999;
    // The copy brings the limit price along, so it is cleared before the stop price is set: the
    // second order is to carry a stop price alone.
    auto second = first;
    second.order_type = core::OrderType::Stop;
    second.limit_price.reset();
    second.stop_price = 1;
    return core::build_advanced_order_wire(core::LinkedGroup { core::Oco { first, second } }, account_id, {});
}

TEST_F(SignedIn, ALinkedGroupWithoutAnAccountGoesForTheSelectedOne)
{
    auto const wire = selling_oco({});
    auto placed = answer<event::OrderPlaced>(command::PlaceAdvancedOrder { wire, next_request_id() });
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->ok) << placed->error.value_or("");
    auto const bodies = received_bodies(m_sandbox, "/v1/orders/advanced");
    // Exactly one request, so the body looked at next is sure to be this order's.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["payload"]["accountId"], m_account);
}

// A member the broker rejects comes back with its sentence (not its code) and the symbol it was
// sent for.
TEST_F(SignedIn, APartlyPlacedGroupsRejectedMemberCarriesTheBrokersTextAndItsSymbol)
{
    // Tells the sandbox to reject one member of the next group with this text, while the other is
    // placed.
    m_sandbox.post("/__sandbox/reject-member", Json { { "role", "SIBLING" }, { "text", "Stop price too far" } });
    auto placed = answer<event::OrderPlaced>(command::PlaceAdvancedOrder { selling_oco({}), next_request_id() });
    ASSERT_TRUE(placed);
    // A group placed in part is not ok, yet went_in is true: something stands at the broker, and a
    // caller that read only `ok` could send the whole group again.
    EXPECT_FALSE(placed->ok);
    EXPECT_TRUE(placed->report.went_in);
    // The numbers in the sentence count from one in the report's order: order 1 is orders[0], the
    // rejected one, and order 2 is orders[1].
    EXPECT_EQ(placed->error, "Order 2 placed, but order 1 was rejected: Stop price too far");
    ASSERT_EQ(placed->report.orders.size(), 2u);
    auto const& rejected = placed->report.orders[0];
    EXPECT_EQ(rejected.status, core::OrderStatus::Rejected);
    EXPECT_EQ(rejected.detail, "Stop price too far");
    EXPECT_EQ(rejected.symbol, "KVXA");
    EXPECT_EQ(placed->report.orders[1].symbol, "KVXA");
    EXPECT_EQ(placed->report.list_id, placed->order_id);
}

TEST_F(SignedIn, EveryOrderCarriesAClientOrderIdAndTheServerTakesOneOrderPerId)
{
    // Two orders alike in every field. Only the ids the service gives them tell them apart, so the
    // server takes both and not the second as a repeat.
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
    // An id set by the caller is sent as it is, so sending the order twice gives the server the
    // same id twice.
    named.client_id = "desk-0001";
    auto taken = answer<event::OrderPlaced>(command::PlaceOrder { named, next_request_id() });
    auto again = answer<event::OrderPlaced>(command::PlaceOrder { named, next_request_id() });
    ASSERT_TRUE(taken && again);
    EXPECT_TRUE(taken->ok);
    // The repeat is answered with OrderPlaced and ok false, not with OrderRequestFailed, so the
    // answer's type alone does not say that an order stands.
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
    // Only HTTP requests go through the proxy; the market socket is pointed straight at the
    // sandbox. The sign-in's requests pass uncut and leave a connection that has already been
    // used, which is the case where a transport may be tempted to send a request again.
    AnswerLost()
        : m_net(start_service({ .port = m_proxy.port(),
            .clock = &core::system_clock(),
            .folder = m_folder.path(),
            .ws_url = "ws://127.0.0.1:" + std::to_string(m_sandbox.port()) }))
    {
        std::vector<NetEvent> seen;
        sign_in(m_net, seen);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and can't be
        // used in a constructor.
        EXPECT_TRUE(wait_for<event::PositionsSnapshot>(m_net.events()));
    }

    sandbox::Running m_sandbox;
    // Cuts only a POST whose target is exactly /v1/orders, so the sign-in, the account requests
    // and linked orders get their answers.
    CuttingProxy m_proxy { m_sandbox.port(),
        [](std::string_view method, std::string_view target) { return method == "POST" && target == "/v1/orders"; } };
    kovex::testing::TempFolder m_folder { "net-answer-lost" };
    // Declared last because members are built in this order: the service needs the port and the
    // folder, and is the first to go, while the proxy and the sandbox still run.
    NetHandle m_net;
};

// The client can't tell a lost answer from a lost request, so the order is not repeated and the
// failure says that it may have reached the broker. The sandbox is asked directly, past the proxy,
// for what truly arrived.
TEST_F(AnswerLost, AnOrderIsSentOnceAndReportedAsMayHaveReachedTheBroker)
{
    // Orders may be there already, so the check is on the growth by one and not on a fixed number.
    auto const before = m_sandbox.get("/__sandbox/orders").json().size();
    send_net_command(m_net, command::PlaceOrder { market_buy("KVXA"), next_request_id() });
    auto const failed = wait_for<event::OrderRequestFailed>(m_net.events());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->operation, OrderOperation::Place);
    EXPECT_EQ(failed->message, "HTTP request failed");
    EXPECT_TRUE(failed->may_have_reached_broker);
    // Counted apart from the orders: a second request with the same client order id would be
    // refused as a duplicate and would not show in the order count.
    EXPECT_EQ(received_bodies(m_sandbox, "/v1/orders").size(), 1u) << "the transport did not send it again";
    EXPECT_EQ(m_sandbox.get("/__sandbox/orders").json().size(), before + 1) << "one order stands";
    EXPECT_EQ(m_proxy.cuts(), 1u);
}

TEST_F(SignedIn, AnOrderThatFailsTheOrderChecksIsRefusedWithTheirTextAndNeverSent)
{
    auto huge = market_buy("KVXA");
    // One more than the largest quantity allowed, 999,999.
    huge.qty = "1000000";
    auto fine = market_buy("KVXA");
    fine.type = "LIMIT";
    // Not a whole number of cents, so it falls between two price steps.
    fine.price = "187.123456789";
    core::ReplaceOrdRequest replace;
    // Assigns only the base part, the terms that both kinds of request share; the replace's own
    // fields are set apart from it.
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
    // Each refusal must come as OrderRequestFailed with the operation that was asked for; a linked
    // group counts as Place.
    for (auto const& [command, operation, text] : cases) {
        auto const failed = answer<event::OrderRequestFailed>(command);
        ASSERT_TRUE(failed) << text;
        EXPECT_EQ(failed->operation, operation);
        EXPECT_EQ(failed->message, text);
        EXPECT_FALSE(failed->may_have_reached_broker);
    }
    // The refusals alone don't prove that nothing was sent, so the sandbox is asked as well.
    for (auto const* path : { "/v1/orders", "/v1/orders/replace", "/v1/orders/advanced" })
        EXPECT_TRUE(received_bodies(m_sandbox, path).empty()) << path;
}

TEST_F(SignedIn, AChartPagesOrderThroughTheProxyPassesTheSameChecksAndGetsAClientOrderId)
{
    auto const oco = selling_oco(m_account);
    auto huge = oco;
    // Only the second member is made too large, so a check that stopped at the first would let the
    // group through.
    std::get<core::OcoWire>(huge.payload).orders[1].qty = "1000000";
    auto body = [](core::AdvancedOrderWire const& order) { return std::optional(core::write_json(order)); };
    struct Case {
        std::string path;
        std::optional<std::string> body;
        std::string_view text;
    };
    // The bodies are raw text, so the checks meet what a page can really write. 1e6 is read as
    // 1,000,000. 10.0000000000000001 would become 10 as a double, so it is refused rather than
    // altered. With qty given twice, a reader that keeps the last would see 1 and miss the
    // 1000000.
    std::vector<Case> const cases {
        { "/v1/orders/advanced", body(huge), "Must be 999,999 or less" },
        { "/v1/orders/advanced", R"({"type":"OCO","payload":{"orders":[]}})", "The linked order does not read" },
        { "/v1/orders", R"({"symbol":"KVXA","side":"BUY","type":"MARKET","qty":1e6,"timeInForce":"DAY"})",
            "Must be 999,999 or less" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","qty":"1","type":"LIMIT","price":"1.001"})",
            "Prices go in steps of $0.01" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","qty":"1","type":"LIMIT","price":10.0000000000000001})",
            "The number 10.0000000000000001 does not read as written" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","qty":"1000000","qty":"1","type":"LIMIT","price":"10.00"})",
            "The order gives a member twice" },
        { "/v1/orders", R"({"symbol":"KVXA","side":"buy","type":"limit","qty":"1","price":"-1","timeInForce":"day"})",
            "Price must be above zero" },
        { "/v1/orders", R"({"symbol":"KVXA","side":"BUY","qty":"1","price":"1e308","timeInForce":"DAY"})",
            "Choose an order type" },
        { "/v1/orders", R"({"symbol":"KVXA","side":"BUY","type":"market","qty":"1","timeInForce":"ext"})",
            "EXT is for limit orders on stocks only" },
        { "/v1/orders", std::nullopt, "The order request has no body" },
        { "/v1/orders/cancel", "[]", "The order request has no body" },
        { "/v1/orders/cancel", R"({"origClOrdId":"A1","origClOrdId":"B2"})", "The order gives a member twice" },
        { "/v1/orders/replace", R"({"origClOrdId":"C-1","qty":"1","type":"LIMIT","price":"10.00","evil":"x\r\nY"})",
            "The order has a member it does not take: evil" },
    };
    std::uint64_t id = 40;
    for (auto const& c : cases) {
        auto const refused
            = answer<event::ChartHttpResponse>(command::ChartHttpRequest { "POST", c.path, c.body, 3, ++id });
        ASSERT_TRUE(refused) << c.text;
        EXPECT_FALSE(refused->ok);
        EXPECT_EQ(refused->body, c.text);
        // Tells the page that the order never left, so it may be corrected and sent again without
        // the risk of a second order.
        EXPECT_EQ(refused->reach, ChartRequestReach::NotSent);
    }
    for (auto const* path : { "/v1/orders", "/v1/orders/replace", "/v1/orders/advanced", "/v1/orders/cancel" })
        EXPECT_TRUE(received_bodies(m_sandbox, path).empty()) << path;

    // The group the oversized one was copied from, now unchanged, to show that the proxy path does
    // let a good order through.
    auto const placed = answer<event::ChartHttpResponse>(
        command::ChartHttpRequest { "POST", "/v1/orders/advanced", body(oco), 3, 50 });
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->ok) << placed->body;
    auto sent = received_bodies(m_sandbox, "/v1/orders/advanced");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0]["payload"].value("clientId", "").starts_with("kx-")) << sent[0];
    // The added id is the one difference allowed. With it taken out, the body must equal the
    // page's order member for member.
    sent[0]["payload"].erase("clientId");
    EXPECT_EQ(sent[0], core::to_json_value(oco)) << "otherwise as it came";

    // Order words the checks read in any case, and the symbol, go out in the wire's forms.
    auto const lower = Json { { "accountId", m_account }, { "symbol", "kvxa" }, { "side", "buy" }, { "type", " limit" },
        { "qty", "1" }, { "price", "1.00" }, { "timeInForce", "gtc" } };
    auto const words = answer<event::ChartHttpResponse>(
        command::ChartHttpRequest { "POST", "/v1/orders", core::json_dump(lower), 3, 51 });
    ASSERT_TRUE(words);
    EXPECT_TRUE(words->ok) << words->body;
    auto const placed_words = received_bodies(m_sandbox, "/v1/orders");
    // Exactly one, although many cases above were posted to the same path: none of those was sent.
    ASSERT_EQ(placed_words.size(), 1u);
    // The type came as " limit", with a space in front and in lower case, so the words are trimmed
    // as well as put in capitals.
    EXPECT_EQ(placed_words[0]["type"], "LIMIT");
    EXPECT_EQ(placed_words[0]["side"], "BUY");
    EXPECT_EQ(placed_words[0]["timeInForce"], "GTC");
    EXPECT_EQ(placed_words[0]["symbol"], "KVXA");
}

} // namespace
} // namespace kovex::net
