// Whether the chart's draft lines for a symbol equal the ticket's.
#include <kovex/features/shared/draft_lines_match.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kovex::features {
namespace {

// Builds draft lines from an id, a symbol and a price, then compares a stored list with the lines
// drawn for one symbol. The stored lines are first narrowed to that symbol, and what remains must
// equal the drawn list in length, order and content.
core::DraftLine line(char const* id, char const* symbol, double price)
{
    core::DraftLine made;
    made.id = id;
    made.symbol = symbol;
    made.price = price;
    return made;
}

TEST(DraftLinesMatch, ComparesTheSymbolsLinesInOrderIgnoringOtherSymbolsCaseAndBlanks)
{
    // The MSFT line sits between the two AAPL ones and the last symbol is in lower case, so a
    // match must skip the first and still find the second.
    std::vector const stored { line("entry", "AAPL", 150), line("entry", "MSFT", 300), line("tp", "aapl", 160) };
    using Lines = std::vector<core::DraftLine>;
    struct Case {
        char const* symbol;
        Lines lines;
        bool expected;
    };
    // For "Aapl" the stored list narrows to entry 150 and tp 160. Dropping, swapping, repricing or
    // adding a line breaks equality, while TSLA and the empty symbol select nothing and equal only
    // an empty list.
    for (auto const& [symbol, lines, expected] : std::array<Case, 9> { {
             { "Aapl", { line("entry", "AAPL", 150), line("tp", "aapl", 160) }, true },
             { " aapl ", { line("entry", "AAPL", 150), line("tp", "aapl", 160) }, true },
             { "AAPL", { line("entry", "AAPL", 150) }, false },
             { "AAPL", { line("tp", "aapl", 160), line("entry", "AAPL", 150) }, false },
             { "AAPL", { line("entry", "AAPL", 150), line("tp", "aapl", 161) }, false },
             { "AAPL", { line("entry", "AAPL", 150), line("tp", "aapl", 160), line("sl", "AAPL", 140) }, false },
             { "TSLA", {}, true },
             { "", {}, true },
             { "", { line("entry", "AAPL", 150) }, false },
         } })
        EXPECT_EQ(draft_lines_match(stored, symbol, lines), expected) << symbol << " " << lines.size();
}

TEST(DraftLinesMatch, AnExtraStoredLineAtTheEndIsADifference)
{
    std::vector const stored { line("entry", "AAPL", 150), line("tp", "AAPL", 160) };
    std::vector const drawn { line("entry", "AAPL", 150) };
    EXPECT_FALSE(draft_lines_match(stored, "AAPL", drawn));
    EXPECT_TRUE(draft_lines_match({}, "AAPL", {}));
    EXPECT_FALSE(draft_lines_match({}, "AAPL", drawn));
}

} // namespace
} // namespace kovex::features
