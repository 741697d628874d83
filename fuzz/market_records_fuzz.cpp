// Fuzz target: any bytes as a message of the market socket, split into records and each record
// decoded. Parts lie where the lengths say and a framing error ends them; a record fails with one
// of the record error texts or decodes, decoding it into the previous record's storage gives the
// same, and a decoded record written again with the server's layouts decodes to the same record,
// every text of it valid UTF-8.
#include "fuzz_support.h"

#include <kovex/net/binwire.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

using namespace kovex::net::binwire;
using kovex::fuzzing::check;

namespace {

// put() and length_at() copy bytes unchanged, so on a big-endian host every number wider than a
// byte would come out reversed.
static_assert(std::endian::native == std::endian::little, "the writer lays fields out as the host does");

// Copies the bytes because the pointer may have any alignment. The caller must know that four
// bytes are there. 05 00 00 00 gives 5.
std::uint32_t length_at(std::uint8_t const* data)
{
    std::array<std::uint8_t, 4> raw {};
    std::copy_n(data, raw.size(), raw.begin());
    return std::bit_cast<std::uint32_t>(raw);
}

// A number in `text` at `at`, moving past it.
std::optional<std::size_t> number_at(std::string_view text, std::size_t& at)
{
    // Fails when there is no digit at `at` or the number does not fit, and then leaves `at` where
    // it was.
    std::size_t value = 0;
    auto const [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc {})
        return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

// "need {} bytes, have {}" written as the cursor writes it, for fewer bytes than were needed and
// no more than the record holds.
bool is_shortage(std::string_view error, std::size_t record_size)
{
    constexpr std::string_view need = "need ";
    constexpr std::string_view have = " bytes, have ";
    if (!error.starts_with(need))
        return false;
    std::size_t at = need.size();
    auto const needed = number_at(error, at);
    if (!needed || error.substr(at, have.size()) != have)
        return false;
    at += have.size();
    auto const left = number_at(error, at);
    // For a record of 10 bytes "need 8 bytes, have 3" passes, while "need 12 bytes, have 10" does
    // not, as at least one byte must be read before a shortage. Building the text again refuses
    // spellings that from_chars accepts, such as "need 08".
    return left && at == error.size() && *left < *needed && *left < record_size
        && error == "need " + std::to_string(*needed) + " bytes, have " + std::to_string(*left);
}

// Accepts only texts that agree with this record: a size named in the text must be the whole
// record's, and "empty record" holds for zero bytes alone.
bool is_record_error(std::string_view error, std::size_t record_size)
{
    if (error == "empty record")
        return record_size == 0;
    auto const size = std::to_string(record_size);
    for (std::string_view const what : { "nanex record", "quote", "trade", "level2" }) {
        if (error == std::string(what) + " of " + size + " bytes")
            return true;
    }
    return is_shortage(error, record_size);
}

// The fixed-point integer that decodes to `price`. The nearest to price × 1e6 usually is; where
// the integer had more bits than a double holds, the one that was sent lies a few steps of the
// double's spacing away.
std::int64_t fixed_point_of(double price)
{
    // Compares bits, not values, so -0.0 does not pass for 0.0.
    auto const decodes_to_price = [price](std::int64_t fixed) {
        return std::bit_cast<std::uint64_t>(static_cast<double>(fixed) / 1e6) == std::bit_cast<std::uint64_t>(price);
    };
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    auto const scaled = price * 1e6;
    // llround has no defined result outside the 64-bit range, so such values go to the nearer end
    // first. 0x1p63 is one past the largest integer and is itself out of range, while -0x1p63 is
    // the smallest and still fits.
    std::int64_t const nearest = scaled >= 0x1p63 ? largest : scaled < -0x1p63 ? smallest : std::llround(scaled);
    // The gap to the next double, made at least 1 as a whole step. For 1.5 the scaled value is
    // 1500000 and the gap a tiny fraction, so the step is 1 and the first candidate already
    // matches. Near 2^60 the gap is 256, so the candidates lie 256, 512 and 768 to either side.
    auto const spacing = std::nextafter(std::fabs(scaled), INFINITY) - std::fabs(scaled);
    auto const step = std::max<std::int64_t>(1, static_cast<std::int64_t>(spacing));
    for (std::int64_t const k : { 0, 1, -1, 2, -2, 3, -3 }) {
        std::int64_t candidate = 0;
        // Close to the ends of the range a step can overflow; the end on that side is tried
        // instead.
        if (__builtin_add_overflow(nearest, k * step, &candidate))
            candidate = k > 0 ? largest : smallest;
        if (decodes_to_price(candidate))
            return candidate;
    }
    // check() aborts here, so the return below only satisfies the compiler.
    check(false, "a decoded price has a fixed-point integer that decodes to it");
    return 0;
}

// The server's side of every record, from the layouts. A text longer than its field allows (a
// repaired text can be three times its bytes) makes the record one that cannot be written.
class ServerWriter {
public:
    // Each call starts afresh and returns its own string, so one writer can serve several records
    // and an earlier result stays valid for comparison. Without resetting m_fits, one text that
    // was too long would refuse all later records.
    std::optional<std::string> write(MarketWireRecord const& record)
    {
        m_out.clear();
        m_fits = true;
        std::visit([this](auto const& held) { put_record(held); }, record);
        // A put_record that met a text too long may have stopped halfway; what it wrote is dropped
        // here.
        if (!m_fits)
            return std::nullopt;
        return m_out;
    }

private:
    // The type of the value decides how many bytes go out. Changing a member's type in a record
    // therefore shifts all that follows it, and constants need their type spelled out, as in
    // put<std::uint8_t>(1).
    template<typename T>
    void put(T value)
    {
        auto const raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
        m_out.append(raw.data(), raw.size());
    }
    // Fills the places of a layout for which the record has no member.
    void zeros(std::size_t count) { m_out.append(count, '\0'); }
    void price(double value) { put(fixed_point_of(value)); }
    void compact(std::uint8_t kind)
    {
        put<std::uint8_t>(0xA1);
        put(kind);
    }

    // The result speaks of this text alone, while m_fits stays false for the rest of the record
    // once any text was too long.
    bool fits(std::string_view text, std::size_t room)
    {
        check(kovex::fuzzing::is_valid_utf8(text), "a decoded text is valid UTF-8");
        m_fits = m_fits && text.size() <= room;
        return text.size() <= room;
    }
    // One length byte, then the text. A text that is too long is skipped and the fields after it
    // are still appended, but write() then gives up the record.
    void text8(std::string_view text)
    {
        if (!fits(text, 255))
            return;
        put(static_cast<std::uint8_t>(text.size()));
        m_out += text;
    }
    // Cleaning takes the letter in front off again, whatever the symbol starts with.
    static std::string uncleaned(std::string_view symbol) { return "x" + std::string(symbol); }

    void put_record(QuoteRecord const& quote)
    {
        auto const symbol = uncleaned(quote.symbol);
        // Tested before the length goes into a single byte, where 256 would become 0. The added
        // letter counts, so a symbol may have 254 bytes at most.
        if (!fits(symbol, 255))
            return;
        put<std::uint8_t>(1);
        put<std::uint8_t>(1);
        zeros(1);
        put(static_cast<std::uint8_t>(symbol.size()));
        put(quote.bid_exchange);
        put(quote.ask_exchange);
        put(quote.quote_time);
        price(quote.bid);
        price(quote.ask);
        put(quote.bid_size);
        put(quote.ask_size);
        m_out += symbol;
    }

    // The order of the calls is the layout: the symbol's length stands in the fourth byte, but its
    // text comes last, after the seven prices.
    void put_record(TradeRecord const& trade)
    {
        auto const symbol = uncleaned(trade.symbol);
        if (!fits(symbol, 255))
            return;
        put<std::uint8_t>(1);
        put<std::uint8_t>(2);
        zeros(1);
        put(static_cast<std::uint8_t>(symbol.size()));
        put(trade.exchange);
        zeros(2);
        put(trade.trade_time);
        zeros(1);
        put(trade.tick);
        put(trade.flags);
        zeros(1);
        put(trade.size);
        put(trade.seq);
        zeros(4);
        put(trade.volume);
        for (auto const value :
            { trade.price, trade.price_2, trade.price_3, trade.price_4, trade.price_5, trade.price_6, trade.price_7 })
            price(value);
        m_out += symbol;
    }

    void put_level(DepthLevel const& level)
    {
        // Depth prices go out in the member's own type, not as fixed-point integers through
        // price().
        put(level.bid_price);
        put(level.ask_price);
        put(level.bid_size);
        put(level.ask_size);
        put(level.venue);
        zeros(2);
    }

    void put_record(DepthRecord const& depth)
    {
        auto const symbol = uncleaned(depth.symbol);
        // Also keeps the padding after the slots from being computed as a negative count, which
        // would wrap.
        check(depth.slots.size() <= 24, "a book has at most 24 venue slots");
        if (!fits(symbol, 32))
            return;
        put<std::uint8_t>(1);
        put<std::uint8_t>(4);
        // The length is in the third byte here, not the fourth as in quotes and trades, and the
        // text follows within the fixed part.
        put(static_cast<std::uint8_t>(symbol.size()));
        zeros(5);
        m_out += symbol;
        // Symbol and gap take 40 bytes together: "xABC" has 4, so 32 - 4 + 8 = 36 zeros follow.
        // The room of 32 tested above keeps the subtraction from wrapping.
        zeros(32 - symbol.size() + 8);
        put(static_cast<std::uint8_t>(depth.slots.size()));
        zeros(1);
        put(static_cast<std::uint16_t>(depth.entries.size()));
        zeros(4);
        for (auto const& slot : depth.slots) {
            // The slot's layout has no place for this text, so the written bytes could not show it
            // and the comparison of records would miss it.
            check(slot.mmid.empty(), "a venue slot has no market maker");
            put_level(slot);
            zeros(4);
        }
        // Unused slots are filled up, so the entries start at the same offset for any number of
        // slots. With 3 slots, 21 × 32 = 672 zero bytes follow.
        zeros((24 - depth.slots.size()) * 32);
        for (auto const& entry : depth.entries) {
            put_level(entry);
            // The id ends at its first zero byte, so one of eight bytes keeps none.
            check(entry.mmid.find('\0') == std::string::npos, "a market maker's id holds no zero byte");
            // Must precede the padding below, where 8 minus a longer size would wrap.
            if (!fits(entry.mmid, 8))
                return;
            m_out += entry.mmid;
            zeros(8 - entry.mmid.size() + 4);
        }
    }

    void put_record(QuoteSnapshotRecord const& snapshot)
    {
        compact(0x10);
        text8(uncleaned(snapshot.symbol));
        // Room for the two masks, filled in at the end once it is known which fields are there.
        // The place is kept as an offset because appending may move the string's storage.
        auto const masks_at = m_out.size();
        zeros(16);
        std::array<std::uint64_t, 2> masks {};
        // An absent field sets no bit and writes no bytes, so only the masks tell which values
        // follow. The calls below go in rising order of id, and a new field has to keep to that.
        auto const field = [&](unsigned id, auto const& value, auto write) {
            if (!value)
                return;
            // Id 9 sets bit 9 of the first mask; id 67 sets bit 3 of the second, as 67 / 64 is 1
            // with 3 left over. With only ids 1 and 9 present the first mask is 2 + 512 = 514.
            masks[id / 64] |= 1ULL << (id % 64);
            write(*value);
        };
        auto const as_price = [this](double value) { price(value); };
        auto const as_is = [this](auto value) { put(value); };
        field(1, snapshot.bid, as_price);
        field(2, snapshot.ask, as_price);
        field(3, snapshot.bid_size, as_is);
        field(4, snapshot.ask_size, as_is);
        field(8, snapshot.quote_time, as_is);
        field(9, snapshot.last, as_price);
        field(15, snapshot.trade_time, as_is);
        field(16, snapshot.field_16, as_price);
        field(17, snapshot.field_17, as_price);
        field(18, snapshot.field_18, as_price);
        field(19, snapshot.field_19, as_price);
        field(20, snapshot.field_20, as_price);
        field(21, snapshot.volume, as_is);
        field(24, snapshot.field_24, as_price);
        field(25, snapshot.field_25, as_price);
        field(36, snapshot.field_36, as_is);
        field(37, snapshot.field_37, as_price);
        field(38, snapshot.field_38, as_price);
        field(47, snapshot.field_47, as_is);
        field(60, snapshot.field_60, as_is);
        field(61, snapshot.field_61, as_is);
        field(62, snapshot.field_62, as_is);
        field(64, snapshot.field_64, as_is);
        field(67, snapshot.field_67, as_is);
        // Overwrites the 16 reserved bytes in place, so the length of the record does not change.
        auto const mask_bytes = std::bit_cast<std::array<char, 16>>(masks);
        std::copy(mask_bytes.begin(), mask_bytes.end(), m_out.begin() + static_cast<std::ptrdiff_t>(masks_at));
    }

    void put_record(TapeBacklogRecord const& backlog)
    {
        compact(0x11);
        text8(uncleaned(backlog.symbol));
        // The count comes ahead of the prints, which follow one another without padding.
        put(static_cast<std::uint16_t>(backlog.prints.size()));
        for (auto const& print : backlog.prints) {
            price(print.price);
            put(print.size);
            put(print.seq);
            put(print.exchange);
            put(print.trade_time);
        }
    }

    void put_record(AuthReplyRecord const& reply)
    {
        compact(0x81);
        put(reply.request_id);
        put(reply.status);
        put(reply.value);
        text8(reply.message);
    }

    void put_record(SubscribeReplyRecord const& reply)
    {
        compact(0x82);
        put(reply.request_id);
        put(reply.status);
        // Here the message stands before the value, the other way round from the authentication
        // reply.
        text8(reply.message);
        put(reply.value);
        put(static_cast<std::uint16_t>(reply.rejected.size()));
        for (auto const& rejected : reply.rejected) {
            put(rejected.reason);
            // Written without the extra letter, unlike the symbols of quotes or contracts: a
            // rejected symbol has to come back exactly as it was sent.
            text8(rejected.symbol);
        }
    }

    void put_record(UnsubscribeReplyRecord const& reply)
    {
        compact(0x83);
        put(reply.request_id);
        put(reply.status);
        put(reply.value);
    }

    void put_record(PongRecord const& pong)
    {
        compact(0x84);
        put(pong.request_id);
        put(pong.value);
    }

    void put_record(ServerErrorRecord const& error)
    {
        compact(0x85);
        put(error.request_id);
        put(error.status);
        text8(error.message);
    }

    void put_record(ExpiriesReplyRecord const& reply)
    {
        compact(0x86);
        put(reply.request_id);
        put(reply.status);
        put(static_cast<std::uint16_t>(reply.expiries.size()));
        for (auto const& expiry : reply.expiries) {
            put(expiry.date);
            text8(expiry.key);
        }
    }

    void put_record(ContractsReplyRecord const& reply)
    {
        compact(0x87);
        put(reply.request_id);
        put(reply.status);
        put(static_cast<std::uint16_t>(reply.contracts.size()));
        for (auto const& contract : reply.contracts) {
            put(contract.right);
            price(contract.strike);
            // This symbol is cleaned on decoding, so it gets the extra letter, which counts
            // towards the 255 bytes of text8.
            text8(uncleaned(contract.symbol));
        }
    }

    void put_record(TokenNoticeRecord const& notice)
    {
        compact(0x90);
        put(notice.code);
        put(notice.value);
    }

    void put_record(MarketStatusRecord const& status)
    {
        compact(0x91);
        text8(status.market);
        // Early hours is bit 0 and after hours bit 1, so both together give 3.
        put(static_cast<std::uint8_t>((status.early_hours ? 1 : 0) | (status.after_hours ? 2 : 0)));
        put(status.server_time);
    }

    void put_record(ExchangeTableRecord const& table)
    {
        compact(0x92);
        put(static_cast<std::uint16_t>(table.exchanges.size()));
        for (auto const& exchange : table.exchanges) {
            put(exchange.code);
            text8(exchange.name);
        }
    }

    // A single byte that differs from the 1 and the 0xA1 the other kinds open with; the round trip
    // requires it to decode as an ignored record again.
    void put_record(IgnoredRecord const&) { put<std::uint8_t>(2); }

    std::string m_out;
    bool m_fits { true };
};

// A view, not a copy: the string must outlive the bytes and stay unchanged while they are used.
Bytes bytes_of(std::string const& text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

// The writer writes every field's bits and each price's own integer, so two records it writes
// to the same bytes are the same record, doubles bit for bit.
void check_round_trip(MarketWireRecord const& record)
{
    ServerWriter writer;
    auto const written = writer.write(record);
    // A text too long for its field leaves nothing to read back, so the record is passed over.
    if (!written)
        return;
    auto const again = decode_market_record(bytes_of(*written));
    check(again.has_value(), "a written record decodes");
    // Checked apart from the bytes, so that a change of kind is reported as such.
    check(again->index() == record.index(), "a written record decodes to its kind");
    check(writer.write(*again) == written, "a written record decodes to the same record");
}

// Decoding into the record the previous one left (the stream's path, which reuses its storage)
// gives what decoding afresh gives.
void check_reused_decode(Bytes record, kovex::Result<MarketWireRecord> const& decoded, MarketWireRecord& held)
{
    // `held` enters with whatever the previous record left in it. After a failure its contents are
    // not looked at, but the next record is still decoded into it.
    auto const reused = decode_market_record(record, held);
    check(reused.has_value() == decoded.has_value(), "a record decoded in place fails as it does afresh");
    if (!decoded) {
        check(reused.error().message == decoded.error().message, "a record decoded in place fails with the same text");
        return;
    }
    ServerWriter writer;
    check(held.index() == decoded->index(), "a record decoded in place has its kind");
    // Two records that cannot be written compare equal here, so for those only the kind is
    // compared.
    check(writer.write(held) == writer.write(*decoded), "a record decoded in place is the record decoded afresh");
}

void check_record(Bytes record, MarketWireRecord& held)
{
    auto const decoded = decode_market_record(record);
    // Comes before the return for failed records, so that failures are compared on both paths as
    // well.
    check_reused_decode(record, decoded, held);
    if (!decoded) {
        check(is_record_error(decoded.error().message, record.size()), "a record fails with a record error text");
        return;
    }
    check_round_trip(*decoded);
}

// The framing error at `at` of the message, written as the splitter writes it.
std::string framing_error(std::uint8_t const* data, std::size_t size, std::size_t at)
{
    auto const left = size - at;
    // With fewer than four bytes left there is no length to read, so length_at must not be called.
    // Two bytes left give "2 trailing bytes"; ten left with a length of 9 give "record of 9 bytes,
    // 6 left". `at` must not exceed the size.
    if (left < 4)
        return std::to_string(left) + " trailing bytes";
    return "record of " + std::to_string(length_at(data + at)) + " bytes, " + std::to_string(left - 4) + " left";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const parts = split_market_frame({ data, size });
    // Where the next part must start. Records of 3 and 5 bytes start at 0 and 7 and end the
    // message at 16, each with four bytes of length in front.
    std::size_t at = 0;
    std::string reframed;
    std::size_t records = 0;
    // Lives outside the loop so that each record is decoded over the one before it, also across
    // different kinds.
    MarketWireRecord held;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (auto const* error = std::get_if<std::string>(&parts[i])) {
            check(i + 1 == parts.size(), "a framing error is the last part");
            check(*error == framing_error(data, size, at), "a framing error says what did not fit");
            // The error stands for all the bytes that remain, so the coverage check after the loop
            // holds. Without an error the records themselves must end exactly at the message's
            // size.
            at = size;
            break;
        }
        auto const record = std::get<Bytes>(parts[i]);
        // The first condition makes sure of the four bytes that length_at reads on the next line.
        // The pointer comparison shows that a record is a view into the message, not a copy.
        check(size - at >= 4 && record.data() == data + at + 4, "a record starts after its length");
        check(record.size() == length_at(data + at), "a record is as long as its length says");
        at += 4 + record.size();
        reframed += frame_record({ reinterpret_cast<char const*>(record.data()), record.size() });
        ++records;
        check_record(record, held);
    }
    check(at == size, "the parts cover the message");

    // Only whole records were framed again, without the tail of a framing error, so this split
    // must give exactly that many parts.
    auto const again = split_market_frame(bytes_of(reframed));
    check(again.size() == records, "framed again, the records split the same");
    for (std::size_t i = 0; i < records; ++i) {
        // An error part can only be the last and is not counted in `records`, so every part
        // reached here holds bytes.
        auto const original = std::get<Bytes>(parts[i]);
        auto const* framed = std::get_if<Bytes>(&again[i]);
        // The pointer is null if the part is an error, so it is tested before the comparison,
        // which covers length and content.
        check(framed && std::ranges::equal(*framed, original), "a record framed again is the same record");
    }
    return 0;
}
