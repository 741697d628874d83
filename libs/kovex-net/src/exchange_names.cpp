// The exchange codes the market stream names venues by, known before any exchange table arrives.
#include <kovex/net/market_parser.h>

#include <array>
#include <string_view>

namespace kovex::net {

namespace {

// One row of the table below. The name is a view of a string literal, which lives as long as the
// program, so the table can be constexpr and owns no text.
struct BuiltinExchange {
    std::uint16_t code;
    std::string_view name;
};

// Codes 1 to 75; 74 is not assigned.
constexpr std::array<BuiltinExchange, 74> builtin_exchanges { {
    { 1, "NQEX" },
    { 2, "NQAD" },
    { 3, "NYSE" },
    { 4, "AMEX" },
    { 5, "CBOE" },
    { 6, "ISEX" },
    { 7, "PACF" },
    { 8, "CINC" },
    { 9, "PHIL" },
    { 10, "OPRA" },
    { 11, "BOST" },
    { 12, "NQNM" },
    { 13, "NQSC" },
    { 14, "NQBB" },
    { 15, "NQPK" },
    { 16, "NQIX" },
    { 17, "CHIC" },
    { 18, "TSE" },
    { 19, "CDNX" },
    { 20, "CME" },
    { 21, "NYBT" },
    { 22, "MRCY" },
    { 23, "COMX" },
    { 24, "CBOT" },
    { 25, "NYMX" },
    { 26, "KCBT" },
    { 27, "MGEX" },
    { 28, "NYBO" },
    { 29, "NQBS" },
    { 30, "DOWJ" },
    { 31, "GEMI" },
    { 32, "SIMX" },
    { 33, "FTSE" },
    { 34, "EURX" },
    { 35, "IMPL" },
    { 36, "DTN" },
    { 37, "LMT" },
    { 38, "LME" },
    { 39, "IPEX" },
    { 40, "NQMF" },
    { 41, "FCEC" },
    { 42, "C2" },
    { 43, "MIAX" },
    { 44, "FNYM" },
    { 45, "BARK" },
    { 46, "EMLD" },
    { 47, "NQBX" },
    { 48, "HOTS" },
    { 49, "EUUS" },
    { 50, "EUEU" },
    { 51, "ENCM" },
    { 52, "ENID" },
    { 53, "ENIR" },
    { 54, "CFE" },
    { 55, "PBOT" },
    { 56, "FCME" },
    { 57, "NQNX" },
    { 58, "CTRF" },
    { 59, "NTRF" },
    { 60, "BATS" },
    { 61, "FCBT" },
    { 62, "PINK" },
    { 63, "BATY" },
    { 64, "EDGE" },
    { 65, "EDGX" },
    { 66, "RUSL" },
    { 67, "CMEX" },
    { 68, "IEX" },
    { 69, "PERL" },
    { 70, "LSE" },
    { 71, "GIF" },
    { 72, "TSIX" },
    { 73, "MEMX" },
    { 75, "LTSE" },
} };

} // namespace

// Builds a new map on each call and copies the names into it, so the caller may change the result
// without touching the table. Code 3 gives "NYSE"; codes 0 and 74 have no entry, and operator[] on
// the result would insert an empty name for them, where find would not.
std::unordered_map<std::uint16_t, std::string> builtin_exchange_names()
{
    std::unordered_map<std::uint16_t, std::string> names;
    names.reserve(builtin_exchanges.size());
    // emplace keeps the first entry of a repeated code and drops later ones silently. The array's
    // size must match its rows: with one row fewer, the value-initialised last element would add
    // code 0 to the map.
    for (auto const& exchange : builtin_exchanges)
        names.emplace(exchange.code, std::string(exchange.name));
    return names;
}

} // namespace kovex::net
