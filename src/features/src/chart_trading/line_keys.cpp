// Arrow-key steps, proposed exits and keyboard selection of lines and menu entries.
#include <kovex/features/chart_trading/line_keys.h>

#include <algorithm>
#include <vector>

namespace kovex::features::chart_trading {

// The tick comes from the starting price, so steps are not symmetric around 1: from 1.00 down
// gives 0.99, but from 0.99 up gives 0.9901. Shift moves ten ticks at once.
std::optional<double> keyed_price_step(double price, bool up, bool shift)
{
    auto const step = tick_size(price) * (shift ? 10 : 1);
    auto const next = round_to_tick(price + (up ? step : -step));
    // Written as a negated comparison so that NaN is refused along with zero and below.
    if (!(next > 0))
        return std::nullopt;
    return next;
}

double proposed_exit_price(double base, ChartExitKind kind, bool long_side)
{
    // The offset is in percent: with a base of 200 a long gets 204 and 198, a short 196 and 202.
    double offset = 0;
    if (kind == ChartExitKind::TakeProfit)
        offset = long_side ? 2 : -2;
    else
        offset = long_side ? -1 : 1;
    return round_to_tick(base * (1 + offset / 100));
}

std::optional<ChartLineRef> step_line_selection(
    std::span<ChartOrderLine const> lines, std::optional<ChartLineRef> const& selected, SelectStep step)
{
    struct Candidate {
        ChartLineRef ref;
        double price;
    };
    std::vector<Candidate> candidates;
    for (auto const& line : lines)
        if (auto ref = parse_order_line_id(line.id))
            candidates.push_back({ std::move(*ref), line.line.price });
    if (candidates.empty())
        return std::nullopt;
    // Highest price first, so Next walks down the chart; equal prices keep the order of lines.
    std::ranges::stable_sort(candidates, [](Candidate const& a, Candidate const& b) { return a.price > b.price; });
    auto const n = candidates.size();
    // A selected line that has since gone counts as no selection.
    auto const found = selected
        ? std::ranges::find_if(candidates, [&](Candidate const& c) { return c.ref == *selected; })
        : candidates.end();
    if (found == candidates.end())
        return step == SelectStep::Next ? candidates.front().ref : candidates.back().ref;
    auto const i = static_cast<std::size_t>(found - candidates.begin());
    // Adding n before subtracting keeps the unsigned index from wrapping below zero.
    return candidates[step == SelectStep::Next ? (i + 1) % n : (i + n - 1) % n].ref;
}

std::size_t step_menu_selection(std::size_t index, std::size_t count, bool down)
{
    // An empty menu yields index 0 instead of a division by zero.
    auto const n = std::max<std::size_t>(count, 1);
    return down ? (index + 1) % n : (index + n - 1) % n;
}

} // namespace kovex::features::chart_trading
