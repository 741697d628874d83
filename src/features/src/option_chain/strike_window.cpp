// The option chain's strike window, the price line position, the strike counts and strike texts.
#include <kovex/features/option_chain/strike_window.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace kovex::features::option_chain {

namespace {

// Compares the two ends and nothing between them, so it relies on a list sorted one way or the
// other. Empty, single and all-equal lists count as ascending.
bool ascending(std::span<double const> strikes)
{
    return strikes.size() <= 1 || strikes.back() >= strikes.front();
}

// The first strike not before `price` in the list's order: at or above it in an ascending list,
// at or below it in a descending one. The strikes are sorted one way or the other, so a binary
// search finds it without visiting every strike.
std::size_t first_not_before(std::span<double const> strikes, double price)
{
    if (ascending(strikes))
        return static_cast<std::size_t>(std::lower_bound(strikes.begin(), strikes.end(), price) - strikes.begin());
    // With std::greater the search expects falling strikes: in 110, 105, 100 a price of 107 passes
    // 110 and stops at index 1, the 105.
    return static_cast<std::size_t>(
        std::lower_bound(strikes.begin(), strikes.end(), price, std::greater<>()) - strikes.begin());
}

// The strike nearest the price, the first in list order among equal distances: the one found
// or the one before it.
std::optional<std::size_t> nearest_index(std::span<double const> strikes, double price)
{
    if (strikes.empty())
        return std::nullopt;
    auto const at = first_not_before(strikes, price);
    // The price lies past the last strike, so there is no strikes[at] to read and the last one is
    // the nearest.
    if (at == strikes.size())
        return at - 1;
    // The <= gives a tie to the earlier strike: for 100, 105 and a price of 102.5 both are 2.5
    // away and index 0 wins.
    if (at > 0 && std::abs(strikes[at - 1] - price) <= std::abs(strikes[at] - price))
        return at - 1;
    return at;
}

std::size_t distance(std::size_t a, std::size_t b)
{
    // The indices are unsigned, so the smaller is taken from the larger; the plain difference
    // could wrap.
    return a > b ? a - b : b - a;
}

} // namespace

StrikeWindow compute_strike_window(std::span<double const> strikes, std::optional<double> price,
    std::optional<std::size_t> count, std::optional<std::size_t> anchor)
{
    StrikeWindow window;
    auto const n = strikes.size();
    if (n == 0)
        return window;
    if (price)
        window.atm_index = nearest_index(strikes, *price);
    std::optional<std::size_t> half;
    // Half the count goes on each side of the split, with at least one: 10 gives 5 and 5, an odd 5
    // gives 2 and 2, and 0 or 1 still gives 1 and 1.
    if (count)
        half = std::max<std::size_t>(*count / 2, 1);
    // How far the nearest strike may move from the anchor before the window follows it. With a
    // count of 10 the limit is 4, so an anchor at 20 holds for 16 to 24 and gives way at 25.
    // Without a count the limit is n, which no distance within the list reaches.
    auto const drift_limit = half ? *half - 1 : n;
    if (anchor && *anchor < n) {
        window.centre = *anchor;
        if (window.atm_index && distance(*window.atm_index, *anchor) > drift_limit) {
            window.centre = window.atm_index;
            window.centred_on_atm = true;
        }
    } else if (window.atm_index) {
        window.centre = window.atm_index;
        window.centred_on_atm = true;
    } else {
        window.centre = n / 2;
    }
    if (half) {
        auto const centre = *window.centre;
        std::size_t split = std::min(centre, n);
        // The split is the index of the first strike after the price's side of the centre. With
        // 95, 100, 105, 110, centre 1 and half 1, a price of 101 splits at 2 and shows 100 and
        // 105; a price of 99 splits at 1 and shows 95 and 100.
        if (price && centre < n) {
            bool const at_or_above = ascending(strikes) ? *price >= strikes[centre] : strikes[centre] >= *price;
            split = at_or_above ? centre + 1 : centre;
        }
        // Both ends are clamped to the list, and the side that is cut short is not made up on the
        // other: split 2 with half 5 in a long list shows 0 to 7, seven strikes.
        window.start = split > *half ? split - *half : 0;
        window.end = std::min(split + *half, n);
    } else {
        window.start = 0;
        window.end = n;
    }
    // The position counts from the window's first strike, not from the start of the full list.
    if (price)
        window.price_line = price_line_position(strikes.subspan(window.start, window.end - window.start), *price);
    return window;
}

// The number of shown strikes that stand before the line, from 0 to the size. A strike equal to
// the price stays before it in either order: in 100, 105 a price of 100 gives 1.
std::size_t price_line_position(std::span<double const> shown, double price)
{
    if (ascending(shown))
        return static_cast<std::size_t>(std::upper_bound(shown.begin(), shown.end(), price) - shown.begin());
    return static_cast<std::size_t>(
        std::upper_bound(shown.begin(), shown.end(), price, std::greater<>()) - shown.begin());
}

std::optional<std::size_t> strike_position(std::span<double const> strikes, double strike)
{
    auto const at = first_not_before(strikes, strike);
    if (at < strikes.size() && strikes[at] == strike)
        return at;
    return std::nullopt;
}

// The outer optional is empty for refused text; an inner empty one means "All". "+10" and "10"
// both read as 10, while "+" alone is refused.
std::optional<std::optional<std::size_t>> parse_strike_count(std::string_view text)
{
    if (text == "All")
        return std::optional<std::size_t> {};
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::size_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still be too large for std::size_t, which from_chars reports as an error.
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return std::optional<std::size_t> { value };
}

std::optional<std::size_t> strike_count_position(std::optional<std::size_t> count)
{
    if (!count)
        return strike_count_labels.size() - 1;
    auto const text = std::to_string(*count);
    // The last label is left out of the search because it stands for no count, the case handled
    // above.
    for (std::size_t i = 0; i + 1 < strike_count_labels.size(); ++i)
        if (strike_count_labels[i] == text)
            return i;
    return std::nullopt;
}

std::string strike_id_text(double strike)
{
    // Adding 0.0 turns a negative zero into plain zero, so both zeros get the same id.
    return core::format_shortest(strike + 0.0);
}

std::string strike_cell_text(double strike)
{
    // "+ 0.0" makes a negative zero plain zero, which the fixed text would write "-0".
    auto const shown = core::finite_or_absent(strike + 0.0);
    bool const whole = shown && *shown == std::trunc(*shown);
    return core::format_number(shown, { .decimals = core::Decimals::exactly(whole ? 0 : 1) });
}

std::string leg_strike_text(double strike)
{
    return core::format_number(core::finite_or_absent(strike), { .decimals = core::Decimals::at_most(3) });
}

bool same_strike_thousandths(double strike, double choice)
{
    // Compares whole thousandths, so rounding noise does not part equal strikes: 0.1 + 0.2 and 0.3
    // both become 300. strike_position, in contrast, needs exact equality.
    return std::llround(strike * 1000.0) == std::llround(choice * 1000.0);
}

} // namespace kovex::features::option_chain
