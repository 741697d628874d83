// The symbol key: the exchange prefix, the white space anywhere and the case, and the
// comparison that never matches an empty key.
#include <kovex/core/symbol_key.h>

#include <gtest/gtest.h>

#include <array>
#include <string_view>

using namespace kovex::core;

// Runs one table of cases through the function that normalizes a symbol and another through the
// comparison of two symbols. The expected matches follow from the normalized keys: two texts match
// when their keys are equal and not empty.
TEST(SymbolKey, DropsThePrefixUpToTheFirstColonAndAllWhiteSpace)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    for (auto [text, expected] : std::array<Case, 9> { {
             { " nasdaq:aapl ", "AAPL" },
             { "AAPL", "AAPL" },
             { "a a p l", "AAPL" },
             { "X:Y:Z", "Y:Z" },
             { "nyse: \u00A0brk b\u3000", "BRKB" },
             { "\u00e9t\u00e9", "\u00e9T\u00e9" },
             { "aapl:", "" },
             { " ", "" },
             { "", "" },
         } })
        EXPECT_EQ(normalize_symbol_key(text), expected) << '"' << text << '"';
}

TEST(SymbolKey, SameSymbolComparesKeysAndAnEmptyKeyNeverMatches)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        bool same;
    };
    // Normalizing twice is not the same as once: "X:Y:Z" and "W:Y:Z" both become "Y:Z" and match,
    // but a bare "Y:Z" loses its own "Y:" and becomes "Z".
    for (auto [a, b, same] : std::array<Case, 6> { {
             { " nasdaq:aapl ", "AAPL", true },
             { "a a p l", "NASDAQ: AAPL", true },
             { "X:Y:Z", "W:Y:Z", true },
             { "X:Y:Z", "Y:Z", false },
             { "", "", false },
             { " ", "nasdaq: ", false },
         } })
        EXPECT_EQ(same_symbol(a, b), same) << '"' << a << "\" vs \"" << b << '"';
}
