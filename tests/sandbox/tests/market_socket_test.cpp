// The market socket over a real loopback WebSocket, with a client written here from the
// records' layouts: authentication, subscriptions, snapshots, quotes from the feed,
// heartbeats, option chains, and each fault mode.
#include "running.h"
#include "sandbox.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <thread>

namespace kovex::sandbox {
namespace {

namespace websocket = beast::websocket;

// Little-endian fields, as the client writes them.
struct Bytes {
    std::string data;
    Bytes& u8(std::uint8_t v)
    {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
    Bytes& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16)); }
    Bytes& text(std::string const& t)
    {
        data += t;
        return *this;
    }
    // As one record of a message: its length first.
    std::string record() const { return Bytes {}.u32(static_cast<std::uint32_t>(data.size())).data + data; }
};

std::uint64_t read_le(std::string const& bytes, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

class MarketClient {
public:
    explicit MarketClient(std::uint16_t port)
        : m_ws(m_io)
    {
        open_socket(m_ws, port, "/market/ws/binary");
        m_ws.binary(true);
    }
    void send(std::string const& message) { m_ws.write(asio::buffer(message)); }
    // The records of the next message; none once closed (the code then in `closed`).
    std::optional<std::vector<std::string>> next(bool* cut = nullptr)
    {
        beast::flat_buffer buffer;
        beast::error_code error;
        m_ws.read(buffer, error);
        if (error) {
            closed = m_ws.reason().code;
            return std::nullopt;
        }
        auto const message = beast::buffers_to_string(buffer.data());
        std::vector<std::string> records;
        std::size_t at = 0;
        while (at + 4 <= message.size()) {
            auto const length = read_le(message, at, 4);
            if (at + 4 + length > message.size()) {
                if (cut)
                    *cut = true;
                break;
            }
            records.push_back(message.substr(at + 4, length));
            at += 4 + length;
        }
        return records;
    }
    // Records until one of this family and kind comes (those after it in its message wait
    // for the next call).
    std::string until(std::uint8_t family, std::uint8_t kind)
    {
        for (int i = 0; i < 200; ++i) {
            if (m_pending.empty()) {
                auto const records = next();
                if (!records)
                    return {};
                m_pending.insert(m_pending.end(), records->begin(), records->end());
                continue;
            }
            auto record = std::move(m_pending.front());
            m_pending.pop_front();
            if (record.size() >= 2 && static_cast<std::uint8_t>(record[0]) == family
                && static_cast<std::uint8_t>(record[1]) == kind)
                return record;
        }
        return {};
    }

    std::uint16_t closed { 0 };

private:
    asio::io_context m_io;
    websocket::stream<beast::tcp_stream> m_ws;
    std::deque<std::string> m_pending;
};

std::string auth(std::uint32_t id, std::string const& token)
{
    return Bytes {}.u8(0xA1).u8(0x01).u32(id).u16(static_cast<std::uint16_t>(token.size())).text(token).record();
}

std::string subscribe(std::uint32_t id, std::uint8_t mask, std::vector<std::string> const& symbols)
{
    Bytes bytes;
    bytes.u8(0xA1).u8(0x02).u32(id).u8(mask).u16(static_cast<std::uint16_t>(symbols.size()));
    for (auto const& symbol : symbols)
        bytes.u8(static_cast<std::uint8_t>(symbol.size())).text(symbol);
    return bytes.record();
}

TEST(MarketSocket, AuthenticatesSubscribesAndStreamsQuotesFromTheFeed)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(subscribe(1, 3, { "KVXA" }));
    auto const refused = client.until(0xA1, 0x85);
    ASSERT_FALSE(refused.empty()) << "nothing before authentication";
    EXPECT_EQ(read_le(refused, 6, 2), 401u);
    client.send(auth(2, "at-test"));
    auto const reply = client.until(0xA1, 0x81);
    ASSERT_GE(reply.size(), 12u);
    EXPECT_EQ(read_le(reply, 2, 4), 2u) << "the request's id";
    EXPECT_EQ(read_le(reply, 6, 2), 200u);

    client.send(subscribe(3, 3, { "KVXA", "NOPE" }));
    auto const subscribed = client.until(0xA1, 0x82);
    EXPECT_EQ(read_le(subscribed, 6, 2), 200u);
    auto const message_size = static_cast<std::size_t>(static_cast<std::uint8_t>(subscribed[8]));
    EXPECT_EQ(read_le(subscribed, 9 + message_size + 2, 2), 1u) << "one symbol rejected";
    auto const snapshot = client.until(0xA1, 0x10);
    ASSERT_FALSE(snapshot.empty());
    EXPECT_EQ(snapshot.substr(3, 4), "KVXA");

    ASSERT_EQ(sandbox.post("/__sandbox/feed/step", Json::parse(R"({"steps":3})")).status, 200);
    auto const quote = client.until(0x01, 0x01);
    ASSERT_GE(quote.size(), 44u);
    EXPECT_EQ(static_cast<std::uint8_t>(quote[3]), 4u);
    EXPECT_EQ(quote.substr(40, 4), "KVXA");
    auto const bid = static_cast<std::int64_t>(read_le(quote, 16, 8));
    auto const ask = static_cast<std::int64_t>(read_le(quote, 24, 8));
    EXPECT_GT(bid, 0);
    EXPECT_LT(bid, ask) << "prices are millionths";
    EXPECT_EQ(bid % 10'000, 0) << "on the cent grid";

    // The trade channel with its backlog, then the book.
    client.send(subscribe(4, 8, { "KVXA" }));
    auto const backlog = client.until(0xA1, 0x11);
    ASSERT_FALSE(backlog.empty());
    EXPECT_EQ(backlog.substr(3, 4), "KVXA");
    EXPECT_EQ(read_le(backlog, 7, 2), 20u);
    EXPECT_EQ(backlog.size(), 9u + 20u * 28u) << "price, size, seq, exchange and time a print";
    client.send(subscribe(5, 4, { "KVXA" }));
    auto const book = client.until(0x01, 0x04);
    ASSERT_EQ(book.size(), 824u + 2u * 40u) << "24 slots always, two market makers";
    EXPECT_EQ(static_cast<std::uint8_t>(book[2]), 4u);
    EXPECT_EQ(book.substr(8, 4), "KVXA");
    EXPECT_EQ(static_cast<std::uint8_t>(book[48]), 5u) << "five venues";
    EXPECT_EQ(read_le(book, 50, 2), 2u);
    double best_bid = 0;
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

    client.send(Bytes {}.u8(0xA1).u8(0x05).u32(10).u8(4).text("KVXA").record());
    auto const expiries = client.until(0xA1, 0x86);
    EXPECT_EQ(read_le(expiries, 2, 4), 10u);
    EXPECT_GT(read_le(expiries, 8, 2), 0u);
    client.send(Bytes {}.u8(0xA1).u8(0x06).u32(11).u8(4).text("KVXA").u32(20270115).u8(0).record());
    auto const contracts = client.until(0xA1, 0x87);
    EXPECT_EQ(read_le(contracts, 8, 2), 22u) << "eleven strikes, calls and puts";
    EXPECT_TRUE(contracts[10] == 'C' || contracts[10] == 'P');
}

TEST(MarketSocket, AMalformedClientFrameClosesWithAProtocolErrorAndOthersGoOn)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient bad(sandbox.port());
    bad.send(std::string("\x40\x00\x00\x00\xA1\x01", 6)); // a length beyond the message
    EXPECT_FALSE(bad.next());
    EXPECT_EQ(bad.closed, 1002);
    MarketClient unknown(sandbox.port());
    unknown.send(Bytes {}.u8(0xA1).u8(0x7F).u32(1).record());
    EXPECT_FALSE(unknown.next());
    EXPECT_EQ(unknown.closed, 1002);
    MarketClient good(sandbox.port());
    good.send(auth(1, "at-test"));
    EXPECT_FALSE(good.until(0xA1, 0x81).empty());
}

TEST(MarketSocket, FaultsCloseWithACodeCutAFrameAndSendAMalformedRecordAndATokenNotice)
{
    Running sandbox(5);
    sandbox.add_token("at-test");
    MarketClient client(sandbox.port());
    client.send(auth(1, "at-test"));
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
