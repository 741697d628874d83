// The balances and positions of the account socket and the positions route as a broker gives
// them: the funds a new order may spend beside the buying power they give, an option contract
// worth a hundred shares at its price, and the day as New York's.
#include "new_york_clock.h"
#include "running.h"
#include "sandbox_session.h"
#include "socket_clients.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace kovex::sandbox {
namespace {

// An account socket past its authentication.
std::unique_ptr<AccountClient> authenticated(Running& sandbox, std::string const& token)
{
    auto client = std::make_unique<AccountClient>(sandbox.port());
    client->send(auth_frame(token));
    client->next();
    return client;
}

// The account topic's snapshot of an account: its positions and its balances.
Json account_snapshot(Running& sandbox, std::string const& token, std::string const& account)
{
    auto const client = authenticated(sandbox, token);
    client->send(Json { { "type", "subscribe" }, { "id", "balances" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", account } } } } } });
    return (*client->next())["payload"]["data"];
}

double number(Json const& value)
{
    return value.get<double>();
}

// The market value of the account's stock positions at the feed's last prices.
double stock_value(Running& sandbox, Json const& positions)
{
    double value = 0;
    for (auto const& position : positions) {
        if (position["securityType"] == "STOCK")
            value += number(position["quantity"])
                * number(sandbox.get("/__sandbox/quote/" + position["symbol"].get<std::string>()).json()["last"]);
    }
    return value;
}

TEST(SandboxBalances, FundsForTradingAreAboveZeroAndGiveTheBuyingPower)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 40 } });

    // The margin account: the equity beyond half its stocks' value, twice that for stocks.
    auto const margin = account_snapshot(sandbox, session.access, "KVX10001");
    auto const& balances = margin["account"];
    double const funds = number(balances["smaCreditRemaining"]);
    double const equity = number(balances["totalEquity"]);
    EXPECT_GT(funds, 0) << balances.dump();
    EXPECT_LT(funds, equity) << "the positions hold some of the equity";
    EXPECT_NEAR(equity, number(balances["settledFunds"]) + stock_value(sandbox, margin["positions"]), 0.011);
    EXPECT_NEAR(number(balances["stockBuyingPower"]), 2 * funds, 0.011);
    EXPECT_NEAR(number(balances["optionBuyingPower"]), funds, 0.001);
    EXPECT_NEAR(number(balances["sma"]), funds, 0.001);
    EXPECT_LE(number(balances["amountAvailableToWithdraw"]), funds);
    EXPECT_NEAR(number(balances["maintenanceExcess"]), equity - number(balances["maintReq"]), 0.011);
    EXPECT_NEAR(number(balances["dayTradeBuyingPower"]), 4 * number(balances["maintenanceExcess"]), 0.021);

    // The cash account: its cash, whichever the order.
    auto const cash = account_snapshot(sandbox, session.access, "KVXSIM01")["account"];
    EXPECT_GT(number(cash["smaCreditRemaining"]), 0);
    for (auto const* member : { "smaCreditRemaining", "stockBuyingPower", "optionBuyingPower" })
        EXPECT_EQ(number(cash[member]), number(cash["settledFunds"])) << member;
}

TEST(SandboxBalances, AnOptionPositionIsWorthAHundredSharesAContractAtItsPrice)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    std::string const contract = "KVXA  270115C00180000";
    sandbox.on_state([&](State& state) {
        state.positions["KVX10001"].push_back({ contract, "OPTION", 3, 2.50, 0, "2026-12-01T14:30:00Z" });
        return 0;
    });
    auto const snapshot = account_snapshot(sandbox, session.access, "KVX10001");
    Json option;
    for (auto const& position : snapshot["positions"])
        if (position["symbol"] == contract)
            option = position;
    ASSERT_FALSE(option.is_null()) << snapshot["positions"].dump();
    // The mark its open profit gives, which is the model's price of the contract.
    double const mark = 2.50 + number(option["unrealizedPl"]) / (3 * 100);
    EXPECT_NEAR(mark, number(sandbox.get("/__sandbox/quote/KVXA270115C00180000").json()["last"]), 0.011);
    EXPECT_NE(mark, 2.50) << "marked to its quote";
    auto const& balances = snapshot["account"];
    double const option_value = number(balances["totalEquity"]) - number(balances["settledFunds"])
        - stock_value(sandbox, snapshot["positions"]);
    EXPECT_NEAR(option_value, 100 * 3 * mark, 0.02);
    // Paid in full: it takes its whole value from the funds for trading.
    EXPECT_GT(number(balances["maintReq"]), option_value);
}

TEST(SandboxBalances, APositionOpenedOnNewYorksDateMovesTodayFromItsPrice)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 30 } });
    auto const today = new_york_day(std::chrono::system_clock::now());
    auto const quote = sandbox.get("/__sandbox/quote/TAPE").json();
    double const average = number(quote["last"]) - 1.25;
    struct Case {
        std::string created_at;
        double reference;
    };
    // 03:59 UTC of the next day is still today in New York; 02:00 UTC of today was yesterday.
    for (auto const& [created_at, reference] : std::array<Case, 2> { {
             { date_text(today + std::chrono::days { 1 }) + "T03:59:00.000Z", average },
             { date_text(today) + "T02:00:00.000Z", number(quote["previousClose"]) },
         } }) {
        sandbox.on_state([&](State& state) {
            state.positions["KVX10001"] = { { "TAPE", "STOCK", 10, average, 0, created_at } };
            return 0;
        });
        auto const positions = sandbox.get("/v1/accounts/KVX10001/positions", session.access).json()["positions"];
        ASSERT_EQ(positions.size(), 1u);
        EXPECT_NEAR(number(positions[0]["dailyPl"]), (number(quote["last"]) - reference) * 10, 0.006) << created_at;
    }
}

// A position's part of the day's change: its open day's move and what its closes realised
// against the day's reference.
double day_part(Json const& position)
{
    return number(position["dailyPl"]) + number(position["mtmRealizedPnL"]);
}

Json held(Json const& positions, std::string const& symbol)
{
    for (auto const& position : positions)
        if (position["symbol"] == symbol)
            return position;
    ADD_FAILURE() << symbol << " is not listed in " << positions.dump();
    return Json();
}

TEST(SandboxBalances, AClosingFillMovesTheDaysChangeOnlyByItsPriceAgainstTheLast)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 20 } });
    struct Case {
        std::string symbol;
        char const* side;
        double quantity;
        double average;
    };
    // Both held from before today: the long KVXA sold at the bid, the short BRKT covered at the
    // ask; each close realises against the previous close what its open part stood at.
    for (auto const& [symbol, side, quantity, average] :
        std::array<Case, 2> { { { "KVXA", "SELL", 100, 180.50 }, { "BRKT", "BUY", -50, 44.00 } } }) {
        auto const before = account_snapshot(sandbox, session.access, "KVX10001");
        auto const quote = sandbox.get("/__sandbox/quote/" + symbol).json();
        auto const placed = sandbox.post("/v1/orders",
            Json { { "accountId", "KVX10001" }, { "symbol", symbol }, { "side", side }, { "type", "MARKET" },
                { "qty", std::to_string(static_cast<int>(std::abs(quantity))) }, { "timeInForce", "DAY" } },
            session.access);
        ASSERT_EQ(placed.status, 200) << placed.body;
        double const fill = number(quote[quantity > 0 ? "bid" : "ask"]);
        auto const after = account_snapshot(sandbox, session.access, "KVX10001");
        auto const closed = held(after["positions"], symbol);
        EXPECT_EQ(number(closed["quantity"]), 0) << symbol;
        EXPECT_NEAR(number(closed["mtmRealizedPnL"]), (fill - number(quote["previousClose"])) * quantity, 0.006)
            << symbol;
        EXPECT_NEAR(number(closed["todayRealizedPnL"]), (fill - average) * quantity, 0.006) << symbol;
        EXPECT_NEAR(day_part(closed) - day_part(held(before["positions"], symbol)),
            (fill - number(quote["last"])) * quantity, 0.011)
            << symbol;
        // The day started where it started: equity moved by what the day's change moved by.
        EXPECT_NEAR(number(after["account"]["sodTtlEquity"]), number(before["account"]["sodTtlEquity"]), 0.011)
            << symbol;
    }
}

TEST(SandboxBalances, TheStreamReMarksAnOpenPositionsDayProfitAtEachQuote)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const socket = authenticated(sandbox, session.access);
    auto& client = *socket;
    client.send(Json { { "type", "subscribe" }, { "id", "account" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", "KVX10001" } } } } } });
    client.next();
    auto const ask = number(sandbox.get("/__sandbox/quote/TAPE").json()["ask"]);
    sandbox.post("/v1/orders",
        Json { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "MARKET" },
            { "qty", "10" }, { "timeInForce", "DAY" } },
        session.access);
    auto const next_tape = [&] {
        while (auto event = client.next_event("account.position")) {
            if ((*event)["payload"]["data"]["symbol"] == "TAPE")
                return (*event)["payload"]["data"];
        }
        ADD_FAILURE() << "the socket closed";
        return Json();
    };
    EXPECT_EQ(number(next_tape()["averagePrice"]), ask);
    // Three new last prices, each told with the day's move from the fill (bought today).
    double last = number(sandbox.get("/__sandbox/quote/TAPE").json()["last"]);
    for (int quotes = 0; quotes < 3;) {
        sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        double const now = number(sandbox.get("/__sandbox/quote/TAPE").json()["last"]);
        if (now == last)
            continue;
        last = now;
        ++quotes;
        EXPECT_NEAR(number(next_tape()["dailyPl"]), (now - ask) * 10, 0.006) << "quote " << quotes;
    }
}

TEST(SandboxBalances, EachProfitSeriesReachesPastTheLongestRangeItDraws)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const socket = authenticated(sandbox, session.access);
    auto& client = *socket;
    struct Case {
        char const* interval;
        std::int64_t range; // seconds
    };
    for (auto const& [interval, range] : std::array<Case, 3> { {
             { "15m", 7 * 86'400 },
             { "1h", 31 * 86'400 },
             { "1d", 2 * 365 * 86'400 },
         } }) {
        client.send(Json { { "type", "subscribe" }, { "id", interval },
            { "payload",
                { { "topic", "pnl" }, { "params", { { "accountId", "KVX10001" }, { "interval", interval } } } } } });
        auto const times = (*client.next())["payload"]["data"]["t"];
        ASSERT_GT(times.size(), 1u) << interval;
        EXPECT_GT(times.back().get<std::int64_t>() - times.front().get<std::int64_t>(), range) << interval;
    }
}

} // namespace
} // namespace kovex::sandbox
