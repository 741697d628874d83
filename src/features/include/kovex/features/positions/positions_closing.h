// One order that closes several option positions together: their legs with ratios over the
// greatest common divisor of their contract counts.
#pragma once

#include <kovex/core/accounts/positions.h>
#include <kovex/features/positions/positions_intents.h>

#include <optional>
#include <span>

namespace kovex::features::positions {

// The option positions among `positions` (in order) whose whole contract count is not 0 become
// the legs; none when no position qualifies.
std::optional<StageLegs> build_closing_order(std::span<core::PositionRecord const> positions);

} // namespace kovex::features::positions
