// The chart page's orders against the sandbox back end over real sockets: the page's linked and
// plain orders pass the order checks in the network service (refused with their texts, nothing
// reaching the sandbox), go out with a client order id, and an order whose answer is lost tells
// the page that it may have reached the broker.
#include <kovex/features/web_chart/web_chart_widget.h>

#include "cutting_proxy.h"
#include "sandbox_app.h"

#include <kovex/net/subscriptions.h>

#include <gui/test_platform.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::web_chart {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;

// The demo account does not hold it, so its orders are the test's alone.
constexpr std::string_view symbol = "QQQN";

// A main view whose one duty is to hand the chart proxy's answers to the web chart.
class ChartRoutingMainView final : public app::MainViewPort {
public:
    std::optional<gui::Entity<WebChartView>> chart;
    void route_chart_http_response(gui::App& app, net::event::ChartHttpResponse const& answer) override
    {
        if (chart)
            chart->update(
                app, [&](WebChartView& v, gui::Context<WebChartView>&) { route_web_chart_response(v, answer); });
    }
};

// The bodies of the order requests the sandbox received, of every order path.
std::vector<std::pair<std::string, Json>> orders_received(sandbox::Running& sandbox)
{
    std::vector<std::pair<std::string, Json>> bodies;
    for (auto const& request : sandbox.get("/__sandbox/received").json()) {
        auto const path = request["path"].get<std::string>();
        if (request["method"] == "POST" && path.starts_with("/v1/orders"))
            bodies.emplace_back(path, Json::parse(request["body"].get<std::string>(), nullptr, false));
    }
    return bodies;
}

// The signed-in application state with a web chart on the demo's live account, its page booted
// and ready, and REST behind a proxy that loses the answers of orders while `cut_orders` holds.
struct PageRun {
    std::shared_ptr<ChartRoutingMainView> main_view = std::make_shared<ChartRoutingMainView>();
    std::unique_ptr<net::testing::CuttingProxy> proxy;
    std::atomic<bool> cut_orders { false };
    std::unique_ptr<SandboxApp> run;
    gui::Entity<WebChartView> view;
    gui::TestWebView* page { nullptr };
    std::uint64_t next_id { 1 };

    PageRun()
    {
        run = std::make_unique<SandboxApp>([&](SandboxApp& app, app::AppStateOptions& options) {
            options.views.main_view = [view = main_view](app::AppState const&, gui::App&) { return view; };
            proxy = std::make_unique<net::testing::CuttingProxy>(
                app.sandbox.port(), [this](std::string_view method, std::string_view target) {
                    return cut_orders.load() && method == "POST" && target.starts_with("/v1/orders");
                });
            options.start_network = [&app, port = proxy->port()] {
                return app::testing::start_sandbox_service(
                    app.sandbox.port(), app.folder.path(), core::system_clock(), port);
            };
        });
    }

    ::testing::AssertionResult open()
    {
        if (auto signed_in = run->sign_in(); !signed_in)
            return signed_in;
        run->choose_account(live_account);
        auto const& state = run->read();
        if (!run->run_until([&] { return run->read(state.positions_store).snapshot_received; }))
            return ::testing::AssertionFailure() << "no positions";
        auto& app = run->test.app();
        view = new_web_chart_view(
            WebChartSetup { app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
                { state.market_store, state.dom_store, state.positions_store, state.orders_store, state.balance_store,
                    state.watchlist_store },
                std::string(symbol), nullptr, std::nullopt, core::AccountSelection { live_account, false }, {},
                nullptr },
            app);
        main_view->chart = view;
        run->test.open_window({ 800, 600 }, gui::AnyView(view));
        run->test.run_until_parked();
        if (run->test.platform().web_views.empty())
            return ::testing::AssertionFailure() << "no web view";
        page = run->test.platform().web_views.back().get();
        page->post_from_page(R"({"t":"boot"})");
        page->post_from_page(R"({"t":"ready"})");
        run->test.run_until_parked();
        return ::testing::AssertionSuccess();
    }

    // Posts the page's request (its "id" given here) and waits for the answer the page is pushed.
    std::optional<Json> ask(Json request)
    {
        auto const id = next_id++;
        request["id"] = id;
        page->post_from_page(core::json_dump(request));
        std::optional<Json> answer;
        run->run_until([&] {
            for (auto const& script : page->scripts) {
                constexpr std::string_view call = "window.__kovexPush(";
                if (!script.starts_with(call))
                    continue;
                auto push = Json::parse(script.substr(call.size(), script.size() - call.size() - 1), nullptr, false);
                if (push.is_object() && push.value("t", "") == "http" && push.value("id", std::uint64_t { 0 }) == id)
                    answer = std::move(push);
            }
            return answer.has_value();
        });
        return answer;
    }
};

Json leg(std::string_view side, std::string_view type, double qty, double price)
{
    Json leg { { "symbol", symbol }, { "side", side }, { "type", type }, { "qty", qty }, { "tif", "DAY" } };
    leg[type == "STOP" ? "stopPrice" : "price"] = price;
    return leg;
}

// A bracket to buy far under the market, which the sandbox leaves working.
Json bracket(double qty = 1, double take_profit = 2)
{
    return Json { { "t", "advanced" }, { "kind", "BRACKET" },
        { "legs",
            { leg("BUY", "LIMIT", qty, 1), leg("SELL", "LIMIT", qty, take_profit), leg("SELL", "STOP", qty, 0.5) } } };
}

Json plain(std::string path, Json body)
{
    return Json { { "t", "http" }, { "method", "POST" }, { "path", std::move(path) }, { "body", std::move(body) } };
}

Json market_buy(Json qty = "1")
{
    return Json { { "symbol", symbol }, { "side", "BUY" }, { "type", "MARKET" }, { "qty", std::move(qty) },
        { "timeInForce", "DAY" } };
}

std::string text_of(Json const& answer)
{
    auto const* text = core::json_find(answer["body"], "text");
    return text && text->is_string() ? text->get<std::string>() : core::json_dump(answer["body"]);
}

TEST(PageOrdersSandbox, HostileOrdersAreRefusedWithTheGatesTextAndNothingReachesTheSandbox)
{
    PageRun page;
    ASSERT_TRUE(page.open());
    auto five = bracket();
    five["legs"].push_back(five["legs"][1]);
    five["legs"].push_back(five["legs"][2]);
    auto limit = market_buy();
    limit["type"] = "LIMIT";
    limit["price"] = "10.123456789";
    auto five_legs = market_buy();
    five_legs["legs"] = Json::array();
    for (int i = 0; i < 5; ++i)
        five_legs["legs"].push_back(Json { { "ratioQty", "1" } });
    auto replace = limit;
    replace["origClOrdId"] = "C-000001";
    replace["price"] = "-3";
    struct Case {
        std::string_view name;
        Json request;
        std::string_view text;
    };
    std::vector<Case> const cases {
        { "a linked order of a million shares", bracket(1'000'000), "Must be 999,999 or less" },
        // A linked order's five orders are more than its kind holds before any check counts them.
        { "a linked order of five orders", five, "BRACKET order has too many orders" },
        { "a million shares", plain("/v1/orders", market_buy(1'000'000)), "Must be 999,999 or less" },
        { "a million shares as text", plain("/v1/orders", market_buy("1000000")), "Must be 999,999 or less" },
        // A place takes no legs: the member is refused before any check counts them.
        { "five legs", plain("/v1/orders", five_legs), "The order has a member it does not take: legs" },
        { "a price off its step", plain("/v1/orders", limit), "Prices go in steps of $0.01" },
        { "a replace below zero", plain("/v1/orders/replace", replace), "Price must be above zero" },
    };
    for (auto const& c : cases) {
        auto const answer = page.ask(c.request);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ((*answer)["ok"], false) << c.name;
        EXPECT_EQ(text_of(*answer), c.text) << c.name;
        EXPECT_EQ((*answer)["body"]["live"], false) << c.name << ": nothing went out";
    }
    EXPECT_TRUE(orders_received(page.run->sandbox).empty());
}

// A take profit no ticket field can hold is refused like the other hostile values.
TEST(PageOrdersSandbox, ALinkedOrderWithATakeProfitOf1e20IsRefused)
{
    PageRun page;
    ASSERT_TRUE(page.open());
    auto const answer = page.ask(bracket(1, 1e20));
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["ok"], false);
    EXPECT_EQ((*answer)["body"]["live"], false) << text_of(*answer);
    EXPECT_TRUE(orders_received(page.run->sandbox).empty());
}

// A market buy of 999,999 shares from the demo account goes out and the page is answered with
// the broker's refusal, which names what the order needs; nothing is booked.
TEST(PageOrdersSandbox, APlaceBeyondTheBuyingPowerIsAnsweredWithTheBrokersRefusal)
{
    PageRun page;
    ASSERT_TRUE(page.open());
    auto const booked = page.run->sandbox.get("/__sandbox/orders").json().size();
    auto const answer = page.ask(plain("/v1/orders", market_buy("999999")));
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["body"]["success"], false) << core::json_dump(*answer);
    EXPECT_TRUE(text_of(*answer).starts_with("Insufficient buying power: the order needs $")) << text_of(*answer);
    EXPECT_EQ(orders_received(page.run->sandbox).size(), 1u) << "the order went out";
    EXPECT_EQ(page.run->sandbox.get("/__sandbox/orders").json().size(), booked) << "nothing was booked";
}

TEST(PageOrdersSandbox, PageOrdersCarryAClientOrderIdOfTheirOwn)
{
    PageRun page;
    ASSERT_TRUE(page.open());
    auto const ours = [&] {
        auto const orders = page.run->sandbox.get("/__sandbox/orders").json();
        return std::count_if(orders.begin(), orders.end(), [&](Json const& o) { return o["symbol"] == symbol; });
    };
    auto const before = ours();
    auto const first = page.ask(plain("/v1/orders", market_buy()));
    auto const second = page.ask(plain("/v1/orders", market_buy()));
    auto const linked = page.ask(bracket());
    ASSERT_TRUE(first && second && linked);
    EXPECT_EQ((*first)["ok"], true) << text_of(*first);
    EXPECT_EQ((*second)["ok"], true) << text_of(*second);
    EXPECT_EQ((*linked)["ok"], true) << text_of(*linked);
    EXPECT_TRUE((*linked)["body"]["listId"].is_string()) << core::json_dump(*linked);
    auto const received = orders_received(page.run->sandbox);
    ASSERT_EQ(received.size(), 3u);
    std::vector<std::string> ids;
    for (auto const& [path, body] : received) {
        auto const& holder = path == "/v1/orders/advanced" ? body["payload"] : body;
        ASSERT_TRUE(holder.contains("clientId")) << path;
        ids.push_back(holder["clientId"].get<std::string>());
        EXPECT_TRUE(ids.back().starts_with("kx-")) << ids.back();
        EXPECT_EQ(holder["accountId"], live_account) << path;
    }
    EXPECT_EQ(received[2].first, "/v1/orders/advanced");
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_EQ(ours(), before + 5) << "two market orders and a bracket's three";
}

TEST(PageOrdersSandbox, AnOrderWhoseAnswerIsLostTellsThePageItMayHaveReachedTheBroker)
{
    PageRun page;
    ASSERT_TRUE(page.open());
    page.cut_orders = true;
    auto const lost = page.ask(plain("/v1/orders", market_buy()));
    auto const linked = page.ask(bracket());
    ASSERT_TRUE(lost && linked);
    for (auto const* answer : { &*lost, &*linked }) {
        EXPECT_EQ((*answer)["ok"], false);
        EXPECT_EQ((*answer)["body"]["mayHaveReachedBroker"], true) << core::json_dump(*answer);
        EXPECT_EQ((*answer)["body"]["live"], true);
    }
    EXPECT_EQ(page.proxy->cuts(), 2u);
    EXPECT_EQ(orders_received(page.run->sandbox).size(), 2u) << "each sent once";
    page.cut_orders = false;
    auto const next = page.ask(plain("/v1/orders", market_buy()));
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["ok"], true) << "the next order goes as usual: " << text_of(*next);
}

} // namespace
} // namespace kovex::features::web_chart
