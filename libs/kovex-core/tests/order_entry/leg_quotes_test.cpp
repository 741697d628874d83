// Leg quotes of staged multi-leg orders, and the order entry's chip row.
#include <kovex/core/order_entry/leg_quotes.h>
#include <kovex/core/order_entry/order_chip_row.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

// Stock rows carry an expiry and strike as well, so a case turns a row into an option by its kind
// alone. Quantity stays "1" because the ratios reach collect_leg_quotes as a separate argument.
EntryRow row(std::string symbol, EntryKind kind = EntryKind::Stock, bool sell = false, std::string strike = "150")
{
    EntryRow entry;
    entry.symbol = std::move(symbol);
    entry.kind = kind;
    entry.sell = sell;
    entry.expiry = "2024-06-21";
    entry.strike = std::move(strike);
    entry.quantity = "1";
    return entry;
}

TEST(CollectLegQuotes, PairsRowsWithRatiosAndQuotes)
{
    QuotePrices const aapl_call { 1.10, 1.20, 1.15, std::nullopt };
    QuotePrices const msft { 410.0, 410.5, 410.2, 410.25 };
    std::map<std::string, QuotePrices> const store { { "AAPL240621C00150000", aapl_call }, { "MSFT", msft } };
    std::vector<std::string> looked_up;
    // Records the symbols in the order they are asked for. An unknown symbol gets default prices,
    // so a missing quote yields a leg with blank prices and not a failure.
    QuotePricesLookup const lookup = [&](std::string const& symbol) {
        looked_up.push_back(symbol);
        auto const it = store.find(symbol);
        return it == store.end() ? QuotePrices {} : it->second;
    };
    using Legs = std::vector<LegQuote>;
    struct Case {
        char const* name;
        std::vector<EntryRow> rows;
        std::vector<std::uint32_t> ratios;
        std::optional<Legs> expected;
    };
    // Options are looked up by contract symbol: AAPL, 2024-06-21, call, strike 150 gives
    // AAPL240621C00150000, the strike in thousandths padded to eight digits. Pairing stops at the
    // shorter list, so four rows with three ratios make three legs. One row without a contract
    // symbol voids the whole result, while no rows at all give an empty list.
    Case const cases[] = {
        { "call and stock", { row("AAPL", EntryKind::Call, true), row("MSFT") }, { 1, 2 },
            Legs { { 1, true, aapl_call }, { 2, false, msft } } },
        { "unquoted symbol", { row("ZZZZ"), row("YYYY", EntryKind::Stock, true) }, { 1, 1 },
            Legs { { 1, false, {} }, { 1, true, {} } } },
        { "more rows than ratios", { row("MSFT"), row("MSFT"), row("MSFT"), row("MSFT") }, { 1, 2, 3 },
            Legs { { 1, false, msft }, { 2, false, msft }, { 3, false, msft } } },
        { "more ratios than rows", { row("MSFT") }, { 4, 5 }, Legs { { 4, false, msft } } },
        { "second row empty", { row("MSFT"), row("") }, { 1, 1 }, std::nullopt },
        { "strike that does not parse", { row("AAPL", EntryKind::Put, false, "x"), row("MSFT") }, { 1, 1 },
            std::nullopt },
        { "no rows", {}, {}, Legs {} },
    };
    for (auto const& c : cases)
        EXPECT_EQ(collect_leg_quotes(c.rows, c.ratios, lookup), c.expected) << c.name;

    // The cases above used the same recording lookup, so their symbols have to go first.
    looked_up.clear();
    // The empty row comes first, so an empty record shows that the failure ended the work before
    // MSFT was looked up.
    std::vector<EntryRow> const stops_early { row(""), row("MSFT") };
    std::vector<std::uint32_t> const ratios { 1, 1 };
    EXPECT_EQ(collect_leg_quotes(stops_early, ratios, lookup), std::nullopt);
    EXPECT_TRUE(looked_up.empty());
}

TEST(OrderChipRow, HoldsTheLabelChipThenTheReadyChip)
{
    // The prefix marks what went through the callback: the label does, the ready chip is placed as
    // it is.
    auto const make = [](std::string const& label) { return "label:" + label; };
    struct Case {
        std::optional<std::string> label;
        std::optional<std::string> ready;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        { std::nullopt, std::nullopt, {} },
        { std::nullopt, "ready", { "ready" } },
        { "OCO", std::nullopt, { "label:OCO" } },
        { "OCO", "ready", { "label:OCO", "ready" } },
    };
    // A missing chip prints as "-", which keeps the four cases apart in a failure.
    for (auto const& c : cases)
        EXPECT_EQ(order_chip_row(c.label, c.ready, make), c.expected) << c.label.value_or("-") << c.ready.value_or("-");
}

} // namespace
} // namespace kovex::core
