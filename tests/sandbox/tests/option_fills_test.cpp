// Option orders against the feed over real loopback sockets: a marketable contract fills at its
// touch, a spread at its net price, cash moves by contracts × 100 × price and the contracts show
// in the positions; a spread's credit is kept in its record.
#include "feed.h"
#include "option_quotes.h"
#include "running.h"
#include "sandbox_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kovex::sandbox {
namespace {

constexpr char const* account = "KVX10001";

// A call of KVXA's first expiry `steps` strikes above the one at or below its price.
std::string call_symbol(int steps)
{
    double const step = strike_step(187.25);
    return padded_contract_symbol(
        { "KVXA", option_expiries().front(), 'C', std::floor(187.25 / step) * step + steps * step });
}

Json leg(std::string const& symbol, char const* side)
{
    return Json { { "symbol", symbol }, { "side", side }, { "ratioQty", 1 }, { "securityType", "OPT" },
        { "positionEffect", "OPEN" }, { "putCall", "CALL" } };
}

Json quote_of(Running& sandbox, std::string symbol)
{
    std::erase(symbol, ' ');
    return sandbox.get("/__sandbox/quote/" + symbol).json();
}

double cash_of(Running& sandbox)
{
    return sandbox.on_state([](State& state) { return state.cash[account]; });
}

double held(Running& sandbox, std::string const& token, std::string const& symbol)
{
    auto const positions = sandbox.get(std::string("/v1/accounts/") + account + "/positions", token).json();
    for (auto const& position : positions["positions"])
        if (position["symbol"] == symbol)
            return position["quantity"].get<double>();
    return 0;
}

TEST(SandboxOptionFills, AMarketableContractFillsAtItsTouchAndShowsInThePositions)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const contract = call_symbol(0);
    double const ask = quote_of(sandbox, contract)["ask"].get<double>();
    double const cash = cash_of(sandbox);
    Json const order { { "accountId", account }, { "symbol", "KVXA" }, { "side", "BUY" }, { "type", "MARKET" },
        { "qty", "2" }, { "timeInForce", "DAY" }, { "legs", Json::array({ leg(contract, "BUY") }) } };
    auto const placed = sandbox.post("/v1/orders", order, session.access).json();
    ASSERT_TRUE(placed["success"].get<bool>()) << placed.dump();
    auto const booked = sandbox.get("/__sandbox/orders").json().back();
    EXPECT_EQ(booked["ordStatus"], "FILLED");
    EXPECT_DOUBLE_EQ(booked["avgPrice"].get<double>(), ask);
    EXPECT_NEAR(cash_of(sandbox), cash - 2 * 100 * ask, 0.005) << "contracts × 100 × price";
    EXPECT_EQ(held(sandbox, session.access, contract), 2);

    // Sold again at the bid: the position closes.
    auto sale = order;
    sale["side"] = "SELL";
    sale["legs"] = Json::array({ leg(contract, "SELL") });
    ASSERT_TRUE(sandbox.post("/v1/orders", sale, session.access).json()["success"].get<bool>());
    EXPECT_EQ(held(sandbox, session.access, contract), 0);
}

// A spread bought at a limit reaching its legs' net fills at that limit, each leg at its touch; one
// sold for a credit away from the market rests with its credit in its record.
TEST(SandboxOptionFills, ASpreadFillsAtItsNetPriceAndACreditIsKept)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const lower = call_symbol(0);
    auto const upper = call_symbol(1);
    double const net = quote_of(sandbox, lower)["ask"].get<double>() - quote_of(sandbox, upper)["bid"].get<double>();
    double const limit = std::round(net * 100) / 100 + 0.05;
    double const cash = cash_of(sandbox);
    Json order { { "accountId", account }, { "symbol", "KVXA" }, { "side", "BUY" }, { "type", "LIMIT" }, { "qty", "1" },
        { "price", decimal_text(limit, 2) }, { "timeInForce", "DAY" },
        { "legs", Json::array({ leg(lower, "BUY"), leg(upper, "SELL") }) } };
    ASSERT_TRUE(sandbox.post("/v1/orders", order, session.access).json()["success"].get<bool>());
    auto const filled = sandbox.get("/__sandbox/orders").json().back();
    EXPECT_EQ(filled["ordStatus"], "FILLED") << filled.dump();
    EXPECT_NEAR(filled["avgPrice"].get<double>(), limit, 1e-9);
    EXPECT_NEAR(cash_of(sandbox), cash - 100 * limit, 0.005);
    EXPECT_EQ(held(sandbox, session.access, lower), 1);
    EXPECT_EQ(held(sandbox, session.access, upper), -1);

    // The same spread sold for a credit of $50.00 a share: nobody pays that, so it rests.
    order["price"] = "-50.00";
    order["legs"] = Json::array({ leg(lower, "SELL"), leg(upper, "BUY") });
    ASSERT_TRUE(sandbox.post("/v1/orders", order, session.access).json()["success"].get<bool>());
    auto const resting = sandbox.get("/__sandbox/orders").json().back();
    EXPECT_EQ(resting["ordStatus"], "NEW");
    EXPECT_DOUBLE_EQ(resting["price"].get<double>(), -50) << "the credit is kept";
}

} // namespace
} // namespace kovex::sandbox
