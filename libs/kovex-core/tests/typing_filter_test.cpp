// The typing filters' rules and what a refused keystroke or paste says.
#include <kovex/core/typing_filter.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kovex::core;

namespace {

// Checks the rule that decides whether number text may stand in a field, and the short message
// shown when it may not. The first test runs one table of texts through two rules and compares the
// fault found, if there is one. The second turns each fault into its message, once as a keystroke
// and once as a paste.
TEST(NumberTextFault, NamesTheFirstRuleATextBreaks)
{
    // The two rules differ in whole digits and in the minus sign, so one text can pass one rule
    // and fail the other: "1000000" has seven digits and breaks only the quantity rule.
    NumberTextRule const quantity { .whole_digits = 6, .decimals = 4 };
    NumberTextRule const price { .whole_digits = 7, .decimals = 4, .minus = true };
    struct Case {
        std::string text;
        std::optional<NumberTextFault> quantity;
        std::optional<NumberTextFault> price;
    };
    // Texts on the way to a number, such as "", "." and "5.", have to pass, or the user could not
    // type ".25" one key at a time. A minus passes only once, at the front, and only where the
    // rule allows it.
    for (auto const& c : std::vector<Case> {
             { "", std::nullopt, std::nullopt },
             { ".", std::nullopt, std::nullopt },
             { "5.", std::nullopt, std::nullopt },
             { ".25", std::nullopt, std::nullopt },
             { "999999.9999", std::nullopt, std::nullopt },
             { "1000000", NumberTextFault::WholeDigits, std::nullopt },
             { "12345678", NumberTextFault::WholeDigits, NumberTextFault::WholeDigits },
             { "1.23456", NumberTextFault::Decimals, NumberTextFault::Decimals },
             { "1.2.3", NumberTextFault::SecondPoint, NumberTextFault::SecondPoint },
             { "1,000", NumberTextFault::NotDigits, NumberTextFault::NotDigits },
             { "1e308", NumberTextFault::NotDigits, NumberTextFault::NotDigits },
             { "-1", NumberTextFault::NotDigits, std::nullopt },
             { "-", NumberTextFault::NotDigits, std::nullopt },
             { "--1", NumberTextFault::NotDigits, NumberTextFault::NotDigits },
             { "+1", NumberTextFault::NotDigits, NumberTextFault::NotDigits },
             { " 1", NumberTextFault::NotDigits, NumberTextFault::NotDigits },
             { "1.5a", NumberTextFault::NotDigits, NumberTextFault::NotDigits },
         }) {
        EXPECT_EQ(number_text_fault(quantity, c.text), c.quantity) << '"' << c.text << '"';
        EXPECT_EQ(number_text_fault(price, c.text), c.price) << '"' << c.text << '"';
        EXPECT_EQ(number_text_fits(quantity, c.text), !c.quantity) << '"' << c.text << '"';
    }
}

TEST(NumberTextRefusal, SaysBrieflyWhyAKeystrokeOrAPasteWasRefused)
{
    NumberTextRule const quantity { .whole_digits = 6, .decimals = 4 };
    // Differs from the quantity rule only in its whole digits, so the 6 and the 7 in the messages
    // must come from the rule passed in.
    NumberTextRule const ladder { .whole_digits = 7, .decimals = 4 };
    EXPECT_EQ(number_text_refusal(NumberTextFault::NotDigits, quantity, false), "Digits only");
    EXPECT_EQ(number_text_refusal(NumberTextFault::SecondPoint, quantity, false), "One point only");
    EXPECT_EQ(number_text_refusal(NumberTextFault::WholeDigits, quantity, false), "At most 6 digits before the point");
    EXPECT_EQ(number_text_refusal(NumberTextFault::WholeDigits, ladder, false), "At most 7 digits before the point");
    EXPECT_EQ(number_text_refusal(NumberTextFault::Decimals, quantity, false), "At most 4 decimals");
    // For a paste, a stray character and a second point share one message; the digit limits below
    // keep their own.
    EXPECT_EQ(number_text_refusal(NumberTextFault::NotDigits, quantity, true), "Paste refused: not a number");
    EXPECT_EQ(number_text_refusal(NumberTextFault::SecondPoint, quantity, true), "Paste refused: not a number");
    EXPECT_EQ(number_text_refusal(NumberTextFault::WholeDigits, quantity, true),
        "Paste refused: at most 6 digits before the point");
    EXPECT_EQ(number_text_refusal(NumberTextFault::Decimals, quantity, true), "Paste refused: at most 4 decimals");
}

} // namespace
