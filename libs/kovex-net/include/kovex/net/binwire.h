// The binary records of the market-data WebSocket: a message is a sequence of records, each
// preceded by its little-endian u32 length. Fixed-layout records (first byte 1) carry quotes,
// trades and the level-2 book; compact records (first byte 0xA1) carry everything else. This
// splits messages, decodes the server's records and encodes the client's own.
#pragma once

#include <kovex/core/result.h>
#include <kovex/net/binwire_symbol.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::net::binwire {

using Bytes = std::span<std::uint8_t const>;

// Fixed-layout records ------------------------------------------------------------------------

struct QuoteRecord {
    Symbol symbol;
    std::uint16_t bid_exchange { 0 };
    std::uint16_t ask_exchange { 0 };
    std::uint64_t quote_time { 0 }; // ms since the Unix epoch, 0 when absent
    double bid { 0 };
    double ask { 0 };
    std::uint32_t bid_size { 0 };
    std::uint32_t ask_size { 0 };
    bool operator==(QuoteRecord const&) const = default;
};

struct TradeRecord {
    Symbol symbol;
    std::uint16_t exchange { 0 };
    std::uint64_t trade_time { 0 };
    std::int8_t tick { 0 };
    std::uint8_t flags { 0 };
    std::uint32_t size { 0 };
    std::uint32_t seq { 0 };
    std::uint64_t volume { 0 };
    double price { 0 };
    // Passed on: the counterparts of snapshot fields 16, 17, 18, 19, 24 and 20, in this order.
    double price_2 { 0 };
    double price_3 { 0 };
    double price_4 { 0 };
    double price_5 { 0 };
    double price_6 { 0 };
    double price_7 { 0 };
    bool operator==(TradeRecord const&) const = default;
};

// A venue slot or a market maker's entry of a book.
struct DepthLevel {
    double bid_price { 0 };
    double ask_price { 0 };
    std::uint32_t bid_size { 0 };
    std::uint32_t ask_size { 0 };
    std::uint16_t venue { 0 };
    std::string mmid; // entries only
    bool operator==(DepthLevel const&) const = default;
};

struct DepthRecord {
    Symbol symbol;
    std::vector<DepthLevel> slots; // at most 24
    std::vector<DepthLevel> entries;
    bool operator==(DepthRecord const&) const = default;
};

// Compact records -----------------------------------------------------------------------------

// The kept fields of a field-masked quote snapshot, named by their field ids where the wire
// gives no name; absent when the snapshot did not carry the id.
struct QuoteSnapshotRecord {
    std::string symbol;
    std::optional<double> bid; // 1
    std::optional<double> ask; // 2
    std::optional<std::uint32_t> bid_size; // 3
    std::optional<std::uint32_t> ask_size; // 4
    std::optional<std::uint64_t> quote_time; // 8
    std::optional<double> last; // 9
    std::optional<std::uint64_t> trade_time; // 15
    std::optional<double> field_16;
    std::optional<double> field_17;
    std::optional<double> field_18;
    std::optional<double> field_19;
    std::optional<double> field_20;
    std::optional<std::uint64_t> volume; // 21
    std::optional<double> field_24;
    std::optional<double> field_25;
    std::optional<std::int64_t> field_36;
    std::optional<double> field_37;
    std::optional<double> field_38;
    std::optional<std::int32_t> field_47;
    std::optional<std::int32_t> field_60;
    std::optional<std::int64_t> field_61;
    std::optional<double> field_62; // IEEE double on the wire
    std::optional<double> field_64; // IEEE double on the wire
    std::optional<std::int32_t> field_67;
    bool operator==(QuoteSnapshotRecord const&) const = default;
};

struct BacklogPrint {
    double price { 0 };
    std::uint32_t size { 0 };
    std::uint32_t seq { 0 };
    std::uint32_t exchange { 0 };
    std::uint64_t trade_time { 0 };
    bool operator==(BacklogPrint const&) const = default;
};

struct TapeBacklogRecord {
    std::string symbol;
    std::vector<BacklogPrint> prints;
    bool operator==(TapeBacklogRecord const&) const = default;
};

struct AuthReplyRecord {
    std::uint32_t request_id { 0 };
    std::uint16_t status { 0 };
    std::uint32_t value { 0 };
    std::string message;
    bool operator==(AuthReplyRecord const&) const = default;
};

struct RejectedSymbol {
    std::uint8_t reason { 0 };
    std::string symbol; // not cleaned
    bool operator==(RejectedSymbol const&) const = default;
};

struct SubscribeReplyRecord {
    std::uint32_t request_id { 0 };
    std::uint16_t status { 0 };
    std::string message;
    std::uint16_t value { 0 };
    std::vector<RejectedSymbol> rejected;
    bool operator==(SubscribeReplyRecord const&) const = default;
};

struct UnsubscribeReplyRecord {
    std::uint32_t request_id { 0 };
    std::uint16_t status { 0 };
    std::uint16_t value { 0 };
    bool operator==(UnsubscribeReplyRecord const&) const = default;
};

struct PongRecord {
    std::uint32_t request_id { 0 };
    std::uint64_t value { 0 };
    bool operator==(PongRecord const&) const = default;
};

struct ServerErrorRecord {
    std::uint32_t request_id { 0 };
    std::uint16_t status { 0 };
    std::string message;
    bool operator==(ServerErrorRecord const&) const = default;
};

struct ExpiryEntry {
    std::uint32_t date { 0 }; // year × 10,000 + month × 100 + day
    std::string key;
    bool operator==(ExpiryEntry const&) const = default;
};

struct ExpiriesReplyRecord {
    std::uint32_t request_id { 0 };
    std::uint16_t status { 0 };
    std::vector<ExpiryEntry> expiries;
    bool operator==(ExpiriesReplyRecord const&) const = default;
};

struct ContractEntry {
    std::uint8_t right { 0 }; // 'C' or 'P'
    double strike { 0 };
    std::string symbol;
    bool operator==(ContractEntry const&) const = default;
};

struct ContractsReplyRecord {
    std::uint32_t request_id { 0 };
    std::uint16_t status { 0 };
    std::vector<ContractEntry> contracts;
    bool operator==(ContractsReplyRecord const&) const = default;
};

struct TokenNoticeRecord {
    std::uint8_t code { 0 };
    std::uint32_t value { 0 };
    bool operator==(TokenNoticeRecord const&) const = default;
};

struct MarketStatusRecord {
    std::string market; // not cleaned
    bool early_hours { false };
    bool after_hours { false };
    std::uint64_t server_time { 0 }; // ms since the Unix epoch, 0 when absent
    bool operator==(MarketStatusRecord const&) const = default;
};

struct ExchangeName {
    std::uint16_t code { 0 };
    std::string name;
    bool operator==(ExchangeName const&) const = default;
};

struct ExchangeTableRecord {
    std::vector<ExchangeName> exchanges;
    bool operator==(ExchangeTableRecord const&) const = default;
};

// A record of a kind or sub-type this client does not read.
struct IgnoredRecord {
    bool operator==(IgnoredRecord const&) const = default;
};

using MarketWireRecord = std::variant<QuoteRecord, TradeRecord, DepthRecord, QuoteSnapshotRecord, TapeBacklogRecord,
    AuthReplyRecord, SubscribeReplyRecord, UnsubscribeReplyRecord, PongRecord, ServerErrorRecord, ExpiriesReplyRecord,
    ContractsReplyRecord, TokenNoticeRecord, MarketStatusRecord, ExchangeTableRecord, IgnoredRecord>;

// Splitting and decoding ----------------------------------------------------------------------

// One part of a message: a record's bytes (a view into the message), or the framing error that
// ended the splitting.
using FramePart = std::variant<Bytes, std::string>;

// The records of a message in order; a framing error ("{} trailing bytes", "record of {}
// bytes, {} left") is the last part. An empty message has no parts.
std::vector<FramePart> split_market_frame(Bytes message);

// One record, or its error text ("empty record", "nanex record of {} bytes", "quote of {}
// bytes", "trade of {} bytes", "level2 of {} bytes", "need {} bytes, have {}").
Result<MarketWireRecord> decode_market_record(Bytes record);

// As above, into `into`, reusing its storage when it holds a record of the same kind: the
// hot path of the quote stream decodes each record without building one. When the record
// fails, what `into` holds is left unspecified. Defined inline in binwire_in_place.h.
inline Result<void> decode_market_record(Bytes record, MarketWireRecord& into);

// The framing error of the bytes of `message` from `at` on, where splitting stopped.
std::string framing_error_text(Bytes message, std::size_t at);

namespace detail {

// A little-endian field at an offset the caller has checked lies inside the bytes, read with one
// load: where the next record starts hangs on the length in front of this one, so the walk goes
// no faster than that load and what follows it.
template<typename T>
T load(Bytes bytes, std::size_t at)
{
    std::array<std::uint8_t, sizeof(T)> raw;
    std::memcpy(raw.data(), bytes.data() + at, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(raw.begin(), raw.end());
    return std::bit_cast<T>(raw);
}

// A fixed-point int64 (the price × 1,000,000) as the double nearest to its quotient.
inline double fixed_point(std::int64_t value)
{
    return static_cast<double>(value) / 1e6;
}

} // namespace detail

// Calls `on_record` with each record's bytes in order, without building a list; gives the
// framing error that stopped the walk, if any. split_market_frame walks with it too.
template<typename OnRecord>
std::optional<std::string> for_each_market_record(Bytes message, OnRecord&& on_record)
{
    std::size_t at = 0;
    while (message.size() - at >= 4) {
        auto const length = detail::load<std::uint32_t>(message, at);
        if (length > message.size() - at - 4)
            return framing_error_text(message, at);
        on_record(message.subspan(at + 4, length));
        at += 4 + std::size_t { length };
    }
    if (at < message.size())
        return framing_error_text(message, at);
    return std::nullopt;
}

// A symbol whose first byte is a lowercase ASCII letter loses it; any other stays.
std::string clean_symbol(std::string text);

// Reads little-endian fields one after another; each read fails with "need {} bytes, have {}"
// when fewer bytes remain than its width.
class Cursor {
public:
    explicit Cursor(Bytes bytes)
        : m_bytes(bytes)
    {
    }
    std::size_t remaining() const { return m_bytes.size() - m_at; }
    std::size_t position() const { return m_at; }

    // Inline, so that a record's reader checks each width where it reads and only a shortage
    // leaves the line.
    Result<std::uint8_t> u8() { return field<std::uint8_t>(); }
    Result<std::uint16_t> u16() { return field<std::uint16_t>(); }
    Result<std::uint32_t> u32() { return field<std::uint32_t>(); }
    Result<std::uint64_t> u64() { return field<std::uint64_t>(); }
    Result<std::int32_t> i32() { return field<std::int32_t>(); }
    Result<std::int64_t> i64() { return field<std::int64_t>(); }
    Result<double> f64() { return field<double>(); }
    // A fixed-point int64 (the price × 1,000,000) as a double.
    Result<double> price()
    {
        auto const value = KX_TRY(i64());
        return detail::fixed_point(value);
    }
    // One length byte and so many bytes of UTF-8, invalid sequences replaced by U+FFFD.
    Result<std::string> text8();
    Result<Bytes> take(std::size_t count)
    {
        if (remaining() < count) [[unlikely]]
            return shortage(count);
        auto const taken = m_bytes.subspan(m_at, count);
        m_at += count;
        return taken;
    }

private:
    template<typename T>
    Result<T> field()
    {
        if (remaining() < sizeof(T)) [[unlikely]]
            return shortage(sizeof(T));
        auto const value = detail::load<T>(m_bytes, m_at);
        m_at += sizeof(T);
        return value;
    }
    // "need {} bytes, have {}"
    tl::unexpected<Error> shortage(std::size_t count) const;

    Bytes m_bytes;
    std::size_t m_at { 0 };
};

// UTF-8 with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(Bytes bytes);

// Encoding the client's records (without the length prefix) -----------------------------------

// The token is cut to 65,535 bytes.
std::string encode_auth(std::uint32_t request_id, std::string_view token);
// Subscribe (add) or unsubscribe; each symbol cut to 255 bytes; the count written as a u16.
std::string encode_subscription(
    bool subscribe, std::uint32_t request_id, std::uint8_t channels, std::span<std::string const> symbols);
std::string encode_expiries_request(std::uint32_t request_id, std::string_view symbol);
// The expiry date is year × 10,000 + month × 100 + day; symbol and suffix cut to 255 bytes.
std::string encode_contracts_request(
    std::uint32_t request_id, std::string_view symbol, std::uint32_t expiry_date, std::string_view suffix);
// 0xA1 0x04 and the id: the heartbeat.
std::string encode_heartbeat(std::uint32_t request_id);

// The record framed as a message: its u32 length, then its bytes.
std::string frame_record(std::string_view record);

// The text a framing or record error is shown with.
inline std::string malformed_text(std::string_view error)
{
    return "malformed record: " + std::string(error);
}

} // namespace kovex::net::binwire

#include <kovex/net/binwire_in_place.h>
