// The stream's path through the market records: each record's kind read off its first bytes,
// records decoded into the previous one of their kind (or into one of another kind) equal to
// records decoded afresh whatever the reused record held, and the fixed-layout records' symbols.
#include "market_records.h"

#include <kovex/net/binwire.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

using namespace kovex::net::binwire;
using namespace std::literals;
namespace market = kovex::sandbox::market;

namespace {

Bytes bytes_of(std::string_view text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

std::vector<Bytes> records_of(std::string const& message)
{
    std::vector<Bytes> records;
    auto const error = for_each_market_record(bytes_of(message), [&](Bytes record) { records.push_back(record); });
    EXPECT_FALSE(error) << *error;
    return records;
}

// A stream whose records of each kind differ from the previous one of that kind in every way the
// reused storage could show: longer then shorter lists, symbols long then short, cleaned or not,
// ids present then absent.
std::string varied_stream()
{
    market::RecordWriter writer;
    kovex::sandbox::Quote const quote { 189.25, 189.27, 189.26, 300, 500, 4'000'000 };
    constexpr std::uint64_t time = 1'737'124'200'123;
    std::string const long_symbol = "AAPL  270115C00190000XYZW"; // longer than a Symbol holds in place
    writer.quote(long_symbol, quote, time);
    writer.trade("eMSFT", 410.5, 100, 2'000'000, 42, -1, 0x81, time);
    writer.quote("SPY", quote, time + 1, 7, 9);
    writer.depth("QQQ", { { 1, 2, 3, 4, 5, {} }, { 6, 7, 8, 9, 10, {} }, { 11, 12, 13, 14, 15, {} } },
        { { 1.5, 2.5, 3, 4, 5, "ABCDEFGH" }, { 6.5, 7.5, 8, 9, 10, "GS" } });
    writer.trade("eIWM", 201.5, 7, 9, 3, 1, 0, time + 2);
    writer.snapshot("eDIA", quote, time);
    writer.tape_backlog("NVDA", { { 1, 2, 3, 4, time }, { 5, 6, 7, 8, time }, { 9, 10, 11, 12, time } });
    writer.depth(long_symbol, { { 21, 22, 23, 24, 25, {} } }, { { 26, 27, 28, 29, 30, "X" } });
    writer.quote("A", quote, time + 3);
    writer.pong(4, 99);
    writer.tape_backlog("AMD", { { 13, 14, 15, 16, time } });
    writer.depth("Z", {}, {});
    writer.raw("\xA1\x10\x01Z"s + std::string(16, '\0')); // a snapshot of no ids
    writer.trade(long_symbol, 1, 2, 3, 4, 0, 0x82, time + 4);
    writer.raw("\x01\x01\x00\x04\x01\x00"s); // a quote of six bytes
    writer.quote("TSLA", quote, time + 5);
    return writer.bytes();
}

} // namespace

TEST(MarketRecordKind, IsTheKindTheRecordDecodesTo)
{
    market::RecordWriter writer;
    kovex::sandbox::Quote const quote { 1, 2, 1.5, 3, 4, 5 };
    writer.quote("AAPL", quote, 1);
    writer.trade("AAPL", 1, 2, 3, 4, 0, 0, 1);
    writer.depth("AAPL", {}, {});
    writer.snapshot("AAPL", quote, 1);
    writer.tape_backlog("AAPL", {});
    writer.auth_reply(1, 200, "OK");
    writer.subscribe_reply(2, 200, "OK", { "NOPE" });
    writer.unsubscribe_reply(3, 200);
    writer.pong(4, 5);
    writer.server_error(5, 404, "no");
    writer.expiries(6, { 20270108 });
    writer.contracts(7, { { 'C', 150, "AAPL270108C00150000" } });
    writer.token_notice(2);
    writer.market_status("US", false, true, 1);
    writer.exchange_table({ { 1, "NQEX" } });
    for (auto const& ignored : { "\x01\x03\0\0"s, "\xA1\x01"s, "\xA1\x93"s, "\x02"s, "\x7F\x01\x01\x01"s })
        writer.raw(ignored);
    auto const message = writer.bytes();
    auto const records = records_of(message);
    ASSERT_EQ(records.size(), 20U);
    std::vector<std::size_t> kinds;
    for (auto const record : records) {
        auto const decoded = decode_market_record(record);
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(market_record_kind(record), decoded->index()) << "record of kind " << decoded->index();
        kinds.push_back(decoded->index());
    }
    // Every kind is among them, once each but the ignored ones.
    for (std::size_t kind = 0; kind < market_record_kinds; ++kind)
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), kind + 1 == market_record_kinds ? 5 : 1) << kind;
}

TEST(MarketRecordReuse, DecodesAsAfreshIntoTheRecordOfItsKindOrOfAnother)
{
    auto const message = varied_stream();
    auto const records = records_of(message);
    std::array<MarketWireRecord, market_record_kinds> by_kind;
    MarketWireRecord one;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto const fresh = decode_market_record(records[i]);
        for (auto* held : { &by_kind[market_record_kind(records[i])], &one }) {
            auto const reused = decode_market_record(records[i], *held);
            ASSERT_EQ(reused.has_value(), fresh.has_value()) << "record " << i;
            if (!fresh) {
                EXPECT_EQ(reused.error().message, fresh.error().message) << "record " << i;
                continue;
            }
            EXPECT_EQ(*held, *fresh) << "record " << i;
        }
    }
}

TEST(RecordSymbol, HoldsAnyTextAndReadsAsIt)
{
    for (std::string_view const text :
        { ""sv, "A"sv, "BRK.B"sv, "ABCDEFGH"sv, "AAPL  270115C00190000"sv, std::string_view("12345678901234567890123"),
            std::string_view("123456789012345678901234"), std::string_view("\xEF\xBF\xBD\xEF\xBF\xBDX") }) {
        Symbol const symbol(text);
        EXPECT_EQ(symbol.view(), text);
        EXPECT_EQ(symbol.size(), text.size());
        EXPECT_EQ(symbol.empty(), text.empty());
        EXPECT_EQ(symbol, std::string(text));
        auto copy = symbol;
        EXPECT_EQ(copy, symbol) << text;
        auto moved = std::move(copy);
        EXPECT_EQ(moved, symbol) << text;
        EXPECT_TRUE(copy.empty()) << "a moved-from symbol is empty";
        // A short text after a long one, and the other way round.
        for (std::string_view const next : { "Q"sv, "A-VERY-LONG-SYMBOL-OF-30-BYTES"sv }) {
            moved.assign(next);
            EXPECT_EQ(moved, next) << text;
            moved = symbol;
            EXPECT_EQ(moved, text) << next;
        }
    }
}
