// Quotes by symbol for the web chart's tests, looked up as the page's quote source looks.
#pragma once

#include <kovex/core/market/quote.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kovex::features::web_chart::testing {

using QuoteTable = std::map<std::string, core::Quote>;

// Reads `quotes` as it is at each call.
inline std::function<std::optional<core::Quote>(std::string const&)> quote_lookup(QuoteTable const& quotes)
{
    return [&quotes](std::string const& symbol) -> std::optional<core::Quote> {
        auto const found = quotes.find(symbol);
        if (found == quotes.end())
            return std::nullopt;
        return found->second;
    };
}

} // namespace kovex::features::web_chart::testing
