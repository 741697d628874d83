// Reading, spelling out and building OCC option symbols; the underlying of any symbol.
#include <kovex/core/option_symbol.h>

#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kovex::core {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Empty text gives false, so callers that need at least one digit have no separate length test to
// make.
bool all_digits(std::string_view text)
{
    for (char c : text) {
        if (!is_digit(c))
            return false;
    }
    return !text.empty();
}

// Reads "YYYY-MM-DD" (month and day may have one digit) into a real calendar date.
bool read_iso_date(std::string_view text, int& year, int& month, int& day)
{
    // The second search starts after the first dash and is skipped when there is none: npos + 1
    // would wrap to 0 and search from the start again.
    auto first = text.find('-');
    auto second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos)
        return false;
    auto year_text = text.substr(0, first);
    auto month_text = text.substr(first + 1, second - first - 1);
    auto day_text = text.substr(second + 1);
    // Digits only and at most four of them, so the std::stoi calls below can neither throw nor
    // overflow. A third dash ends up in day_text and fails the digit test.
    if (year_text.size() != 4 || !all_digits(year_text) || month_text.size() > 2 || !all_digits(month_text)
        || day_text.size() > 2 || !all_digits(day_text))
        return false;
    year = std::stoi(std::string(year_text));
    month = std::stoi(std::string(month_text));
    day = std::stoi(std::string(day_text));
    static constexpr int days_in_month[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12 || day < 1)
        return false;
    // Years divisible by 100 are leap only when divisible by 400: 2000-02-29 passes, 1900-02-29
    // does not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int limit = days_in_month[month - 1] + ((month == 2 && leap) ? 1 : 0);
    return day <= limit;
}

bool is_upper_letter(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool is_ascii(std::string_view text)
{
    for (char c : text) {
        // char may be signed, which would make bytes from 0x80 up negative; the cast keeps the
        // comparison right on every platform.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Root, six date digits, the right and five to eight strike digits.
constexpr std::size_t longest_compact_symbol = 6 + 6 + 1 + 8;

// The last C or P is the right, because a root may hold those letters too: in "SPY240119C00450000"
// the P at index 1 is passed over for the C at index 9.
std::size_t last_right(std::string_view text)
{
    return text.find_last_of("CP");
}

// Reads digits[0] and digits[1] unchecked, so the caller must pass two characters already known to
// be digits.
bool is_two_digit_between(std::string_view digits, int low, int high)
{
    int value = (digits[0] - '0') * 10 + (digits[1] - '0');
    return value >= low && value <= high;
}

// Splits the text around its right: the strike follows it, the six characters before it are the
// date, and what is left in front is the root. "SPY240119C45000" gives strike "45000", date
// "240119" and root "SPY". Blanks and prefixes must be gone before the call.
bool is_compact_option_symbol(std::string_view text)
{
    if (text.empty() || !is_ascii(text))
        return false;
    auto right = last_right(text);
    if (right == std::string_view::npos)
        return false;
    auto strike = text.substr(right + 1);
    if (strike.size() < 5 || strike.size() > 8 || !all_digits(strike))
        return false;
    auto head = text.substr(0, right);
    // Six date digits plus a root of one to six characters. The lower bound also keeps root
    // non-empty for root.front() below.
    if (head.size() < 7 || head.size() > 12)
        return false;
    auto root = head.substr(0, head.size() - 6);
    auto date = head.substr(head.size() - 6);
    if (!is_upper_letter(root.front()))
        return false;
    for (char c : root) {
        if (!is_upper_letter(c) && !is_digit(c))
            return false;
    }
    // The digit test has to come first, since the month and day tests do arithmetic on the
    // characters.
    return all_digits(date) && is_two_digit_between(date.substr(2, 2), 1, 12)
        && is_two_digit_between(date.substr(4, 2), 1, 31);
}

} // namespace

// Cuts from the end: the last 15 characters are six date digits, the right and eight strike
// digits, and everything before them is the root. This lets a space-padded root such as "SPY   "
// through, as it is trimmed afterwards. The date is checked for digits only, not against the
// calendar.
std::optional<OccParts> parse_occ_symbol(std::string_view text)
{
    auto symbol = trim(text);
    if (symbol.size() < 16 || !is_ascii(symbol))
        return std::nullopt;
    auto tail = symbol.substr(symbol.size() - 15);
    auto root = trim(symbol.substr(0, symbol.size() - 15));
    if (root.empty())
        return std::nullopt;
    auto date = tail.substr(0, 6);
    char right = tail[6];
    auto strike_digits = tail.substr(7);
    if (!all_digits(date) || (right != 'C' && right != 'P') || !all_digits(strike_digits))
        return std::nullopt;
    OccParts parts;
    parts.root = std::string(root);
    auto yy = date.substr(0, 2);
    auto mm = date.substr(2, 2);
    auto dd = date.substr(4, 2);
    parts.expiry_short = std::string(dd) + "/" + std::string(mm) + "/" + std::string(yy);
    // The symbol has only two year digits, and the century is fixed at 20: "240119" becomes
    // "2024-01-19" here and "19/01/24" in the short form.
    parts.expiry_iso = "20" + std::string(yy) + "-" + std::string(mm) + "-" + std::string(dd);
    // The strike is stored in thousandths: "00002500" is 2.5. Eight digits cannot overflow
    // std::stoll.
    parts.strike = static_cast<double>(std::stoll(std::string(strike_digits))) / 1000.0;
    parts.is_call = right == 'C';
    return parts;
}

bool is_option_symbol(std::string_view text)
{
    // Only U+0020 is dropped; any other blank makes the text fail. A longer text can never
    // pass, so the spaceless copy fits on the stack.
    std::array<char, longest_compact_symbol> compact;
    std::size_t length = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        // Tested before the write, so the 22nd non-space character ends the call instead of
        // running past the array.
        if (length == compact.size())
            return false;
        compact[length++] = c;
    }
    return is_compact_option_symbol(std::string_view(compact.data(), length));
}

// Text that does not parse comes back exactly as given, untrimmed.
std::string underlying_symbol(std::string_view text)
{
    if (auto parts = parse_occ_symbol(text))
        return parts->root;
    return std::string(text);
}

// Takes more spellings than underlying_symbol: inner white space, an "O:" or "." prefix, and
// strikes of five to seven digits. If nothing matches, the result is the trimmed input with its
// prefix and inner blanks intact.
std::string underlying_root(std::string_view text)
{
    auto const fallback = trim(text);
    auto const compact = remove_white_space(fallback);
    std::string_view rest = compact;
    if (rest.starts_with("O:"))
        rest.remove_prefix(2);
    else if (rest.starts_with('.'))
        rest.remove_prefix(1);
    // The full eight-digit layout is tried first; the compact form then catches shorter strikes.
    // ".SPY240119C45000" has only 15 characters after its dot, so it fails here and is read below.
    if (auto parts = parse_occ_symbol(rest))
        return parts->root;
    if (is_compact_option_symbol(rest)) {
        auto right = last_right(rest);
        // right - 6 is where the date starts: with the right at index 9 the root is the first
        // three characters. The guard keeps the unsigned subtraction from wrapping.
        if (right >= 6)
            return std::string(rest.substr(0, right - 6));
    }
    return std::string(fallback);
}

// "SPY240119C00450000" becomes "SPY Call 19/01/24 at $450"; text that is no option symbol is
// returned unchanged.
std::string display_symbol(std::string_view text)
{
    auto parts = parse_occ_symbol(text);
    if (!parts)
        return std::string(text);
    return parts->root + (parts->is_call ? " Call " : " Put ") + parts->expiry_short + " at $"
        + format_shortest(parts->strike);
}

std::string format_option_parts(OccParts const& parts)
{
    return (parts.is_call ? "Call " : "Put ") + parts.expiry_short + " $" + format_shortest(parts.strike);
}

// Without option parts, the text serves as both the full symbol and the root. For an option the
// position effect is set to Close whatever the contract, so a caller that opens has to change it.
SymbolParts split_contract_symbol(std::string_view text)
{
    auto parts = parse_occ_symbol(text);
    if (!parts)
        return SymbolParts { std::string(text), std::string(text), std::nullopt };
    return SymbolParts {
        std::string(text),
        std::move(parts->root),
        SymbolOptionParts {
            std::move(parts->expiry_iso),
            parts->strike,
            parts->is_call ? PutCall::Call : PutCall::Put,
            PositionEffect::Close,
        },
    };
}

std::optional<std::string> build_occ_symbol(
    std::string_view root, std::string_view expiry_iso, double strike, PutCall right)
{
    auto root_text = ascii_upper(trim(root));
    if (root_text.empty())
        return std::nullopt;
    for (char c : root_text) {
        // Runs after upper-casing, so lower-case roots are accepted, while a dot or an inner blank
        // is refused.
        if (!is_digit(c) && !(c >= 'A' && c <= 'Z'))
            return std::nullopt;
    }
    int year = 0, month = 0, day = 0;
    if (!read_iso_date(expiry_iso, year, month, day))
        return std::nullopt;
    if (right == PutCall::None || !std::isfinite(strike) || strike <= 0)
        return std::nullopt;
    // Rounding comes before the integer cast, which truncates: 1.005 * 1000 is slightly below 1005
    // in a double and would otherwise lose a thousandth.
    double thousandths = std::round(strike * 1000.0);
    // The strike field has eight digits: 99999.999 still fits, 100000 would need nine.
    if (thousandths >= 100000000.0)
        return std::nullopt;
    char tail[32];
    // The root is not padded: "spy", "2024-01-19", 450 and Call give "SPY240119C00450000".
    std::snprintf(tail, sizeof tail, "%02d%02d%02d%c%08lld", year % 100, month, day, right == PutCall::Call ? 'C' : 'P',
        static_cast<long long>(thousandths));
    return root_text + tail;
}

} // namespace kovex::core
