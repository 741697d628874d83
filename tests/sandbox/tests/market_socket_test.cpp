// The market socket over a real loopback WebSocket, with a client written from the
// records' layouts: authentication, subscriptions, snapshots, quotes from the feed,
// heartbeats, option chains, and each fault mode.
#include "running.h"
#include "sandbox.h"
#include "socket_clients.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

namespace kovex::sandbox {
namespace {

// One connection is taken through the protocol in order, since the stages lean on each other: the
// refused subscription has to be sent before the token, and the first quote is awaited after a
// subscription is accepted and the feed is stepped over HTTP. Replies are picked out by their
// first two bytes, and their fields are then read at fixed little-endian offsets.
TEST(MarketSocket, AuthenticatesSubscribesAndStreamsQuotesFromTheFeed)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(market_subscribe(1, 3, { "KVXA" }));
    auto const refused = client.until(0xA1, 0x85);
    ASSERT_FALSE(refused.empty()) << "nothing before authentication";
    // After the two type bytes come the request's id in bytes 2 to 5 and the status in bytes 6 and
    // 7.
    EXPECT_EQ(read_le(refused, 6, 2), 401u);
    client.send(market_auth(2, "at-test"));
    auto const reply = client.until(0xA1, 0x81);
    ASSERT_GE(reply.size(), 12u);
    EXPECT_EQ(read_le(reply, 2, 4), 2u) << "the request's id";
    EXPECT_EQ(read_le(reply, 6, 2), 200u);

    client.send(market_subscribe(3, 3, { "KVXA", "NOPE" }));
    auto const subscribed = client.until(0xA1, 0x82);
    EXPECT_EQ(read_le(subscribed, 6, 2), 200u);
    // The message's length is at byte 8 and its text starts at byte 9, so what follows has no
    // fixed offset: after a two-byte message the rejected count would be read at 9 + 2 + 2 = 13.
    // The cast through an unsigned byte keeps a length above 127 from turning negative where char
    // is signed.
    auto const message_size = static_cast<std::size_t>(static_cast<std::uint8_t>(subscribed[8]));
    EXPECT_EQ(read_le(subscribed, 9 + message_size + 2, 2), 1u) << "one symbol rejected";
    auto const snapshot = client.until(0xA1, 0x10);
    ASSERT_FALSE(snapshot.empty());
    EXPECT_EQ(snapshot.substr(3, 4), "KVXA");

    ASSERT_EQ(sandbox.post("/__sandbox/feed/step", Json::parse(R"({"steps":3})")).status, 200);
    auto const quote = client.until(0x01, 0x01);
    // 40 bytes of fixed fields and the four letters of the symbol, whose length is byte 3. The
    // size has to be asserted before the fixed offsets below are read.
    ASSERT_GE(quote.size(), 44u);
    EXPECT_EQ(static_cast<std::uint8_t>(quote[3]), 4u);
    EXPECT_EQ(quote.substr(40, 4), "KVXA");
    // The cast to signed makes a negative price fail the check against zero instead of passing as
    // a huge unsigned number.
    auto const bid = static_cast<std::int64_t>(read_le(quote, 16, 8));
    auto const ask = static_cast<std::int64_t>(read_le(quote, 24, 8));
    EXPECT_GT(bid, 0);
    EXPECT_LT(bid, ask) << "prices are millionths";
    // A cent is 10,000 millionths, so 187.25 travels as 187,250,000 and leaves no remainder.
    EXPECT_EQ(bid % 10'000, 0) << "on the cent grid";

    // The trade channel with its backlog, then the book.
    client.send(market_subscribe(4, 8, { "KVXA" }));
    auto const backlog = client.until(0xA1, 0x11);
    ASSERT_FALSE(backlog.empty());
    EXPECT_EQ(backlog.substr(3, 4), "KVXA");
    EXPECT_EQ(read_le(backlog, 7, 2), 20u);
    // The nine bytes are two of type, one before the symbol, four of symbol and two of count;
    // twenty prints of 28 bytes bring the record to 569.
    EXPECT_EQ(backlog.size(), 9u + 20u * 28u) << "price, size, seq, exchange and time a print";
    client.send(market_subscribe(5, 4, { "KVXA" }));
    auto const book = client.until(0x01, 0x04);
    // The fixed part keeps its 824 bytes however many venues quote, and a market maker adds 40, so
    // two make 904. The counts are checked below at bytes 48 and 50.
    ASSERT_EQ(book.size(), 824u + 2u * 40u) << "24 slots always, two market makers";
    EXPECT_EQ(static_cast<std::uint8_t>(book[2]), 4u);
    EXPECT_EQ(book.substr(8, 4), "KVXA");
    EXPECT_EQ(static_cast<std::uint8_t>(book[48]), 5u) << "five venues";
    EXPECT_EQ(read_le(book, 50, 2), 2u);
    double best_bid = 0;
    // The price is copied out because a byte buffer gives no promise of a double's alignment. It
    // can be compared with the earlier bid because the test asks for no feed step between the
    // quote and the book.
    std::memcpy(&best_bid, book.data() + 56, 8);
    EXPECT_DOUBLE_EQ(best_bid * 1'000'000, static_cast<double>(bid)) << "the book's prices are plain doubles";
    ASSERT_EQ(sandbox.post("/__sandbox/feed/step", Json::parse(R"({"steps":1})")).status, 200);
    auto const trade = client.until(0x01, 0x02);
    ASSERT_GE(trade.size(), 100u);
    EXPECT_EQ(trade.substr(96, 4), "KVXA");
    EXPECT_GT(static_cast<std::int64_t>(read_le(trade, 40, 8)), 0);

    client.send(Bytes {}.u8(0xA1).u8(0x04).u32(9).record());
    auto const pong = client.until(0xA1, 0x84);
    EXPECT_EQ(read_le(pong, 2, 4), 9u) << "the heartbeat's id echoed";

    // An expiries request is its id and the symbol with a length byte. It is answered with 0x86,
    // as 0x85 is the refusal seen at the start.
    client.send(Bytes {}.u8(0xA1).u8(0x05).u32(10).u8(4).text("KVXA").record());
    auto const expiries = client.until(0xA1, 0x86);
    EXPECT_EQ(read_le(expiries, 2, 4), 10u);
    EXPECT_GT(read_le(expiries, 8, 2), 0u);
    // The expiry is sent as the number YYYYMMDD. In the reply the count is at byte 8 and the first
    // contract begins at byte 10 with its right, C or P.
    client.send(Bytes {}.u8(0xA1).u8(0x06).u32(11).u8(4).text("KVXA").u32(20270115).u8(0).record());
    auto const contracts = client.until(0xA1, 0x87);
    EXPECT_EQ(read_le(contracts, 8, 2), 22u) << "eleven strikes, calls and puts";
    EXPECT_TRUE(contracts[10] == 'C' || contracts[10] == 'P');
}

TEST(MarketSocket, TheSnapshotAndEveryPrintCarryThePreviousCloseAndTheNetChangeFromIt)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(market_auth(1, "at-test"));
    client.until(0xA1, 0x81);
    auto const rest = sandbox.get("/__sandbox/quote/SPY").json();
    // Prices are rounded to whole millionths so that sums and differences can be compared exactly;
    // the same subtraction in doubles could miss by a last digit.
    auto const millionths = [](Json const& price) { return std::llround(price.get<double>() * 1'000'000); };
    ASSERT_GT(rest["previousClose"].get<double>(), 0);
    EXPECT_EQ(millionths(rest["last"]) - millionths(rest["netChange"]), millionths(rest["previousClose"]));

    client.send(market_subscribe(2, 1 | 8, { "SPY" }));
    auto const snapshot = snapshot_fields(client.until(0xA1, 0x10));
    ASSERT_TRUE(snapshot) << "a snapshot of the fields this client reads";
    // The cast to signed matters for id 20, since the change from the previous close is below zero
    // when the price has fallen.
    auto const field = [&](int id) { return static_cast<std::int64_t>(snapshot->at(id)); };
    EXPECT_EQ(field(24), millionths(rest["previousClose"])) << "id 24: the previous close";
    EXPECT_EQ(field(9) - field(20), field(24)) << "id 20: the last price's change from it";
    EXPECT_EQ(field(19), field(9)) << "id 19: the price";
    EXPECT_GE(field(17), field(9)) << "the session's high";
    EXPECT_LE(field(18), field(9)) << "and its low";

    // Several prints are checked after further steps, so a previous close that drifted, or a net
    // change left over from the snapshot, would show up as the price moves.
    for (int print = 0; print < 4; ++print) {
        ASSERT_EQ(sandbox.post("/__sandbox/feed/step", Json::parse(R"({"steps":3})")).status, 200);
        auto const trade = client.until(0x01, 0x02);
        ASSERT_GE(trade.size(), 96u);
        // The prices lie side by side, eight bytes each from byte 40: price_1 is at 40 and price_7
        // at 88, ending at 96, which is why at least 96 bytes are asserted first.
        auto const price = [&](int n) { return static_cast<std::int64_t>(read_le(trade, 40 + 8 * (n - 1), 8)); };
        EXPECT_EQ(price(6), field(24)) << "price_6: the previous close, print " << print;
        EXPECT_EQ(price(5), price(1)) << "price_5: the price";
        EXPECT_EQ(price(7), price(1) - price(6)) << "price_7: the net change";
        EXPECT_EQ(price(2), field(16)) << "price_2: the open";
        EXPECT_GE(price(3), price(1));
        EXPECT_LE(price(4), price(1));
    }
}

TEST(MarketSocket, ASnapshotCarriesTheYearsHighAndLowOfTheDailyHistoryAndAContractsNone)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    // The feed is moved before the client connects, so the session already has a range to hold
    // against the year's, and no records from these steps wait in the client's queue.
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 50 } });
    MarketClient client(sandbox.port());
    client.send(market_auth(1, "at-test"));
    client.until(0xA1, 0x81);
    client.send(market_subscribe(2, 1, { "KVXA" }));
    auto const snapshot = snapshot_fields(client.until(0xA1, 0x10));
    // The presence of both ids is asserted first because looking up a missing id with at would
    // throw.
    ASSERT_TRUE(snapshot && snapshot->contains(37) && snapshot->contains(38)) << "ids 37 and 38";
    auto const field = [&](int id) { return static_cast<double>(snapshot->at(id)) / 1e6; };
    EXPECT_GE(field(37), field(17)) << "the year's high holds the session's";
    EXPECT_LE(field(38), field(18)) << "the year's low holds the session's";
    EXPECT_GT(field(38), 0);
    EXPECT_GT(field(37), field(38) * 1.05) << "a year moves a price";
    // The daily candles the assistant draws are sessions of the same history.
    auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", "Get AAPL quote" } }, "at-test").body;
    auto const at = stream.find(R"("type":"candlestick")");
    ASSERT_NE(at, std::string::npos);
    // The marker is found in the middle of an event's JSON, so the frame is cut out by going back
    // to the line's data prefix, six characters long, and forward to the line's end.
    auto const line_start = stream.rfind("data: ", at) + 6;
    auto const frame = Json::parse(stream.substr(line_start, stream.find('\n', at) - line_start));
    for (auto const& candle : frame["result"]["data"]) {
        EXPECT_LE(candle["high"].get<double>(), field(37) + 1e-9) << candle.dump();
        EXPECT_GE(candle["low"].get<double>(), field(38) - 1e-9) << candle.dump();
    }

    // The symbol is the root padded to six characters, the date as YYMMDD, the right, and the
    // strike in thousandths over eight digits: 00180000 is 180.
    client.send(market_subscribe(3, 1, { "KVXA  270115C00180000" }));
    auto const contract = snapshot_fields(client.until(0xA1, 0x10));
    ASSERT_TRUE(contract);
    EXPECT_FALSE(contract->contains(37) || contract->contains(38)) << "a contract has no year of history";
}

TEST(MarketSocket, OnlyTheUnderlyingOfAnOptionRootHasExpiriesAndContracts)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(market_auth(1, "at-test"));
    client.until(0xA1, 0x81);
    struct Case {
        std::string symbol;
        bool options;
    };
    // The id is raised before each request in the loop, so the first is 11 and an underlying with
    // options uses two. Comparing the echoed id ties an answer to its own request.
    std::uint32_t request = 10;
    for (auto const& [symbol, options] :
        std::vector<Case> { { "SPY", true }, { "KVXA", true }, { "BRKT", false }, { "NOPE", false } }) {
        auto const name = static_cast<std::uint8_t>(symbol.size());
        client.send(Bytes {}.u8(0xA1).u8(0x05).u32(++request).u8(name).text(symbol).record());
        auto const expiries = client.until(0xA1, options ? 0x86 : 0x85);
        ASSERT_FALSE(expiries.empty()) << symbol;
        EXPECT_EQ(read_le(expiries, 2, 4), request) << symbol;
        if (!options) {
            EXPECT_EQ(read_le(expiries, 6, 2), 404u) << symbol;
            EXPECT_EQ(expiries.substr(9), "no options for " + symbol);
            continue;
        }
        EXPECT_EQ(read_le(expiries, 8, 2), 6u) << symbol << ": six expiries";
        // The first expiry follows the count directly. Using it for the next request keeps the
        // test on a listed date without fixing one here.
        auto const first = static_cast<std::uint32_t>(read_le(expiries, 10, 4));
        client.send(Bytes {}.u8(0xA1).u8(0x06).u32(++request).u8(name).text(symbol).u32(first).u8(0).record());
        auto const contracts = client.until(0xA1, 0x87);
        EXPECT_EQ(read_le(contracts, 8, 2), 22u) << symbol << ": eleven strikes, calls and puts";
    }
    // Contracts of an underlying without options are refused as its expiries are.
    client.send(Bytes {}.u8(0xA1).u8(0x06).u32(99).u8(4).text("BRKT").u32(20270115).u8(0).record());
    auto const refused = client.until(0xA1, 0x85);
    EXPECT_EQ(read_le(refused, 6, 2), 404u);
}

TEST(MarketSocket, AMalformedClientFrameClosesWithAProtocolErrorAndOthersGoOn)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient bad(sandbox.port());
    // The explicit length of 6 is needed because the bytes hold zeros, at which a plain C string
    // would end. The little-endian prefix announces 0x40, or 64 bytes, and only two follow.
    bad.send(std::string("\x40\x00\x00\x00\xA1\x01", 6)); // a length beyond the message
    EXPECT_FALSE(bad.next());
    EXPECT_EQ(bad.closed, 1002);
    MarketClient unknown(sandbox.port());
    // This record is framed correctly but has an unknown type, and it too ends in 1002, the
    // WebSocket code for a protocol error.
    unknown.send(Bytes {}.u8(0xA1).u8(0x7F).u32(1).record());
    EXPECT_FALSE(unknown.next());
    EXPECT_EQ(unknown.closed, 1002);
    // A fresh connection that still authenticates shows that the two closures stayed with their
    // own clients.
    MarketClient good(sandbox.port());
    good.send(market_auth(1, "at-test"));
    EXPECT_FALSE(good.until(0xA1, 0x81).empty());
}

// The client authenticates but subscribes to nothing, so that next, which takes whatever message
// comes, meets the fault and not a streamed quote. The steps share one connection, which must
// outlive the cut and the malformed record; the close comes last because it ends it.
TEST(MarketSocket, FaultsCloseWithACodeCutAFrameAndSendAMalformedRecordAndATokenNotice)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(market_auth(1, "at-test"));
    client.until(0xA1, 0x81);

    ASSERT_EQ(sandbox.post("/__sandbox/market", Json::parse(R"({"action":"cut"})")).status, 200);
    bool cut = false;
    auto const records = client.next(&cut);
    ASSERT_TRUE(records);
    EXPECT_TRUE(cut) << "the message ends inside a record";
    EXPECT_EQ(records->size(), 1u) << "the whole quote before it";

    ASSERT_EQ(sandbox.post("/__sandbox/market", Json::parse(R"({"action":"malformed"})")).status, 200);
    auto const malformed = client.next();
    ASSERT_TRUE(malformed);
    ASSERT_EQ(malformed->size(), 1u);
    // The record's framing is whole, so it is still delivered as one record, but six bytes fall
    // far short of a quote's 40 bytes of fixed fields.
    EXPECT_EQ((*malformed)[0].size(), 6u) << "a quote too short to read";

    ASSERT_EQ(sandbox.post("/__sandbox/market", Json::parse(R"({"action":"token","code":2})")).status, 200);
    auto const notice = client.until(0xA1, 0x90);
    EXPECT_EQ(static_cast<std::uint8_t>(notice[2]), 2u);

    ASSERT_EQ(sandbox.post("/__sandbox/market", Json::parse(R"({"action":"close","code":1012,"reason":"restarting"})"))
                  .status,
        200);
    EXPECT_FALSE(client.next());
    EXPECT_EQ(client.closed, 1012);
}

} // namespace
} // namespace kovex::sandbox
