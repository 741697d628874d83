// Positions sharing an underlying.
#include <kovex/core/accounts/shared_underlyings.h>

namespace kovex::core {

// A group of one adds nothing: with A holding a1 and a2 and B holding b1, the result is a1 and a2.
std::set<std::string> shared_underlying_symbols(UnderlyingGroups const& groups)
{
    std::set<std::string> shared;
    for (auto const& [underlying, symbols] : groups)
        if (symbols.size() >= 2)
            shared.insert(symbols.begin(), symbols.end());
    return shared;
}

} // namespace kovex::core
