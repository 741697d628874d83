// The price seed of the multi-row order entry.
#include <kovex/app/glue/price_seed.h>

#include <kovex/core/order_entry/quote_book.h>

namespace kovex::app {

namespace {

// Gathers what child rows need to take a price from the first row, which is the parent in the two
// first-triggers groupings. build_price_seed looks up the parent's stored quote, derives a
// reference price, then lists the rows that get a price from it.
core::PricingQuote pricing_quote(core::Quote const& quote)
{
    return core::PricingQuote {
        .bid = quote.bid, .ask = quote.ask, .last = quote.last, .last_trade = quote.last_trade
    };
}

bool has_parent(core::Grouping grouping)
{
    return grouping == core::Grouping::FirstTriggersSecond || grouping == core::Grouping::FirstTriggersOco;
}

} // namespace

PriceSeed build_price_seed(std::span<core::EntryRow const> rows, core::Grouping grouping, MarketStore const& market)
{
    PriceSeed seed;
    seed.parent.grouping = grouping;
    // Other groupings have no parent, so their seed carries just the grouping. The empty check
    // must come before rows.front(), which is undefined on an empty span.
    if (rows.empty() || !has_parent(grouping))
        return seed;

    auto const& parent = rows.front();
    seed.parent.parent_contract = core::row_contract_symbol(parent);
    if (seed.parent.parent_contract)
        if (auto stored = market_store_quote(market, *seed.parent.parent_contract))
            seed.quote = pricing_quote(stored->quote);
    // This also runs when no contract or stored quote was found; if no price results, the seed
    // carries a message instead.
    seed.parent.parent_price = core::parent_reference_price(parent, seed.quote);
    if (!seed.parent.parent_price)
        seed.parent.unpriced_message = core::trg_unpriced_message(parent);
    seed.parent.first_tif = parent.tif;

    // Runs last because child_parent_price is given seed.parent, whose fields must be filled by
    // then.
    for (std::size_t position = 0; position < rows.size(); ++position)
        if (core::child_parent_price(seed.parent, position, rows[position]))
            seed.seeded_rows.push_back({ rows[position].id, position });
    return seed;
}

} // namespace kovex::app
