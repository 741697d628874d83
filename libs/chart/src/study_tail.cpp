// Resuming a study at the last bar from the state it had after the bar before, with the same
// steps the full computation takes, so that both give the same numbers.
#include <kovex/chart/study_tail.h>

#include <array>
#include <cmath>
#include <optional>

namespace kovex::chart {

namespace {

using BarValues = std::array<std::optional<double>, 3>;

// The kinds step_bar can advance one bar at a time. For the others start_study_tail returns before
// marking the tail resumable. A kind added here also needs a case in step_bar and, if it carries
// state, in first_steps.
bool resumes(StudyKind kind)
{
    switch (kind) {
    case StudyKind::Sma:
    case StudyKind::Ema:
    case StudyKind::Wma:
    case StudyKind::Bb:
    case StudyKind::Rsi:
    case StudyKind::Macd:
    case StudyKind::Atr:
    case StudyKind::Stoch: return true;
    default: return false;
    }
}

std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The state before the first bar. Wma is resumable yet falls to the default, because step_bar
// works its value out afresh from the source window.
StudySteps first_steps(ChartStudy const& study)
{
    std::uint64_t const length = study_count_param(study.param1);
    StudySteps steps;
    switch (study.kind) {
    case StudyKind::Sma:
    case StudyKind::Bb: steps.sma_a = SmaStep { length }; break;
    case StudyKind::Ema: steps.smooth_a = ema_step(length); break;
    // Rsi smooths gains in smooth_a and losses in smooth_b; Atr advances only smooth_a.
    case StudyKind::Rsi:
    case StudyKind::Atr:
        steps.smooth_a = rma_step(length);
        steps.smooth_b = rma_step(length);
        break;
    case StudyKind::Macd:
        steps.smooth_a = ema_step(length);
        steps.smooth_b = ema_step(study_count_param(study.param2));
        steps.smooth_c = ema_step(study_count_param(study.param3));
        break;
    case StudyKind::Stoch:
        // The first parameter is missing here because it is the high and low window, which
        // step_bar reads straight from the stored inputs.
        steps.sma_a = SmaStep { study_count_param(study.param2) };
        steps.sma_b = SmaStep { study_count_param(study.param3) };
        break;
    default: break;
    }
    return steps;
}

// The per-bar inputs of bar i, written into the tail's series (which hold at least i + 1).
void store_inputs(StudyTail& tail, ChartStudy const& study, std::span<Bar const> bars, std::size_t i)
{
    if (study.kind == StudyKind::Stoch) {
        // For this kind source holds the highs, not a price chosen by the study.
        tail.source[i] = finite(bars[i].high);
        tail.lows[i] = finite(bars[i].low);
    } else if (study.kind != StudyKind::Atr) {
        tail.source[i] = source_price(bars[i], study.source);
    }
}

void grow(StudyTail& tail, std::size_t size)
{
    tail.source.resize(size);
    tail.lows.resize(size);
    tail.raw.resize(size);
    tail.k.resize(size);
}

// Advances the steps over bar i and gives the values of the output's series at that bar.
BarValues step_bar(
    StudySteps& steps, StudyTail& tail, ChartStudy const& study, std::span<Bar const> bars, std::size_t i)
{
    std::uint64_t const length = study_count_param(study.param1);
    SeriesView const source = tail.source;
    switch (study.kind) {
    // Array entries not listed are empty optionals, so a study with one series fills only the
    // first of the three.
    case StudyKind::Sma: return { steps.sma_a.step(source, i) };
    case StudyKind::Ema: return { steps.smooth_a.step(source[i]) };
    case StudyKind::Wma:
        return { full_window(source, length, i) ? std::optional(wma_at(source, length, i)) : std::nullopt };
    case StudyKind::Bb: {
        auto const basis = steps.sma_a.step(source, i);
        if (!basis)
            return {};
        double const deviation = stdev_at(source, length, *basis, i);
        return { basis, *basis + study.param2 * deviation, *basis - study.param2 * deviation };
    }
    case StudyKind::Rsi: {
        std::optional<double> gain;
        std::optional<double> loss;
        // The first bar, or one next to a gap, has no change to measure. A move from 10 to 12 is a
        // gain of 2 and a loss of 0.
        if (i >= 1 && source[i] && source[i - 1]) {
            gain = std::max(*source[i] - *source[i - 1], 0.0);
            loss = std::max(*source[i - 1] - *source[i], 0.0);
        }
        // Both smoothers are stepped before either result is tested, so they advance over the same
        // bars even when an input is empty.
        auto const average_gain = steps.smooth_a.step(gain);
        auto const average_loss = steps.smooth_b.step(loss);
        if (!average_gain || !average_loss)
            return {};
        return { rsi_value(*average_gain, *average_loss) };
    }
    case StudyKind::Macd: {
        auto const fast = steps.smooth_a.step(source[i]);
        auto const slow = steps.smooth_b.step(source[i]);
        std::optional<double> line;
        if (fast && slow)
            line = *fast - *slow;
        // The signal smooths the line itself, so it must be stepped after the line is known, and
        // it is stepped on empty lines too.
        auto const signal = steps.smooth_c.step(line);
        std::optional<double> histogram;
        if (line && signal)
            histogram = *line - *signal;
        // The order matches the series compute_study creates: Histogram, MACD, Signal.
        return { histogram, line, signal };
    }
    case StudyKind::Atr: {
        auto const high = finite(bars[i].high);
        auto const low = finite(bars[i].low);
        std::optional<double> range;
        if (high && low)
            range = true_range_value(*high, *low, i > 0 ? finite(bars[i - 1].close) : std::nullopt);
        return { steps.smooth_a.step(range) };
    }
    case StudyKind::Stoch: {
        auto const close = finite(bars[i].close);
        SeriesView const lows = tail.lows;
        // The last bar can be stepped many times, so the old value is cleared first; otherwise it
        // would remain when the bar no longer has one.
        tail.raw[i] = std::nullopt;
        if (close && full_window(source, length, i) && full_window(lows, length, i))
            tail.raw[i] = stochastic_value(*close, window_max_at(source, length, i), window_min_at(lows, length, i));
        // The chain runs raw, then %K, then %D: each average reads the series filled just before
        // it, at this same bar.
        tail.k[i] = steps.sma_a.step(tail.raw, i);
        return { tail.k[i], steps.sma_b.step(tail.k, i) };
    }
    default: return {};
    }
}

// Writes bar i's values into the output's series (appending when i is past their end).
void write_bar(StudyOutput& output, BarValues const& values, std::size_t i)
{
    // Values pair with series by position, and the shorter of the two ends the loop.
    for (std::size_t s = 0; s < output.series.size() && s < values.size(); ++s) {
        auto& series = output.series[s];
        if (i < series.values.size())
            series.values[i] = values[s];
        else
            series.values.push_back(values[s]);
        if (series.bar_colors) {
            auto& colors = *series.bar_colors;
            // Comes after the value is written, because the colour depends on it and on the bar
            // before. Among the resumable kinds only Macd has bar colours.
            auto const color = macd_histogram_color(series.values, i);
            if (i < colors.size())
                colors[i] = color;
            else
                colors.push_back(color);
        }
    }
}

} // namespace

// Replays the bars to rebuild the state that the finished output does not hold. tail.before stops
// one bar short of the end, since the last bar may still change.
StudyTail start_study_tail(ChartStudy const& study, std::span<Bar const> bars, StudyOutput const& output)
{
    StudyTail tail;
    if (!resumes(study.kind) || output.series.empty())
        return tail;
    tail.resumable = true;
    tail.bars = bars.size();
    tail.before = first_steps(study);
    grow(tail, bars.size());
    // Inputs go in before any step, as the steps look back over earlier bars.
    for (std::size_t i = 0; i < bars.size(); ++i)
        store_inputs(tail, study, bars, i);
    // Written as i + 1 < size so that an empty span does not wrap around.
    for (std::size_t i = 0; i + 1 < bars.size(); ++i)
        step_bar(tail.before, tail, study, bars, i);
    if (!bars.empty()) {
        // Stepping a copy fills the raw and %K entries of the last bar while tail.before stays in
        // front of it.
        StudySteps last = tail.before;
        step_bar(last, tail, study, bars, bars.size() - 1);
    }
    return tail;
}

// Updates the output for a changed last bar or for one appended bar. A tail of 100 bars accepts
// 100 or 101; with any other count it returns false before changing the tail or the output.
bool resume_study_tail(StudyTail& tail, ChartStudy const& study, std::span<Bar const> bars, StudyOutput& output)
{
    if (!tail.resumable || bars.empty() || tail.bars == 0)
        return false;
    if (bars.size() == tail.bars + 1) {
        // The former last bar is final now: step over it for good.
        step_bar(tail.before, tail, study, bars, tail.bars - 1);
        // The series must grow before store_inputs below writes to the new last index.
        tail.bars = bars.size();
        grow(tail, tail.bars);
    } else if (bars.size() != tail.bars) {
        return false;
    }
    std::size_t const last = bars.size() - 1;
    store_inputs(tail, study, bars, last);
    // Works on a copy, so tail.before still stands ahead of the last bar and the same bar can be
    // resumed again with new prices.
    StudySteps steps = tail.before;
    write_bar(output, step_bar(steps, tail, study, bars, last), last);
    return true;
}

} // namespace kovex::chart
