// The answer charts' shared operations that need no painting.
#include <kovex/features/ai_chat/chart_ops.h>

#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/core/format.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::ai_chat {

// Supplies the values chart drawing needs, from colours and axis ranges to label choices, gap
// filling, tooltip text and placement, without touching a window. The functions keep no state
// between calls, so they can be called in any order. Where text must be measured, the caller
// passes in a width or a measuring function. Series colours go by fixed names first and by
// position second, and bar colours fall back on them when the sign of the values does not decide.
gui::Hsla chat_series_color(std::string_view name, std::size_t index, gui::App& app)
{
    if (name == "Calls")
        return kit::theme_color(&kit::ThemePalette::up, app);
    if (name == "Puts")
        return kit::theme_color(&kit::ThemePalette::down, app);
    if (name == "Combined")
        return gui::rgb(combined_series_rgb);
    // The palette repeats once the index passes its end, so a series keeps its colour only as long
    // as its position stays the same.
    return gui::rgb(series_palette[index % std::size(series_palette)]);
}

gui::Hsla bar_series_color(std::span<core::ChartSeries const> series, std::size_t index, double value, gui::App& app)
{
    // Colouring by sign applies only to a lone series that holds at least one negative value. One
    // such value switches all its bars, so the positive ones then take the up colour instead of
    // the series colour.
    if (series.size() == 1) {
        auto const& values = series.front().values;
        bool const signed_bars
            = std::any_of(values.begin(), values.end(), [](std::optional<double> const& v) { return v && *v < 0; });
        if (signed_bars)
            return kit::theme_color(value < 0 ? &kit::ThemePalette::down : &kit::ThemePalette::up, app);
    }
    return chat_series_color(
        index < series.size() ? std::string_view(series[index].name) : std::string_view(), index, app);
}

std::vector<std::size_t> chosen_x_labels(std::size_t count, float label_width, float left, float right)
{
    std::vector<std::size_t> chosen;
    if (count == 0)
        return chosen;
    // Each label is charged its width plus a gap of 12. A span of 300 with labels 48 wide gives
    // 300 / 60, so five fit.
    float const fit = std::floor((right - left) / (12 + label_width));
    // The test comes before the cast because a float that is infinite, NaN or negative has no
    // defined conversion to an unsigned integer. Those cases become 0 and then one label.
    std::size_t k = std::isfinite(fit) && fit > 0 ? static_cast<std::size_t>(fit) : 0;
    k = k == 0 ? 1 : std::min(k, count);
    if (k == count) {
        for (std::size_t i = 0; i < count; ++i)
            chosen.push_back(i);
    } else if (k == 1) {
        chosen.push_back(0);
    } else {
        // Here k is at least 2, so the divisor is never zero, and the first and last indexes are
        // both chosen. With count 10 and k 3 the whole-number division gives 0, 4 and 9.
        for (std::size_t i = 0; i < k; ++i)
            chosen.push_back(i * (count - 1) / (k - 1));
    }
    return chosen;
}

std::optional<std::pair<double, double>> series_value_range(std::span<core::ChartSeries const> series)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (auto const& line : series)
        for (auto const& value : line.values)
            if (value && !std::isnan(*value)) {
                lo = std::min(lo, *value);
                hi = std::max(hi, *value);
            }
    // The bounds start crossed and stay so only if no usable value was found.
    if (lo > hi)
        return std::nullopt;
    // A flat series is widened by 1 on both sides. A lone value of 5 becomes 4 to 6, and the 6%
    // padding then makes it 3.88 to 6.12.
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    double const pad = (hi - lo) * 0.06;
    return std::pair { lo - pad, hi + pad };
}

std::string pie_share_text(double value, double total)
{
    return core::format_opt_percent(value / total * 100, 1);
}

// Fills gaps on a straight line between the known values on either side: 1, empty, empty, 4
// becomes 1, 2, 3, 4. Empty cells before the first known value or after the last stay empty, as
// they have only one neighbour.
std::vector<std::optional<double>> fill_row_gaps(std::span<std::optional<double> const> row)
{
    std::vector<std::optional<double>> filled(row.begin(), row.end());
    std::optional<std::size_t> previous;
    for (std::size_t b = 0; b < row.size(); ++b) {
        if (!row[b])
            continue;
        if (previous && b > *previous + 1) {
            std::size_t const a = *previous;
            double const va = *row[a];
            double const vb = *row[b];
            for (std::size_t c = a + 1; c < b; ++c)
                filled[c] = va + (vb - va) * static_cast<double>(c - a) / static_cast<double>(b - a);
        }
        previous = b;
    }
    return filled;
}

std::vector<std::string> surface_hover_lines(
    double strike, double dte, std::optional<std::string> const& expiry_label, double value)
{
    std::string days = core::format_abbrev_amount(dte) + " DTE";
    if (expiry_label && !expiry_label->empty())
        days += " \u00b7 " + *expiry_label;
    return { "Strike " + core::format_chat_chart_value(strike), std::move(days),
        "IV " + core::format_opt_percent(value, 1) };
}

gui::Point<float> place_chart_tooltip(gui::Point<float> anchor, gui::Size<float> size, gui::Bounds bounds)
{
    float px = anchor.x + 12;
    // The tooltip sits to the right of the anchor and flips to its left if it would cross the
    // right edge.
    if (bounds.origin.x + bounds.size.width < anchor.x + 12 + size.width)
        px = anchor.x - 12 - size.width;
    px = std::max(px, bounds.origin.x);
    float py = anchor.y - size.height - 8;
    if (py < bounds.origin.y)
        py = anchor.y + 12;
    py = std::min(py, bounds.origin.y + bounds.size.height - size.height);
    // The top clamp comes last so that a tooltip taller than the bounds keeps its first lines in
    // view and overflows at the bottom.
    py = std::max(py, bounds.origin.y);
    return { px, py };
}

std::string truncate_to_width(
    std::string const& text, float max_width, std::function<float(std::string const&)> const& width_of)
{
    if (width_of(text) <= max_width)
        return text;
    // Character edges of the UTF-8 text.
    std::vector<std::size_t> edges;
    // A byte whose top two bits are 10 continues a character, so a cut there would split it. The
    // edges hold only the offsets where a new character starts.
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            edges.push_back(i);
    // Going from the longest cut to the shortest, the first candidate that fits keeps the most
    // text. The ellipsis is measured as part of it.
    for (auto edge = edges.rbegin(); edge != edges.rend(); ++edge) {
        std::string candidate = text.substr(0, *edge) + "\u2026";
        if (width_of(candidate) <= max_width)
            return candidate;
    }
    return "\u2026";
}

} // namespace kovex::features::ai_chat
