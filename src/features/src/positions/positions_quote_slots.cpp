// The slots of the quotes a positions book reads in the market store.
#include <kovex/features/positions/positions_quote_slots.h>

#include <algorithm>

namespace kovex::features::positions {

QuoteSlots new_quote_slots(std::size_t count, app::MarketStore const& market)
{
    QuoteSlots slots;
    slots.market = &market;
    slots.removals = market.removals;
    slots.slots.resize(count);
    return slots;
}

void follow_market(QuoteSlots& slots, app::MarketStore const& market)
{
    if (slots.market == &market && slots.removals == market.removals)
        return;
    slots.market = &market;
    slots.removals = market.removals;
    std::fill(slots.slots.begin(), slots.slots.end(), QuoteSlot {});
}

namespace {

// The store gives a symbol its quote and its stamp in the same update, so both are found
// together.
QuoteSlot const& located(QuoteSlots& slots, std::size_t index, std::string_view symbol)
{
    auto& slot = slots.slots[index];
    if (!slot.quote || !slot.stamp) {
        ++slots.text_lookups;
        slot.quote = app::find_symbol(slots.market->quotes, symbol);
        slot.stamp = app::find_symbol(slots.market->quote_seq, symbol);
    }
    return slot;
}

} // namespace

core::Quote const* slot_quote(QuoteSlots& slots, std::size_t index, std::string_view symbol)
{
    auto const* stored = located(slots, index, symbol).quote;
    return stored ? &stored->quote : nullptr;
}

void prefetch_slot(QuoteSlots const& slots, std::size_t index)
{
    auto const* stored = slots.slots[index].quote;
    if (!stored)
        return;
    // Up to the close, the last of the fields the pricing reads (the prices, the bid and ask);
    // the rest of the quote is read only by the rows drawn.
    auto const& quote = stored->quote;
    auto const* bytes = reinterpret_cast<char const*>(&quote);
    auto const* end = reinterpret_cast<char const*>(&quote.close + 1);
    for (auto const* line = bytes; line < end; line += 64)
        __builtin_prefetch(line);
}

void prefetch_stamp(QuoteSlots const& slots, std::size_t index)
{
    if (auto const* stamp = slots.slots[index].stamp)
        __builtin_prefetch(stamp);
}

bool slot_moved(QuoteSlots& slots, std::size_t index, std::string_view symbol, std::uint64_t seq, bool removed)
{
    auto const& slot = located(slots, index, symbol);
    return (slot.stamp && *slot.stamp > seq) || (removed && !slot.quote);
}

} // namespace kovex::features::positions
