// The positions store: snapshots, deltas with their carried-over figures and opening times, and
// the sorted view of the open positions.
#include <kovex/app/stores/positions_store.h>

#include <kovex/app/stores/store_log.h>
#include <kovex/core/number_text.h>

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

namespace kovex::app {

namespace {

// ["AAPL", "MSFT"]: each symbol quoted, quotes and backslashes escaped.
std::string symbol_list_text(SymbolMap<core::PositionRecord> const& positions)
{
    std::string text = "[";
    bool first = true;
    for (auto const& [symbol, position] : positions) {
        if (!first)
            text += ", ";
        // Cleared after the first symbol, so the separator comes before each later one and an
        // empty map gives "[]".
        first = false;
        text += '"';
        for (char c : symbol) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    text += ']';
    return text;
}

// "2024-03-15T14:30:00.250+00:00": the fraction only when there is one, in groups of three digits.
std::string utc_rfc3339(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    auto const nanos = time_point_cast<nanoseconds>(instant);
    // Rounding down, not towards zero, keeps the fraction from being negative for instants before
    // 1970.
    auto const whole = floor<seconds>(nanos);
    auto const fraction = (nanos - whole).count();
    std::string text = date::format("%Y-%m-%dT%H:%M:%S", whole);
    if (fraction != 0) {
        // Adding a full second and dropping the leading 1 pads the fraction to nine digits. 250 ms
        // is 250000000 ns, giving "1250000000", then "250000000", and the loop cuts that to "250".
        // For 5000 ns the result is "000005".
        auto digits = std::to_string(1'000'000'000 + fraction).substr(1);
        while (digits.size() > 3 && digits.ends_with("000"))
            digits.resize(digits.size() - 3);
        text += '.' + digits;
    }
    return text + "+00:00";
}

// A quantity that is not a number counts as not 0.
bool quantity_is_zero(double quantity)
{
    return quantity == 0;
}

} // namespace

// Only the clock's address is kept, so the clock must outlive the store.
PositionsStore new_positions_store(core::Clock const& clock)
{
    PositionsStore store;
    store.clock = &clock;
    return store;
}

void apply_positions_snapshot(
    PositionsStore& store, std::vector<core::PositionRecord> positions, gui::Context<PositionsStore>& cx)
{
    SymbolMap<core::PositionRecord> held;
    for (auto& position : positions) {
        // The key is copied out first because the record holding it is moved in the same call. If
        // a symbol comes twice, the later record wins.
        auto symbol = position.symbol;
        held.insert_or_assign(std::move(symbol), std::move(position));
    }
    store.positions = std::move(held);
    // A snapshot is the new starting point, so figures remembered from closed positions no longer
    // carry over into deltas.
    store.closed.clear();
    store.snapshot_received = true;
    store.load_failed = false;
    store.load_error.reset();
    store_log()->info("positions snapshot: {} held: {}", store.positions.size(), symbol_list_text(store.positions));
    cx.notify();
}

void mark_positions_load_failed(PositionsStore& store, std::string message, gui::Context<PositionsStore>& cx)
{
    // A failed load counts as received, which lets deltas build up the positions without a
    // snapshot. The separate failure flag records that earlier holdings are unknown.
    store.snapshot_received = true;
    store.load_failed = true;
    store.load_error = std::move(message);
    cx.notify();
}

void retry_positions_load(PositionsStore& store, gui::Context<PositionsStore>& cx)
{
    // The error's presence is what permits a retry, and clearing it makes a second call do nothing
    // until another failure arrives.
    if (!store.load_error)
        return;
    // The deltas go on being applied as after the failure until the snapshot comes.
    store.load_error.reset();
    if (store.reload)
        store.reload();
    cx.notify();
}

bool positions_loading(PositionsStore const& store)
{
    // After a retry the failure flag is still set but the error is gone, and that pair means
    // loading again. While the error is present the store counts as failed, not loading.
    return !store.snapshot_received || (store.load_failed && !store.load_error);
}

// Merges one change in three steps: fill in missing realised figures, settle the opening time,
// then file the record under held or closed. Both lookups come before any change, and their
// iterators are used until the end, so neither map may be altered in between.
void apply_position_delta(PositionsStore& store, core::PositionRecord delta, gui::Context<PositionsStore>& cx)
{
    if (!store.snapshot_received) {
        store_log()->debug("position delta before snapshot, dropped: {}", delta.symbol);
        return;
    }
    auto const open = store.positions.find(delta.symbol);
    auto const closed = store.closed.find(delta.symbol);
    core::PositionRecord const* earlier = nullptr;
    if (open != store.positions.end())
        earlier = &open->second;
    else if (closed != store.closed.end())
        earlier = &closed->second;

    // A delta may leave out the realised figures, so they come from the last known record, held or
    // closed. If a symbol closed with 120 realised today and a delta reopens it with no figure,
    // 120 is kept.
    if (earlier) {
        if (!delta.today_realized_pnl)
            delta.today_realized_pnl = earlier->today_realized_pnl;
        if (!delta.mtm_realized_pnl)
            delta.mtm_realized_pnl = earlier->mtm_realized_pnl;
    }

    // A position still held keeps its opening time. One going from nothing to, say, 5 is stamped
    // with the current time, also when it was closed earlier. After a failed load no time is made
    // up, because the position may have been open long before this delta.
    if (!delta.created_at) {
        if (open != store.positions.end() && !quantity_is_zero(open->second.quantity))
            delta.created_at = open->second.created_at;
        else if (!quantity_is_zero(delta.quantity) && !store.load_failed)
            delta.created_at = utc_rfc3339(core::expect_clock(store.clock, "PositionsStore").now());
    }

    if (!quantity_is_zero(delta.quantity)) {
        // A symbol is in at most one of the two maps, so reopening it removes the closed record,
        // whose figures were copied above.
        if (closed != store.closed.end())
            store.closed.erase(closed);
        store_log()->info("position update {} qty={} (held symbols: {})", delta.symbol,
            core::format_shortest(delta.quantity), symbol_list_text(store.positions));
        auto symbol = delta.symbol;
        store.positions.insert_or_assign(std::move(symbol), std::move(delta));
    } else {
        store_log()->info("position closed (qty 0), removing {}", delta.symbol);
        if (open != store.positions.end())
            store.positions.erase(open);
        // The closing record is kept rather than discarded, so a later delta for the symbol can
        // take over its realised figures.
        auto symbol = delta.symbol;
        store.closed.insert_or_assign(std::move(symbol), std::move(delta));
    }
    cx.notify();
}

// The clock and the reload callback stay, so the store can be used again straight away.
void reset_positions_store(PositionsStore& store, gui::Context<PositionsStore>& cx)
{
    store.positions.clear();
    store.closed.clear();
    store.snapshot_received = false;
    store.load_failed = false;
    store.load_error.reset();
    cx.notify();
}

std::optional<core::PositionRecord> position_for_symbol(PositionsStore const& store, std::string_view symbol)
{
    if (auto const* position = find_symbol(store.positions, symbol))
        return *position;
    return std::nullopt;
}

// Returns copies, so the result stays valid when the store changes afterwards.
std::vector<core::PositionRecord> positions_sorted(PositionsStore const& store)
{
    std::vector<core::PositionRecord> sorted;
    sorted.reserve(store.positions.size());
    for (auto const& [symbol, position] : store.positions)
        sorted.push_back(position);
    std::stable_sort(sorted.begin(), sorted.end(),
        [](core::PositionRecord const& a, core::PositionRecord const& b) { return a.symbol < b.symbol; });
    return sorted;
}

} // namespace kovex::app
