// Moving a price by ticks: a cent at prices from 1 up, a hundredth of a cent below 1, or always
// a cent when asked for whole cents.
#pragma once

#include <cstdint>

namespace kovex::app {

enum class TickGrid : std::uint8_t { ByPrice, WholeCents };
// Whether the result is kept at least one tick of the grid (0.01 or 0.0001) above zero.
enum class StepFloor : std::uint8_t { OneTick, None };

// The price rounded onto its grid, then moved `steps` ticks (up when positive). One step down
// from 1.00 gives 0.9999 and one step up from 0.9999 gives 1.00.
double step_price(
    double price, std::int32_t steps, TickGrid grid = TickGrid::ByPrice, StepFloor floor = StepFloor::OneTick);

} // namespace kovex::app
