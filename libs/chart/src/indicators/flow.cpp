// Footprints of trade prints per bar and the volume profile of a bar range.
#include <kovex/chart/indicators/flow.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::chart {

namespace {

// Share of a bar's volume without prints above which its profile counts as estimated.
constexpr double estimated_share = 0.05;

// A missing, infinite, NaN, zero or negative volume counts as not recorded.
bool usable_volume(std::optional<double> volume)
{
    return volume && std::isfinite(*volume) && *volume > 0;
}

// The rows of a profile: where a price falls and where a row begins.
struct RowGrid {
    // Row k covers the prices from base + k * height up to the start of the next row. The count
    // must be at least 1 and the height above 0, since row_of subtracts from one and divides by
    // the other.
    double base { 0 };
    double height { 0 };
    std::size_t count { 0 };

    // Prices beyond the grid fall into the first or last row. With base 100, height 2 and 5 rows,
    // 105 gives row 2, and the top edge 110 gives 5, which is held at row 4. Both limits are
    // tested before the cast, whose result is undefined for values that do not fit.
    std::size_t row_of(double price) const
    {
        double const row = std::floor((price - base) / height);
        if (!(row > 0)) // also NaN
            return 0;
        if (row >= static_cast<double>(count - 1))
            return count - 1;
        return static_cast<std::size_t>(row);
    }

    double bottom(std::size_t row) const { return base + static_cast<double>(row) * height; }
    // The same arithmetic as bottom(row + 1), so neighbouring rows meet exactly and no volume is
    // lost or counted twice between them.
    double top(std::size_t row) const { return base + static_cast<double>(row + 1) * height; }
};

// Spreads the volume that no print accounts for over the bar's range, by overlap with each
// row, split by where the bar closed.
void spread_remainder(std::vector<BuySell>& rows, RowGrid const& grid, Bar const& bar, double remainder)
{
    double const range = bar.high - bar.low;
    bool const has_range = std::isfinite(range) && range > 0;
    // The nearer the close is to the high, the more counts as buying: low 10, high 20 and close
    // 17.5 give 0.75. A bar without a range is split evenly.
    double const buy_share = has_range ? std::clamp((bar.close - bar.low) / range, 0.0, 1.0) : 0.5;
    // A bar without height overlaps no row by any length, so its whole remainder goes to the row
    // of its close.
    if (bar.high <= bar.low) {
        auto& row = rows[grid.row_of(bar.close)];
        row.first += buy_share * remainder;
        row.second += (1 - buy_share) * remainder;
        return;
    }
    std::size_t const last = grid.row_of(bar.high);
    for (std::size_t k = grid.row_of(bar.low); k <= last; ++k) {
        double const overlap = std::max(0.0, std::min(grid.top(k), bar.high) - std::max(grid.bottom(k), bar.low));
        // With rows 2 high from 100, a bar from 101 to 104 and 90 left to spread, the overlaps 1,
        // 2 and 0 give 30, 60 and 0. The shares add up to the remainder as long as the bar lies
        // within the grid.
        double const share = overlap / range * remainder;
        rows[k].first += buy_share * share;
        rows[k].second += (1 - buy_share) * share;
    }
}

// The row with the largest volume; of equal rows the one nearest the middle, the lower one
// when two are equally near.
std::size_t point_of_control(std::vector<BuySell> const& rows)
{
    // There must be at least one row. With 4 rows the middle is 1.5, so rows 1 and 2 are equally
    // near, and the strict comparison below keeps the lower one.
    double const middle = static_cast<double>(rows.size() - 1) / 2;
    std::size_t best = 0;
    double best_volume = rows[0].first + rows[0].second;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        double const volume = rows[k].first + rows[k].second;
        bool const closer = std::abs(static_cast<double>(k) - middle) < std::abs(static_cast<double>(best) - middle);
        if (volume > best_volume || (volume == best_volume && closer)) {
            best = k;
            best_volume = volume;
        }
    }
    return best;
}

} // namespace

// Integer keys let prints at the same price meet in one level despite small rounding differences.
// Prices too large for the key saturate at its limits.
std::int64_t flow_level_key(double price)
{
    double const scaled = std::round(price * flow_level_scale);
    // Tested first because NaN would pass both range checks below and reach the cast.
    if (std::isnan(scaled))
        return 0;
    // 2^63 is the first double beyond the signed range.
    if (scaled >= 9'223'372'036'854'775'808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -9'223'372'036'854'775'808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(scaled);
}

// Gives back the rounded price of the level, not necessarily the exact price of a print.
double flow_level_price(std::int64_t key)
{
    return static_cast<double>(key) / flow_level_scale;
}

void add_flow_print(FlowPrints& flow, std::int64_t bar_time, double price, double size, FlowSide side)
{
    // Rejected prints return before the lookup, which would otherwise create an empty entry for
    // the bar.
    if (!std::isfinite(size) || size <= 0 || !std::isfinite(price))
        return;
    FlowBar& bar = flow[bar_time];
    BuySell& level = bar.levels[flow_level_key(price)];
    // In a level, first holds buys and second sells. Any side other than Sell is added to the
    // buys.
    if (side == FlowSide::Sell) {
        bar.sell_volume += size;
        level.second += size;
    } else {
        bar.buy_volume += size;
        level.first += size;
    }
    ++bar.print_count;
}

// Entries match the bars by index, with null for a bar without prints. The pointers lead into the
// given prints, which must outlive the result. With no prints at all the list is empty, not filled
// with nulls.
std::vector<FlowBar const*> flow_per_bar(std::span<Bar const> bars, FlowPrints const& flow)
{
    std::vector<FlowBar const*> per_bar;
    if (flow.empty())
        return per_bar;
    per_bar.reserve(bars.size());
    for (Bar const& bar : bars) {
        auto const found = flow.find(bar.time);
        per_bar.push_back(found == flow.end() ? nullptr : &found->second);
    }
    return per_bar;
}

std::optional<VolumeProfile> compute_volume_profile(std::span<Bar const> bars, FlowPerBar flow, std::uint64_t first_bar,
    std::uint64_t last_bar, std::uint64_t rows, double value_area_fraction)
{
    if (bars.empty() || rows == 0)
        return std::nullopt;
    // An end past the data is cut back to the last bar, while a start past it yields no profile.
    std::uint64_t const last = std::min<std::uint64_t>(last_bar, bars.size() - 1);
    if (first_bar > last)
        return std::nullopt;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    auto const widen = [&](double price) {
        if (std::isfinite(price)) {
            low = std::min(low, price);
            high = std::max(high, price);
        }
    };
    for (std::uint64_t i = first_bar; i <= last; ++i) {
        widen(bars[i].high);
        widen(bars[i].low);
        if (FlowBar const* prints = bar_footprint(flow, i); prints && !prints->levels.empty()) {
            // The lowest and highest levels are enough, since levels are ordered by key. Prints
            // outside the bar's own high and low widen the grid as well.
            widen(flow_level_price(prints->levels.begin()->first));
            widen(flow_level_price(prints->levels.rbegin()->first));
        }
    }
    if (!std::isfinite(low) || !std::isfinite(high))
        return std::nullopt;

    // One row is the fallback when all prices are equal.
    RowGrid grid { low, 0, 1 };
    if (low < high) {
        grid.count = static_cast<std::size_t>(rows);
        grid.height = (high - low) / static_cast<double>(rows);
    } else {
        // A nominal height that keeps row_of from dividing by zero: 0.005 at a price of 50, and
        // 0.0001 for prices of 1 or less in size.
        grid.height = std::max(std::abs(low), 1.0) * 0.0001;
    }

    VolumeProfile profile;
    profile.rows.assign(grid.count, BuySell { 0, 0 });
    profile.first_bar = first_bar;
    profile.last_bar = last;
    profile.base_price = grid.base;
    profile.row_height = grid.height;
    for (std::uint64_t i = first_bar; i <= last; ++i) {
        Bar const& bar = bars[i];
        FlowBar const* prints = bar_footprint(flow, i);
        double printed = 0;
        if (prints) {
            for (auto const& [key, volume] : prints->levels) {
                auto& row = profile.rows[grid.row_of(flow_level_price(key))];
                row.first += volume.first;
                row.second += volume.second;
            }
            printed = prints->buy_volume + prints->sell_volume;
        }
        double const recorded = usable_volume(bar.volume) ? *bar.volume : 0;
        // Volume the prints do not explain. A recorded 1000 with 900 printed leaves 100, a share
        // of 0.1, which marks the profile as estimated. Prints beyond the recorded volume leave
        // nothing.
        double const remainder = std::max(recorded - printed, 0.0);
        if (remainder > 0 && std::isfinite(bar.high) && std::isfinite(bar.low))
            spread_remainder(profile.rows, grid, bar, remainder);
        double const larger = std::max(recorded, printed);
        // One such bar is enough to mark the whole profile.
        if (larger > 0 && remainder / larger > estimated_share)
            profile.estimated = true;
    }

    double total = 0;
    for (auto const& [buy, sell] : profile.rows)
        total += buy + sell;
    // Without volume there is no point of control to grow a value area from.
    if (!(total > 0))
        return std::nullopt;

    std::size_t const poc = point_of_control(profile.rows);
    auto const row_volume = [&](std::size_t k) { return profile.rows[k].first + profile.rows[k].second; };
    double const target = std::clamp(value_area_fraction, 0.0, 1.0) * total;
    std::size_t lo = poc;
    std::size_t hi = poc;
    double accumulated = row_volume(poc);
    std::size_t const top_row = profile.rows.size() - 1;
    // Grows the value area from the point of control, one row at a time, toward the larger
    // neighbour. Rows of 10, 30, 40 and 20 with a fraction of 0.6 need 60: row 2 gives 40, row 1
    // beats row 3 and brings 70, so the area is rows 1 to 2.
    while (accumulated < target) {
        // Rounding can leave the sum just short of the target even with all rows taken, so the
        // loop also has to end here.
        if (lo == 0 && hi == top_row)
            break;
        // The -1 stands for no row on that side and loses to any real row, even an empty one. On a
        // tie the area grows upward.
        double const above = hi < top_row ? row_volume(hi + 1) : -1;
        double const below = lo > 0 ? row_volume(lo - 1) : -1;
        if (above >= below) {
            ++hi;
            accumulated += above;
        } else {
            --lo;
            accumulated += below;
        }
    }
    profile.poc_row = poc;
    profile.value_area_low = lo;
    profile.value_area_high = hi;
    return profile;
}

// Gives the first and last index of each run, both inclusive: keys 5, 5, 7 yield (0, 1) and (2,
// 2). Only neighbours are compared, so equal keys that are apart form separate runs. No keys give
// no runs.
std::vector<std::pair<std::size_t, std::size_t>> equal_key_runs(std::span<std::int64_t const> keys)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= keys.size(); ++i) {
        // One step past the end closes the final run; the size test comes first so that no key is
        // read there.
        if (i == keys.size() || keys[i] != keys[i - 1]) {
            runs.emplace_back(start, i - 1);
            start = i;
        }
    }
    return runs;
}

} // namespace kovex::chart
