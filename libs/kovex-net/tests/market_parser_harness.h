// The market parser tests' shared pieces: records the sandbox's writer has no call for, frames,
// a parser with its bookkeeping, the outputs sorted by kind, and debug logging turned on.
#pragma once

#include "market_records.h"

#include <kovex/core/log.h>
#include <kovex/net/market_parser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kovex::net::parser_testing {

using sandbox::market::RecordWriter;
using sandbox::market::wire_price;

// Parser starts its clock here, so record times taken from now_ms() are well above 0, the value
// the parser reads as no time at all.
inline constexpr std::int64_t start_wall_ms = 1'737'124'200'000; // 2025-01-17 14:30:00 UTC

// Compact records the sandbox's writer has no call for (failure statuses, expiry keys, arbitrary
// snapshot fields), built field by field.
class Compact {
public:
    // The casts are needed because 0xA1 does not fit a signed char and braces refuse a narrowing
    // conversion. The four-byte length that goes before a record in a frame is not part of these
    // bytes; framed() adds it.
    explicit Compact(std::uint8_t kind)
        : m_bytes { static_cast<char>(0xA1), static_cast<char>(kind) }
    {
    }
    Compact& u8(std::uint8_t value) { return little_endian(value, 1); }
    Compact& u16(std::uint16_t value) { return little_endian(value, 2); }
    Compact& u32(std::uint32_t value) { return little_endian(value, 4); }
    Compact& u64(std::uint64_t value) { return little_endian(value, 8); }
    // The cast to unsigned keeps the bit pattern, so a negative price goes out as its two's
    // complement.
    Compact& price(double value) { return little_endian(static_cast<std::uint64_t>(wire_price(value)), 8); }
    Compact& f64(double value)
    {
        // Copies the bits instead of converting the value: 1.5 goes out as 0x3FF8000000000000,
        // where a cast to an integer would give 1.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return little_endian(bits, 8);
    }
    Compact& text8(std::string const& text)
    {
        // The length takes one byte, so the text must be at most 255 bytes long; 256 would write a
        // length of 0.
        u8(static_cast<std::uint8_t>(text.size()));
        m_bytes += text;
        return *this;
    }
    std::string const& bytes() const { return m_bytes; }

private:
    // Appends the low byte first: 503 (0x01F7) at width 2 becomes F7 01. The width must not exceed
    // 8, as a shift by 64 bits is undefined.
    Compact& little_endian(std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }

    std::string m_bytes;
};

// A snapshot's field value by its id; the id decides the wire type.
struct SnapshotField {
    // Must lie in 0 to 127, since snapshot_record has two 64-bit masks to mark it in, and must
    // appear once per record: a repeated id would set one bit but write two values.
    int id;
    double value;
};

inline Compact snapshot_record(std::string const& symbol, std::vector<SnapshotField> fields)
{
    // The values are written without their ids, so their order is what ties them to the mask bits.
    // The vector is taken by value, which leaves the caller's order alone.
    std::sort(fields.begin(), fields.end(), [](auto const& a, auto const& b) { return a.id < b.id; });
    std::array<std::uint64_t, 2> masks {}; // ids 0–63, ids 64–127
    // Id 67 sets bit 3 of the second mask (67 / 64 = 1, 67 % 64 = 3). The 1 has to be 64 bits
    // wide, or shifts past 31 would be undefined.
    for (auto const& field : fields)
        masks[static_cast<std::size_t>(field.id / 64)] |= 1ULL << (field.id % 64);
    Compact record(0x10);
    record.text8(symbol).u64(masks[0]).u64(masks[1]);
    for (auto const& [id, value] : fields) {
        switch (id) {
        case 3:
        case 4: record.u32(static_cast<std::uint32_t>(value)); break;
        case 8:
        case 15:
        case 21: record.u64(static_cast<std::uint64_t>(value)); break;
        // Signed fields go through the signed type first, because converting a negative double
        // straight to unsigned is undefined; -2 becomes 0xFFFFFFFE.
        case 47:
        case 60:
        case 67: record.u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value))); break;
        case 36:
        case 61: record.u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); break;
        case 62:
        case 64: record.f64(value); break;
        default: record.price(value); break;
        }
    }
    return record;
}

// The trade record's further prices (price_2 … price_7), which the writer leaves at 0, written
// into the trade it wrote last.
inline void set_trade_prices(RecordWriter const& writer, std::string& frame, std::array<double, 6> prices)
{
    // Overwrites what the caller's frame held. The patched trade must be the writer's last record,
    // with a four-letter symbol: the offsets count back from the end, 4 bytes of length, 96 of
    // fixed fields and 4 of symbol. The six prices fill bytes 48 to 95 of the record, right up to
    // the symbol.
    frame = writer.bytes();
    auto const record_start = frame.size() - (4 + 96 + 4); // a 4-letter symbol
    for (std::size_t i = 0; i < prices.size(); ++i) {
        auto const raw = static_cast<std::uint64_t>(wire_price(prices[i]));
        for (std::size_t byte = 0; byte < 8; ++byte)
            frame[record_start + 4 + 48 + 8 * i + byte] = static_cast<char>(raw >> (8 * byte));
    }
}

inline std::string framed(std::string const& record)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(record.size() >> (8 * i)));
    return out + record;
}

inline std::string framed(Compact const& record)
{
    return framed(record.bytes());
}

inline sandbox::Quote book_quote(double bid, double ask)
{
    return sandbox::Quote { bid, ask, 0, 100, 200, 0 };
}

// Unwraps two variants: an output holds an event or a signal, and the event holds one of the event
// types. The order of the outputs is kept, and no match gives an empty vector.
template<typename T>
std::vector<T> events_of(std::vector<ParserOutput> const& outputs)
{
    std::vector<T> found;
    for (auto const& output : outputs)
        if (auto const* event = std::get_if<NetEvent>(&output))
            if (auto const* held = std::get_if<T>(event))
                found.push_back(*held);
    return found;
}

inline std::vector<ParserSignal> signals_of(std::vector<ParserOutput> const& outputs)
{
    std::vector<ParserSignal> found;
    for (auto const& output : outputs)
        if (auto const* held = std::get_if<ParserSignal>(&output))
            found.push_back(*held);
    return found;
}

inline std::vector<std::string> notices_of(std::vector<ParserOutput> const& outputs)
{
    std::vector<std::string> texts;
    for (auto const& notice : events_of<event::NetNotice>(outputs))
        texts.push_back(notice.text);
    return texts;
}

// The clock is declared before the state because the state is made from it. Later calls pass the
// state alone, yet advancing this clock changes what they do.
struct Parser {
    core::ManualClock clock { start_wall_ms };
    MarketParserState state = new_market_parser_state(clock);

    std::vector<ParserOutput> frame(std::string const& bytes)
    {
        auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data());
        return handle_market_frame(state, binwire::Bytes(data, bytes.size()));
    }
    std::vector<ParserOutput> frame(RecordWriter const& writer) { return frame(writer.bytes()); }
    std::vector<ParserOutput> frame(Compact const& record) { return frame(framed(record)); }

    void track_trades(std::string const& symbol)
    {
        apply_parser_input(state, parser_input::TradeTracking { symbol, true });
    }
    void await_snapshot(std::string const& symbol)
    {
        apply_parser_input(state, parser_input::QuoteStart { { symbol } });
    }
    void pending(std::uint32_t id, OptionChainRequest request)
    {
        apply_parser_input(state, parser_input::OptionRequest { id, std::move(request) });
    }
    std::uint64_t now_ms() const { return static_cast<std::uint64_t>(clock.wall_ms()); }
};

// Turns debug logging of the market socket's target on while it lives.
class DebugLogging {
public:
    // m_log is declared before m_level, whose initialiser reads the level through it. The logger
    // is shared by name, so the destructor has to put the old level back for the tests that
    // follow.
    DebugLogging()
        : m_log(core::logger("kovex_net::ws"))
        , m_level(m_log->level())
    {
        m_log->set_level(spdlog::level::debug);
    }
    ~DebugLogging() { m_log->set_level(m_level); }
    DebugLogging(DebugLogging const&) = delete;
    DebugLogging& operator=(DebugLogging const&) = delete;

private:
    std::shared_ptr<spdlog::logger> m_log;
    spdlog::level::level_enum m_level;
};

} // namespace kovex::net::parser_testing
