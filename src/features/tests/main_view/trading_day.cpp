// The trading day the main window's tests and benchmarks deliver.
#include "trading_day.h"

#include <kovex/core/accounts/pnl.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/json.h>
#include <kovex/core/news/news_item.h>
#include <kovex/core/orders/order_event.h>
#include <kovex/core/workspace/dock_operations.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace kovex::features::testing {

namespace {

// Text that does not parse is recorded as a test failure and yields a default Json, so the fixture
// goes on instead of throwing.
Json json(std::string_view text)
{
    auto parsed = core::json_parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : Json();
}

// Today's balance history a quarter of an hour apart up to the harness's clock.
void deliver_balance_history(app::testing::AppHarness& harness)
{
    core::PnlSeries series;
    series.interval = core::PnlInterval::FifteenMinutes;
    // The points are timed in seconds, while the harness's clock gives milliseconds.
    auto const now = harness.clock.clock().wall_ms() / 1000;
    // Gives 33 points, oldest first, from 32 × 900 s = 8 hours ago up to now. The value climbs 170
    // a step from the start-of-day equity in the balances below, less a dip of up to 1,680 that
    // repeats every five points. The first is 1,279,110.05 - 2 × 420 = 1,278,270.05 and the last
    // 1,284,550.05, close to the total equity.
    for (int i = 32; i >= 0; --i)
        series.points.push_back({ now - i * 900, 1'279'110.05 + (32 - i) * 170.0 - (i % 5) * 420.0 });
    harness.deliver(net::event::PnlSnapshot { std::move(series), trading_day_account });
}

// Takes seq by reference and advances it by thirty, so the numbers go on rising from one symbol's
// prints to the next.
std::vector<net::TradePrint> prints_around(double last, int& seq)
{
    std::vector<net::TradePrint> prints;
    for (int i = 0; i < 30; ++i)
        prints.push_back({ .time = "14:3" + std::to_string(i % 10) + ":0" + std::to_string(i % 6),
            .date = "2025-01-02",
            .venue = i % 2 ? "NSDQ" : "ARCA",
            .price = last + (i % 7) * 0.01,
            .size = static_cast<std::uint32_t>(100 * (1 + i % 9)),
            .seq = static_cast<std::uint32_t>(seq++),
            .trade_time = 1'735'828'200'000 + i * 1000,
            .counts_volume = true,
            .tick = static_cast<std::int8_t>(i % 3 - 1),
            .side = static_cast<std::int8_t>(i % 2 ? 1 : -1) });
    return prints;
}

} // namespace

core::Quote quote_of(std::string symbol, double last)
{
    core::Quote quote;
    quote.symbol = std::move(symbol);
    quote.last = last;
    quote.last_trade = last;
    quote.regular_last = last;
    // The change is 1.23 percent of the price, rounded to a cent: 188.91 × 1.23 = 232.36, rounded
    // to 232, gives 2.32.
    quote.net_change = std::round(last * 1.23) / 100; // a feed's change is in cents
    quote.bid = last - 0.01;
    quote.ask = last + 0.01;
    quote.bid_size = 1200;
    quote.ask_size = 800;
    // For a positive price the factors keep the day consistent: low < close < open < last < high.
    quote.open = last * 0.99;
    quote.close = last * 0.988;
    quote.high = last * 1.02;
    quote.low = last * 0.97;
    quote.volume = 48'213'900;
    return quote;
}

net::OptionContractsAnswer trading_day_chain()
{
    net::OptionContractsAnswer contracts { "SPY", "2025-06-20:M", {}, {} };
    // Seventeen strikes, from 555 - 40 = 515 to 555 + 40 = 595.
    for (int step = -8; step <= 8; ++step) {
        auto const strike = 555.0 + step * 5;
        // An option symbol carries its strike in thousandths, padded to eight digits: 515 becomes
        // "00515000". The strikes are whole numbers, so the cast loses nothing.
        auto const code = fmt::format("{:08d}", static_cast<int>(strike * 1000));
        // The root is padded to six characters, and the date must agree with the expiry key above.
        // Call and put differ only in the letter before the strike.
        contracts.calls.push_back({ strike, "SPY   250620C" + code });
        contracts.puts.push_back({ strike, "SPY   250620P" + code });
    }
    return contracts;
}

void quote_option_chain(app::testing::AppHarness& harness, double last)
{
    auto const contracts = trading_day_chain();
    auto quote_contract = [&](core::OptionContract const& contract, double value) {
        // A contract far out of the money would come out negative, so the price is held at 0.05 or
        // more, which also keeps the bid above zero.
        auto quote = quote_of(contract.symbol, std::max(value, 0.05));
        // All the strikes lie below 977, so the remainder is the strike itself, and volumes run
        // from 1,515 to 1,595, one for each strike.
        quote.volume = 1'000.0 + static_cast<int>(contract.strike) % 977;
        harness.deliver(net::event::QuoteUpdate { quote });
    };
    for (auto const& call : contracts.calls)
        quote_contract(call, last - call.strike + 4.2);
    for (auto const& put : contracts.puts)
        quote_contract(put, put.strike - last + 4.2);
}

void deliver_trading_day(app::testing::AppHarness& harness)
{
    constexpr char const* account = trading_day_account;
    harness.deliver(net::event::AccountsLoaded { { core::AccountListEntry { account, account, false },
                                                     core::AccountListEntry { "KVX10002", "KVX10002 (SIM)", true } },
        std::string(account) });
    // The account number inside the JSON is a literal of its own and must stay equal to
    // trading_day_account, under which the snapshot is delivered.
    harness.deliver(net::event::BalancesSnapshot { *core::read_account_balance(json(R"({"accountNumber":"KVX10001",
        "accountType":"MARGIN","optionsLevel":"3","totalEquity":1284563.27,"sodTtlEquity":1279110.05,
        "settledFunds":412930.11,"unsettledFunds":1520.4,"amountAvailableToWithdraw":398001.2,
        "stockBuyingPower":2569126.54,"optionBuyingPower":1284563.27,"dayTradeBuyingPower":5138253.08,
        "maintReq":301233.5,"maintenanceExcess":983329.77,"sma":120033.1})")),
        account });
    // A negative quantity is a short position, here MSFT. The option held is a March call at 500,
    // which is not among the contracts of trading_day_chain, so quote_option_chain gives it no
    // quote.
    harness.deliver(net::event::PositionsSnapshot { core::positions_from_json(json(R"([
        {"symbol":"AAPL","quantity":1500,"averagePrice":187.42,"unrealizedPl":-3120.55,"dailyPl":842.1},
        {"symbol":"MSFT","quantity":-300,"averagePrice":411.07,"unrealizedPl":2210.9,"dailyPl":-120.4},
        {"symbol":"SPY","quantity":250,"averagePrice":512.3,"unrealizedPl":10450.25,"dailyPl":1322.75},
        {"symbol":"SPY   250321C00500000","securityType":"OPTION","quantity":12,"averagePrice":14.35,
         "unrealizedPl":-1840.0,"dailyPl":-210.0}])")),
        account });
    // Each order has a different status: new, partially filled with 120 of 300 done, filled, and
    // rejected with a reason.
    harness.deliver(net::event::OrdersSnapshot { core::read_order_event_list(json(R"({"orders":[
        {"ordId":"O1","clOrdId":"C1","symbol":"AAPL","side":"BUY","type":"LIMIT","timeInForce":"DAY",
         "ordStatus":"NEW","qty":"1500","cumQty":"0","price":"186.25","updatedAt":"2025-01-02T14:30:01Z"},
        {"ordId":"O2","clOrdId":"C2","symbol":"MSFT","side":"SELL","type":"STOP_LIMIT","timeInForce":"GTC",
         "ordStatus":"PARTIALLY_FILLED","qty":"300","cumQty":"120","avgPrice":"411.07","price":"410.5",
         "stopPrice":"410.75","updatedAt":"2025-01-02T14:31:12Z"},
        {"ordId":"O3","clOrdId":"C3","symbol":"SPY","side":"BUY","type":"MARKET","timeInForce":"DAY",
         "ordStatus":"FILLED","qty":"250","cumQty":"250","avgPrice":"512.3","updatedAt":"2025-01-02T14:32:45Z"},
        {"ordId":"O4","clOrdId":"C4","symbol":"QQQ","side":"SELL","type":"LIMIT","timeInForce":"DAY",
         "ordStatus":"REJECTED","qty":"10000","cumQty":"0","price":"438.12","text":"Insufficient buying power",
         "updatedAt":"2025-01-02T14:33:00Z"}]})")),
        account });
    // The first list names exactly the symbols of trading_day_prices, so each of its rows gets a
    // quote and prints from the loop below.
    harness.deliver(net::event::WatchlistsLoaded { {
        core::Watchlist { 1, "Default", { "AAPL", "MSFT", "SPY", "QQQ", "KVXA", "BRKT" } },
        core::Watchlist { 2, "Tech", { "AAPL", "MSFT", "QQQ" } },
    } });
    // One counter serves all symbols: six times thirty prints take the numbers 1 to 180 without a
    // repeat.
    int seq = 1;
    for (auto const& [symbol, last] : trading_day_prices) {
        harness.deliver(net::event::QuoteUpdate { quote_of(symbol, last) });
        harness.deliver(net::event::TradePrints { symbol, prints_around(last, seq), false });
    }
    // The key "2025-06-20:M" must equal the one in trading_day_chain, since it is what ties the
    // contracts delivered next to this expiry.
    harness.deliver(net::event::OptionExpiries {
        { "SPY", { { "2025-06-20", "2025-06-20 · Monthly · 7 DTE", "2025-06-20:M", "M" } } } });
    harness.deliver(net::event::OptionContracts { trading_day_chain() });
    // Repeats SPY's price from trading_day_prices; if that changes, change this too, or the
    // options will be priced off another underlying price.
    quote_option_chain(harness, 554.12);
    deliver_balance_history(harness);
}

void deliver_working_ladder_orders(app::testing::AppHarness& harness)
{
    // The limits sit two cents either side of SPY's last price: 554.12 - 0.02 for the buy and
    // 554.12 + 0.02 for the sell.
    harness.deliver(net::event::OrdersSnapshot { core::read_order_event_list(json(R"({"orders":[
        {"ordId":"W1","clOrdId":"CW1","symbol":"SPY","side":"BUY","type":"LIMIT","timeInForce":"DAY",
         "ordStatus":"NEW","qty":"1500","cumQty":"0","price":"554.10","updatedAt":"2025-01-02T14:40:01Z"},
        {"ordId":"W2","clOrdId":"CW2","symbol":"SPY","side":"SELL","type":"LIMIT","timeInForce":"GTC",
         "ordStatus":"NEW","qty":"25000","cumQty":"0","price":"554.14","updatedAt":"2025-01-02T14:40:02Z"}]})")),
        trading_day_account });
}

// Kinds are applied in order, so if two share an island, the later one ends up in front.
core::DockLayout dock_showing(std::initializer_list<core::PanelKind> kinds)
{
    auto layout = core::default_dock_layout();
    for (auto const kind : kinds) {
        auto const island = core::dock_find_island_of_primary(layout, kind);
        auto* node = island ? core::dock_find_node(layout, *island) : nullptr;
        auto* found = node ? std::get_if<core::Island>(node) : nullptr;
        // Covers each way the lookup can come up empty: no island for the kind, no node for the
        // island, or a node that is not an island. The kind is then passed over and the layout
        // keeps its default there.
        if (!found)
            continue;
        // The index found becomes the active tab, so this relies on the kind's tab numbered 0
        // being in the island that was looked up for it.
        auto const at = std::find(found->tabs.begin(), found->tabs.end(), core::TabId { kind, 0 });
        found->active = static_cast<std::size_t>(at - found->tabs.begin());
    }
    return layout;
}

void deliver_book_and_stories(app::testing::AppHarness& harness)
{
    // Levels give the price in whole cents, then the bid size and the ask size, with zero on the
    // side that is absent. The venue rows below tell the same book in dollars: ARCA's bid of 400
    // at 554.11 is the level 55411, so edit both together.
    harness.deliver(net::event::BookUpdate { "SPY",
        { net::BookLevel { 55411, 400, 0 }, net::BookLevel { 55410, 900, 0 }, net::BookLevel { 55413, 0, 300 },
            net::BookLevel { 55414, 0, 700 } },
        { net::BookRow { "ARCA", 554.11, 400, 554.13, 300 }, net::BookRow { "NSDQ", 554.10, 900, 554.14, 700 } } });
    std::vector<core::NewsItem> stories;
    // Each story is 600,000 ms, or ten minutes, older than the one before, so the last is 290
    // minutes older than the first although its id is the highest. All name SPY; the second symbol
    // alternates between AAPL and MSFT.
    for (std::int64_t i = 0; i < 30; ++i) {
        core::NewsItem story;
        story.id = 1000 + i;
        story.title = "Story " + std::to_string(i) + ": the index fund and its holdings move with the market";
        story.symbols = { "SPY", i % 2 == 0 ? "AAPL" : "MSFT" };
        story.timestamp = core::NewsTime { std::chrono::milliseconds(1'735'828'200'000 - i * 600'000) };
        stories.push_back(std::move(story));
    }
    harness.deliver(net::event::NewsItems { std::move(stories), true });
}

} // namespace kovex::features::testing
