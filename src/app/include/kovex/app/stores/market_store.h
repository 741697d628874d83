// One quote per symbol with the direction and moment of its last price changes, and the market
// status: what the market socket reports and the views draw.
#pragma once

#include <kovex/app/stores/symbol_map.h>
#include <kovex/core/json.h>
#include <kovex/core/market/quote.h>
#include <kovex/net/market_events.h>

#include <gui/app.h>
#include <gui/executor.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {

// Which way a value last moved; None until it has moved once.
enum class QuoteTick : std::uint8_t { None = 0, Up = 1, Down = 2 };

// A quote as the store keeps it: the merged market fields and, beside them, the bookkeeping of
// the store. The quote's `last_trade` is the current price and `last` the last trade price; the
// last price that `last_tick` follows is `last` when present, else `last_trade`.
struct StoredQuote {
    core::Quote quote;
    QuoteTick bid_tick { QuoteTick::None };
    QuoteTick ask_tick { QuoteTick::None };
    QuoteTick last_tick { QuoteTick::None };
    std::optional<gui::Instant> price_seen_at; // an update last carried the current price
    std::optional<gui::Instant> last_tick_at; // the last price last moved up or down
    std::optional<gui::Instant> bid_changed_at;
    std::optional<gui::Instant> ask_changed_at;
    std::optional<gui::Instant> ssr_seen_at; // an update last carried the short-sale flag
};

// A symbol's entry in the store: its quote, and its stamp in the store's `quote_seq`, reached
// without looking the symbol up again. At tens of thousands of symbols a busy tick's maps are
// past the cache, and a second lookup per quote costs as much as the first.
struct QuoteEntry : StoredQuote {
    std::uint64_t* stamp { nullptr };
};

// The store's quotes by symbol: an open-addressing table of the symbols' texts, each beside a
// pointer to its entry, which stays where it was made until the symbol is removed (views hold
// it). A lookup reads the table's tag group and one slot, where a node map walks a chain of
// nodes each in a line of its own; at tens of thousands of symbols every such read misses.
class QuoteMap {
public:
    QuoteMap();
    QuoteMap(QuoteMap&&) noexcept;
    QuoteMap& operator=(QuoteMap&&) noexcept;
    ~QuoteMap();

    // The symbol's entry, made empty when absent.
    QuoteEntry& operator[](std::string_view symbol) { return *try_emplace(symbol).first; }
    // The symbol's entry and whether it was made now.
    std::pair<QuoteEntry*, bool> try_emplace(std::string_view symbol);
    QuoteEntry const* find(std::string_view symbol) const;
    // Whether there was an entry to remove.
    bool erase(std::string_view symbol);
    bool contains(std::string_view symbol) const { return find(symbol) != nullptr; }
    std::size_t size() const;
    bool empty() const { return size() == 0; }

private:
    // Out of line, so that the table's header stays out of every file that reads quotes; made
    // with the first entry.
    struct Table;
    std::unique_ptr<Table> m_table;
};

// The symbol's quote entry, or null.
inline QuoteEntry const* find_symbol(QuoteMap const& map, std::string_view symbol)
{
    return map.find(symbol);
}

inline bool erase_symbol(QuoteMap& map, std::string_view symbol)
{
    return map.erase(symbol);
}

// Its entries point into its own maps, so a store is moved (which keeps their nodes) but never
// copied.
struct MarketStore {
    MarketStore() = default;
    MarketStore(MarketStore&&) = default;
    MarketStore& operator=(MarketStore&&) = default;
    MarketStore(MarketStore const&) = delete;
    MarketStore& operator=(MarketStore const&) = delete;

    std::optional<net::MarketStatus> status;
    QuoteMap quotes; // keyed by the symbol exactly as the events carry it
    SymbolMap<std::uint64_t> quote_seq; // `seq` at the symbol's last quote update
    std::uint64_t seq { 0 }; // raised by 1 on every quote update
    std::string last_symbol; // the symbol of the quote update that last raised `seq`
    std::uint64_t removals { 0 }; // raised by 1 whenever a symbol's quote is removed
};

MarketStore new_market_store();

// Merges the update into the symbol's quote (creating it), after recording which way the bid,
// the ask and the last price moved; always notifies.
void apply_quote(MarketStore& store, core::Quote update, gui::Context<MarketStore>& cx);

// Notifies only when the status differs from the one held.
void set_market_status(MarketStore& store, net::MarketStatus status, gui::Context<MarketStore>& cx);

std::optional<net::MarketStatus> market_status(MarketStore const& store);

// The quote of exactly that symbol text.
std::optional<StoredQuote> market_store_quote(MarketStore const& store, std::string_view symbol);

// The store's update count at each symbol's last quote, in order; none for a symbol without one.
// A view keeps this list to redraw only when one of its own symbols ticked.
std::vector<std::optional<std::uint64_t>> quote_stamps(MarketStore const& store, std::span<std::string const> symbols);

// Whether the symbol's quote was updated after the store's update count was `seq`.
bool quoted_since(MarketStore const& store, std::string_view symbol, std::uint64_t seq);

// Notifies only when the symbol had a quote.
void remove_symbol_quote(MarketStore& store, std::string_view symbol, gui::Context<MarketStore>& cx);

// {"market", "earlyHours", "afterHours", "serverTime"}: the status as the web chart page reads it.
Json market_status_to_json(net::MarketStatus const& status);

} // namespace kovex::app
