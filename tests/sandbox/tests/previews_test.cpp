// Order previews and the buying power over real loopback sockets: a preview's estimated cost (below
// 0 for a sale), its margin (one rule a kind, never below 0) and its buying-power effect (what the
// order uses, the change its fill makes), and the places refused for want of buying power.
#include "feed.h"
#include "option_quotes.h"
#include "running.h"
#include "sandbox_session.h"
#include "socket_clients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace kovex::sandbox {
namespace {

constexpr char const* margin_account = "KVX10001";
constexpr char const* cash_account = "KVXSIM01";

// A call of the first expiry at `strike` as a leg of `side`.
Json call_leg(double strike, char const* side)
{
    return Json { { "symbol", padded_contract_symbol({ "KVXA", option_expiries().front(), 'C', strike }) },
        { "side", side }, { "ratioQty", 1 }, { "securityType", "OPT" }, { "positionEffect", "OPEN" },
        { "putCall", "CALL" } };
}

// The strike at or below KVXA's price and the step to the next.
double lower_strike()
{
    double const step = strike_step(187.25);
    return std::floor(187.25 / step) * step;
}

Json stock_order(char const* symbol, char const* side, char const* qty, char const* type,
    std::optional<char const*> price, std::optional<char const*> stop = std::nullopt,
    char const* account = margin_account)
{
    Json order { { "accountId", account }, { "symbol", symbol }, { "side", side }, { "type", type }, { "qty", qty },
        { "timeInForce", "DAY" } };
    if (price)
        order["price"] = *price;
    if (stop)
        order["stopPrice"] = *stop;
    return order;
}

// The account topic's balances of an account, as the account socket gives them now.
Json balances(Running& sandbox, std::string const& token, std::string const& account)
{
    AccountClient client(sandbox.port());
    client.send(auth_frame(token));
    client.next();
    client.send(Json { { "type", "subscribe" }, { "id", "balances" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", account } } } } } });
    return (*client.next())["payload"]["data"]["account"];
}

// A market option order is previewed at its contracts' touches, a hundred shares a contract:
// one call bought at market costs its premium, not the underlying's price, whether the order
// names the contract or carries it as a leg, and uses that much option buying power; a call
// spread costs at most its width, and uses its debit and, by the balances' rule that a sold
// option needs its whole value, twice the sold call's bid.
TEST(Sandbox, PreviewsAMarketOptionOrderAtItsContractsQuotes)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    double const step = strike_step(187.25);
    double const lower = lower_strike();
    Json const base { { "accountId", margin_account }, { "side", "BUY" }, { "type", "MARKET" }, { "qty", "1" },
        { "timeInForce", "DAY" } };
    auto named = base;
    named["symbol"] = call_leg(lower, "BUY")["symbol"];
    named["securityType"] = "OPT";
    auto with_leg = base;
    with_leg["symbol"] = "KVXA";
    with_leg["legs"] = Json::array({ call_leg(lower, "BUY") });
    auto spread = with_leg;
    spread["legs"] = Json::array({ call_leg(lower, "BUY"), call_leg(lower + step, "SELL") });
    // The contract unpadded, as a path may name it.
    auto sold = call_leg(lower + step, "SELL")["symbol"].get<std::string>();
    std::erase(sold, ' ');
    double const sold_bid = sandbox.get("/__sandbox/quote/" + sold).json()["bid"].get<double>();
    struct Case {
        char const* what;
        Json body;
        double most;
        double beyond_cost; // of the effect
    };
    for (auto const& c :
        { Case { "the contract named", named, 40 * 100.0, 0 }, Case { "as a leg", with_leg, 40 * 100.0, 0 },
            Case { "a call spread", spread, step * 100, 2 * 100 * sold_bid } }) {
        auto const preview = sandbox.post("/v1/orders/preview", c.body, session.access).json();
        ASSERT_TRUE(preview.contains("estimatedCost")) << c.what << ": " << preview.dump();
        double const cost = preview["estimatedCost"].get<double>();
        EXPECT_GT(cost, 0) << c.what;
        EXPECT_LE(cost, c.most) << c.what << ": the underlying is about $18,725 a hundred shares";
        EXPECT_NEAR(preview["buyingPowerImpact"].get<double>(), cost + c.beyond_cost, 0.005) << c.what;
    }
}

// A sale's estimated cost is below 0; its effect gives back buying power for the held shares it
// sells and uses it for what it sells short, as a buy uses it, netted for a sale of more than is
// held: the demo account holds 100 KVXA and is short 50 BRKT.
TEST(Sandbox, PreviewsAShortSaleAsAUseOfBuyingPower)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    struct Case {
        char const* symbol;
        char const* side;
        char const* qty;
        double share; // of the cost's size, signed
    };
    for (auto const& c : { Case { "KVXA", "SELL", "10", -1 }, Case { "KVXA", "SELL", "150", -1.0 / 3 },
             Case { "BRKT", "SELL", "10", 1 }, Case { "TAPE", "SELL", "10", 1 }, Case { "KVXA", "BUY", "10", 1 } }) {
        auto const preview
            = sandbox.post("/v1/orders/preview", stock_order(c.symbol, c.side, c.qty, "LIMIT", "50.00"), session.access)
                  .json();
        double const cost = preview["estimatedCost"].get<double>();
        EXPECT_EQ(cost < 0, std::string(c.side) == "SELL") << c.side << " " << c.qty << " " << c.symbol;
        EXPECT_NEAR(preview["buyingPowerImpact"].get<double>(), std::abs(cost) * c.share, 0.005)
            << c.side << " " << c.qty << " " << c.symbol;
    }
}

// A preview's margin, one rule a kind and never below 0: a stock half the value of what opens or
// adds to a position (the demo account holds 100 KVXA and is short 50 BRKT); an option bought
// nothing beyond its premium; an option sold its whole value; a spread bought for a debit its
// debit, one sold for a credit its strikes' width less the credit, one that closes nothing. A stop
// is costed at its stop and a stop limit at its limit, whatever the quote; a sale's cost is below 0.
TEST(Sandbox, PreviewsTheMarginOfWhatOpensAndCostsAStopAtItsStop)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    double const step = strike_step(187.25);
    double const lower = lower_strike();
    auto const with_legs = [](char const* side, char const* price, Json legs) {
        auto order = stock_order("KVXA", side, "1", "LIMIT", price);
        order["legs"] = std::move(legs);
        return order;
    };
    auto const debit_spread
        = with_legs("BUY", "1.20", Json::array({ call_leg(lower, "BUY"), call_leg(lower + step, "SELL") }));
    auto const credit_spread
        = with_legs("BUY", "-1.20", Json::array({ call_leg(lower, "SELL"), call_leg(lower + step, "BUY") }));
    auto closing_spread
        = with_legs("SELL", "1.20", Json::array({ call_leg(lower, "SELL"), call_leg(lower + step, "BUY") }));
    for (auto& leg : closing_spread["legs"])
        leg["positionEffect"] = "CLOSE";
    struct Case {
        char const* what;
        Json body;
        double cost;
        double margin;
    };
    for (auto const& c :
        {
            Case { "a sale of held shares", stock_order("KVXA", "SELL", "10", "LIMIT", "50.00"), -500, 0 },
            Case { "a sale of more than is held", stock_order("KVXA", "SELL", "150", "LIMIT", "50.00"), -7'500, 1'250 },
            Case { "a short sale", stock_order("TAPE", "SELL", "10", "LIMIT", "50.00"), -500, 250 },
            Case { "a buy", stock_order("TAPE", "BUY", "10", "LIMIT", "50.00"), 500, 250 },
            Case { "a buy that covers a short", stock_order("BRKT", "BUY", "10", "LIMIT", "50.00"), 500, 0 },
            Case { "a call bought", with_legs("BUY", "1.32", Json::array({ call_leg(lower, "BUY") })), 132, 0 },
            Case { "a call sold", with_legs("SELL", "1.32", Json::array({ call_leg(lower, "SELL") })), -132, 132 },
            Case { "a debit call spread", debit_spread, 120, 120 },
            Case { "a credit call spread", credit_spread, -120, step * 100 - 120 },
            Case { "a held spread sold to close", closing_spread, -120, 0 },
            Case { "a buy stop", stock_order("TAPE", "BUY", "10", "STOP", std::nullopt, "900.00"), 9'000, 4'500 },
            Case {
                "a buy stop limit", stock_order("TAPE", "BUY", "10", "STOP_LIMIT", "901.00", "900.00"), 9'010, 4'505 },
            Case {
                "a sell stop of held shares", stock_order("KVXA", "SELL", "10", "STOP", std::nullopt, "1.00"), -10, 0 },
        }) {
        auto const preview = sandbox.post("/v1/orders/preview", c.body, session.access).json();
        ASSERT_TRUE(preview.contains("estimatedMargin")) << c.what << ": " << preview.dump();
        EXPECT_DOUBLE_EQ(preview["estimatedCost"].get<double>(), c.cost) << c.what << ": " << c.body.dump();
        EXPECT_DOUBLE_EQ(preview["estimatedMargin"].get<double>(), c.margin) << c.what << ": " << c.body.dump();
    }
}

// The effect is the change the fill makes: a cash account's buy at its ask lowers its buying power
// by exactly the effect; with a margin account's funds below 0 (its buying power clamped at 0) a
// sale of held shares that leaves them below 0 has no effect, and its fill leaves the buying power
// at 0.
TEST(Sandbox, APreviewsEffectIsTheChangeItsFillMakesToTheBuyingPower)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const quote = sandbox.get("/__sandbox/quote/KVXA").json();
    struct Case {
        char const* what;
        char const* account;
        Json order;
        double cash; // the account's, first
    };
    for (auto const& c : {
             Case { "a cash account's buy", cash_account,
                 stock_order("KVXA", "BUY", "10", "LIMIT", decimal_text(quote["ask"].get<double>(), 2).c_str(),
                     std::nullopt, cash_account),
                 25'000 },
             Case { "a sale with the funds below 0", margin_account,
                 stock_order("KVXA", "SELL", "10", "LIMIT", decimal_text(quote["bid"].get<double>(), 2).c_str()),
                 -200'000 },
         }) {
        sandbox.on_state([&](State& state) { return state.cash[c.account] = c.cash; });
        double const before = balances(sandbox, session.access, c.account)["stockBuyingPower"].get<double>();
        auto const preview = sandbox.post("/v1/orders/preview", c.order, session.access).json();
        ASSERT_TRUE(preview["errors"].empty()) << c.what << ": " << preview.dump();
        auto const placed = sandbox.post("/v1/orders", c.order, session.access).json();
        ASSERT_TRUE(placed["success"].get<bool>()) << c.what << ": " << placed.dump();
        EXPECT_EQ(sandbox.get("/__sandbox/orders").json().back()["ordStatus"], "FILLED") << c.what;
        double const after = balances(sandbox, session.access, c.account)["stockBuyingPower"].get<double>();
        EXPECT_NEAR(before - after, preview["buyingPowerImpact"].get<double>(), 0.005) << c.what;
    }
}

// A place (or a replace) that needs more buying power than the account has, less what its working
// orders would use, is refused with what it needs and what is available, and nothing is booked;
// its preview lists the same text. Stock is checked against the stock buying power, an option against the
// option buying power, a cash account against its cash; a bracket's exits are not short sales.
TEST(Sandbox, RefusesAPlaceBeyondTheBuyingPowerAndItsPreviewSaysSo)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const power = [&](char const* account, char const* member) {
        return balances(sandbox, session.access, account)[member].get<double>();
    };
    auto const refused = [&](Json const& order, char const* route = "/v1/orders") {
        std::size_t const booked = sandbox.get("/__sandbox/orders").json().size();
        auto const answer = sandbox.post(route, order, session.access).json();
        bool const nothing_booked = sandbox.get("/__sandbox/orders").json().size() == booked;
        if (answer.value("success", true) || !nothing_booked)
            return std::optional<std::string>();
        return std::optional<std::string>(answer.value("text", ""));
    };
    double const stock_power = power(margin_account, "stockBuyingPower");
    double const ask = sandbox.get("/__sandbox/quote/TAPE").json()["ask"].get<double>();
    // Shares worth a little more than the stock buying power, and a little less.
    auto const shares = [&](double value) { return std::to_string(static_cast<long>(value / ask)); };
    auto const too_many = stock_order("TAPE", "BUY", shares(stock_power + 2 * ask).c_str(), "MARKET", std::nullopt);
    auto const why = refused(too_many);
    ASSERT_TRUE(why) << "a buy beyond the stock buying power";
    EXPECT_TRUE(why->starts_with("Insufficient buying power: the order needs $")) << *why;
    EXPECT_NE(why->find(" is available"), std::string::npos) << *why;
    auto const preview = sandbox.post("/v1/orders/preview", too_many, session.access).json();
    ASSERT_EQ(preview["errors"].size(), 1u) << preview.dump();
    EXPECT_EQ(preview["errors"][0], *why) << "the preview lists the place's refusal";

    // A bracket whose entry uses 40 % of it goes in: its exits sell what the entry buys, where as
    // short sales they would need twice as much again.
    auto const entry_shares = std::to_string(static_cast<long>(0.4 * stock_power));
    Json const bracket { { "type", "BRACKET" },
        { "payload",
            { { "accountId", margin_account }, { "clientId", "bracket-within" },
                { "entry", stock_order("QQQN", "BUY", entry_shares.c_str(), "LIMIT", "1.00") },
                { "profitTarget", stock_order("QQQN", "SELL", entry_shares.c_str(), "LIMIT", "2.00") },
                { "stopLoss", stock_order("QQQN", "SELL", entry_shares.c_str(), "STOP", std::nullopt, "0.50") } } } };
    auto const answer = sandbox.post("/v1/orders/advanced", bracket, session.access).json();
    EXPECT_TRUE(answer.value("success", false)) << answer.dump();

    // Another order within what is left goes in; a second such order is refused while the first
    // and the bracket's entry work.
    auto const resting = stock_order(
        "TAPE", "BUY", shares(0.4 * stock_power).c_str(), "LIMIT", decimal_text(std::floor(ask * 0.9), 2).c_str());
    EXPECT_FALSE(refused(resting)) << "within the buying power";
    EXPECT_TRUE(refused(resting)) << "the working orders use what the second would need";
    // Nor may the working one grow beyond it by a replace: it works on as it was.
    auto const working = sandbox.get("/__sandbox/orders").json().back();
    auto grown = resting;
    grown["origClOrdId"] = working["clOrdId"];
    grown["qty"] = shares(stock_power);
    auto const replaced = sandbox.post("/v1/orders/replace", grown, session.access).json();
    EXPECT_FALSE(replaced.value("success", true)) << replaced.dump();
    EXPECT_TRUE(replaced.value("text", "").starts_with("Insufficient buying power:")) << replaced.dump();
    EXPECT_EQ(sandbox.get("/__sandbox/orders").json().back()["qty"], working["qty"]);

    // A cash account spends its cash; an option order the option buying power.
    double const cash = power(cash_account, "stockBuyingPower");
    EXPECT_TRUE(refused(
        stock_order("TAPE", "BUY", shares(cash + 2 * ask).c_str(), "MARKET", std::nullopt, std::nullopt, cash_account)))
        << "a cash account's buy beyond its cash";
    auto calls = stock_order("KVXA", "BUY", "1", "LIMIT", "2.00");
    double const option_power = power(margin_account, "optionBuyingPower");
    calls["qty"] = std::to_string(static_cast<long>(option_power / 200) + 1);
    calls["legs"] = Json::array({ call_leg(lower_strike(), "BUY") });
    EXPECT_TRUE(refused(calls)) << "calls beyond the option buying power";
}

} // namespace
} // namespace kovex::sandbox
