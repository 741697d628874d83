// OCC option symbols: taking them apart, spelling them out and building them.
#include <kovex/core/option_symbol.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;

TEST(ParseOccSymbol, ReadsRootExpiryRightAndStrike)
{
    struct Case {
        std::string_view text;
        std::string_view root;
        std::string_view expiry_short;
        std::string_view expiry_iso;
        double strike;
        bool is_call;
    };
    for (auto [text, root, expiry_short, expiry_iso, strike, is_call] : std::array<Case, 6> { {
             { "AAPL240315C00150000", "AAPL", "15/03/24", "2024-03-15", 150, true },
             { "  SPY240621P00500000 ", "SPY", "21/06/24", "2024-06-21", 500, false },
             { "AAPL  240315C00150000", "AAPL", "15/03/24", "2024-03-15", 150, true },
             { "BRK.B250117C00002500", "BRK.B", "17/01/25", "2025-01-17", 2.5, true },
             { "X991399P00000001", "X", "99/13/99", "2099-13-99", 0.001, false },
             { "QQQ240119P00402500", "QQQ", "19/01/24", "2024-01-19", 402.5, false },
         } }) {
        auto parts = parse_occ_symbol(text);
        ASSERT_TRUE(parts) << text;
        EXPECT_EQ(parts->root, root) << text;
        EXPECT_EQ(parts->expiry_short, expiry_short) << text;
        EXPECT_EQ(parts->expiry_iso, expiry_iso) << text;
        EXPECT_EQ(parts->strike, strike) << text;
        EXPECT_EQ(parts->is_call, is_call) << text;
    }
}

TEST(ParseOccSymbol, RejectsTextsWithoutTheFullTail)
{
    for (std::string_view text : {
             "240315C00150000",
             "   240315C00150000",
             "AAPL240315c00150000",
             "AAPL240315C0015000",
             "AAPL240315X00150000",
             "AAPL24031AC00150000",
             "AAPL240315C0015000A",
             "\u00C4PPL240315C00150000",
             "AAPL",
             "",
         })
        EXPECT_EQ(parse_occ_symbol(text), std::nullopt) << '"' << text << '"';
}

TEST(OptionSymbolText, DisplayAndUnderlyingFallBackToTheTextAsGiven)
{
    struct Case {
        std::string_view text;
        std::string_view display;
        std::string_view underlying;
    };
    for (auto [text, display, underlying] : std::array<Case, 6> { {
             { "AAPL240315C00150000", "AAPL Call 15/03/24 at $150", "AAPL" },
             { "QQQ240119P00402500", "QQQ Put 19/01/24 at $402.5", "QQQ" },
             { "SPY240621P00000500", "SPY Put 21/06/24 at $0.5", "SPY" },
             { " SPY240621C00500000 ", "SPY Call 21/06/24 at $500", "SPY" },
             { "MSFT", "MSFT", "MSFT" },
             { " msft ", " msft ", " msft " },
         } }) {
        EXPECT_EQ(display_symbol(text), display) << '"' << text << '"';
        EXPECT_EQ(underlying_symbol(text), underlying) << '"' << text << '"';
    }
}

TEST(IsOptionSymbol, AcceptsTheCompactFormWithACheckedRootAndDate)
{
    struct Case {
        std::string_view text;
        bool expected;
    };
    for (auto [text, expected] : std::array<Case, 20> { {
             { "AAPL240315C00150000", true },
             { "SPY240621P50000", true },
             { "SPY240621P5000", false },
             { "SPY240621P", false },
             { "SPY240621P123456789", false },
             { "AAPL 240315 C 00150000", true },
             { " SPY240621P50000 ", true },
             { "SPY\t240621P50000", false },
             { "aapl240315c00150000", false },
             { "AAPL240315c00150000", false },
             { "AAPL241315C00150000", false },
             { "AAPL240300C00150000", false },
             { "AAPL240332C00150000", false },
             { "ABCDEF240315C12345", true },
             { "ABCDEFG240315C00150000", false },
             { "1ABC240315C00150000", false },
             { "BRK.B240315C00150000", false },
             { "X9240315P12345", true },
             { "\u00C4APL240315C00150000", false },
             { "", false },
         } })
        EXPECT_EQ(is_option_symbol(text), expected) << '"' << text << '"';
}

TEST(UnderlyingRoot, IgnoresBlanksAndOnePrefixOfAnOptionSymbol)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    for (auto [text, expected] : std::array<Case, 15> { {
             { "O:AAPL240315C00150000", "AAPL" },
             { ".SPX240315C04500000", "SPX" },
             { "SPY240621P50000", "SPY" },
             { "O:SPY240621P50000", "SPY" },
             { " O: AAPL 240315 C 00150000 ", "AAPL" },
             { "AAPL\u00A0240315C00150000", "AAPL" },
             { "ABCDEF240315C12345", "ABCDEF" },
             { "o:AAPL240315C00150000", "o:AAPL" },
             { "O:.AAPL240315C00150000", ".AAPL" },
             { " msft ", "msft" },
             { "O:MSFT", "O:MSFT" },
             { " BRK B ", "BRK B" },
             { "\u00C4pfel", "\u00C4pfel" },
             { "  ", "" },
             { "", "" },
         } })
        EXPECT_EQ(underlying_root(text), expected) << '"' << text << '"';
}

TEST(FormatOptionParts, WritesRightExpiryAndStrikeWithoutTheRoot)
{
    struct Case {
        std::string_view symbol;
        std::string_view expected;
    };
    for (auto [symbol, expected] : std::array<Case, 3> { {
             { "AAPL240315C00150000", "Call 15/03/24 $150" },
             { "QQQ240119P00402500", "Put 19/01/24 $402.5" },
             { "SPY240621P00000500", "Put 21/06/24 $0.5" },
         } }) {
        auto parts = parse_occ_symbol(symbol);
        ASSERT_TRUE(parts) << symbol;
        EXPECT_EQ(format_option_parts(*parts), expected) << symbol;
    }
}

TEST(SplitContractSymbol, GivesTheOptionPartOnlyForAnOccSymbol)
{
    auto stock = split_contract_symbol("MSFT");
    EXPECT_EQ(stock.symbol, "MSFT");
    EXPECT_EQ(stock.underlying, "MSFT");
    EXPECT_FALSE(stock.option);

    auto compact = split_contract_symbol("SPY240621P50000");
    EXPECT_EQ(compact.underlying, "SPY240621P50000");
    EXPECT_FALSE(compact.option);

    auto put = split_contract_symbol(" SPY240621P00402500 ");
    EXPECT_EQ(put.symbol, " SPY240621P00402500 ");
    EXPECT_EQ(put.underlying, "SPY");
    ASSERT_TRUE(put.option);
    EXPECT_EQ(put.option->expiry, "2024-06-21");
    EXPECT_EQ(put.option->strike, 402.5);
    EXPECT_EQ(put.option->put_call, PutCall::Put);
    EXPECT_EQ(put.option->position_effect, PositionEffect::Close);

    auto call = split_contract_symbol("AAPL240315C00150000");
    ASSERT_TRUE(call.option);
    EXPECT_EQ(call.option->put_call, PutCall::Call);
    EXPECT_EQ(call.option->strike, 150);
}

TEST(BuildOccSymbol, WritesRootDateRightAndStrikeInThousandths)
{
    struct Case {
        std::string_view root;
        std::string_view expiry;
        double strike;
        PutCall right;
        std::optional<std::string> expected;
    };
    for (auto const& [root, expiry, strike, right, expected] : std::array<Case, 13> { {
             { "AAPL", "2025-01-17", 150, PutCall::Call, "AAPL250117C00150000" },
             { " spy ", "2024-06-21", 402.5, PutCall::Put, "SPY240621P00402500" },
             { "BRK2", "2024-02-29", 0.0005, PutCall::Call, "BRK2240229C00000001" },
             { "X", "2030-12-31", 99999.999, PutCall::Put, "X301231P99999999" },
             { "X", "2030-12-31", 100000, PutCall::Put, std::nullopt },
             { "X", "2030-12-31", 0, PutCall::Call, std::nullopt },
             { "X", "2030-12-31", -5, PutCall::Call, std::nullopt },
             { "X", "2030-12-31", 150, PutCall::None, std::nullopt },
             { "BRK.B", "2025-01-17", 150, PutCall::Call, std::nullopt },
             { "", "2025-01-17", 150, PutCall::Call, std::nullopt },
             { "AAPL", "2023-02-29", 150, PutCall::Call, std::nullopt },
             { "AAPL", "20250117", 150, PutCall::Call, std::nullopt },
             { "AAPL", "2025-13-01", 150, PutCall::Call, std::nullopt },
         } })
        EXPECT_EQ(build_occ_symbol(root, expiry, strike, right), expected)
            << root << ' ' << expiry << ' ' << strike << ' ' << static_cast<int>(right);
}

TEST(BuildOccSymbol, RoundTripsThroughTheParser)
{
    auto symbol = build_occ_symbol("msft", "2026-03-20", 412.5, PutCall::Put);
    ASSERT_TRUE(symbol);
    auto parts = parse_occ_symbol(*symbol);
    ASSERT_TRUE(parts) << *symbol;
    EXPECT_EQ(parts->root, "MSFT");
    EXPECT_EQ(parts->expiry_iso, "2026-03-20");
    EXPECT_EQ(parts->strike, 412.5);
    EXPECT_FALSE(parts->is_call);
}
