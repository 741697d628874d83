// A symbol's wanted market data, as the tests of the market socket and its table write it.
#pragma once

#include <kovex/net/subscription_entry.h>

#include <cstdint>
#include <string>
#include <utility>

namespace kovex::net::testing {

inline SubscriptionEntry wants(std::string symbol, bool quotes, bool book, bool trades)
{
    return { std::move(symbol), 0, std::uint8_t(quotes), std::uint8_t(book), std::uint8_t(trades) };
}

} // namespace kovex::net::testing
