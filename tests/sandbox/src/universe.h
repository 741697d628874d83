// The sandbox's symbols: a few hundred stocks, ETFs and indices with descriptions, and a few
// option roots, the same in every run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

struct SymbolInfo {
    std::string symbol;
    std::string description;
    // "stock", "etf", "index" or "option_root".
    std::string kind;
    std::string exchange;
    // Where the feed starts the symbol's price.
    double base_price { 0 };
};

std::vector<SymbolInfo> const& universe();
SymbolInfo const* find_symbol(std::string const& symbol);
// Whether the symbol is the underlying of one of the option roots (its name and "_OPT").
bool has_options(std::string const& underlying);
// The symbol the query names, then those whose name starts with it, then those whose
// description holds it (case ignored), at most `limit`.
std::vector<SymbolInfo const*> search_symbols(std::string const& query, std::size_t limit);

} // namespace kovex::sandbox
