// Axis ticks and compact number texts for the charts inside assistant answers.
#include <kovex/core/assistant/chat_chart_axis.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>

#include <array>
#include <cmath>

namespace kovex::core {

namespace {

// "12.50" -> "12.5", "3.00" -> "3"; "-0" (a tiny negative value) becomes "0".
std::string without_trailing_zeros(std::string text)
{
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        return "0";
    return text;
}

// A text that rounded to zero keeps no minus sign ("-0.00" -> "0.00").
std::string without_negative_zero(std::string text)
{
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace

std::vector<double> nice_axis_ticks(double minimum, double maximum, int wanted_count)
{
    if (!(maximum > minimum) || wanted_count < 2)
        return { minimum };
    double const raw_step = (maximum - minimum) / static_cast<double>(wanted_count - 1);
    // Infinite bounds, a range beyond the double range, or a step too small for a power of
    // ten leave no usable step; the minimum alone is the honest answer.
    if (!std::isfinite(raw_step))
        return { minimum };
    double const magnitude = std::pow(10.0, std::floor(std::log10(raw_step)));
    double step = magnitude * 10;
    for (double factor : std::array { 1.0, 2.0, 2.5, 5.0 }) {
        if (magnitude * factor >= raw_step) {
            step = magnitude * factor;
            break;
        }
    }
    if (!(step > 0) || !std::isfinite(step))
        return { minimum };
    double const tolerance = 1e-9 * step;
    std::vector<double> ticks;
    double tick = std::ceil(minimum / step) * step;
    while (tick <= maximum + tolerance && ticks.size() < max_axis_ticks) {
        ticks.push_back(std::abs(tick) < tolerance ? 0.0 : tick);
        double const next = tick + step;
        // Far from zero the step can vanish in rounding; repeating one tick helps nobody.
        if (next == tick)
            break;
        tick = next;
    }
    return ticks;
}

namespace {

// format_abbrev_amount with `more` decimals beyond those its range writes.
std::string abbrev_amount(double value, int more)
{
    if (!std::isfinite(value))
        return format_fixed(value, 0);
    double const magnitude = std::abs(value);
    if (magnitude >= 1e12)
        return format_fixed(value / 1e12, 1 + more) + "T";
    if (magnitude >= 1e9)
        return format_fixed(value / 1e9, 1 + more) + "B";
    if (magnitude >= 1e6)
        return format_fixed(value / 1e6, 1 + more) + "M";
    if (magnitude >= 1e4)
        return format_fixed(value / 1e3, 1 + more) + "K";
    if (magnitude >= 100)
        return format_fixed(value, more);
    if (value == 0 || magnitude >= 1)
        return without_trailing_zeros(format_fixed(value, 2 + more));
    return without_trailing_zeros(format_fixed(value, 4 + more));
}

} // namespace

std::string format_abbrev_amount(double value)
{
    return abbrev_amount(value, 0);
}

std::vector<std::string> abbrev_axis_labels(std::span<double const> ticks)
{
    constexpr int most_more = 6;
    std::vector<std::string> labels;
    for (int more = 0; more <= most_more; ++more) {
        labels.clear();
        for (double const tick : ticks)
            labels.push_back(abbrev_amount(tick, more));
        bool apart = true;
        for (std::size_t i = 0; i < ticks.size() && apart; ++i)
            for (std::size_t j = i + 1; j < ticks.size() && apart; ++j)
                apart = ticks[i] == ticks[j] || labels[i] != labels[j];
        if (apart)
            break;
    }
    return labels;
}

std::string format_chat_chart_value(double value)
{
    if (std::isnan(value) || std::abs(value) < 1000)
        return "$" + without_negative_zero(format_fixed(value, 2));
    if (std::isinf(value))
        return "$" + format_fixed(value, 0);
    // Halves away from zero; the grouping then sees a whole number and rounds nothing.
    return "$" + format_grouped(std::round(value), 0);
}

} // namespace kovex::core
