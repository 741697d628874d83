// Closing legs of selected option positions.
#include <kovex/core/accounts/closing_legs.h>

#include <kovex/core/number_text.h>

#include <cmath>
#include <limits>

namespace kovex::core {

// Takes the size without its sign and rounds halves away from zero: -2.5 gives 3 and 0.4 gives 0.
std::uint32_t whole_position_size(double quantity)
{
    auto const size = std::round(std::fabs(quantity));
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends as
    // 0.
    if (!(size > 0))
        return 0;
    constexpr auto max = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    // The limit is tested before the cast, because converting a double beyond the range of the
    // target integer is undefined.
    return size >= max ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(size);
}

// One leg per position, in the same order. The divisor must not be 0. The ratio is an integer
// division that drops a remainder, so sizes 4 and 2 with divisor 2 give ratios 2 and 1.
std::vector<ClosingLeg> closing_legs(std::span<ClosingPosition const> positions, std::uint32_t divisor)
{
    std::vector<ClosingLeg> legs;
    legs.reserve(positions.size());
    for (auto const& position : positions) {
        auto const& option = position.option;
        legs.push_back(ClosingLeg {
            .symbol = position.symbol,
            .expiry = option.expiry_iso,
            .label
            = option.root + " " + format_shortest(option.strike) + (option.is_call ? "C " : "P ") + option.expiry_iso,
            .strike = option.strike,
            .ratio = whole_position_size(position.quantity) / divisor,
            .is_long = position.quantity > 0,
            .put = !option.is_call,
        });
    }
    return legs;
}

} // namespace kovex::core
