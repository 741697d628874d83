// The market store: quotes merged with the direction of their last changes, and the market status.
#include <kovex/app/stores/market_store.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_thread.h>

#include <boost/unordered/unordered_flat_map.hpp>
#include <nlohmann/json.hpp>

#include <utility>

namespace kovex::app {

namespace {

// 1 when `next` is greater, 2 when smaller; unchanged when equal or not comparable.
void follow_direction(QuoteTick& tick, double previous, double next)
{
    if (next > previous)
        tick = QuoteTick::Up;
    else if (next < previous)
        tick = QuoteTick::Down;
}

std::optional<double> last_price(core::Quote const& quote)
{
    // `last` wins over `last_trade`, so an update with only a last trade is compared with the held
    // `last` when there is one.
    return quote.last ? quote.last : quote.last_trade;
}

// Two values of which either is not a number count as different.
bool value_changed(double previous, double next)
{
    return !(previous == next);
}

} // namespace

// A flat map moves its slots when it grows. Keeping each entry behind a pointer gives it a fixed
// address, so a QuoteEntry pointer holds until that symbol is erased.
struct QuoteMap::Table {
    boost::unordered_flat_map<std::string, std::unique_ptr<QuoteEntry>, SymbolHash, std::equal_to<>> entries;
};

// These are defaulted after Table is defined, because destroying the table needs its complete
// type.
QuoteMap::QuoteMap() = default;
QuoteMap::QuoteMap(QuoteMap&&) noexcept = default;
QuoteMap& QuoteMap::operator=(QuoteMap&&) noexcept = default;
QuoteMap::~QuoteMap() = default;

// The table is made on the first insertion, so an empty or moved-from map has none and the other
// methods must check for it. The flag tells whether the entry is new.
std::pair<QuoteEntry*, bool> QuoteMap::try_emplace(std::string_view symbol)
{
    if (!m_table)
        m_table = std::make_unique<Table>();
    auto& entries = m_table->entries;
    // Looking up by view first spares a known symbol the string and the entry that an insertion
    // would allocate.
    if (auto found = entries.find(symbol); found != entries.end())
        return { found->second.get(), false };
    auto& made = entries.try_emplace(std::string(symbol), std::make_unique<QuoteEntry>()).first->second;
    return { made.get(), true };
}

QuoteEntry const* QuoteMap::find(std::string_view symbol) const
{
    if (!m_table || m_table->entries.empty())
        return nullptr;
    auto const& entries = m_table->entries;
    auto found = entries.find(symbol);
    return found == entries.end() ? nullptr : found->second.get();
}

bool QuoteMap::erase(std::string_view symbol)
{
    if (!m_table)
        return false;
    auto& entries = m_table->entries;
    auto found = entries.find(symbol);
    if (found == entries.end())
        return false;
    entries.erase(found);
    return true;
}

std::size_t QuoteMap::size() const
{
    return m_table ? m_table->entries.size() : 0;
}

MarketStore new_market_store()
{
    return MarketStore {};
}

void apply_quote(MarketStore& store, core::Quote update, gui::Context<MarketStore>& cx)
{
    auto const& clock = cx.app().clock();
    auto [entry, inserted] = store.quotes.try_emplace(update.symbol);
    QuoteEntry& stored = *entry;
    if (inserted)
        stored.quote.symbol = update.symbol;
    // The entry remembers where its sequence number lives, so later quotes skip a lookup. This
    // relies on quote_seq keeping its values in place, and on the number being erased only along
    // with the entry.
    if (!stored.stamp)
        stored.stamp = &symbol_entry(store.quote_seq, update.symbol);
    // This is a reference to the stored quote, not a copy. All comparisons with the old values
    // must come before the merge below overwrites them.
    core::Quote const& held = stored.quote;

    if (update.bid && held.bid)
        follow_direction(stored.bid_tick, *held.bid, *update.bid);
    if (update.ask && held.ask)
        follow_direction(stored.ask_tick, *held.ask, *update.ask);
    // A last trade refreshes this time even when its price is unchanged.
    if (update.last_trade)
        stored.price_seen_at = clock.now();

    auto const now = clock.now();
    auto const new_last = last_price(update);
    auto const held_last = last_price(held);
    // The first price sets no direction, as there is nothing to compare it with. From 10.00 to
    // 10.02 the tick turns Up and is timed; a second 10.02 leaves both as they were.
    if (new_last && held_last) {
        if (*new_last > *held_last) {
            stored.last_tick = QuoteTick::Up;
            stored.last_tick_at = now;
        } else if (*new_last < *held_last) {
            stored.last_tick = QuoteTick::Down;
            stored.last_tick_at = now;
        }
    }
    // Unlike the tick, this time also moves when either value is not a number.
    if (update.bid && held.bid && value_changed(*held.bid, *update.bid))
        stored.bid_changed_at = now;
    if (update.ask && held.ask && value_changed(*held.ask, *update.ask))
        stored.ask_changed_at = now;
    if (update.ssr)
        stored.ssr_seen_at = now;

    core::merge_quote_fields(stored.quote, update);

    // The counter is shared by all symbols, so stamps also order quotes of different symbols.
    store.seq += 1;
    *stored.stamp = store.seq;
    store.last_symbol = update.symbol;
    perf_count(perf_name::tick, clock);
    cx.notify();
}

void set_market_status(MarketStore& store, net::MarketStatus status, gui::Context<MarketStore>& cx)
{
    if (store.status == status)
        return;
    store.status = std::move(status);
    cx.notify();
}

std::optional<net::MarketStatus> market_status(MarketStore const& store)
{
    return store.status;
}

std::optional<StoredQuote> market_store_quote(MarketStore const& store, std::string_view symbol)
{
    if (auto const* quote = find_symbol(store.quotes, symbol))
        return *quote;
    return std::nullopt;
}

// The result has one element per given symbol, in the same order, and an empty one where the
// symbol has no stamp.
std::vector<std::optional<std::uint64_t>> quote_stamps(MarketStore const& store, std::span<std::string const> symbols)
{
    std::vector<std::optional<std::uint64_t>> stamps;
    stamps.reserve(symbols.size());
    for (auto const& symbol : symbols) {
        auto const* stamp = find_symbol(store.quote_seq, symbol);
        stamps.push_back(stamp ? std::optional(*stamp) : std::nullopt);
    }
    return stamps;
}

bool quoted_since(MarketStore const& store, std::string_view symbol, std::uint64_t seq)
{
    auto const* stamp = find_symbol(store.quote_seq, symbol);
    // Strictly later: with a stamp of 12, asking since 11 is true and since 12 is false. A symbol
    // without a stamp gives false.
    return stamp && *stamp > seq;
}

void remove_symbol_quote(MarketStore& store, std::string_view symbol, gui::Context<MarketStore>& cx)
{
    if (!erase_symbol(store.quotes, symbol))
        return;
    // The entry that points at this number is already gone, so no stored pointer is left behind.
    erase_symbol(store.quote_seq, symbol);
    // A removal does not advance `seq`, so it has a counter of its own.
    store.removals += 1;
    cx.notify();
}

Json market_status_to_json(net::MarketStatus const& status)
{
    Json json = Json::object();
    json["market"] = status.market;
    json["earlyHours"] = status.early_hours;
    json["afterHours"] = status.after_hours;
    json["serverTime"] = status.server_time;
    return json;
}

} // namespace kovex::app
