// OCC option symbols (root, YYMMDD, C or P, strike in thousandths as 8 digits): reading,
// spelling out and building them.
#pragma once

#include <kovex/core/models/order_vocabulary.h>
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

// Needs the full 15-character tail; the root is any non-empty text before it.
std::optional<OccParts> parse_occ_symbol(std::string_view text);

// The root of an OCC symbol, else the text unchanged.
std::string underlying_symbol(std::string_view text);

// "AAPL Call 15/03/24 at $150" for an OCC symbol, else the text unchanged.
std::string display_symbol(std::string_view text);

// The OCC symbol of a contract: root of ASCII letters and digits (upper-cased), an expiry
// "YYYY-MM-DD", a strike above 0 below 100000, and Call or Put.
std::optional<std::string> build_occ_symbol(
    std::string_view root, std::string_view expiry_iso, double strike, PutCall right);

} // namespace kovex::core
