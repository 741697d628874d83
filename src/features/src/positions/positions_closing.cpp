// The multi-leg close of selected option positions.
#include <kovex/features/positions/positions_closing.h>

#include <kovex/core/option_symbol.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace kovex::features::positions {

// Keeps the positions that parse as options and have a whole size above zero; the others are
// skipped without an error. Nothing left gives no order.
std::optional<StageLegs> build_closing_order(std::span<core::PositionRecord const> positions)
{
    std::vector<core::ClosingPosition> chosen;
    std::uint32_t divisor = 0;
    for (auto const& position : positions) {
        auto option = core::parse_occ_symbol(position.symbol);
        if (!option)
            continue;
        auto const size = core::whole_position_size(position.quantity);
        if (size == 0)
            continue;
        // Starting from 0 works because gcd(0, n) is n. Sizes 4 and 6 give 4, then 2, so the order
        // is for 2 units.
        divisor = std::gcd(divisor, size);
        chosen.push_back({ position.symbol, position.quantity, std::move(*option) });
    }
    if (chosen.empty())
        return std::nullopt;
    StageLegs order;
    // The first chosen option names the underlying of the whole order, so the positions are
    // expected to share one root.
    order.underlying = chosen.front().option.root;
    order.legs = core::closing_legs(chosen, divisor);
    order.quantity = divisor;
    order.has_long_leg = std::any_of(order.legs.begin(), order.legs.end(), [](auto const& leg) { return leg.is_long; });
    return order;
}

} // namespace kovex::features::positions
