// The symbols the terminal names of its own (its start symbol, the names it knows without
// asking, the assistant's prompts) are the sandbox's too: found by a search, quoted with a
// previous close, charted, in the news and streamed on the market socket.
#include "running.h"
#include "socket_clients.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace kovex::sandbox {
namespace {

constexpr std::array<char const*, 12> terminal_symbols { "SPY", "QQQ", "SPX", "VIX", "AAPL", "AMZN", "GOOG", "META",
    "MSFT", "NFLX", "NVDA", "TSLA" };

TEST(SandboxSymbols, SearchingSpyListsTheEtfFirstAndThenItsOptionRoot)
{
    Running sandbox;
    sandbox.add_token("at-test");
    auto const found = sandbox.get("/v1/marketdata/search?query=SPY&limit=20", "at-test").json();
    ASSERT_GE(found.size(), 2u) << found.dump();
    EXPECT_EQ(found[0]["symbol"], "SPY");
    EXPECT_EQ(found[0]["type"], "etf");
    EXPECT_EQ(found[0]["description"], "S&P 500 ETF");
    EXPECT_EQ(found[1]["symbol"], "SPY_OPT");
    EXPECT_EQ(found[1]["type"], "option");
}

TEST(SandboxSymbols, EverySymbolTheTerminalNamesIsFoundQuotedChartedInTheNewsAndStreamed)
{
    Running sandbox;
    sandbox.add_token("at-test");
    AccountClient account(sandbox.port());
    account.send(auth_frame("at-test"));
    ASSERT_EQ((*account.next())["payload"]["action"], "authSuccess");
    for (std::string const symbol : terminal_symbols) {
        // A name looked up with a limit of one is the symbol itself, not a longer one.
        auto const found = sandbox.get("/v1/marketdata/search?query=" + symbol + "&limit=1", "at-test").json();
        ASSERT_EQ(found.size(), 1u) << symbol;
        EXPECT_EQ(found[0]["symbol"], symbol);
        auto const quote = sandbox.get("/__sandbox/quote/" + symbol);
        ASSERT_EQ(quote.status, 200) << symbol;
        EXPECT_GT(quote.json()["previousClose"].get<double>(), 0) << symbol;
        auto const history
            = sandbox.get("/v1/chart/history?symbol=" + symbol + "&resolution=1D&to=1798675200&countback=5", "at-test")
                  .json();
        EXPECT_EQ(history["s"], "ok") << symbol;
        EXPECT_EQ(history["c"].size(), 5u) << symbol;
        account.send(Json { { "type", "subscribe" }, { "id", "news" },
            { "payload", { { "topic", "news" }, { "params", { { "symbols", { symbol } } } } } } });
        EXPECT_EQ((*account.next())["payload"]["data"].size(), 3u) << symbol << ": two stories and a press release";
    }

    // Quotes, prints and the book of each, none rejected: a snapshot, a backlog and a book apiece.
    MarketClient market(sandbox.port());
    market.send(market_auth(1, "at-test"));
    market.until(0xA1, 0x81);
    market.send(market_subscribe(2, 1 | 4 | 8, { terminal_symbols.begin(), terminal_symbols.end() }));
    auto const reply = market.next();
    ASSERT_TRUE(reply);
    std::map<std::uint8_t, std::set<std::string>> symbols_by_kind;
    for (auto const& record : *reply) {
        auto const kind = static_cast<std::uint8_t>(record[1]);
        if (kind == 0x82) {
            auto const message = static_cast<std::uint8_t>(record[8]);
            EXPECT_EQ(read_le(record, 9 + message + 2, 2), 0u) << "none rejected";
        } else if (kind == 0x10 || kind == 0x11) {
            symbols_by_kind[kind].insert(record.substr(3, static_cast<std::uint8_t>(record[2])));
        } else if (kind == 0x04) {
            symbols_by_kind[kind].insert(record.substr(8, static_cast<std::uint8_t>(record[2])));
        }
    }
    std::set<std::string> const all(terminal_symbols.begin(), terminal_symbols.end());
    EXPECT_EQ(symbols_by_kind[0x10], all) << "snapshots";
    EXPECT_EQ(symbols_by_kind[0x11], all) << "the tape's backlogs";
    EXPECT_EQ(symbols_by_kind[0x04], all) << "books";
}

} // namespace
} // namespace kovex::sandbox
