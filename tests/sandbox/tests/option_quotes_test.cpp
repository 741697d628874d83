// Option contracts: both spellings of a contract symbol, quotes priced from the underlying on
// the cent grid, and the market socket streaming them to a client that subscribes.
#include "option_quotes.h"
#include "running.h"
#include "sandbox.h"
#include "socket_clients.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kovex::sandbox {
namespace {

using namespace std::chrono_literals;

// A fixed instant, a week before the first expiry.
auto const valued_at = std::chrono::sys_days(std::chrono::year_month_day {
                           std::chrono::year { 2027 }, std::chrono::month { 1 }, std::chrono::day { 1 } })
    + 15h;

// The tolerance is needed because most cent amounts have no exact double: 1.15 * 100 comes out a
// hair under 115 and still passes, while 1.155 lands half a cent from the nearest whole cent and
// fails.
bool on_cent_grid(double price)
{
    return std::abs(price * 100 - std::round(price * 100)) < 1e-9;
}

TEST(SandboxOptionSymbols, ThePaddedAndTheUnpaddedFormNameTheSameContract)
{
    struct Case {
        std::string_view symbol;
        std::optional<OptionContract> expected;
    };
    // The two-digit year is read as 20YY, so 270108 becomes 20270108, and the strike digits are
    // thousandths: 00170000 is 170 and 05000500 is 5000.5.
    auto const kvxa = OptionContract { "KVXA", 20270108, 'P', 170 };
    // The array's size has to follow the number of rows. With a row too few, the last case would
    // be an empty symbol expecting no contract. The rows that must fail are a bare root, a right
    // other than C or P, and a root that is too long.
    for (auto const& [symbol, expected] : std::array<Case, 7> { {
             { "KVXA  270108P00170000", kvxa },
             { "KVXA270108P00170000", kvxa },
             { " KVXA 270108P00170000", kvxa },
             { "$SPX  270115C05000500", OptionContract { "$SPX", 20270115, 'C', 5000.5 } },
             { "KVXA", std::nullopt },
             { "KVXA  270108X00170000", std::nullopt },
             { "ROOTOOLONG270108C00170000", std::nullopt },
         } }) {
        auto const contract = read_contract_symbol(symbol);
        // This has to stop the test on a mismatch, since the comparisons below dereference both
        // optionals.
        ASSERT_EQ(contract.has_value(), expected.has_value()) << symbol;
        if (!contract)
            continue;
        EXPECT_EQ(contract->root, expected->root) << symbol;
        EXPECT_EQ(contract->expiry, expected->expiry) << symbol;
        EXPECT_EQ(contract->right, expected->right) << symbol;
        EXPECT_DOUBLE_EQ(contract->strike, expected->strike) << symbol;
    }
    EXPECT_EQ(padded_contract_symbol(kvxa), "KVXA  270108P00170000");
}

TEST(SandboxOptionQuotes, ListedContractsArePricedFromTheUnderlyingOnTheCentGrid)
{
    PriceFeed feed(3);
    auto const spot = feed.quote("KVXA")->last;
    auto const step = strike_step(spot);
    // The price is rounded to the nearest strike. With a price of 187.25 and a step of 5, for
    // example, 37.45 rounds to 37 and gives 185.
    double const at_money = std::round(spot / step) * step;
    auto const call = [&](double strike) {
        return padded_contract_symbol({ "KVXA", option_expiries().front(), 'C', strike });
    };
    auto const put = [&](double strike) {
        return padded_contract_symbol({ "KVXA", option_expiries().front(), 'P', strike });
    };
    // Strikes on both sides of the price are tried so that calls and puts are each priced in and
    // out of the money. Far out of the money a bid may be zero, but the ask must stay above it and
    // the last price above zero.
    for (double const strike : { at_money - 5 * step, at_money, at_money + 5 * step }) {
        for (auto const& symbol : { call(strike), put(strike) }) {
            auto const option = option_quote(feed, symbol, valued_at);
            ASSERT_TRUE(option) << symbol;
            auto const& quote = option->quote;
            EXPECT_GT(quote.ask, quote.bid) << symbol;
            EXPECT_GE(quote.bid, 0) << symbol;
            EXPECT_GT(quote.last, 0) << symbol;
            for (double const price : { quote.bid, quote.ask, quote.last })
                EXPECT_TRUE(on_cent_grid(price)) << symbol << " " << price;
            EXPECT_GT(quote.bid_size, 0) << symbol;
            EXPECT_GT(option->open_interest, 0) << symbol;
        }
    }
    // A call is worth more the lower its strike, a put the higher.
    EXPECT_GT(option_quote(feed, call(at_money - 5 * step), valued_at)->quote.last,
        option_quote(feed, call(at_money + 5 * step), valued_at)->quote.last);
    // Both quotes use the same feed state and the same instant, so the strike alone makes the
    // difference.
    EXPECT_LT(option_quote(feed, put(at_money - 5 * step), valued_at)->quote.last,
        option_quote(feed, put(at_money + 5 * step), valued_at)->quote.last);
    // Both spellings quote alike.
    auto unpadded = call(at_money);
    std::erase(unpadded, ' ');
    EXPECT_EQ(
        option_quote(feed, unpadded, valued_at)->quote.bid, option_quote(feed, call(at_money), valued_at)->quote.bid);

    // Each symbol misses the list in its own way: an expiry one day after the listed 20270108, a
    // strike a fifth of a step off the grid, a root without contracts here, and a symbol that
    // names no contract.
    for (auto const& unlisted : { std::string("KVXA  270109C00170000"),
             padded_contract_symbol({ "KVXA", option_expiries().front(), 'C', at_money + step / 5 }),
             padded_contract_symbol({ "MSFT", option_expiries().front(), 'C', 400 }), std::string("KVXA") })
        EXPECT_FALSE(option_quote(feed, unlisted, valued_at)) << unlisted;
}

TEST(SandboxOptionQuotes, ContractPricesFollowTheUnderlying)
{
    PriceFeed feed(11);
    auto const spot = feed.quote("SPY")->last;
    auto const strike = std::round(spot / strike_step(spot)) * strike_step(spot);
    auto const symbol = padded_contract_symbol({ "SPY", option_expiries().back(), 'C', strike });
    auto const start_spot = spot;
    auto const start = option_quote(feed, symbol, valued_at)->quote.last;
    // The walk may go either way, so the loop waits for a move of 0.5 in either direction and
    // gives up after 2000 steps. The assertion after it keeps a walk that stayed near its start
    // from being taken for a pricing failure.
    for (int i = 0; i < 2000 && std::abs(feed.quote("SPY")->last - start_spot) < 0.5; ++i)
        feed.step();
    auto const moved = feed.quote("SPY")->last - start_spot;
    ASSERT_GE(std::abs(moved), 0.5) << "the walk left its start";
    // The contract is valued at the same instant as before, so the passing of time cannot account
    // for a change in its price.
    auto const now = option_quote(feed, symbol, valued_at)->quote.last;
    EXPECT_EQ(now > start, moved > 0) << "the call rises and falls with SPY: " << start << " then " << now;
    // This is needed beside the check above: if SPY fell and the call did not move, both sides
    // there would be false and it would pass.
    EXPECT_NE(now, start);
}

TEST(MarketSocket, ContractsOfAChainAreAcceptedSnapshottedAndStreamedInEitherSpelling)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(market_auth(1, "at-test"));
    client.until(0xA1, 0x81);
    client.send(Bytes {}.u8(0xA1).u8(0x06).u32(2).u8(4).text("KVXA").u32(20270108).u8(0).record());
    auto const contracts = client.until(0xA1, 0x87);
    // Byte 19 is the first contract's symbol length, after its right at byte 10 and eight bytes of
    // strike from byte 11, so 20 bytes must be present before it is read.
    ASSERT_GE(contracts.size(), 20u);
    // The first contract: right, strike, then its symbol as text8.
    auto const size = static_cast<std::size_t>(static_cast<std::uint8_t>(contracts[19]));
    auto const padded = contracts.substr(20, size);
    // Six characters of padded root, six of date, one of right and eight of strike make 21.
    ASSERT_EQ(padded.size(), 21u) << padded;
    auto unpadded = padded;
    std::erase(unpadded, ' ');

    // The two spellings of one contract are sent as separate symbols and both must be accepted;
    // the third has a strike of 99999, which is not listed.
    client.send(market_subscribe(3, 1, { padded, unpadded, "KVXA  270108C99999000" }));
    auto const reply = client.until(0xA1, 0x82);
    EXPECT_EQ(read_le(reply, 6, 2), 200u);
    auto const message_size = static_cast<std::size_t>(static_cast<std::uint8_t>(reply[8]));
    EXPECT_EQ(read_le(reply, 9 + message_size + 2, 2), 1u) << "only the unlisted strike rejected";
    // The snapshots are expected in the order subscribed, each naming the contract as the client
    // spelled it.
    for (auto const& symbol : { padded, unpadded }) {
        auto const snapshot_record = client.until(0xA1, 0x10);
        ASSERT_EQ(snapshot_record.substr(3, symbol.size()), symbol);
        auto const snapshot = snapshot_fields(snapshot_record);
        ASSERT_TRUE(snapshot) << symbol;
        EXPECT_GT(snapshot->at(2), snapshot->at(1)) << symbol << ": ask above bid";
        EXPECT_GT(snapshot->at(9), 0u) << symbol << ": a last price";
        EXPECT_EQ(snapshot->at(1) % 10'000, 0u) << symbol << ": on the cent grid";
        EXPECT_TRUE(snapshot->contains(21)) << symbol << ": a volume";
    }
    // The unpadded spelling is used because a space cannot stand unescaped in a request's path.
    auto const rest = sandbox.get("/__sandbox/quote/" + unpadded).json();
    EXPECT_GT(rest["openInterest"].get<std::int64_t>(), 0);

    ASSERT_EQ(sandbox.post("/__sandbox/feed/step", Json::parse(R"({"steps":1})")).status, 200);
    auto const quote = client.until(0x01, 0x01);
    ASSERT_GE(quote.size(), 40u + padded.size());
    // Either spelling may be streamed first, so both are allowed. The symbol runs from byte 40 to
    // the record's end.
    EXPECT_TRUE(quote.substr(40) == padded || quote.substr(40) == unpadded) << quote.substr(40);
    EXPECT_LT(read_le(quote, 16, 8), read_le(quote, 24, 8)) << "bid below ask";
    auto const trade = client.until(0x01, 0x02);
    ASSERT_GE(trade.size(), 96u) << "a print carries the contract's last and volume";
    EXPECT_GT(read_le(trade, 40, 8), 0u);
}

} // namespace
} // namespace kovex::sandbox
