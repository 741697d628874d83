// A fixed universe: hand-named symbols first, then generated ones from one seed, then the
// symbols the terminal names and the option roots.
#include "universe.h"

#include "http.h"
#include "mix.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace kovex::sandbox {

namespace {

// Builds the symbol list once and answers exact lookups and ranked searches from it. The order of
// the list matters: searches return matches in it, and the generated part depends on the
// hand-named entries before it through the duplicate check and the size cap. Lookups hand out
// pointers into the one shared list, which is never changed after it is built.
std::vector<SymbolInfo> make_universe()
{
    std::vector<SymbolInfo> symbols {
        { "KVXA", "Kovex Alpha Holdings Inc.", "stock", "NASDAQ", 187.25 },
        { "BRKT", "Bracket Industries Corp.", "stock", "NYSE", 42.10 },
        { "LMTD", "Limited Logistics Co.", "stock", "NYSE", 12.34 },
        { "PNNY", "Penny Minerals Ltd.", "stock", "NASDAQ", 0.4821 },
        { "SPRD", "Spread Capital Group", "stock", "NASDAQ", 301.50 },
        { "TAPE", "Tape Media Networks", "stock", "NYSE", 77.77 },
        { "SPX5", "Broad Market 500 ETF", "etf", "ARCA", 512.40 },
        { "QQQN", "Tech 100 Index ETF", "etf", "NASDAQ", 438.15 },
        { "BNDS", "Aggregate Bond ETF", "etf", "ARCA", 98.60 },
        { "$SPX", "Broad Market 500 Index", "index", "INDEX", 5123.40 },
        { "$NDX", "Tech 100 Index", "index", "INDEX", 18250.75 },
        { "$VIX", "Volatility Index", "index", "INDEX", 14.32 },
    };
    // Generated stocks and ETFs: names from syllables, prices spread over a wide range.
    constexpr std::array<char const*, 16> first { "Ar", "Bel", "Cor", "Dun", "El", "Fal", "Gar", "Hol", "Ist", "Jor",
        "Kel", "Lun", "Mor", "Nor", "Ost", "Pry" };
    constexpr std::array<char const*, 20> second { "ton", "vex", "mar", "dis", "cor", "ley", "wyn", "tra", "gen", "lix",
        "ora", "bel", "quin", "sar", "hu", "pel", "rin", "zo", "ka", "fen" };
    constexpr std::array<char const*, 6> kinds { "Industries", "Systems", "Energy", "Foods", "Therapeutics", "Bank" };
    // A fixed seed gives the same prices in every run. Changing it, or the number of draws made
    // before a symbol, changes the prices that follow.
    std::uint64_t state = 0x6b6f766578ULL;
    auto next = [&state] {
        auto const value = mix(state);
        state += 0x9e3779b97f4a7c15ULL;
        return value;
    };
    // The 16 first and 20 second syllables give 320 names; the loop ends sooner once the list,
    // hand-named symbols included, holds 300.
    for (std::size_t i = 0; i < first.size() * second.size() && symbols.size() < 300; ++i) {
        // The first syllable changes at each step and the second after 16. For i = 17 that is
        // "Bel" and "vex": the name Belvex, and the symbol BELV plus the letter for 17, BELVR.
        std::string const name = std::string(first[i % first.size()]) + second[(i / first.size()) % second.size()];
        std::string symbol;
        for (char c : name) {
            if (symbol.size() < 4)
                symbol += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        symbol += static_cast<char>('A' + i % 26);
        // A duplicate is skipped before next() is called, so it uses up no price.
        if (std::any_of(symbols.begin(), symbols.end(), [&](SymbolInfo const& s) { return s.symbol == symbol; }))
            continue;
        bool const etf = i % 9 == 0;
        // The remainder is 0 to 59999, so prices run from 1.00 to 600.99 in whole cents; a
        // remainder of 12345 gives 124.45.
        double const price = 1.0 + static_cast<double>(next() % 60000) / 100.0;
        symbols.push_back({ symbol, name + (etf ? " Sector ETF" : std::string(" ") + kinds[i % kinds.size()]),
            etf ? "etf" : "stock", i % 2 == 0 ? "NYSE" : "NASDAQ", price });
    }
    // The symbols the terminal names of its own (its start symbol, the names it knows without
    // asking, the assistant's prompts), after the generated ones so that those stay as they were.
    std::vector<SymbolInfo> const named_by_the_terminal {
        { "SPY", "S&P 500 ETF", "etf", "ARCA", 589.20 },
        { "QQQ", "Nasdaq 100 ETF", "etf", "NASDAQ", 512.35 },
        { "SPX", "S&P 500 Index", "index", "INDEX", 5893.62 },
        { "VIX", "CBOE Volatility", "index", "INDEX", 16.48 },
        { "AAPL", "Apple Inc", "stock", "NASDAQ", 228.14 },
        { "AMZN", "Amazon.com", "stock", "NASDAQ", 219.39 },
        { "GOOG", "Alphabet Inc", "stock", "NASDAQ", 191.41 },
        { "META", "Meta Platforms", "stock", "NASDAQ", 612.77 },
        { "MSFT", "Microsoft Corp", "stock", "NASDAQ", 421.50 },
        { "NFLX", "Netflix Inc", "stock", "NASDAQ", 897.36 },
        { "NVDA", "Nvidia Corporation", "stock", "NASDAQ", 137.71 },
        { "TSLA", "Tesla Inc", "stock", "NASDAQ", 403.84 },
    };
    // These come after the loop, so they neither count towards its cap of 300 nor take a generated
    // price.
    symbols.insert(symbols.end(), named_by_the_terminal.begin(), named_by_the_terminal.end());
    // The "_OPT" ending is what has_options looks for, so the two must change together. An option
    // root has no price of its own and carries 0.
    for (auto const* root : { "KVXA", "SPX5", "QQQN", "$SPX", "SPY", "QQQ", "AAPL", "TSLA" })
        symbols.push_back({ std::string(root) + "_OPT", std::string(root) + " options", "option_root", "OPRA", 0 });
    return symbols;
}

} // namespace

std::vector<SymbolInfo> const& universe()
{
    // Built on the first call and kept until the program ends, which keeps the pointers from
    // find_symbol and search_symbols valid.
    static auto const symbols = make_universe();
    return symbols;
}

SymbolInfo const* find_symbol(std::string const& symbol)
{
    auto const& all = universe();
    // Case counts here, unlike in search_symbols: "kvxa" finds nothing.
    auto const found = std::find_if(all.begin(), all.end(), [&](SymbolInfo const& s) { return s.symbol == symbol; });
    return found == all.end() ? nullptr : &*found;
}

bool has_options(std::string const& underlying)
{
    return find_symbol(underlying + "_OPT") != nullptr;
}

std::vector<SymbolInfo const*> search_symbols(std::string const& query, std::size_t limit)
{
    std::vector<SymbolInfo const*> found;
    auto const needle = ascii_lower(query);
    // An empty text is a prefix of every symbol, so without this return an empty query would fill
    // the result up to the limit.
    if (needle.empty())
        return found;
    // Each pass appends in list order and skips entries an earlier pass added, compared by
    // address. The limit covers all passes together.
    auto const add_where = [&](auto matches) {
        for (auto const& symbol : universe()) {
            if (found.size() < limit && matches(symbol)
                && std::find(found.begin(), found.end(), &symbol) == found.end())
                found.push_back(&symbol);
        }
    };
    // The symbol itself first, so that a name looked up with a limit of one finds it and not a
    // longer name that starts with it.
    add_where([&](SymbolInfo const& symbol) { return ascii_lower(symbol.symbol) == needle; });
    // For "spx" the first pass finds SPX, this one adds SPX5 and SPX5_OPT, and the description
    // pass adds $SPX_OPT, described as "$SPX options".
    add_where([&](SymbolInfo const& symbol) { return ascii_lower(symbol.symbol).starts_with(needle); });
    add_where(
        [&](SymbolInfo const& symbol) { return ascii_lower(symbol.description).find(needle) != std::string::npos; });
    return found;
}

} // namespace kovex::sandbox
