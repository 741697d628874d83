// Market records, little-endian throughout.
#include "market_records.h"

#include <cmath>
#include <cstring>

namespace kovex::sandbox::market {

// A price in whole millionths: 187.42 becomes 187420000. Rounding matters, as the product may fall
// just under the whole number and a plain cast would lose one.
std::int64_t wire_price(double price)
{
    return static_cast<std::int64_t>(std::llround(price * 1'000'000.0));
}

void RecordWriter::u16(std::uint16_t value)
{
    // The cast keeps the low byte, so 0x1234 goes out as 34 12.
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
}

void RecordWriter::u32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        u8(static_cast<std::uint8_t>(value >> (8 * i)));
}

void RecordWriter::u64(std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        u8(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A text with its length in one byte in front. Longer texts are cut to 255 bytes, so that the
// length and the bytes after it agree.
void RecordWriter::text8(std::string const& text)
{
    auto const size = std::min<std::size_t>(text.size(), 255);
    u8(static_cast<std::uint8_t>(size));
    m_out.append(text, 0, size);
}

// Opens a record with four bytes held for its length, which is known only at the end. The position
// returned must go to end(), after the body is written.
std::size_t RecordWriter::begin()
{
    auto const start = m_out.size();
    u32(0);
    return start;
}

void RecordWriter::end(std::size_t start)
{
    // The length leaves out its own four bytes: a record begun at 10 with the output now at 30 has
    // a length of 16.
    auto const length = static_cast<std::uint32_t>(m_out.size() - start - 4);
    for (int i = 0; i < 4; ++i)
        m_out[start + static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
    ++m_records;
}

// A fixed part of 40 bytes, then the symbol, so "AAPL" makes a record of 44. The symbol's length
// stands in the fourth byte, far from its text, and both apply the same limit of 255; change one
// and the other must follow.
void RecordWriter::quote(std::string const& symbol, Quote const& quote, std::uint64_t time_ms,
    std::uint16_t bid_exchange, std::uint16_t ask_exchange)
{
    auto const start = begin();
    u8(1);
    u8(1);
    u8(0);
    u8(static_cast<std::uint8_t>(std::min<std::size_t>(symbol.size(), 255)));
    u16(bid_exchange);
    u16(ask_exchange);
    u64(time_ms);
    u64(static_cast<std::uint64_t>(wire_price(quote.bid)));
    u64(static_cast<std::uint64_t>(wire_price(quote.ask)));
    u32(static_cast<std::uint32_t>(quote.bid_size));
    u32(static_cast<std::uint32_t>(quote.ask_size));
    m_out.append(symbol, 0, std::min<std::size_t>(symbol.size(), 255));
    end(start);
}

void RecordWriter::trade(std::string const& symbol, double price, std::uint32_t size, std::uint64_t volume,
    std::uint32_t seq, std::int8_t tick, std::uint8_t flags, std::uint64_t time_ms, std::uint16_t exchange)
{
    trade_record(symbol, price, size, volume, seq, tick, flags, time_ms, exchange, {});
}

void RecordWriter::trade(std::string const& symbol, Quote const& quote, std::uint32_t size, std::uint32_t seq,
    std::int8_t tick, std::uint8_t flags, std::uint64_t time_ms, std::uint16_t exchange)
{
    // The session's prices go in this order, which is the order on the wire; the last price is
    // among them although it is also the trade's own price.
    trade_record(symbol, quote.last, size, static_cast<std::uint64_t>(quote.volume), seq, tick, flags, time_ms,
        exchange, { quote.open, quote.high, quote.low, quote.last, quote.previous_close, quote.net_change });
}

// Both forms of trade end here. The symbol comes last, after the further prices, while its length
// is in the fourth byte, so a reader must know how many prices lie between.
void RecordWriter::trade_record(std::string const& symbol, double price, std::uint32_t size, std::uint64_t volume,
    std::uint32_t seq, std::int8_t tick, std::uint8_t flags, std::uint64_t time_ms, std::uint16_t exchange,
    FurtherPrices const& further)
{
    auto const start = begin();
    u8(1);
    u8(2);
    u8(0);
    u8(static_cast<std::uint8_t>(std::min<std::size_t>(symbol.size(), 255)));
    u16(exchange);
    u16(0);
    u64(time_ms);
    u8(0);
    // The signed tick travels as its two's complement byte: -1 is 0xFF.
    u8(static_cast<std::uint8_t>(tick));
    u8(flags);
    u8(0);
    u32(size);
    u32(seq);
    u32(0);
    u64(volume);
    u64(static_cast<std::uint64_t>(wire_price(price)));
    for (double const value : further)
        u64(static_cast<std::uint64_t>(wire_price(value)));
    m_out.append(symbol, 0, std::min<std::size_t>(symbol.size(), 255));
    end(start);
}

// The mask tells a reader which fields follow, and they carry no ids of their own. Each bit set
// must therefore have its field written below, in rising order of id, or all later fields are
// misread.
void RecordWriter::snapshot(
    std::string const& symbol, Quote const& quote, std::uint64_t time_ms, std::optional<YearRange> const& year)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x10);
    text8(symbol);
    // Ids 1 bid, 2 ask, 3 and 4 sizes, 8 quote time, 9 last, 15 trade time, 16 open, 17 high,
    // 18 low, 19 price, 20 net change, 21 volume, 24 previous close, 37 the 52-week high and 38
    // its low, in this order.
    bool const session = quote.previous_close > 0;
    // Bit n stands for id n. The eight ids that are always there give 0x20831E.
    std::uint64_t mask = 0;
    for (int const id : { 1, 2, 3, 4, 8, 9, 15, 21 })
        mask |= 1ULL << id;
    if (session) {
        for (int const id : { 16, 17, 18, 19, 20, 24 })
            mask |= 1ULL << id;
    }
    // The shifts need a 64-bit one, as these bits lie beyond the 32 of an int.
    if (year)
        mask |= 1ULL << 37 | 1ULL << 38;
    u64(mask);
    u64(0);
    auto const price = [this](double value) { u64(static_cast<std::uint64_t>(wire_price(value))); };
    price(quote.bid);
    price(quote.ask);
    u32(static_cast<std::uint32_t>(quote.bid_size));
    u32(static_cast<std::uint32_t>(quote.ask_size));
    // The same time serves as quote time here and as trade time after the last price.
    u64(time_ms);
    price(quote.last);
    u64(time_ms);
    if (session) {
        // Ids 16 to 20. The last price is written again as id 19, having gone out as id 9 above.
        for (double const value : { quote.open, quote.high, quote.low, quote.last, quote.net_change })
            price(value);
    }
    // Volume is id 21, so it stands between the session's fields and the previous close, id 24;
    // that is why the session is tested twice.
    u64(static_cast<std::uint64_t>(quote.volume));
    if (session)
        price(quote.previous_close);
    if (year) {
        price(year->high);
        price(year->low);
    }
    end(start);
}

namespace {

// Writes a double's bit pattern low byte first. The copy through memcpy is the defined way to get
// at the bits, and the shifts give the same bytes whatever the host's byte order.
void put_f64(std::string& out, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(bits >> (8 * i)));
}

} // namespace

// The head takes 56 bytes, the 24 slots 32 each and every entry 40, so two entries make a record
// of 824 + 80 = 904 bytes. The zero bytes between fields hold these sizes and must stay.
void RecordWriter::depth(
    std::string const& symbol, std::vector<DepthLevel> const& slots, std::vector<DepthLevel> const& entries)
{
    auto const start = begin();
    // The name has a fixed field of 32 bytes: a longer one is cut, a shorter one filled with
    // zeros, and its true length goes in the third byte.
    auto const name = symbol.substr(0, 32);
    u8(1);
    u8(4);
    u8(static_cast<std::uint8_t>(name.size()));
    m_out.append(5, '\0');
    m_out += name;
    m_out.append(32 - name.size(), '\0');
    m_out.append(8, '\0');
    // Slots past the 24th are not sent, so the count is held to 24 as well.
    u8(static_cast<std::uint8_t>(std::min<std::size_t>(slots.size(), 24)));
    u8(0);
    // The count has 16 bits and the loop below writes every entry, so a caller may pass at most
    // 65535.
    u16(static_cast<std::uint16_t>(entries.size()));
    m_out.append(4, '\0');
    // All 24 slots are always there; those past the count are empty.
    for (std::size_t i = 0; i < 24; ++i) {
        auto const level = i < slots.size() ? slots[i] : DepthLevel {};
        put_f64(m_out, level.bid);
        put_f64(m_out, level.ask);
        u32(level.bid_size);
        u32(level.ask_size);
        u16(level.venue);
        m_out.append(6, '\0');
    }
    for (auto const& entry : entries) {
        put_f64(m_out, entry.bid);
        put_f64(m_out, entry.ask);
        u32(entry.bid_size);
        u32(entry.ask_size);
        // An entry repeats a slot's fields up to the venue, then differs: two zero bytes, the mmid
        // in eight bytes, cut or filled with zeros, and four more.
        u16(entry.venue);
        m_out.append(2, '\0');
        auto const mmid = entry.mmid.substr(0, 8);
        m_out += mmid;
        m_out.append(8 - mmid.size(), '\0');
        m_out.append(4, '\0');
    }
    end(start);
}

// Prints go out in the order given, 28 bytes each. The exchange takes 32 bits here, against 16 in
// a trade record.
void RecordWriter::tape_backlog(std::string const& symbol, std::vector<Print> const& prints)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x11);
    text8(symbol);
    u16(static_cast<std::uint16_t>(prints.size()));
    for (auto const& print : prints) {
        u64(static_cast<std::uint64_t>(wire_price(print.price)));
        u32(print.size);
        u32(print.seq);
        u32(print.exchange);
        u64(print.time_ms);
    }
    end(start);
}

// The request number is the caller's, written back so that the client can match the answer to what
// it asked; the other replies do the same.
void RecordWriter::auth_reply(std::uint32_t request, std::uint16_t status, std::string const& message)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x81);
    u32(request);
    u16(status);
    u32(0);
    text8(message);
    end(start);
}

void RecordWriter::subscribe_reply(
    std::uint32_t request, std::uint16_t status, std::string const& message, std::vector<std::string> const& rejected)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x82);
    u32(request);
    u16(status);
    text8(message);
    u16(0);
    // Only refused symbols are listed, each with a reason byte before its text; an empty list
    // still sends its count of 0.
    u16(static_cast<std::uint16_t>(rejected.size()));
    for (auto const& symbol : rejected) {
        u8(1); // not a symbol the server knows
        text8(symbol);
    }
    end(start);
}

void RecordWriter::unsubscribe_reply(std::uint32_t request, std::uint16_t status)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x83);
    u32(request);
    u16(status);
    u16(0);
    end(start);
}

void RecordWriter::pong(std::uint32_t request, std::uint64_t value)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x84);
    u32(request);
    u64(value);
    end(start);
}

void RecordWriter::server_error(std::uint32_t request, std::uint16_t status, std::string const& message)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x85);
    u32(request);
    u16(status);
    text8(message);
    end(start);
}

void RecordWriter::expiries(std::uint32_t request, std::vector<std::uint32_t> const& dates)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x86);
    u32(request);
    // The status is fixed at 200, so a failed request has to be answered by another record, such
    // as server_error.
    u16(200);
    u16(static_cast<std::uint16_t>(dates.size()));
    for (auto const date : dates) {
        u32(date);
        // The date goes twice, as a number and as that number's decimal digits.
        text8(std::to_string(date));
    }
    end(start);
}

void RecordWriter::contracts(std::uint32_t request, std::vector<Contract> const& contracts)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x87);
    u32(request);
    u16(200);
    u16(static_cast<std::uint16_t>(contracts.size()));
    for (auto const& contract : contracts) {
        u8(static_cast<std::uint8_t>(contract.right));
        // The strike is in millionths like every other price here, so 2.5 is 2500000.
        u64(static_cast<std::uint64_t>(wire_price(contract.strike)));
        text8(contract.symbol);
    }
    end(start);
}

void RecordWriter::token_notice(std::uint8_t code)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x90);
    u8(code);
    u32(0);
    end(start);
}

void RecordWriter::market_status(std::string const& name, bool early, bool after, std::uint64_t server_time_ms)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x91);
    text8(name);
    // Two flags in one byte: early is bit 0 and after is bit 1, so both together give 3.
    u8(static_cast<std::uint8_t>((early ? 1 : 0) | (after ? 2 : 0)));
    u64(server_time_ms);
    end(start);
}

void RecordWriter::exchange_table(std::vector<std::pair<std::uint16_t, std::string>> const& exchanges)
{
    auto const start = begin();
    u8(0xA1);
    u8(0x92);
    // The count comes first because names vary in length, and a reader can find the next code only
    // by walking through them.
    u16(static_cast<std::uint16_t>(exchanges.size()));
    for (auto const& [code, name] : exchanges) {
        u16(code);
        text8(name);
    }
    end(start);
}

// Adds only the length in front and counts the record; the bytes are the caller's, kind included,
// and are not checked.
void RecordWriter::raw(std::string const& bytes)
{
    auto const start = begin();
    m_out += bytes;
    end(start);
}

namespace {

// Reads fields off one record, failing once it runs out.
class Reader {
public:
    explicit Reader(std::span<std::uint8_t const> bytes)
        : m_bytes(bytes)
    {
    }
    bool ok() const { return m_ok; }
    // Reads up to eight bytes as a little-endian number. Past the end it gives 0 and marks the
    // reader failed without moving, so callers may read on and ask ok() once at the end.
    std::uint64_t take(std::size_t size)
    {
        if (m_at + size > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += size;
        return value;
    }
    std::string text(std::size_t size)
    {
        if (m_at + size > m_bytes.size()) {
            m_ok = false;
            return {};
        }
        std::string value(reinterpret_cast<char const*>(m_bytes.data() + m_at), size);
        m_at += size;
        return value;
    }

private:
    std::span<std::uint8_t const> m_bytes;
    std::size_t m_at { 0 };
    // Goes to false on the first short read and is never set back, even if a later, smaller read
    // fits.
    bool m_ok { true };
};

std::optional<ClientRecord> read_record(std::span<std::uint8_t const> bytes)
{
    Reader in(bytes);
    if (in.take(1) != 0xA1)
        return std::nullopt;
    auto const kind = in.take(1);
    auto const request = static_cast<std::uint32_t>(in.take(4));
    // A placeholder to give the variant a value; each known kind replaces it.
    ClientRecord record = Heartbeat { request };
    switch (kind) {
    case 0x01: {
        auto const size = in.take(2);
        record = Auth { request, in.text(size) };
        break;
    }
    case 0x02:
    case 0x03: {
        // Both kinds have one layout and differ only in the last member, true for 0x02. The byte
        // is read inside the braces, which are evaluated left to right, before the count below.
        Subscribe subscribe { request, static_cast<std::uint8_t>(in.take(1)), {}, kind == 0x02 };
        auto const count = in.take(2);
        // Stops at the first symbol cut short, so a count of 65535 in a tiny record does not fill
        // the list with empty texts.
        for (std::uint64_t i = 0; i < count && in.ok(); ++i)
            subscribe.symbols.push_back(in.text(in.take(1)));
        record = std::move(subscribe);
        break;
    }
    case 0x04: record = Heartbeat { request }; break;
    case 0x05: record = ExpiriesRequest { request, in.text(in.take(1)) }; break;
    case 0x06: {
        auto root = in.text(in.take(1));
        auto const date = static_cast<std::uint32_t>(in.take(4));
        // The root and the date are read in statements of their own to keep the reads in wire
        // order; the last text follows them.
        record = ContractsRequest { request, std::move(root), date, in.text(in.take(1)) };
        break;
    }
    default: return std::nullopt;
    }
    // The one check for all the reads above: a record cut short anywhere is dropped whole, zeros
    // and empty texts included.
    if (!in.ok())
        return std::nullopt;
    return record;
}

} // namespace

// Gives either all the records or the reason for refusing the message; one bad record discards
// those read before it. An empty message gives an empty list.
std::variant<std::vector<ClientRecord>, std::string> read_client_message(std::span<std::uint8_t const> bytes)
{
    std::vector<ClientRecord> records;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4)
            return std::string("trailing bytes after the last record");
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
        at += 4;
        // Compared with what is left instead of adding to the position, so a huge length cannot
        // overflow. Nine bytes announcing a record of 6 leave 5 and are refused.
        if (length > bytes.size() - at)
            return "a record of " + std::to_string(length) + " bytes with " + std::to_string(bytes.size() - at)
                + " left";
        // The reader sees this record alone and cannot run into the next. A length of 0 is refused
        // too, as the first byte is missing.
        auto record = read_record(bytes.subspan(at, length));
        if (!record)
            return std::string("a record a client does not send, or cut short");
        records.push_back(std::move(*record));
        at += length;
    }
    return records;
}

} // namespace kovex::sandbox::market
