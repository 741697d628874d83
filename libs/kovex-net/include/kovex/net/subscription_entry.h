// One symbol and the kinds of market data wanted for it: the element of subscriber sets, of
// both subscription commands, of the released-symbol list and of the market socket's table.
#pragma once

#include <cstdint>
#include <string>

namespace kovex::net {

struct SubscriptionEntry {
    std::string symbol;
    std::uint8_t is_option { 0 };
    std::uint8_t quotes { 0 };
    std::uint8_t book { 0 };
    std::uint8_t trades { 0 };

    bool operator==(SubscriptionEntry const&) const = default;
};

} // namespace kovex::net
