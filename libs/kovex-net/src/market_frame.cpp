// One market frame turned into events and signals: its records decoded in order, each made into
// quote, trade, book, option-chain and control outputs against the parser's per-connection state.
#include <kovex/core/log.h>
#include <kovex/core/market_time.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>
#include <kovex/net/market_parser.h>

#include <algorithm>
#include <ctime>
#include <fmt/format.h>
#include <initializer_list>
#include <utility>

#include "net_log.h"

namespace kovex::net {

namespace {

// Print flags: bit 7 marks a print as out of the regular sequence; with bit 0 it does not set the
// last price, with bit 1 it does not count toward the volume.
constexpr std::uint8_t not_last_price = 0x81;
constexpr std::uint8_t not_volume = 0x82;

bool has_bits(std::uint8_t flags, std::uint8_t bits)
{
    // Both bits of a mask must be set: flags 0x01 against 0x81 leave 0x01, which is not the mask,
    // so bit 0 without bit 7 changes nothing. Flags 0x83 match both masks.
    return (flags & bits) == bits;
}

constexpr std::uint16_t status_ok = 200;

using Outputs = std::vector<ParserOutput>;

// Outputs keep the order in which they are added, so what a record emits first is also delivered
// first in the returned vector.
void emit(Outputs& out, NetEvent event)
{
    out.emplace_back(std::in_place_type<NetEvent>, std::move(event));
}

void signal(Outputs& out, ParserSignal signal)
{
    out.emplace_back(std::in_place_type<ParserSignal>, std::move(signal));
}

void notice(Outputs& out, std::string text)
{
    emit(out, event::NetNotice { std::move(text) });
}

// Zero on the wire stands for "no value" in the fields passed through here; a negative value is
// kept.
std::optional<double> nonzero(double value)
{
    return value != 0 ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> nonzero(std::optional<double> value)
{
    return value && *value != 0 ? value : std::nullopt;
}

// The order of the list is the order of preference: { none, 0, 12.5 } gives 12.5, and a list with
// nothing but zeros and blanks gives none.
std::optional<double> first_nonzero(std::initializer_list<std::optional<double>> values)
{
    for (auto const& value : values)
        if (nonzero(value))
            return value;
    return std::nullopt;
}

std::optional<std::int64_t> nonzero_time(std::uint64_t time)
{
    return time != 0 ? std::optional<std::int64_t>(static_cast<std::int64_t>(time)) : std::nullopt;
}

// The exchange's name, none when the code is unknown or named by the empty text.
std::optional<std::string> known_name(MarketParserState const& state, std::uint32_t code)
{
    // The table is keyed by 16 bits. Without this test the cast would cut 65537 down to 1 and
    // return another exchange's name.
    if (code > UINT16_MAX)
        return std::nullopt;
    auto found = state.exchange_names.find(static_cast<std::uint16_t>(code));
    if (found == state.exchange_names.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

// For rows and prints, whose venue is plain text: an unknown code becomes the empty string rather
// than an absent value.
std::string venue_name(MarketParserState const& state, std::uint32_t code)
{
    return known_name(state, code).value_or(std::string());
}

void set_spread(core::Quote& quote, double bid, double ask)
{
    // With one side missing there is no meaningful middle: bid 0 and ask 10 would give a mid of 5.
    // Spread and mid then stay unset.
    if (bid <= 0 || ask <= 0)
        return;
    quote.spread = ask - bid;
    quote.mid_price = (ask + bid) * 0.5;
}

// Quotes ----------------------------------------------------------------------------------------

void handle_record(MarketParserState& state, binwire::QuoteRecord const& record, Outputs& out)
{
    // The quote's symbol is the one the tables are keyed by.
    core::Quote quote;
    quote.symbol = record.symbol;
    note_record_age(state, record.quote_time);
    // Kept just for symbols whose prints are classified; classify_trade reads it for later trades.
    // Zero prices are stored as they come, since side_from_quote refuses them itself.
    if (state.trade_tracked.contains(quote.symbol))
        state.quote_reference[quote.symbol] = QuoteReference { record.bid, record.ask };
    // While a snapshot is awaited, the newest live quote time is remembered so that the snapshot
    // handler can tell whether its quote part is already out of date. The max keeps an older
    // record that arrives late from moving the time back.
    if (auto pending = state.pending_snapshots.find(quote.symbol); pending != state.pending_snapshots.end())
        pending->second.newest_quote_time = std::max(pending->second.newest_quote_time, record.quote_time);

    quote.bid = record.bid;
    quote.ask = record.ask;
    quote.bid_size = record.bid_size;
    quote.ask_size = record.ask_size;
    set_spread(quote, record.bid, record.ask);
    quote.quote_time = nonzero_time(record.quote_time);
    quote.bid_exchange = known_name(state, record.bid_exchange);
    quote.ask_exchange = known_name(state, record.ask_exchange);
    emit(out, event::QuoteUpdate { std::move(quote) });
}

// Trades ----------------------------------------------------------------------------------------

// +1 or -1 from where the price stands against the latest quote; 0 without a usable quote or at
// its midpoint.
std::int8_t side_from_quote(QuoteReference const& reference, double price)
{
    auto const [bid, ask] = reference;
    // A missing side or a crossed quote decides nothing. A locked quote, bid equal to ask, passes,
    // and a trade at that price counts as +1 because the ask is tested first.
    if (bid <= 0 || ask <= 0 || ask < bid)
        return 0;
    if (price >= ask)
        return 1;
    if (price <= bid)
        return -1;
    // Inside the spread the nearer side wins: with bid 10 and ask 11 the middle is 10.5, so 10.75
    // gives 1, 10.25 gives -1 and 10.5 gives 0.
    auto const mid = (ask + bid) * 0.5;
    return price > mid ? 1 : price < mid ? -1 : 0;
}

// Decides a trade's side by three means in falling order of preference: the latest quote, the
// record's own tick, then the side last decided for the symbol. Each later one is tried only while
// the side is still 0.
std::int8_t classify_trade(MarketParserState& state, binwire::TradeRecord const& trade, std::string const& symbol)
{
    std::int8_t side = 0;
    if (auto reference = state.quote_reference.find(symbol); reference != state.quote_reference.end())
        side = side_from_quote(reference->second, trade.price);
    if (side == 0 && trade.tick != 0)
        side = trade.tick > 0 ? 1 : -1;
    if (side == 0) {
        if (auto last = state.last_side.find(symbol); last != state.last_side.end())
            side = last->second;
    }
    // An undecided trade is not remembered, so m 0 never replaces a known side. A symbol's trades
    // stay at 0 until the quote or a tick decides one.
    if (side != 0)
        state.last_side[symbol] = side;
    return side;
}

// A cumulative volume well below the largest seen means a new session began: what was excluded
// belongs to the old one.
std::uint64_t advance_session_volume(SessionVolume& entry, binwire::TradeRecord const& trade)
{
    // Half the largest is the dividing line: after 1000, a volume of 400 starts a new session,
    // while 600 is taken as a record out of order and leaves the largest at 1000. A new entry has
    // nothing to fall below when its largest is 0.
    if (trade.volume < entry.largest / 2) {
        entry.excluded = 0;
        entry.largest = trade.volume;
    } else {
        entry.largest = std::max(entry.largest, trade.volume);
    }
    // Added after the reset above, so an excluded print that opens a new session is charged to
    // that session and not wiped with the old one.
    if (has_bits(trade.flags, not_volume))
        entry.excluded += trade.size;
    // The values are unsigned, so a plain subtraction would wrap to a huge number when more was
    // excluded than the volume shows; 600 with 700 excluded gives 0.
    return trade.volume > entry.excluded ? trade.volume - entry.excluded : 0;
}

core::Quote trade_quote(binwire::TradeRecord const& trade, std::string symbol, std::uint64_t session_volume)
{
    core::Quote quote;
    quote.symbol = std::move(symbol);
    // Prefers price_5 and falls back to the trade's own price, whereas last below takes the
    // trade's price alone.
    quote.last_trade = first_nonzero({ trade.price_5, trade.price });
    quote.last = nonzero(trade.price);
    // Left unset for an out-of-sequence print, so that this quote update carries no regular last
    // price.
    if (!has_bits(trade.flags, not_last_price))
        quote.regular_last = nonzero(trade.price);
    // The net change goes out only together with a price_5; without one, neither figure is set.
    if (trade.price_5 != 0) {
        quote.extra_figures[0] = trade.price_5;
        quote.net_change = trade.price_7;
    }
    quote.open = nonzero(trade.price_2);
    quote.high = nonzero(trade.price_3);
    quote.low = nonzero(trade.price_4);
    quote.close = nonzero(trade.price_6);
    quote.trade_time = nonzero_time(trade.trade_time);
    // Volume is the cumulative figure as received; extra_figures[1] is the same figure less the
    // excluded prints. With 1000 traded and 50 excluded they are 1000 and 950.
    quote.volume = static_cast<double>(trade.volume);
    quote.extra_figures[1] = static_cast<double>(session_volume);
    quote.tick = trade.tick;
    return quote;
}

// Turns one trade into up to two events: a print with its side, for tracked symbols only, and then
// a quote update, which goes out for untracked symbols as well.
void handle_record(MarketParserState& state, binwire::TradeRecord const& trade, Outputs& out)
{
    // The symbol as the tables are keyed by it; it goes on as the quote's.
    std::string symbol(trade.symbol);
    note_record_age(state, trade.trade_time);
    // Notes for the awaited snapshot how new the live trades are, and separately whether one of
    // them set the regular last price. The snapshot handler needs both, because a newer trade may
    // leave that price untouched.
    if (auto pending = state.pending_snapshots.find(symbol); pending != state.pending_snapshots.end()) {
        pending->second.newest_trade_time = std::max(pending->second.newest_trade_time, trade.trade_time);
        if (!has_bits(trade.flags, not_last_price))
            pending->second.last_price_trade_seen = true;
    }
    if (state.trade_tracked.contains(symbol)) {
        auto const side = classify_trade(state, trade, symbol);
        auto print = format_trade_print(
            trade.price, trade.size, trade.tick, trade.seq, trade.trade_time, venue_name(state, trade.exchange));
        // Replaces the side that format_trade_print took from the tick alone with the one that
        // also weighs the quote and the last known side.
        print.side = side;
        print.counts_volume = !has_bits(trade.flags, not_volume);
        emit(out, event::TradePrints { symbol, { std::move(print) }, false });
    }
    // Runs for untracked symbols too, since the session figure is part of the quote update. It is
    // a statement of its own because the next one moves the symbol away, and the order in which a
    // call's arguments are evaluated is not fixed.
    auto const session_volume = advance_session_volume(state.session_volumes[symbol], trade);
    emit(out, event::QuoteUpdate { trade_quote(trade, std::move(symbol), session_volume) });
}

// Books -----------------------------------------------------------------------------------------

struct VenueEntries {
    std::uint16_t venue { 0 };
    // Points into the depth record's own entries, so a group must not outlive that record or see
    // its vector change.
    std::vector<binwire::DepthLevel const*> entries;
};

// The market makers' entries by venue, venues in the order they first occur.
std::vector<VenueEntries> entries_by_venue(std::vector<binwire::DepthLevel> const& entries)
{
    std::vector<VenueEntries> groups;
    for (auto const& entry : entries) {
        // A search through the groups found so far keeps them in order of first occurrence:
        // entries for venues 7, 3, 7 give the groups 7 and 3, the first with two entries.
        auto group = std::find_if(
            groups.begin(), groups.end(), [&](VenueEntries const& held) { return held.venue == entry.venue; });
        if (group == groups.end())
            group = groups.insert(groups.end(), VenueEntries { entry.venue, {} });
        group->entries.push_back(&entry);
    }
    return groups;
}

BookRow maker_row(binwire::DepthLevel const& entry)
{
    BookRow row;
    row.id = entry.mmid;
    // A side needs both a positive price and a size. Otherwise it is left as BookRow starts it,
    // and the other side is still filled.
    if (entry.bid_price > 0 && entry.bid_size != 0) {
        row.bid_price = entry.bid_price;
        row.bid_size = entry.bid_size;
    }
    if (entry.ask_price > 0 && entry.ask_size != 0) {
        row.ask_price = entry.ask_price;
        row.ask_size = entry.ask_size;
    }
    return row;
}

// Adds nothing when the venue has no group, so a slot without market makers stays a single row.
void append_maker_rows(std::vector<BookRow>& rows, std::vector<VenueEntries> const& groups, std::uint16_t venue)
{
    for (auto const& group : groups)
        if (group.venue == venue)
            for (auto const* entry : group.entries)
                rows.push_back(maker_row(*entry));
}

// Sums the sizes offered at each price over all rows. The vector holds the levels in the order
// their prices first occur, and the map gives a price's position in it.
class LevelSums {
public:
    void add(double price, double size, bool bid)
    {
        if (price <= 0 || size == 0)
            return;
        // An integer key lets rows at the same price meet in one level without comparing doubles
        // for equality.
        auto const key = core::strike_in_units(price, core::StrikeUnit::Cent);
        // The size before the insertion is exactly the index the new level gets from the push_back
        // below; the two steps must stay together. When the key is already there, try_emplace
        // changes nothing and returns its position.
        auto [found, inserted] = m_index.try_emplace(key, m_levels.size());
        if (inserted)
            m_levels.push_back(BookLevel { key, 0, 0 });
        auto& level = m_levels[found->second];
        (bid ? level.bid_size : level.ask_size) += size;
    }
    // Ends the object's use: the index still holds positions in the vector that was moved out, so
    // a later add could reach past its end.
    std::vector<BookLevel> take() { return std::move(m_levels); }

private:
    std::vector<BookLevel> m_levels;
    std::unordered_map<std::int64_t, std::size_t> m_index;
};

// Builds the rows in two passes: first the venue slots, each followed by its market makers, then
// the venues that have market makers but no slot. The price levels are summed from the finished
// rows.
void handle_record(MarketParserState& state, binwire::DepthRecord const& depth, Outputs& out)
{
    auto const groups = entries_by_venue(depth.entries);
    std::vector<BookRow> rows;
    // Room for a row per slot, per entry and, at most, per group without a slot, so the vector
    // need not grow while slots name distinct venues.
    rows.reserve(depth.slots.size() + depth.entries.size() + groups.size());
    for (auto const& slot : depth.slots) {
        rows.push_back(BookRow { venue_name(state, slot.venue), slot.bid_price, static_cast<double>(slot.bid_size),
            slot.ask_price, static_cast<double>(slot.ask_size) });
        append_maker_rows(rows, groups, slot.venue);
    }
    for (auto const& group : groups) {
        bool const has_slot = std::any_of(depth.slots.begin(), depth.slots.end(),
            [&](binwire::DepthLevel const& slot) { return slot.venue == group.venue; });
        if (has_slot)
            continue;
        // A heading row with zero prices, so these market makers also stand below their venue.
        // LevelSums skips it because its prices are 0.
        rows.push_back(BookRow { venue_name(state, group.venue), 0, 0, 0, 0 });
        append_maker_rows(rows, groups, group.venue);
    }
    LevelSums levels;
    for (auto const& row : rows) {
        levels.add(row.ask_price, row.ask_size, false);
        levels.add(row.bid_price, row.bid_size, true);
    }
    emit(out, event::BookUpdate { std::string(depth.symbol), levels.take(), std::move(rows) });
}

// Snapshots -------------------------------------------------------------------------------------

// A snapshot's part is stale when a live record newer than it was already delivered.
bool snapshot_part_current(std::uint64_t newest_live_time, std::optional<std::uint64_t> snapshot_time)
{
    // Zero means no live record came in the meantime, so the snapshot stands. Otherwise it needs a
    // time at least as new: against a live time of 500, 500 passes, while 499 or no time at all
    // does not.
    return newest_live_time == 0 || (snapshot_time && *snapshot_time >= newest_live_time);
}

std::uint64_t snapshot_session_volume(MarketParserState const& state, std::string const& symbol, std::uint64_t volume)
{
    // Applies the rule of advance_session_volume without changing the entry. With largest 1000 and
    // 50 excluded, a volume of 900 gives 850, but 400 belongs to another session and stays 400.
    auto found = state.session_volumes.find(symbol);
    if (found == state.session_volumes.end() || volume < found->second.largest / 2)
        return volume;
    return volume > found->second.excluded ? volume - found->second.excluded : 0;
}

void fill_snapshot_quote_part(core::Quote& quote, binwire::QuoteSnapshotRecord const& snapshot)
{
    quote.bid = snapshot.bid;
    quote.ask = snapshot.ask;
    quote.bid_size = snapshot.bid_size;
    quote.ask_size = snapshot.ask_size;
    if (snapshot.bid && snapshot.ask)
        set_spread(quote, *snapshot.bid, *snapshot.ask);
    if (snapshot.quote_time)
        quote.quote_time = nonzero_time(*snapshot.quote_time);
}

void fill_snapshot_trade_part(core::Quote& quote, binwire::QuoteSnapshotRecord const& snapshot)
{
    // Falls through the possible sources in this order until one is neither absent nor 0.
    quote.last_trade = first_nonzero({ snapshot.field_19, snapshot.last, snapshot.field_25, snapshot.field_24 });
    quote.last = nonzero(snapshot.last);
    quote.extra_figures[0] = first_nonzero({ snapshot.field_19, snapshot.field_25 });
    // Passed on without the zero filter, as a change of 0 is a real value here, unlike a price of
    // 0.
    quote.net_change = snapshot.field_20;
    quote.open = nonzero(snapshot.field_16);
    quote.high = nonzero(snapshot.field_17);
    quote.low = nonzero(snapshot.field_18);
    if (snapshot.trade_time)
        quote.trade_time = nonzero_time(*snapshot.trade_time);
    if (snapshot.volume)
        quote.volume = static_cast<double>(*snapshot.volume);
}

// These figures are filled even when the quote and trade parts are stale. Fields that are absent
// or fail their test leave the quote's member unset.
void fill_snapshot_figures(core::Quote& quote, binwire::QuoteSnapshotRecord const& snapshot)
{
    quote.close = nonzero(snapshot.field_24);
    // Three outcomes: absent leaves the flag unset, 0 makes it false and another value makes it
    // true.
    if (snapshot.field_67)
        quote.ssr = *snapshot.field_67 != 0;
    if (snapshot.field_36)
        quote.market_cap = static_cast<double>(*snapshot.field_36);
    quote.dividend = snapshot.field_64;
    if (snapshot.field_60 && *snapshot.field_60 >= 1)
        quote.extra_figures[2] = *snapshot.field_60;
    if (snapshot.field_61 && *snapshot.field_61 >= 1)
        quote.avg_volume = static_cast<double>(*snapshot.field_61);
    if (snapshot.field_62 && *snapshot.field_62 > 0)
        quote.pe = snapshot.field_62;
    if (snapshot.field_37 && *snapshot.field_37 > 0)
        quote.high52 = snapshot.field_37;
    if (snapshot.field_38 && *snapshot.field_38 > 0)
        quote.low52 = snapshot.field_38;
    // Converted to double before the multiplication, so a large count cannot overflow an integer.
    if (snapshot.field_47 && *snapshot.field_47 >= 1)
        quote.shares_out = static_cast<double>(*snapshot.field_47) * 1000;
}

// Merges a snapshot with what came live while it was awaited: a part older than a delivered live
// record is left out of the quote, so it cannot put old prices back over newer ones.
void handle_record(MarketParserState& state, binwire::QuoteSnapshotRecord const& snapshot, Outputs& out)
{
    PendingSnapshot pending;
    // The entry is copied and then erased, which ends the wait: later live records find no entry
    // to update. A snapshot nobody waited for works with a fresh PendingSnapshot.
    if (auto found = state.pending_snapshots.find(snapshot.symbol); found != state.pending_snapshots.end()) {
        pending = found->second;
        state.pending_snapshots.erase(found);
    }
    core::Quote quote;
    quote.symbol = snapshot.symbol;
    if (snapshot_part_current(pending.newest_quote_time, snapshot.quote_time))
        fill_snapshot_quote_part(quote, snapshot);
    bool const trade_part = snapshot_part_current(pending.newest_trade_time, snapshot.trade_time);
    if (trade_part)
        fill_snapshot_trade_part(quote, snapshot);
    // Even when the trade part is stale, the snapshot's last price is still wanted if the newer
    // trades were all barred from setting the regular last; otherwise that price would stay
    // unknown.
    if (trade_part || !pending.last_price_trade_seen)
        quote.regular_last = nonzero(snapshot.last);
    fill_snapshot_figures(quote, snapshot);
    if (snapshot.volume)
        quote.extra_figures[1] = static_cast<double>(snapshot_session_volume(state, snapshot.symbol, *snapshot.volume));
    emit(out, event::QuoteUpdate { std::move(quote) });
}

void handle_record(MarketParserState& state, binwire::TapeBacklogRecord const& backlog, Outputs& out)
{
    std::vector<TradePrint> prints;
    prints.reserve(backlog.prints.size());
    for (std::size_t i = 0; i < backlog.prints.size(); ++i) {
        auto const& print = backlog.prints[i];
        std::int8_t tick = 0;
        // Each print is compared with the one after it in the list, which is therefore read as
        // newest first. Prices 10, 9, 9 give ticks 1, 0, 0; the last print has nothing to compare
        // with and gets 0.
        if (i + 1 < backlog.prints.size()) {
            auto const next = backlog.prints[i + 1].price;
            tick = print.price > next ? 1 : print.price < next ? -1 : 0;
        }
        // The side stays the one derived from this tick. The stored quote and last side are
        // neither used nor changed, as they describe the live trades.
        prints.push_back(format_trade_print(
            print.price, print.size, tick, print.seq, print.trade_time, venue_name(state, print.exchange)));
    }
    if (!prints.empty())
        emit(out, event::TradePrints { backlog.symbol, std::move(prints), true });
}

// Replies and notices ---------------------------------------------------------------------------

void handle_record(MarketParserState&, binwire::AuthReplyRecord const& reply, Outputs& out)
{
    if (reply.status == status_ok)
        signal(out, parser_signal::Authenticated {});
    else
        signal(out, parser_signal::AuthFailed { fmt::format("{} {}", reply.status, reply.message) });
}

void handle_record(MarketParserState&, binwire::SubscribeReplyRecord const& reply, Outputs& out)
{
    // A failed reply ends here with a notice. A successful one may still list rejected symbols,
    // which are told twice: as a short notice and as an event for the view.
    if (reply.status != status_ok) {
        notice(out, fmt::format("subscribe failed: {} {}", reply.status, reply.message));
        return;
    }
    if (reply.rejected.empty())
        return;
    std::string shown;
    // The notice names at most five symbols but gives the full count: seven rejected shows "7" and
    // the first five names. The event below carries all of them.
    for (std::size_t i = 0; i < std::min<std::size_t>(reply.rejected.size(), 5); ++i)
        shown += (i == 0 ? "" : ", ") + reply.rejected[i].symbol;
    notice(out, fmt::format("subscribe rejected {} symbol(s): {}", reply.rejected.size(), shown));
    // The plain "OK" of a reply that succeeds for the other symbols says nothing of the rejected
    // ones, so the view shows its own words instead.
    bool const says_why = !core::equals_ignore_ascii_case(core::trim(reply.message), "OK");
    event::SymbolsRejected rejected { {}, says_why ? reply.message : std::string() };
    rejected.symbols.reserve(reply.rejected.size());
    for (auto const& symbol : reply.rejected)
        rejected.symbols.push_back(symbol.symbol);
    emit(out, std::move(rejected));
}

void handle_record(MarketParserState& state, binwire::PongRecord const& pong, Outputs& out)
{
    // Passes on the arrival time held in the state instead of reading the clock here, so time
    // spent on earlier records of the frame does not lengthen the measured answer.
    signal(out, parser_signal::Pong { pong.request_id, state.frame_arrival });
}

// Finding a request also uses it up, so a second reply with the same id finds nothing and cannot
// be answered twice.
std::optional<OptionChainRequest> take_pending_request(MarketParserState& state, std::uint32_t id)
{
    auto found = state.pending_requests.find(id);
    if (found == state.pending_requests.end())
        return std::nullopt;
    auto request = std::move(found->second);
    state.pending_requests.erase(found);
    return request;
}

// The pending request of the id, removed; none when there is none or it asked for the other kind.
template<typename Asked>
std::optional<Asked> take_pending_of(MarketParserState& state, std::uint32_t id)
{
    auto request = take_pending_request(state, id);
    // By now the request is already gone from the table, so a reply of the wrong kind drops it as
    // well. The test also keeps std::get below from throwing.
    if (!request || !std::holds_alternative<Asked>(*request))
        return std::nullopt;
    return std::get<Asked>(std::move(*request));
}

void handle_record(MarketParserState& state, binwire::ServerErrorRecord const& error, Outputs& out)
{
    notice(
        out, fmt::format("WebSocket server error (request {}): {} {}", error.request_id, error.status, error.message));
    // An error that belongs to an outstanding option request also reports that request as failed,
    // whichever of the two kinds it was; other errors leave just the notice.
    if (auto request = take_pending_request(state, error.request_id))
        emit(out,
            event::OptionRequestFailed { option_request_root(*request), option_request_expiry_key(*request),
                fmt::format("{} {}", error.status, error.message) });
}

// Expiry days count from the local calendar day, as the user sees it.
std::chrono::year_month_day local_today(core::Clock const& clock)
{
    auto const now = std::chrono::system_clock::to_time_t(clock.now());
    std::tm local {};
    // On failure the result is an all-zero date, for which ok() is false. localtime_r writes to
    // the caller's tm, so threads do not share a buffer.
    if (::localtime_r(&now, &local) == nullptr)
        return {};
    // std::tm counts years from 1900 and months from 0, hence the two corrections: 125 and 0 mean
    // January 2025.
    return std::chrono::year_month_day { std::chrono::year { local.tm_year + 1900 },
        std::chrono::month { static_cast<unsigned>(local.tm_mon + 1) },
        std::chrono::day { static_cast<unsigned>(local.tm_mday) } };
}

// "2025-01-17" from 20250117; none for a month or day out of range.
std::optional<std::string> expiry_date_text(std::uint32_t date)
{
    // Integer arithmetic takes the digits apart: 20250117 / 10000 is 2025, 202501 % 100 is 1 and
    // 20250117 % 100 is 17.
    auto const year = date / 10'000;
    auto const month = date / 100 % 100;
    auto const day = date % 100;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

void handle_record(MarketParserState& state, binwire::ExpiriesReplyRecord const& reply, Outputs& out)
{
    // A reply nobody is waiting for is dropped without a word. The root in the answer comes from
    // the stored request, not from the reply.
    auto const asked = take_pending_of<market_command::Expiries>(state, reply.request_id);
    if (!asked)
        return;
    if (reply.status != status_ok) {
        auto text = fmt::format("expiry dates for {} failed: {}", asked->root, reply.status);
        notice(out, text);
        emit(out, event::OptionRequestFailed { asked->root, std::nullopt, std::move(text) });
        return;
    }
    // Read once for the whole reply, so all its expiries count their days from the same date even
    // if midnight passes meanwhile.
    auto const today = local_today(*state.clock);
    OptionExpiriesAnswer answer { asked->root, {} };
    for (auto const& entry : reply.expiries) {
        auto const date = expiry_date_text(entry.date);
        // One unusable date costs only its own entry; the rest of the list is still delivered.
        if (!date)
            continue;
        auto const kind = entry.key.empty() ? std::nullopt : std::optional<std::string_view>(entry.key);
        answer.expiries.push_back(core::build_option_expiry(*date, kind, today));
    }
    emit(out, event::OptionExpiries { std::move(answer) });
}

void handle_record(MarketParserState& state, binwire::ContractsReplyRecord const& reply, Outputs& out)
{
    auto const asked = take_pending_of<market_command::Contracts>(state, reply.request_id);
    if (!asked)
        return;
    if (reply.status != status_ok) {
        auto text = fmt::format("contracts for {} {} failed: {}", asked->root, asked->expiry_key, reply.status);
        notice(out, text);
        emit(out, event::OptionRequestFailed { asked->root, asked->expiry_key, std::move(text) });
        return;
    }
    OptionContractsAnswer answer { asked->root, asked->expiry_key, {}, {} };
    // Calls and puts each keep the reply's order, and a contract with another right is left out.
    // The answer goes out even when both lists are empty, so the request still gets its reply.
    for (auto const& contract : reply.contracts) {
        if (contract.right == 'C')
            answer.calls.push_back(core::OptionContract { contract.strike, contract.symbol });
        else if (contract.right == 'P')
            answer.puts.push_back(core::OptionContract { contract.strike, contract.symbol });
    }
    emit(out, event::OptionContracts { std::move(answer) });
}

void handle_record(MarketParserState&, binwire::TokenNoticeRecord const& token, Outputs& out)
{
    signal(out, parser_signal::TokenNotice { token.code });
}

// "2025-01-17T09:30:00-05:00", milliseconds shown when there are any; empty for 0 or an instant
// outside the calendar.
std::string eastern_rfc3339(std::uint64_t unix_ms)
{
    // Beyond INT64_MAX the cast below would turn the time negative.
    if (unix_ms == 0 || unix_ms > INT64_MAX)
        return {};
    auto const ms = static_cast<std::int64_t>(unix_ms);
    auto const eastern = core::eastern_datetime_from_ms(ms);
    auto text = core::format_eastern_timestamp(ms);
    if (!eastern || text.empty())
        return {};
    // The formatted text separates date and time by a blank, where RFC 3339 wants a T.
    std::replace(text.begin(), text.end(), ' ', 'T');
    // The formatted text stops at seconds, so the fraction comes from the calendar value. Padding
    // to three digits matters: 5 ms must read ".005", not ".5".
    if (auto const millis = eastern->nanosecond / 1'000'000; millis != 0)
        text += fmt::format(".{:03}", millis);
    // The sign is taken off before dividing, or quotient and remainder would carry it too: -18000
    // seconds become 300 minutes, written as "-05:00".
    auto const offset = eastern->utc_offset;
    auto const minutes = (offset < 0 ? -offset : offset) / 60;
    return text + fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

void handle_record(MarketParserState&, binwire::MarketStatusRecord const& status, Outputs& out)
{
    emit(out,
        event::MarketStatusUpdate { MarketStatus {
            status.market, eastern_rfc3339(status.server_time), status.early_hours, status.after_hours } });
}

void handle_record(MarketParserState& state, binwire::ExchangeTableRecord const& table, Outputs&)
{
    // Tables are merged: a known code gets its new name, and codes not mentioned keep theirs. The
    // names already apply to later records of the same frame.
    for (auto const& exchange : table.exchanges)
        state.exchange_names.insert_or_assign(exchange.code, exchange.name);
}

void handle_record(MarketParserState&, binwire::UnsubscribeReplyRecord const&, Outputs&) { }

// Does nothing, but must exist: std::visit needs an overload for each kind of record the variant
// can hold.
void handle_record(MarketParserState&, binwire::IgnoredRecord const&, Outputs&) { }

// A hostile message may hold a hundred thousand empty records: one line tells of them all, and
// a stream of such messages writes only a few lines a second.
void warn_malformed(core::LogRate& warnings, Instant now, std::string_view first, std::uint64_t count)
{
    // The count of malformed records is handed over too, not just the fact of one message.
    // Returning here spares the work of building the text.
    if (warnings.admit(now, count) != core::LogAdmission::Write)
        return;
    auto line = "market ws: " + binwire::malformed_text(first);
    auto const unlogged = warnings.take_left_out();
    // One is subtracted because the first record's error is the one spelled out: count 4 with 10
    // unlogged gives "(and 3 more in this message, 10 in messages not logged)".
    if (count > 1 && unlogged > 0)
        line += fmt::format(" (and {} more in this message, {} in messages not logged)", count - 1, unlogged);
    else if (count > 1)
        line += fmt::format(" (and {} more in this message)", count - 1);
    else if (unlogged > 0)
        line += fmt::format(" (and {} in messages not logged)", unlogged);
    detail::ws_log()->warn("{}", line);
}

} // namespace

// Makes a print for live trades and backlog alike. Side and counts_volume are set to what the tick
// and a regular print suggest; the live trade handler overwrites both.
TradePrint format_trade_print(
    double price, std::uint32_t size, std::int8_t tick, std::uint32_t seq, std::uint64_t trade_time, std::string venue)
{
    TradePrint print;
    // "%Y-%m-%d %H:%M:%S" in New York, split into its date and its time.
    if (trade_time <= INT64_MAX) {
        auto const stamp = core::format_eastern_timestamp(static_cast<std::int64_t>(trade_time));
        // Text without a blank, such as an empty one, leaves date and time empty instead of
        // cutting at a bad position.
        if (auto const blank = stamp.rfind(' '); blank != std::string::npos) {
            print.date = stamp.substr(0, blank);
            print.time = stamp.substr(blank + 1);
        }
    }
    print.venue = std::move(venue);
    print.price = price;
    print.size = size;
    print.seq = seq;
    print.trade_time = static_cast<std::int64_t>(trade_time);
    print.counts_volume = true;
    print.tick = tick;
    print.side = tick > 0 ? 1 : tick < 0 ? -1 : 0;
    return print;
}

// Decodes and handles the frame's records one after another, so a record sees the state left by
// those before it. Malformed records are counted and skipped; what the others produced is still
// returned.
std::vector<ParserOutput> handle_market_frame(MarketParserState& state, binwire::Bytes frame)
{
    Outputs outputs;
    std::uint64_t malformed = 0;
    std::string first_malformed;
    auto const note_malformed = [&](std::string_view error) {
        // Only the first error's text is kept. It is copied into a string because the view points
        // into an error object that is gone when the record's callback returns.
        if (malformed++ == 0)
            first_malformed = error;
    };
    auto const framing = binwire::for_each_market_record(frame, [&](binwire::Bytes bytes) {
        // One reusable record per kind spares allocations from frame to frame. The next record of
        // that kind overwrites it, so whatever outlives the handler must be copied out of it.
        auto& record = state.scratch_records[binwire::market_record_kind(bytes)];
        if (auto decoded = binwire::decode_market_record(bytes, record); !decoded) {
            note_malformed(decoded.error().message);
            // Leaves the callback for this record alone; the walk through the frame goes on with
            // the next one.
            return;
        }
        count_market_record(state, record);
        std::visit([&](auto const& held) { handle_record(state, held, outputs); }, record);
    });
    // A framing error is counted as one more malformed record, and the outputs gathered before it
    // stay valid.
    if (framing)
        note_malformed(*framing);
    // One warning for the whole frame, timed by the monotonic clock so that a change of the wall
    // clock does not disturb the rate limit.
    if (malformed > 0)
        warn_malformed(state.malformed, state.clock->monotonic(), first_malformed, malformed);
    return outputs;
}

} // namespace kovex::net
