// The stream's path through the market records: a whole quote or trade read into the record
// the previous one left (its storage reused when it is of the same kind), inline where the
// records are walked, so that the common record costs no call; every other record goes out of
// line. Included by binwire.h, after the records.
#pragma once

#include <kovex/net/binwire.h>

#include <type_traits>
#include <variant>

namespace kovex::net::binwire {

namespace detail {

inline constexpr std::size_t quote_symbol_at = 40;
inline constexpr std::size_t trade_symbol_at = 96;
inline constexpr std::size_t short_symbol_room = 8;
static_assert(quote_symbol_at >= short_symbol_room && trade_symbol_at >= short_symbol_room);

// The bytes of a value as a little-endian field holds them.
template<typename T>
[[gnu::always_inline]] inline std::array<char, sizeof(T)> little_endian_bytes(T value)
{
    auto raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(raw.begin(), raw.end());
    return raw;
}

// Two fixed-point prices converted at once: one packed division (a GCC/Clang vector of two lanes)
// does the work of two scalar ones in the time of one. Each lane is an IEEE division of its own,
// so both prices come out bit for bit as fixed_point gives them.
[[gnu::always_inline]] inline std::pair<double, double> fixed_points(std::int64_t first, std::int64_t second)
{
    using Doubles = double __attribute__((vector_size(2 * sizeof(double))));
    Doubles const values { static_cast<double>(first), static_cast<double>(second) };
    Doubles const prices = values / Doubles { 1e6, 1e6 };
    return { prices[0], prices[1] };
}

// The two prices at `at` and `at + 8`.
[[gnu::always_inline]] inline std::pair<double, double> load_prices(Bytes bytes, std::size_t at)
{
    return fixed_points(load<std::int64_t>(bytes, at), load<std::int64_t>(bytes, at + 8));
}

inline bool is_lowercase_letter(char byte)
{
    return byte >= 'a' && byte <= 'z';
}

// Byte 3 of a quote or trade: how many symbol bytes follow the fixed part.
inline std::size_t symbol_length(Bytes record)
{
    return record[3];
}

// The cleaned symbol of any other length or with a byte above 0x7F, repaired where it is not
// UTF-8; out of line, off the common path.
void assign_other_symbol(Symbol& out, Bytes symbol);

// The cleaned symbol of a quote or trade (the record checked to hold it) into `out`. A symbol
// of one to eight ASCII bytes, nearly every one, is read without a branch on its length or on
// its cleaning, which vary from record to record and would be mispredicted: one word read from
// the eight bytes that end where the symbol ends (the fixed fields in front of it are longer
// than that, so the read stays inside the record), shifted down to the symbol, shifted once more
// when its first letter goes, and laid into `out` as eight bytes of which the kept ones count.
// Any other symbol takes assign_other_symbol.
[[gnu::always_inline]] inline void assign_record_symbol(Symbol& out, Bytes record, std::size_t symbol_at)
{
    auto const length = symbol_length(record);
    if (length == 0 || length > short_symbol_room) [[unlikely]] {
        assign_other_symbol(out, record.subspan(symbol_at, length));
        return;
    }
    auto const word = load<std::uint64_t>(record, symbol_at + length - short_symbol_room);
    auto const symbol = word >> (8 * (short_symbol_room - length));
    if ((symbol & 0x8080'8080'8080'8080) != 0) [[unlikely]] {
        assign_other_symbol(out, record.subspan(symbol_at, length));
        return;
    }
    std::size_t const dropped = is_lowercase_letter(static_cast<char>(symbol & 0xFF)) ? 1 : 0;
    out.assign_word(little_endian_bytes(symbol >> (8 * dropped)), length - dropped);
}

// Every field is loaded before the first is stored: loaded after a store to `quote`, each would
// be loaded again, since as far as the compiler knows that store could have changed the bytes.
[[gnu::always_inline]] inline void read_quote(Bytes record, QuoteRecord& quote)
{
    auto const bid_exchange = load<std::uint16_t>(record, 4);
    auto const ask_exchange = load<std::uint16_t>(record, 6);
    auto const quote_time = load<std::uint64_t>(record, 8);
    auto const prices = load_prices(record, 16);
    auto const bid_size = load<std::uint32_t>(record, 32);
    auto const ask_size = load<std::uint32_t>(record, 36);
    quote.bid_exchange = bid_exchange;
    quote.ask_exchange = ask_exchange;
    quote.quote_time = quote_time;
    std::tie(quote.bid, quote.ask) = prices;
    quote.bid_size = bid_size;
    quote.ask_size = ask_size;
    assign_record_symbol(quote.symbol, record, quote_symbol_at);
}

// Read as a quote is, for the same reason.
[[gnu::always_inline]] inline void read_trade(Bytes record, TradeRecord& trade)
{
    auto const exchange = load<std::uint16_t>(record, 4);
    auto const trade_time = load<std::uint64_t>(record, 8);
    auto const tick = load<std::int8_t>(record, 17);
    auto const flags = record[18];
    auto const size = load<std::uint32_t>(record, 20);
    auto const seq = load<std::uint32_t>(record, 24);
    auto const volume = load<std::uint64_t>(record, 32);
    auto const prices_1_2 = load_prices(record, 40);
    auto const prices_3_4 = load_prices(record, 56);
    auto const prices_5_6 = load_prices(record, 72);
    auto const price_7 = fixed_point(load<std::int64_t>(record, 88));
    trade.exchange = exchange;
    trade.trade_time = trade_time;
    trade.tick = tick;
    trade.flags = flags;
    trade.size = size;
    trade.seq = seq;
    trade.volume = volume;
    std::tie(trade.price, trade.price_2) = prices_1_2;
    std::tie(trade.price_3, trade.price_4) = prices_3_4;
    std::tie(trade.price_5, trade.price_6) = prices_5_6;
    trade.price_7 = price_7;
    assign_record_symbol(trade.symbol, record, trade_symbol_at);
}

// `into` made a record of that kind: out of line, as the kind changes far less often than the
// record.
template<typename Record>
[[gnu::noinline]] void hold(MarketWireRecord& into)
{
    into.template emplace<Record>();
}

// The record read into `into`, reusing what it holds when it is of the same kind (its symbol's
// and lists' storage among it): the stream decodes without building a record. The kind is
// checked once, the record taken without a second check. `read` is a callable, not a function
// pointer, so that an always-inlined reader inlines at every optimisation level.
template<typename Record, typename Read>
[[gnu::always_inline]] inline void read_reusing(Bytes record, MarketWireRecord& into, Read read)
{
    if (!std::holds_alternative<Record>(into)) [[unlikely]]
        hold<Record>(into);
    read(record, *std::get_if<Record>(&into));
}

// Every record but a whole quote or trade.
Result<void> decode_other_record(Bytes record, MarketWireRecord& into);

template<typename Record, std::size_t Kind = 0>
constexpr std::size_t kind_of()
{
    if constexpr (std::is_same_v<std::variant_alternative_t<Kind, MarketWireRecord>, Record>)
        return Kind;
    else
        return kind_of<Record, Kind + 1>();
}

} // namespace detail

inline constexpr std::size_t market_record_kinds = std::variant_size_v<MarketWireRecord>;

// The kind (the alternative of MarketWireRecord) the record decodes to, when it decodes, read off
// its first two bytes: a stream that keeps one record of each kind decodes each record into the
// previous one of its kind, whatever came between, and so keeps every kind's storage.
inline std::size_t market_record_kind(Bytes record)
{
    using detail::kind_of;
    if (record.size() < 2)
        return kind_of<IgnoredRecord>();
    if (record[0] == 0x01) {
        switch (record[1]) {
        case 1: return kind_of<QuoteRecord>();
        case 2: return kind_of<TradeRecord>();
        case 4: return kind_of<DepthRecord>();
        default: return kind_of<IgnoredRecord>();
        }
    }
    if (record[0] != 0xA1)
        return kind_of<IgnoredRecord>();
    switch (record[1]) {
    case 0x10: return kind_of<QuoteSnapshotRecord>();
    case 0x11: return kind_of<TapeBacklogRecord>();
    case 0x81: return kind_of<AuthReplyRecord>();
    case 0x82: return kind_of<SubscribeReplyRecord>();
    case 0x83: return kind_of<UnsubscribeReplyRecord>();
    case 0x84: return kind_of<PongRecord>();
    case 0x85: return kind_of<ServerErrorRecord>();
    case 0x86: return kind_of<ExpiriesReplyRecord>();
    case 0x87: return kind_of<ContractsReplyRecord>();
    case 0x90: return kind_of<TokenNoticeRecord>();
    case 0x91: return kind_of<MarketStatusRecord>();
    case 0x92: return kind_of<ExchangeTableRecord>();
    default: return kind_of<IgnoredRecord>();
    }
}

[[gnu::always_inline]] inline Result<void> decode_market_record(Bytes record, MarketWireRecord& into)
{
    if (record.size() >= 4) [[likely]] {
        // The first two bytes at once: 0x01 (fixed layout), then 1 (a quote) or 2 (a trade).
        auto const layout_and_kind = detail::load<std::uint16_t>(record, 0);
        if (layout_and_kind == 0x0101 && record.size() >= detail::quote_symbol_at + detail::symbol_length(record)) {
            detail::read_reusing<QuoteRecord>(
                record, into, [](Bytes bytes, QuoteRecord& quote) { detail::read_quote(bytes, quote); });
            return {};
        }
        if (layout_and_kind == 0x0201 && record.size() >= detail::trade_symbol_at + detail::symbol_length(record)) {
            detail::read_reusing<TradeRecord>(
                record, into, [](Bytes bytes, TradeRecord& trade) { detail::read_trade(bytes, trade); });
            return {};
        }
    }
    return detail::decode_other_record(record, into);
}

} // namespace kovex::net::binwire
