// OCC option symbols (root, YYMMDD, C or P, strike in thousandths as 8 digits): reading,
// spelling out and building them, and the underlying of any symbol.
#pragma once

#include <kovex/core/orders/order_vocabulary.h>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

struct OccParts {
    std::string root;
    std::string expiry_short; // DD/MM/YY
    std::string expiry_iso; // 20YY-MM-DD
    double strike { 0 };
    bool is_call { false };
};

// The option part of a symbol split for order building.
struct SymbolOptionParts {
    std::string expiry; // 20YY-MM-DD
    double strike { 0 };
    PutCall put_call { PutCall::None };
    PositionEffect position_effect { PositionEffect::Close };
};

struct SymbolParts {
    std::string symbol;
    std::string underlying;
    std::optional<SymbolOptionParts> option;
};

// Needs the full 15-character tail; the root is any non-empty text before it.
std::optional<OccParts> parse_occ_symbol(std::string_view text);

// Also takes the compact form (5 to 8 strike digits, blanks anywhere), but wants a root of
// 1 to 6 upper-case letters and digits starting with a letter, a month 01 to 12 and a day
// 01 to 31.
bool is_option_symbol(std::string_view text);

// The root of an OCC symbol, else the text unchanged.
std::string underlying_symbol(std::string_view text);

// The underlying of any symbol: blanks and an "O:" or "." prefix are ignored when the rest
// is an option symbol (" O:AAPL240315C00150000" -> "AAPL"); otherwise the trimmed text.
std::string underlying_root(std::string_view text);

// "AAPL Call 15/03/24 at $150" for an OCC symbol, else the text unchanged.
std::string display_symbol(std::string_view text);

// "Call 15/03/24 $150": the contract without its root.
std::string format_option_parts(OccParts const& parts);

// An OCC symbol with its root and option part (closing); any other symbol is its own
// underlying.
SymbolParts split_contract_symbol(std::string_view text);

// The OCC symbol of a contract: root of ASCII letters and digits (upper-cased), an expiry
// "YYYY-MM-DD", a strike above 0 below 100000, and Call or Put.
std::optional<std::string> build_occ_symbol(
    std::string_view root, std::string_view expiry_iso, double strike, PutCall right);

} // namespace kovex::core
