// Reading the market socket's binary messages: splitting a message into its records and
// decoding each record the server sends, over the received bytes in place.
#include <kovex/core/text.h>
#include <kovex/net/binwire.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kovex::net::binwire {

namespace {

using detail::fixed_point;
using detail::is_lowercase_letter;
using detail::load;
using detail::quote_symbol_at;
using detail::symbol_length;
using detail::trade_symbol_at;

std::string_view chars_of(Bytes bytes)
{
    return { reinterpret_cast<char const*>(bytes.data()), bytes.size() };
}

// Whether every byte is below 0x80, read eight bytes at a time, the last word overlapping the one
// before it: no byte outside `bytes` is read, and a short text costs one or two loads, not a loop.
[[gnu::always_inline]] inline bool is_ascii(Bytes bytes)
{
    auto const size = bytes.size();
    std::uint64_t bits = 0;
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            bits |= load<std::uint64_t>(bytes, at);
        bits |= load<std::uint64_t>(bytes, size - 8);
    } else if (size >= 4) {
        bits = load<std::uint32_t>(bytes, 0) | load<std::uint32_t>(bytes, size - 4);
    } else {
        for (auto const byte : bytes)
            bits |= byte;
    }
    return (bits & 0x8080'8080'8080'8080) == 0;
}

// Valid UTF-8 is taken as it is, into the storage `out` already has; only ill-formed bytes build
// a repaired text. `out` is a std::string or a Symbol.
template<typename Text>
[[gnu::noinline]] void assign_non_ascii_text(Text& out, Bytes bytes)
{
    if (!core::first_ill_formed_utf8(chars_of(bytes)))
        out.assign(chars_of(bytes));
    else if constexpr (std::is_same_v<Text, std::string>)
        out = core::repair_utf8(chars_of(bytes));
    else
        out.assign(core::repair_utf8(chars_of(bytes)));
}

// The text of the bytes, into storage `out` already has. Nearly every text on the wire is ASCII,
// which needs no repair.
template<typename Text>
[[gnu::always_inline]] inline void assign_text(Text& out, Bytes bytes)
{
    if (!is_ascii(bytes)) [[unlikely]] {
        assign_non_ascii_text(out, bytes);
        return;
    }
    if constexpr (std::is_same_v<Text, std::string>) {
        // Cleared first, the append has no overlap with the old text to look for, as assign would.
        out.clear();
        out.append(chars_of(bytes));
    } else {
        out.assign(chars_of(bytes));
    }
}

// Cleaning the bytes before their conversion gives what cleaning the text after it would: a
// lowercase ASCII letter is a character of its own in both.
template<typename Text>
[[gnu::always_inline]] inline void assign_cleaned_symbol(Text& out, Bytes bytes)
{
    if (!bytes.empty() && is_lowercase_letter(static_cast<char>(bytes.front())))
        bytes = bytes.subspan(1);
    assign_text(out, bytes);
}

Result<std::string> read_symbol(Cursor& in)
{
    return clean_symbol(KX_TRY(in.text8()));
}

// Fixed-layout records ------------------------------------------------------------------------

constexpr std::size_t depth_symbol_at = 8;
constexpr std::size_t depth_symbol_room = 32;
constexpr std::size_t depth_slots_at = 56;
constexpr std::size_t depth_slot_size = 32;
constexpr std::size_t depth_slot_room = 24;
constexpr std::size_t depth_entries_at = depth_slots_at + depth_slot_room * depth_slot_size;
constexpr std::size_t depth_entry_size = 40;
constexpr std::size_t mmid_at = 28;
constexpr std::size_t mmid_size = 8;

// The fields a venue slot and a market maker's entry share, at the start of either.
void read_level(Bytes level, DepthLevel& out)
{
    out.bid_price = load<double>(level, 0);
    out.ask_price = load<double>(level, 8);
    out.bid_size = load<std::uint32_t>(level, 16);
    out.ask_size = load<std::uint32_t>(level, 20);
    out.venue = load<std::uint16_t>(level, 24);
}

// The id ends at its first zero byte; one without a zero fills all eight.
void read_mmid(Bytes entry, std::string& out)
{
    auto const id = entry.subspan(mmid_at, mmid_size);
    auto const end = std::find(id.begin(), id.end(), std::uint8_t { 0 });
    assign_text(out, id.first(static_cast<std::size_t>(end - id.begin())));
}

// Both counts are clamped to what the layout and the record's length hold, so no field is read
// beyond the record whatever the counts say. The lists are sized and written over, so that a
// book read into the previous book keeps its lists' storage and its ids'.
void read_depth(Bytes record, DepthRecord& depth)
{
    assign_cleaned_symbol(
        depth.symbol, record.subspan(depth_symbol_at, std::min<std::size_t>(record[2], depth_symbol_room)));
    auto const slots = std::min<std::size_t>(record[48], depth_slot_room);
    auto const entries
        = std::min<std::size_t>(load<std::uint16_t>(record, 50), (record.size() - depth_entries_at) / depth_entry_size);
    depth.slots.resize(slots);
    for (std::size_t i = 0; i < slots; ++i) {
        auto& slot = depth.slots[i];
        read_level(record.subspan(depth_slots_at + i * depth_slot_size, depth_slot_size), slot);
        slot.mmid.clear();
    }
    depth.entries.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        auto const bytes = record.subspan(depth_entries_at + i * depth_entry_size, depth_entry_size);
        read_level(bytes, depth.entries[i]);
        read_mmid(bytes, depth.entries[i].mmid);
    }
}

// The record is read into the result itself, built as its own alternative: a record on the hot
// path is never moved, and the union is not cleared first as a default-built one would be.
// `read` is a callable rather than a function pointer, so that the always-inlined readers are
// called directly and inlined at every optimisation level.
template<typename Record, typename Read>
Result<MarketWireRecord> read_in_place(Bytes record, Read read)
{
    Result<MarketWireRecord> out(tl::in_place, std::in_place_type<Record>);
    read(record, *std::get_if<Record>(&*out));
    return out;
}

// Every record but a whole quote, trade or book: built, then moved into `into`. Kept out of line,
// so that the book's path does not set up the frame a built record needs.
[[gnu::noinline]] Result<void> decode_building(Bytes record, MarketWireRecord& into)
{
    auto decoded = decode_market_record(record);
    if (!decoded)
        return tl::make_unexpected(std::move(decoded).error());
    into = std::move(*decoded);
    return {};
}

Result<MarketWireRecord> decode_fixed_layout(Bytes record)
{
    if (record.size() < 4)
        return fail(fmt::format("nanex record of {} bytes", record.size()));
    switch (record[1]) {
    case 1:
        if (record.size() < quote_symbol_at + symbol_length(record))
            return fail(fmt::format("quote of {} bytes", record.size()));
        return read_in_place<QuoteRecord>(
            record, [](Bytes bytes, QuoteRecord& quote) { detail::read_quote(bytes, quote); });
    case 2:
        if (record.size() < trade_symbol_at + symbol_length(record))
            return fail(fmt::format("trade of {} bytes", record.size()));
        return read_in_place<TradeRecord>(
            record, [](Bytes bytes, TradeRecord& trade) { detail::read_trade(bytes, trade); });
    case 4:
        if (record.size() < depth_entries_at)
            return fail(fmt::format("level2 of {} bytes", record.size()));
        return read_in_place<DepthRecord>(record, read_depth);
    default: return IgnoredRecord {};
    }
}

// Compact records -----------------------------------------------------------------------------

// A list of `count` elements, counted by a u16 in front, read into `list` in place of what it
// held (its storage kept). Storage is reserved up to `reserve_cap` elements and grows only as
// elements are read, so a huge count costs no more than the bytes the record really carries.
template<typename Element, typename ReadElement>
Result<void> read_list_into(Cursor& in, std::vector<Element>& list, std::size_t reserve_cap, ReadElement read_element)
{
    auto const count = KX_TRY(in.u16());
    list.clear();
    list.reserve(std::min<std::size_t>(count, reserve_cap));
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(KX_TRY(read_element(in)));
    return {};
}

template<typename Element, typename ReadElement>
Result<std::vector<Element>> read_list(Cursor& in, std::size_t reserve_cap, ReadElement read_element)
{
    std::vector<Element> list;
    KX_TRY(read_list_into(in, list, reserve_cap, read_element));
    return list;
}

// The wire types of the snapshot's field ids 0–67; `Unset` only while the table is built.
enum class SnapshotWire : std::uint8_t { Unset, Byte, FourBytes, Text8, U32, I32, U64, I64, Price, Double };

constexpr auto snapshot_wire = [] {
    std::array<SnapshotWire, 68> wire {};
    auto const set = [&wire](SnapshotWire type, std::initializer_list<std::size_t> ids) {
        for (auto const id : ids)
            wire[id] = type;
    };
    set(SnapshotWire::FourBytes, { 0, 23, 34, 39, 40, 43, 44 });
    set(SnapshotWire::Price, { 1, 2, 7, 9, 16, 17, 18, 19, 20, 22, 24, 25, 33, 37, 38, 41, 42, 45 });
    set(SnapshotWire::U32, { 3, 4, 5, 6, 10, 11, 13, 14 });
    set(SnapshotWire::U64, { 8, 15, 21 });
    set(SnapshotWire::I32, { 12, 28, 47, 48, 60, 65, 66, 67 });
    set(SnapshotWire::Text8, { 26, 27, 31, 32 });
    set(SnapshotWire::Byte, { 29, 30, 35 });
    set(SnapshotWire::I64, { 36, 61 });
    set(SnapshotWire::Double, { 46, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 62, 63, 64 });
    return wire;
}();
static_assert(std::ranges::none_of(snapshot_wire, [](SnapshotWire type) { return type == SnapshotWire::Unset; }));

// Where a kept field id's value goes; none for an id that is read and dropped.
template<typename T>
using Kept = std::optional<T> QuoteSnapshotRecord::*;

Kept<double> kept_double(std::size_t id)
{
    using R = QuoteSnapshotRecord;
    switch (id) {
    case 1: return &R::bid;
    case 2: return &R::ask;
    case 9: return &R::last;
    case 16: return &R::field_16;
    case 17: return &R::field_17;
    case 18: return &R::field_18;
    case 19: return &R::field_19;
    case 20: return &R::field_20;
    case 24: return &R::field_24;
    case 25: return &R::field_25;
    case 37: return &R::field_37;
    case 38: return &R::field_38;
    case 62: return &R::field_62;
    case 64: return &R::field_64;
    default: return nullptr;
    }
}

Kept<std::uint32_t> kept_u32(std::size_t id)
{
    switch (id) {
    case 3: return &QuoteSnapshotRecord::bid_size;
    case 4: return &QuoteSnapshotRecord::ask_size;
    default: return nullptr;
    }
}

Kept<std::uint64_t> kept_u64(std::size_t id)
{
    switch (id) {
    case 8: return &QuoteSnapshotRecord::quote_time;
    case 15: return &QuoteSnapshotRecord::trade_time;
    case 21: return &QuoteSnapshotRecord::volume;
    default: return nullptr;
    }
}

Kept<std::int32_t> kept_i32(std::size_t id)
{
    switch (id) {
    case 47: return &QuoteSnapshotRecord::field_47;
    case 60: return &QuoteSnapshotRecord::field_60;
    case 67: return &QuoteSnapshotRecord::field_67;
    default: return nullptr;
    }
}

Kept<std::int64_t> kept_i64(std::size_t id)
{
    switch (id) {
    case 36: return &QuoteSnapshotRecord::field_36;
    case 61: return &QuoteSnapshotRecord::field_61;
    default: return nullptr;
    }
}

template<typename T>
void keep(QuoteSnapshotRecord& record, Kept<T> field, T value)
{
    if (field)
        record.*field = value;
}

Result<void> read_snapshot_field(Cursor& in, QuoteSnapshotRecord& record, std::size_t id)
{
    switch (snapshot_wire[id]) {
    case SnapshotWire::Unset: break;
    case SnapshotWire::Byte: KX_TRY(in.take(1)); break;
    case SnapshotWire::FourBytes: KX_TRY(in.take(4)); break;
    case SnapshotWire::Text8: KX_TRY(in.take(KX_TRY(in.u8()))); break;
    case SnapshotWire::U32: keep(record, kept_u32(id), KX_TRY(in.u32())); break;
    case SnapshotWire::I32: keep(record, kept_i32(id), KX_TRY(in.i32())); break;
    case SnapshotWire::U64: keep(record, kept_u64(id), KX_TRY(in.u64())); break;
    case SnapshotWire::I64: keep(record, kept_i64(id), KX_TRY(in.i64())); break;
    case SnapshotWire::Price: keep(record, kept_double(id), KX_TRY(in.price())); break;
    case SnapshotWire::Double: keep(record, kept_double(id), KX_TRY(in.f64())); break;
    }
    return {};
}

// The values follow in ascending id order; the first present id without a known wire type ends
// what can be read, and the record is what was read up to it. Read into `record` in place of what
// it held, every id it does not carry left absent.
Result<void> read_snapshot_into(Cursor& in, QuoteSnapshotRecord& record)
{
    auto symbol = KX_TRY(read_symbol(in));
    record = QuoteSnapshotRecord {};
    record.symbol = std::move(symbol);
    auto const low = KX_TRY(in.u64());
    auto const high = KX_TRY(in.u64());
    std::array<std::uint64_t, 2> const masks { low, high };
    for (std::size_t word = 0; word < masks.size(); ++word) {
        for (auto bits = masks[word]; bits != 0; bits &= bits - 1) {
            auto const id = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            if (id >= snapshot_wire.size())
                return {};
            KX_TRY(read_snapshot_field(in, record, id));
        }
    }
    return {};
}

Result<QuoteSnapshotRecord> read_snapshot(Cursor& in)
{
    QuoteSnapshotRecord record;
    KX_TRY(read_snapshot_into(in, record));
    return record;
}

Result<BacklogPrint> read_print(Cursor& in)
{
    BacklogPrint print;
    print.price = KX_TRY(in.price());
    print.size = KX_TRY(in.u32());
    print.seq = KX_TRY(in.u32());
    print.exchange = KX_TRY(in.u32());
    print.trade_time = KX_TRY(in.u64());
    return print;
}

// Read into `record` in place of what it held, its list's storage kept.
Result<void> read_backlog_into(Cursor& in, TapeBacklogRecord& record)
{
    record.symbol = KX_TRY(read_symbol(in));
    return read_list_into(in, record.prints, 64, read_print);
}

Result<TapeBacklogRecord> read_backlog(Cursor& in)
{
    TapeBacklogRecord record;
    KX_TRY(read_backlog_into(in, record));
    return record;
}

Result<AuthReplyRecord> read_auth_reply(Cursor& in)
{
    AuthReplyRecord record;
    record.request_id = KX_TRY(in.u32());
    record.status = KX_TRY(in.u16());
    record.value = KX_TRY(in.u32());
    record.message = KX_TRY(in.text8());
    return record;
}

Result<RejectedSymbol> read_rejected(Cursor& in)
{
    RejectedSymbol rejected;
    rejected.reason = KX_TRY(in.u8());
    rejected.symbol = KX_TRY(in.text8());
    return rejected;
}

Result<SubscribeReplyRecord> read_subscribe_reply(Cursor& in)
{
    SubscribeReplyRecord record;
    record.request_id = KX_TRY(in.u32());
    record.status = KX_TRY(in.u16());
    record.message = KX_TRY(in.text8());
    record.value = KX_TRY(in.u16());
    record.rejected = KX_TRY(read_list<RejectedSymbol>(in, 1024, read_rejected));
    return record;
}

Result<UnsubscribeReplyRecord> read_unsubscribe_reply(Cursor& in)
{
    UnsubscribeReplyRecord record;
    record.request_id = KX_TRY(in.u32());
    record.status = KX_TRY(in.u16());
    record.value = KX_TRY(in.u16());
    return record;
}

Result<PongRecord> read_pong(Cursor& in)
{
    PongRecord record;
    record.request_id = KX_TRY(in.u32());
    record.value = KX_TRY(in.u64());
    return record;
}

Result<ServerErrorRecord> read_server_error(Cursor& in)
{
    ServerErrorRecord record;
    record.request_id = KX_TRY(in.u32());
    record.status = KX_TRY(in.u16());
    record.message = KX_TRY(in.text8());
    return record;
}

Result<ExpiryEntry> read_expiry(Cursor& in)
{
    ExpiryEntry expiry;
    expiry.date = KX_TRY(in.u32());
    expiry.key = KX_TRY(in.text8());
    return expiry;
}

Result<ExpiriesReplyRecord> read_expiries_reply(Cursor& in)
{
    ExpiriesReplyRecord record;
    record.request_id = KX_TRY(in.u32());
    record.status = KX_TRY(in.u16());
    record.expiries = KX_TRY(read_list<ExpiryEntry>(in, 1024, read_expiry));
    return record;
}

Result<ContractEntry> read_contract(Cursor& in)
{
    ContractEntry contract;
    contract.right = KX_TRY(in.u8());
    contract.strike = KX_TRY(in.price());
    contract.symbol = KX_TRY(read_symbol(in));
    return contract;
}

Result<ContractsReplyRecord> read_contracts_reply(Cursor& in)
{
    ContractsReplyRecord record;
    record.request_id = KX_TRY(in.u32());
    record.status = KX_TRY(in.u16());
    record.contracts = KX_TRY(read_list<ContractEntry>(in, 4096, read_contract));
    return record;
}

Result<TokenNoticeRecord> read_token_notice(Cursor& in)
{
    TokenNoticeRecord record;
    record.code = KX_TRY(in.u8());
    record.value = KX_TRY(in.u32());
    return record;
}

Result<MarketStatusRecord> read_market_status(Cursor& in)
{
    MarketStatusRecord record;
    record.market = KX_TRY(in.text8());
    auto const flags = KX_TRY(in.u8());
    record.early_hours = (flags & 0x01) != 0;
    record.after_hours = (flags & 0x02) != 0;
    record.server_time = KX_TRY(in.u64());
    return record;
}

Result<ExchangeName> read_exchange(Cursor& in)
{
    ExchangeName exchange;
    exchange.code = KX_TRY(in.u16());
    exchange.name = KX_TRY(in.text8());
    return exchange;
}

Result<ExchangeTableRecord> read_exchange_table(Cursor& in)
{
    ExchangeTableRecord record;
    record.exchanges = KX_TRY(read_list<ExchangeName>(in, 1024, read_exchange));
    return record;
}

// Bytes after the last field of a compact record are left unread.
Result<MarketWireRecord> decode_compact(Bytes record)
{
    Cursor in(record.subspan(1));
    switch (KX_TRY(in.u8())) {
    case 0x10: return read_snapshot(in);
    case 0x11: return read_backlog(in);
    case 0x81: return read_auth_reply(in);
    case 0x82: return read_subscribe_reply(in);
    case 0x83: return read_unsubscribe_reply(in);
    case 0x84: return read_pong(in);
    case 0x85: return read_server_error(in);
    case 0x86: return read_expiries_reply(in);
    case 0x87: return read_contracts_reply(in);
    case 0x90: return read_token_notice(in);
    case 0x91: return read_market_status(in);
    case 0x92: return read_exchange_table(in);
    default: return IgnoredRecord {};
    }
}

} // namespace

tl::unexpected<Error> Cursor::shortage(std::size_t count) const
{
    return fail(fmt::format("need {} bytes, have {}", count, remaining()));
}

Result<std::string> Cursor::text8()
{
    auto const length = KX_TRY(u8());
    return utf8_lossy(KX_TRY(take(length)));
}

std::string utf8_lossy(Bytes bytes)
{
    std::string text;
    assign_text(text, bytes);
    return text;
}

std::string clean_symbol(std::string text)
{
    if (!text.empty() && is_lowercase_letter(text.front()))
        text.erase(0, 1);
    return text;
}

// The parts are not reserved up front: a counting pass first measured slower than the vector's
// own growth.
std::vector<FramePart> split_market_frame(Bytes message)
{
    std::vector<FramePart> parts;
    if (auto error = for_each_market_record(message, [&parts](Bytes record) { parts.emplace_back(record); }))
        parts.emplace_back(std::move(*error));
    return parts;
}

void detail::assign_other_symbol(Symbol& out, Bytes symbol)
{
    assign_cleaned_symbol(out, symbol);
}

Result<void> detail::decode_other_record(Bytes record, MarketWireRecord& into)
{
    if (record.size() >= depth_entries_at && record[0] == 0x01 && record[1] == 4) {
        read_reusing<DepthRecord>(record, into, [](Bytes bytes, DepthRecord& depth) { read_depth(bytes, depth); });
        return {};
    }
    if (record.size() >= 2 && record[0] == 0xA1 && (record[1] == 0x10 || record[1] == 0x11)) {
        // The snapshots and backlogs of a subscription come in a burst, one of each a symbol.
        Cursor in(record.subspan(2));
        Result<void> read;
        if (record[1] == 0x10)
            read_reusing<QuoteSnapshotRecord>(
                record, into, [&](Bytes, QuoteSnapshotRecord& snapshot) { read = read_snapshot_into(in, snapshot); });
        else
            read_reusing<TapeBacklogRecord>(
                record, into, [&](Bytes, TapeBacklogRecord& backlog) { read = read_backlog_into(in, backlog); });
        return read;
    }
    return decode_building(record, into);
}

std::string framing_error_text(Bytes message, std::size_t at)
{
    auto const left = message.size() - at;
    if (left < 4)
        return fmt::format("{} trailing bytes", left);
    return fmt::format("record of {} bytes, {} left", load<std::uint32_t>(message, at), left - 4);
}

Result<MarketWireRecord> decode_market_record(Bytes record)
{
    if (record.empty())
        return fail("empty record");
    switch (record[0]) {
    case 0x01: return decode_fixed_layout(record);
    case 0xA1: return decode_compact(record);
    default: return IgnoredRecord {};
    }
}

} // namespace kovex::net::binwire
