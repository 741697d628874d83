// Rows and a market of fixed quotes and positions for the order entry's tests.
#pragma once

#include <kovex/features/order_entry/entry_plan.h>

#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/text.h>

#include <map>
#include <optional>
#include <string>

namespace kovex::features::order_entry::testing {

// Builds entry rows with workable defaults, and a market whose answers come from maps the test
// fills. A test makes rows with stock_row or option_row, sets quotes and positions in FakeMarket,
// and passes reads() to the code under test, which looks symbols up through it.
inline core::EntryRow stock_row(
    RowId id, std::string symbol, std::string quantity = "100", std::string price = "10.00", bool sell = false)
{
    core::EntryRow row;
    row.id = id;
    row.symbol = std::move(symbol);
    row.quantity = std::move(quantity);
    row.price = { std::move(price), std::nullopt };
    row.sell = sell;
    return row;
}

inline core::EntryRow option_row(RowId id, std::string root, std::string strike, bool sell = false,
    std::string quantity = "1", core::EntryKind kind = core::EntryKind::Call)
{
    core::EntryRow row;
    row.id = id;
    row.symbol = std::move(root);
    row.kind = kind;
    row.expiry = "2030-01-18";
    row.strike = std::move(strike);
    row.quantity = std::move(quantity);
    row.price = { "1.00", std::nullopt };
    row.sell = sell;
    return row;
}

// A row that yields no contract symbol gives an empty string, so a test gets a failed comparison
// and not an exception.
inline std::string contract_of(core::EntryRow const& row)
{
    return core::row_contract_symbol(row).value_or("");
}

// Quotes and positions by upper-cased symbol.
struct FakeMarket {
    std::map<std::string, core::PricingQuote> quotes;
    // Filled directly by the tests, so keys must be written in upper case: the lookup upper-cases
    // the symbol it is asked for.
    std::map<std::string, double> positions;
    core::OptionDataCache options;

    void quote(std::string const& symbol, std::optional<double> bid, std::optional<double> ask,
        std::optional<double> last = std::nullopt)
    {
        quotes[core::ascii_upper(symbol)] = core::PricingQuote { bid, ask, last, last };
    }

    // The functions keep a pointer to this object and to its options, so it must outlive the
    // result and stay where it is. Quotes set later are seen too.
    MarketReads reads() const
    {
        return MarketReads {
            [this](std::string const& symbol) {
                auto const found = quotes.find(core::ascii_upper(symbol));
                // An unknown symbol gives an empty quote; an unknown position counts as 0 held.
                return found == quotes.end() ? core::PricingQuote {} : found->second;
            },
            [this](std::string const& symbol) {
                auto const found = positions.find(core::ascii_upper(symbol));
                return found == positions.end() ? 0.0 : found->second;
            },
            &options,
        };
    }
};

} // namespace kovex::features::order_entry::testing
