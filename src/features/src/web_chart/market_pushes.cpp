// Building the ticks, book, tape and flow pushes.
#include <kovex/features/web_chart/market_pushes.h>

#include <kovex/features/web_chart/page_pushes.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace kovex::features::web_chart {

namespace {

// Both absent, or both present and equal (NaN equals nothing).
bool same_value(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return !a && !b;
    // Exact comparison, with no tolerance: the smallest change in a field makes the quote count as
    // new.
    return *a == *b;
}

bool same_snapshot(TickSnapshot const& a, TickSnapshot const& b)
{
    return same_value(a.last, b.last) && same_value(a.candle_price, b.candle_price)
        && same_value(a.cumulative_volume, b.cumulative_volume) && same_value(a.regular_last, b.regular_last)
        && same_value(a.change, b.change) && same_value(a.bid, b.bid) && same_value(a.ask, b.ask)
        && same_value(a.open, b.open) && same_value(a.high, b.high) && same_value(a.low, b.low)
        && same_value(a.volume, b.volume);
}

// The quote's own fields: `last` is the last trade price, `last_trade` the price that bars
// follow; the store keeps no running total volume, so the day's volume stands for it.
TickSnapshot snapshot_of(core::Quote const& quote)
{
    // The day's volume is passed twice, once as the running total that volume deltas are taken
    // from and once as the volume shown.
    return TickSnapshot { quote.last, quote.last_trade, quote.volume, quote.regular_last, quote.net_change, quote.bid,
        quote.ask, quote.open, quote.high, quote.low, quote.volume };
}

} // namespace

// Remembers the highest and lowest trade price seen between two tick pushes, so that a spike that
// is over before the next push still reaches the page. Prices 100, 103, 99, 101 leave a range of
// 99 to 103, which build_tick_push then takes out of the state.
void track_traded_ranges(TickState& state, std::set<std::string> const& symbols, QuoteLookup const& quote)
{
    for (auto const& symbol : symbols) {
        auto const current = quote(symbol);
        if (!current || !current->last_trade)
            continue;
        double const price = *current->last_trade;
        auto [range, created] = state.ranges.try_emplace(symbol, TradedRange { price, price });
        // A new range already has this price at both ends, and a NaN price must not disturb an
        // existing one.
        if (created || std::isnan(price))
            continue;
        range->second.high = std::max(range->second.high, price);
        range->second.low = std::min(range->second.low, price);
    }
}

std::optional<Json> build_tick_push(TickState& state, std::set<std::string> const& symbols, QuoteLookup const& quote,
    std::int64_t now_ms, std::optional<std::string> const& only)
{
    auto ticks = Json::array();
    for (auto const& symbol : symbols) {
        // Skipped symbols keep their pending range and last sent values, so a push for one symbol
        // loses nothing for the others.
        if (only && symbol != *only)
            continue;
        auto const current = quote(symbol);
        if (!current)
            continue;
        auto const values = snapshot_of(*current);
        std::optional<TradedRange> range;
        // The range is consumed even if no tick follows, so the next one starts from fresh trades.
        // A symbol without a quote was skipped above and keeps its range.
        if (auto found = state.ranges.find(symbol); found != state.ranges.end()) {
            range = found->second;
            state.ranges.erase(found);
        }
        auto const& px = values.candle_price;
        // The range is worth sending if it reaches beyond the current price, or if there is no
        // price. With a range of 99 to 103 and a price of 101 it is sent; with 101 at both ends it
        // adds nothing and goes out as null.
        bool const reported = range && (!px || range->high > *px || range->low < *px);
        auto const sent = state.sent.find(symbol);
        bool const known = sent != state.sent.end();
        // Unchanged values alone don't suppress a tick: a price that went up and came back leaves
        // an equal snapshot but a range the page hasn't seen.
        if (known && !reported && same_snapshot(sent->second, values))
            continue;
        double delta = 0;
        // Volume traded since the last tick sent for this symbol. Going from 1000 to 1250 gives
        // 250; a first tick, a missing total or a total that fell, say from 1250 to 40, gives 0
        // and never a negative amount.
        if (known && sent->second.cumulative_volume && values.cumulative_volume
            && *values.cumulative_volume >= *sent->second.cumulative_volume)
            delta = *values.cumulative_volume - *sent->second.cumulative_volume;
        Json tick = Json::object();
        tick["s"] = symbol;
        tick["lp"] = number_or_null(values.last);
        tick["px"] = number_or_null(px);
        tick["rl"] = number_or_null(values.regular_last ? values.regular_last : values.last);
        tick["ch"] = number_or_null(values.change);
        tick["bid"] = number_or_null(values.bid);
        tick["ask"] = number_or_null(values.ask);
        tick["o"] = number_or_null(values.open);
        tick["h"] = number_or_null(values.high);
        tick["l"] = number_or_null(values.low);
        tick["vol"] = number_or_null(values.volume);
        tick["vd"] = number_or_null(delta);
        tick["hi"] = reported ? number_or_null(range->high) : Json(nullptr);
        tick["lo"] = reported ? number_or_null(range->low) : Json(nullptr);
        tick["tms"] = now_ms;
        ticks.push_back(std::move(tick));
        // Stored only for ticks that go out, so the next delta is measured from what the page was
        // last told.
        state.sent.insert_or_assign(symbol, values);
    }
    if (ticks.empty())
        return std::nullopt;
    Json push = Json::object();
    push["t"] = "ticks";
    push["ticks"] = std::move(ticks);
    return push;
}

namespace {

std::optional<Json> book_push(
    DepthPushState& state, std::string const& symbol, app::BookLadder const& ladder, std::uint64_t revision)
{
    // The store raises a symbol's revision on every change of its book: an equal revision is
    // an unchanged book.
    if (state.book_revision == revision)
        return std::nullopt;
    state.book_revision = revision;
    auto bids = Json::array();
    auto asks = Json::array();
    for (auto const& [key, sizes] : ladder.levels) {
        // Ladder keys are prices in hundredths: 12345 becomes 123.45. A level with both sizes goes
        // into both lists, and a side without size is left out.
        double const price = static_cast<double>(key) / 100.0;
        if (sizes.bid_size > 0)
            bids.push_back(Json::array({ price, sizes.bid_size }));
        if (sizes.ask_size > 0)
            asks.push_back(Json::array({ price, sizes.ask_size }));
    }
    Json push = Json::object();
    push["t"] = "book";
    push["s"] = symbol;
    push["bids"] = std::move(bids);
    push["asks"] = std::move(asks);
    return push;
}

// Sends the prints newer than the last push. The tape is read as newest first, so the walk stops
// at the first print already sent. With last_seq 10 and a tape of 12, 11, 10, 9 it collects 12 and
// 11, sends them as 11, 12 and sets last_seq to 12.
std::optional<Json> tape_push(DepthPushState& state, std::string const& symbol, auto const& tape)
{
    std::vector<net::TradePrint const*> walked;
    auto highest = state.last_seq;
    for (auto const& print : tape) {
        auto const seq = static_cast<std::int64_t>(print.seq);
        // A sequence number of 0 can't be compared, so such a print neither ends the walk nor
        // counts as already sent.
        if (seq != 0 && state.last_seq && seq <= *state.last_seq)
            break;
        walked.push_back(&print);
        if (!highest || seq > *highest)
            highest = seq;
    }
    if (walked.empty())
        return std::nullopt;
    // Must be read before last_seq is updated: an unset value marks this as the symbol's first
    // batch, which is the tape's backlog and not fresh trades.
    bool const history = !state.last_seq;
    state.last_seq = highest;
    auto prints = Json::array();
    // Walked backwards so that the page receives the prints oldest first.
    for (auto print = walked.rbegin(); print != walked.rend(); ++print) {
        Json entry = Json::object();
        entry["seq"] = static_cast<std::int64_t>((*print)->seq);
        entry["price"] = number_or_null((*print)->price);
        entry["size"] = number_or_null(static_cast<double>((*print)->size));
        entry["tick"] = static_cast<int>((*print)->tick);
        entry["date"] = (*print)->date;
        entry["time"] = (*print)->time;
        entry["ms"] = (*print)->trade_time;
        entry["side"] = static_cast<int>((*print)->side);
        prints.push_back(std::move(entry));
    }
    Json push = Json::object();
    push["t"] = "tape";
    push["s"] = symbol;
    push["prints"] = std::move(prints);
    push["history"] = history;
    return push;
}

} // namespace

std::vector<Json> build_depth_pushes(
    std::map<std::string, DepthPushState>& states, std::set<std::string> const& symbols, app::DomStore const& store)
{
    std::vector<Json> pushes;
    for (auto const& symbol : symbols) {
        // Creates an empty state for a symbol seen for the first time, which makes its first tape
        // push a history push.
        auto& state = states[symbol];
        if (auto const* ladder = app::find_symbol(store.ladders, symbol)) {
            auto const* revision = app::find_symbol(store.book_seq, symbol);
            // A ladder without a recorded revision is treated as revision 0.
            if (auto push = book_push(state, symbol, *ladder, revision ? *revision : 0))
                pushes.push_back(std::move(*push));
        }
        if (auto const* tape = app::find_symbol(store.tapes, symbol)) {
            if (auto push = tape_push(state, symbol, *tape))
                pushes.push_back(std::move(*push));
        }
    }
    return pushes;
}

// Sends each symbol's new flow prints in chunks. The first round is the catch-up, and its last
// push carries done; pushes in later rounds carry done as false.
std::vector<Json> build_flow_pushes(
    std::map<std::string, FlowProgress>& symbols, std::function<flow::FlowData const*(std::string const&)> const& flow)
{
    std::vector<Json> pushes;
    for (auto& [symbol, progress] : symbols) {
        std::vector<Json> prints;
        if (auto const* data = flow(symbol)) {
            auto const dropped = data->dropped();
            auto const held = data->size();
            // covered counts prints from the start of the data, including those since dropped from
            // the front, so it has to be turned into an index. With 100 covered and 40 dropped,
            // reading resumes at index 60; with 120 dropped, the unread ones among them are gone
            // and reading starts at 0.
            std::size_t const start = progress.covered >= dropped ? progress.covered - dropped : 0;
            for (std::size_t index = start; index < held; ++index) {
                auto const print = data->at(index);
                // Prints without a side aren't sent, yet they count as covered below and aren't
                // looked at again.
                if (print.side == 0)
                    continue;
                prints.push_back(Json::array({ print.time, print.price, print.size, static_cast<int>(print.side) }));
            }
            progress.covered = dropped + held;
        }
        bool const first = !progress.catch_up_sent;
        progress.catch_up_sent = true;
        auto push_of = [&](Json list, bool done) {
            Json push = Json::object();
            push["t"] = "flow";
            push["s"] = symbol;
            push["p"] = std::move(list);
            push["done"] = done;
            pushes.push_back(std::move(push));
        };
        // An empty first round still sends one empty push with done set, so the page learns that
        // the catch-up is over. Later empty rounds send nothing.
        if (prints.empty()) {
            if (first)
                push_of(Json::array(), true);
            continue;
        }
        // If the chunk size were 1000, 2500 prints would make pushes of 1000, 1000 and 500, and in
        // a first round just the third would be marked done.
        for (std::size_t begin = 0; begin < prints.size(); begin += flow_chunk_prints) {
            auto const end = std::min(prints.size(), begin + flow_chunk_prints);
            auto chunk = Json::array();
            for (auto index = begin; index < end; ++index)
                chunk.push_back(std::move(prints[index]));
            push_of(std::move(chunk), first && end == prints.size());
        }
    }
    return pushes;
}

} // namespace kovex::features::web_chart
