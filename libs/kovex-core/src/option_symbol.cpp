// Reading, spelling out and building OCC option symbols.
#include <kovex/core/option_symbol.h>

#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <cmath>
#include <cstdio>

namespace kovex::core {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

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
    auto first = text.find('-');
    auto second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos)
        return false;
    auto year_text = text.substr(0, first);
    auto month_text = text.substr(first + 1, second - first - 1);
    auto day_text = text.substr(second + 1);
    if (year_text.size() != 4 || !all_digits(year_text) || month_text.size() > 2 || !all_digits(month_text)
        || day_text.size() > 2 || !all_digits(day_text))
        return false;
    year = std::stoi(std::string(year_text));
    month = std::stoi(std::string(month_text));
    day = std::stoi(std::string(day_text));
    static constexpr int days_in_month[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12 || day < 1)
        return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int limit = days_in_month[month - 1] + ((month == 2 && leap) ? 1 : 0);
    return day <= limit;
}

} // namespace

std::optional<OccParts> parse_occ_symbol(std::string_view text)
{
    auto symbol = trim(text);
    if (symbol.size() < 16)
        return std::nullopt;
    for (char c : symbol) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    }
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
    parts.expiry_iso = "20" + std::string(yy) + "-" + std::string(mm) + "-" + std::string(dd);
    parts.strike = static_cast<double>(std::stoll(std::string(strike_digits))) / 1000.0;
    parts.is_call = right == 'C';
    return parts;
}

std::string underlying_symbol(std::string_view text)
{
    if (auto parts = parse_occ_symbol(text))
        return parts->root;
    return std::string(text);
}

std::string display_symbol(std::string_view text)
{
    auto parts = parse_occ_symbol(text);
    if (!parts)
        return std::string(text);
    return parts->root + (parts->is_call ? " Call " : " Put ") + parts->expiry_short + " at $"
        + format_shortest(parts->strike);
}

std::optional<std::string> build_occ_symbol(
    std::string_view root, std::string_view expiry_iso, double strike, PutCall right)
{
    auto root_text = ascii_upper(trim(root));
    if (root_text.empty())
        return std::nullopt;
    for (char c : root_text) {
        if (!is_digit(c) && !(c >= 'A' && c <= 'Z'))
            return std::nullopt;
    }
    int year = 0, month = 0, day = 0;
    if (!read_iso_date(expiry_iso, year, month, day))
        return std::nullopt;
    if (right == PutCall::None || !std::isfinite(strike) || strike <= 0)
        return std::nullopt;
    double thousandths = std::round(strike * 1000.0);
    if (thousandths >= 100000000.0)
        return std::nullopt;
    char tail[32];
    std::snprintf(tail, sizeof tail, "%02d%02d%02d%c%08lld", year % 100, month, day, right == PutCall::Call ? 'C' : 'P',
        static_cast<long long>(thousandths));
    return root_text + tail;
}

} // namespace kovex::core
