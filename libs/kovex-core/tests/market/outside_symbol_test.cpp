// The symbol rule of layouts, presets, cloud sync and the web chart page.
#include <kovex/core/market/outside_symbol.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {
namespace {

// A plain symbol is trimmed, upper-cased and loses its exchange prefix, while an index symbol
// keeps one leading "$" and may carry neither a prefix nor a second "$". Line breaks are dropped
// at the ends but refused in the middle.
TEST(NormalizeOutsideSymbol, TakesWhatTheImportTakesAndIndexSymbolsOfIt)
{
    struct Case {
        std::string_view text;
        std::optional<std::string> expected;
    };
    std::string const long_letters(10'000, 'X');
    // The two long index rows pin the length limit: "$" and 23 letters, 24 characters in all,
    // pass, and one letter more gives nullopt.
    for (auto const& [text, expected] : std::array<Case, 14> { {
             { " kvxa ", "KVXA" },
             { "KVXA\r\n", "KVXA" },
             { "aapl240315c00150000", "AAPL240315C00150000" },
             { "NASDAQ:aapl", "AAPL" },
             { "$SPX", "$SPX" },
             { " $vix ", "$VIX" },
             { "$ABCDEFGHIJKLMNOPQRSTUVW", "$ABCDEFGHIJKLMNOPQRSTUVW" },
             { "$ABCDEFGHIJKLMNOPQRSTUVWX", std::nullopt },
             { "$", std::nullopt },
             { "$$SPX", std::nullopt },
             { "$NYSE:SPX", std::nullopt },
             { "$SP\r\nX", std::nullopt },
             { "KV\r\nXA", std::nullopt },
             { long_letters, std::nullopt },
         } })
        EXPECT_EQ(normalize_outside_symbol(text), expected) << text.substr(0, 40);
}

} // namespace
} // namespace kovex::core
