// The typing filters' rules of number fields and what a refusal says.
#include <kovex/core/typing_filter.h>

#include <algorithm>
#include <cctype>

namespace kovex::core {

namespace {

// True for an empty text as well. number_text_fault relies on this to accept "", "." and a lone
// permitted sign, which are steps on the way to a number.
bool ascii_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<NumberTextFault> number_text_fault(NumberTextRule const& rule, std::string_view text)
{
    // One sign at most is removed, so "--5" leaves "-5" and is refused as NotDigits.
    if ((rule.minus && text.starts_with('-')) || (rule.plus && text.starts_with('+')))
        text.remove_prefix(1);
    if (rule.percent && text.ends_with('%'))
        text.remove_suffix(1);
    // Split at the first point: the whole part before it, the fraction after it.
    auto const point = text.find('.');
    auto const whole = text.substr(0, point);
    auto const fraction = point == std::string_view::npos ? std::string_view {} : text.substr(point + 1);
    if (!ascii_digits(whole))
        return NumberTextFault::NotDigits;
    // "1.2.3" has the fraction "2.3", only digits and points, and gives SecondPoint; "1.2a" gives
    // NotDigits.
    if (!ascii_digits(fraction)) {
        bool const points_only
            = std::all_of(fraction.begin(), fraction.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
        return points_only ? NumberTextFault::SecondPoint : NumberTextFault::NotDigits;
    }
    // The lengths are compared only after both parts are known to be digits. Leading zeros count,
    // and the whole part is reported first when both are too long.
    if (whole.size() > rule.whole_digits)
        return NumberTextFault::WholeDigits;
    if (fraction.size() > rule.decimals)
        return NumberTextFault::Decimals;
    return std::nullopt;
}

std::string number_text_refusal(NumberTextFault fault, NumberTextRule const& rule, bool pasted)
{
    std::string said;
    switch (fault) {
    case NumberTextFault::NotDigits: said = pasted ? "not a number" : "Digits only"; break;
    case NumberTextFault::SecondPoint: said = pasted ? "not a number" : "One point only"; break;
    case NumberTextFault::WholeDigits:
        said = "At most " + std::to_string(rule.whole_digits) + " digits before the point";
        break;
    case NumberTextFault::Decimals:
        said = "At most " + std::to_string(rule.decimals) + (rule.decimals == 1 ? " decimal" : " decimals");
        break;
    }
    if (!pasted)
        return said;
    // The reason now follows a colon, so "At most 2 decimals" becomes "Paste refused: at most 2
    // decimals". front() needs a non-empty text, which each case above supplies, and tolower needs
    // the cast for negative char values.
    said.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(said.front())));
    return "Paste refused: " + said;
}

} // namespace kovex::core
