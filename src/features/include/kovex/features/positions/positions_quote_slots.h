// Where the market store keeps the quotes a book's rows read, each found by its symbol's text
// once and read through after: a tick that moves every quote re-prices thousands of rows, and
// hashing and comparing every symbol's text again on each tick cost more than the pricing. The
// store's maps keep an entry in place while they hold it (it does not move as they grow), so a
// found slot stays good until the store removes a quote, which raises its `removals`.
#pragma once

#include <kovex/app/stores/market_store.h>
#include <kovex/core/market/quote.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kovex::features::positions {

struct QuoteSlot {
    app::StoredQuote const* quote { nullptr };
    std::uint64_t const* stamp { nullptr }; // the store's `seq` at the symbol's last update
};

struct QuoteSlots {
    app::MarketStore const* market { nullptr }; // the store the slots point into
    std::uint64_t removals { 0 }; // its removal count when they were found
    std::vector<QuoteSlot> slots; // null until the store holds the symbol
    std::uint64_t text_lookups { 0 }; // symbols looked up by their text, counted for the benchmarks
};

// `count` slots for quotes of `market`, none found yet.
QuoteSlots new_quote_slots(std::size_t count, app::MarketStore const& market);

// Forgets every slot found when `market` is another store, or one that removed a quote since.
void follow_market(QuoteSlots& slots, app::MarketStore const& market);

// The quote of `symbol`, which slot `index` holds; looked up by its text while the store has
// none.
core::Quote const* slot_quote(QuoteSlots& slots, std::size_t index, std::string_view symbol);

// Starts fetching what the pricing reads of the quote found for slot `index` into the cache, if
// one is found: a tick that moves every quote reads them spread over the store, and waiting for
// each in turn when tens of thousands are past the cache costs more than the pricing.
void prefetch_slot(QuoteSlots const& slots, std::size_t index);
// The same for the stamp found for slot `index`.
void prefetch_stamp(QuoteSlots const& slots, std::size_t index);

// Whether the quote of `symbol` in slot `index` was updated after the store's count was `seq`,
// or, when the store `removed` quotes since, is gone.
bool slot_moved(QuoteSlots& slots, std::size_t index, std::string_view symbol, std::uint64_t seq, bool removed);

} // namespace kovex::features::positions
