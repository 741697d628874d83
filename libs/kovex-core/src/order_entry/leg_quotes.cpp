// Leg quotes of a staged multi-leg order.
#include <kovex/core/order_entry/leg_quotes.h>

#include <algorithm>
#include <cstddef>

namespace kovex::core {

std::optional<std::vector<LegQuote>> collect_leg_quotes(
    std::span<EntryRow const> rows, std::span<std::uint32_t const> ratios, QuotePricesLookup const& quote_prices)
{
    // Row i belongs to ratio i, and surplus entries of the longer span are ignored.
    auto const count = std::min(rows.size(), ratios.size());
    std::vector<LegQuote> legs;
    legs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto const symbol = row_contract_symbol(rows[i]);
        // One row without a contract symbol discards all the legs collected so far, whereas empty
        // input gives an empty list, not nullopt.
        if (!symbol)
            return std::nullopt;
        legs.push_back(LegQuote { ratios[i], rows[i].sell, quote_prices(*symbol) });
    }
    return legs;
}

} // namespace kovex::core
