// The typing filters of number fields: whether the text an edit would leave in a field can still
// become the field's number, and, when not, which of the filter's rules it breaks, for the view
// to say why the keystroke or paste was refused. The filters of the Parts (the ticket's, the
// entry's, the ladder's, the price text filters) are made of one rule each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

// Digits with at most `whole_digits` before an optional "." and `decimals` after it; the signs and
// the "%" a rule allows stand outside those counts. The empty text is always accepted.
struct NumberTextRule {
    std::size_t whole_digits { 6 };
    std::size_t decimals { 4 };
    // One leading "-" is allowed.
    bool minus { false };
    // One leading "+" is allowed.
    bool plus { false };
    // One trailing "%" is allowed.
    bool percent { false };
};

// Why a rule refuses a text, in the order the view names them: a character the rule does not
// allow (a letter, a blank, "," or a sign), a second point, too many digits before the point,
// too many after it.
enum class NumberTextFault : std::uint8_t { NotDigits, SecondPoint, WholeDigits, Decimals };

// None when the rule accepts the text.
std::optional<NumberTextFault> number_text_fault(NumberTextRule const& rule, std::string_view text);

inline bool number_text_fits(NumberTextRule const& rule, std::string_view text)
{
    return !number_text_fault(rule, text);
}

// What the field says, briefly, for a refused keystroke ("Digits only", "One point only", "At most
// 6 digits before the point", "At most 4 decimals") or paste ("Paste refused: not a number",
// "Paste refused: at most 6 digits before the point", "Paste refused: at most 4 decimals").
std::string number_text_refusal(NumberTextFault fault, NumberTextRule const& rule, bool pasted);

} // namespace kovex::core
