// One bar of a chart's series: the price series' bar, which the history answer is read into.
#pragma once

#include <kovex/core/market/bar.h>

namespace kovex::chart {

using Bar = core::Bar;

} // namespace kovex::chart
