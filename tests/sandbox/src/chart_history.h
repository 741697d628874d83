// The chart proxy's bars of a symbol: before the feed started (for a day or longer, before
// today's session) a walk back from where the feed opened (or the previous close), each bar
// moving as much as the feed's steps over its span would; since the start the feed's own tape.
// A bar depends only on the seed, the symbol, its span and the steps taken, so paging back
// through the history meets the same bars.
#pragma once

#include "feed.h"
#include "http.h"

#include <cstdint>
#include <string>

namespace kovex::sandbox {

// The bar length in seconds of "5", "60", "1D", "1W" or "1M"; 0 when it does not read.
std::int64_t resolution_seconds(std::string const& text);

// The `countback` bars of `length` seconds up to the one holding `to`, as the history route
// answers them ({"s":"ok","t","o","h","l","c","v"}); {"s":"no_data"} for a symbol the feed does
// not quote or a span further back than the history reaches. `now` is the time of the newest
// step the feed may have taken (Unix seconds); `steps_per_second` the feed's rate.
Json chart_history(PriceFeed const& feed, std::string const& symbol, std::int64_t length, std::int64_t to,
    std::int64_t countback, double steps_per_second, std::int64_t now);

} // namespace kovex::sandbox
