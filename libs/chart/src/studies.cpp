// The output of each study: which series, levels and profiles it shows, and its label.
#include <kovex/chart/studies.h>

#include <kovex/chart/number_format.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace kovex::chart {

namespace {

// Turns each configured study into a StudyOutput holding its label, its series and, where the kind
// has them, its levels and profiles. compute_study_outputs matches the flow prints to the bars
// once and hands the result to compute_study for each study, which switches on the kind and styles
// the results through line, histogram and level. Parameters arrive as doubles, and those used as
// counts go through study_count_param first. A bar without a value is an empty optional in a
// series, not a zero.
constexpr double line_width = 1.5;
constexpr double histogram_width = 1.0;
constexpr float band_alpha = 0.7f;
// Multiplies the study's own alpha, unlike band_alpha, which replaces it: an alpha of 0.5 fades to
// 0.225.
constexpr float estimated_cvd_alpha_factor = 0.45f;

std::uint64_t count_param(double value)
{
    return study_count_param(value);
}

// Shows the count the calculation uses rather than the raw parameter, so 14.7 reads "14" and -3
// reads "0".
std::string count_text(double value)
{
    return std::to_string(count_param(value));
}

Rgba with_alpha(Rgba color, float alpha)
{
    color.a = alpha;
    return color;
}

StudySeries line(std::string name, Series values, Rgba color)
{
    StudySeries series;
    series.name = std::move(name);
    series.values = std::move(values);
    series.color = color;
    series.width = line_width;
    return series;
}

StudySeries histogram(std::string name, Series values, std::vector<std::optional<Rgba>> bar_colors)
{
    StudySeries series;
    series.name = std::move(name);
    series.values = std::move(values);
    series.bar_colors = std::move(bar_colors);
    // The fallback for bars whose entry in bar_colors is empty.
    series.color = study_teal;
    series.width = histogram_width;
    series.style = SeriesStyle::Histogram;
    return series;
}

StudyLevel level(double value)
{
    return { value, study_level_grey, true };
}

// Picks one price field of each bar by member pointer. A price that is not finite becomes a gap,
// so the result keeps one entry per bar and indexes stay aligned.
Series bar_prices(std::span<Bar const> bars, double Bar::*price)
{
    Series out;
    out.reserve(bars.size());
    for (Bar const& bar : bars)
        out.push_back(std::isfinite(bar.*price) ? std::optional(bar.*price) : std::nullopt);
    return out;
}

std::vector<std::optional<Rgba>> macd_histogram_colors(Series const& values)
{
    std::vector<std::optional<Rgba>> colors(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        colors[i] = macd_histogram_color(values, i);
    return colors;
}

void add_vwap(StudyOutput& out, ChartStudy const& study, std::span<Bar const> bars)
{
    auto const keys = anchor_keys(bars, study.zone);
    auto const starts = period_starts(keys);
    VwapSeries const lines = vwap(bars, keys);
    out.series.push_back(line("VWAP", lines.vwap, study.color));
    // Marks the bars where a new anchor period begins, so that the drawn line is not joined across
    // periods. The vector is copied, since the bands need it too.
    out.series.back().breaks = starts;
    int slot = 1;
    for (double const multiplier : { study.param1, study.param2 }) {
        // The number is taken before the skip below, so a band keeps its name when the other is
        // off: multipliers 0 and 2 give only "Upper 2" and "Lower 2".
        int const band = slot++;
        if (!std::isfinite(multiplier) || multiplier <= 0)
            continue;
        Series upper(bars.size());
        Series lower(bars.size());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            // Both values are needed, otherwise the bar stays a gap in both bands. A VWAP of 100
            // with deviation 1.5 and multiplier 2 gives 103 and 97.
            if (lines.vwap[i] && lines.deviation[i]) {
                upper[i] = *lines.vwap[i] + multiplier * *lines.deviation[i];
                lower[i] = *lines.vwap[i] - multiplier * *lines.deviation[i];
            }
        }
        Rgba const color = with_alpha(study.color, band_alpha);
        out.series.push_back(line("Upper " + std::to_string(band), std::move(upper), color));
        out.series.back().breaks = starts;
        out.series.push_back(line("Lower " + std::to_string(band), std::move(lower), color));
        out.series.back().breaks = starts;
    }
}

void add_session_profiles(StudyOutput& out, ChartStudy const& study, std::span<Bar const> bars, FlowPerBar flow)
{
    auto const keys = anchor_keys(bars, study.zone);
    // One profile per run of bars sharing an anchor key; a run that yields no profile is left out,
    // so profiles can be fewer than runs.
    for (auto const& [first, last] : equal_key_runs(keys)) {
        auto profile = compute_volume_profile(bars, flow, first, last, count_param(study.param1), study.param2);
        if (profile)
            out.profiles.push_back(std::move(*profile));
    }
}

void add_cumulative_delta(StudyOutput& out, ChartStudy const& study, std::span<Bar const> bars, FlowPerBar flow)
{
    // For this kind the source field is no price but a switch: zero accumulates over all the bars,
    // anything else restarts the sum at each anchor period.
    bool const resets = static_cast<std::uint8_t>(study.source) != 0;
    std::vector<bool> starts;
    if (resets)
        starts = period_starts(anchor_keys(bars, study.zone));
    Rgba faded = study.color;
    faded.a *= estimated_cvd_alpha_factor;
    CumulativeDelta cvd = cumulative_delta(bars, flow, starts, faded);
    StudySeries series = line("CVD", std::move(cvd.cvd), study.color);
    // Moved only after cumulative_delta has used it. Without resets it is empty, which the line
    // drawing reads as no breaks.
    series.breaks = std::move(starts);
    series.bar_colors = std::move(cvd.colors);
    out.series.push_back(std::move(series));
    if (resets)
        out.levels.push_back(level(0));
}

bool is_overlay(StudyKind kind)
{
    switch (kind) {
    case StudyKind::Sma:
    case StudyKind::Ema:
    case StudyKind::Wma:
    case StudyKind::Bb:
    case StudyKind::Vwap:
    case StudyKind::Svp:
    case StudyKind::Vpvr: return true;
    case StudyKind::Rsi:
    case StudyKind::Macd:
    case StudyKind::Atr:
    case StudyKind::Stoch:
    case StudyKind::Delta:
    case StudyKind::Cvd: return false;
    }
    // A kind this engine does not know takes no pane of its own.
    return true;
}

} // namespace

// Converts a parameter to a whole count by dropping the fraction: 14.9 gives 14 and 0.5 gives 0.
// study_tail.cpp uses it as well, so the full and the resumed computation agree on lengths.
std::uint64_t study_count_param(double value)
{
    // Written as a negation so that NaN gives 0 too, along with zero and negative values.
    if (!(value > 0))
        return 0;
    // The literal is 2 to the 64th, the first value that does not fit. Casting it or infinity
    // would be undefined behaviour, so both are capped here.
    if (value >= 18'446'744'073'709'551'616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

// The sign picks teal or red, and the change in distance from zero picks the full or light shade.
// After -0.5, a value of -0.2 is light red; after 0.2, a value of 0.5 is full teal. The index must
// lie within values, as it is not checked.
std::optional<Rgba> macd_histogram_color(SeriesView values, std::size_t i)
{
    if (!values[i])
        return std::nullopt;
    double const x = *values[i];
    // With nothing to compare against, the bar gets the full shade of its sign.
    if (i == 0 || !values[i - 1])
        return x >= 0 ? study_teal : study_red;
    bool const growing = std::abs(x) >= std::abs(*values[i - 1]);
    if (x >= 0)
        return growing ? study_teal : study_light_teal;
    return growing ? study_red : study_light_red;
}

// Only the fields the source uses matter: a bar with a NaN open still has a Close price but no
// Open or Ohlc4 price.
std::optional<double> source_price(Bar const& bar, StudySource source)
{
    double price = 0;
    switch (source) {
    case StudySource::Open: price = bar.open; break;
    case StudySource::High: price = bar.high; break;
    case StudySource::Low: price = bar.low; break;
    case StudySource::Close: price = bar.close; break;
    case StudySource::Hlc3: price = (bar.high + bar.low + bar.close) / 3; break;
    case StudySource::Ohlc4: price = (bar.open + bar.high + bar.low + bar.close) * 0.25; break;
    // Sources without a case of their own take the midpoint of high and low.
    default: price = (bar.high + bar.low) * 0.5; break;
    }
    return std::isfinite(price) ? std::optional(price) : std::nullopt;
}

bool is_tick_study(StudyKind kind)
{
    // Depends on the numeric order of StudyKind: a kind counts as a tick study when its value is
    // above Stoch's, so a new enumerator must be placed with that in mind.
    return static_cast<std::uint8_t>(kind) > static_cast<std::uint8_t>(StudyKind::Stoch);
}

Series source_series(std::span<Bar const> bars, StudySource source)
{
    Series out;
    out.reserve(bars.size());
    for (Bar const& bar : bars)
        out.push_back(source_price(bar, source));
    return out;
}

std::string study_label(ChartStudy const& study)
{
    auto const profile_label = [&](std::string_view name) {
        // The second parameter is a fraction shown as a percentage. Rounding hides binary error,
        // as 0.29 * 100 comes out as 28.999999999999996 and should read 29.
        return std::string(name) + " " + count_text(study.param1) + " " + number_to_text(std::round(study.param2 * 100))
            + "%";
    };
    switch (study.kind) {
    case StudyKind::Sma: return "SMA " + count_text(study.param1);
    case StudyKind::Ema: return "EMA " + count_text(study.param1);
    case StudyKind::Wma: return "WMA " + count_text(study.param1);
    case StudyKind::Bb: return "BB " + count_text(study.param1) + " " + number_to_text(study.param2);
    case StudyKind::Vwap: return "VWAP";
    case StudyKind::Rsi: return "RSI " + count_text(study.param1);
    case StudyKind::Macd:
        return "MACD " + count_text(study.param1) + " " + count_text(study.param2) + " " + count_text(study.param3);
    case StudyKind::Atr: return "ATR " + count_text(study.param1);
    case StudyKind::Stoch:
        return "Stoch " + count_text(study.param1) + " " + count_text(study.param2) + " " + count_text(study.param3);
    case StudyKind::Svp: return profile_label("SVP");
    case StudyKind::Vpvr: return profile_label("VPVR");
    case StudyKind::Delta: return "Delta";
    case StudyKind::Cvd: return "CVD";
    }
    return {};
}

StudyOutput compute_study(ChartStudy const& study, std::span<Bar const> bars, FlowPerBar flow)
{
    StudyOutput out;
    out.label = study_label(study);
    out.overlay = is_overlay(study.kind);
    // The first parameter as a count, worked out once for the kinds that use it as their length.
    std::uint64_t const length = count_param(study.param1);
    switch (study.kind) {
    case StudyKind::Sma:
        out.series.push_back(line("SMA", sma(source_series(bars, study.source), length), study.color));
        break;
    case StudyKind::Ema:
        out.series.push_back(line("EMA", ema(source_series(bars, study.source), length), study.color));
        break;
    case StudyKind::Wma:
        out.series.push_back(line("WMA", wma(source_series(bars, study.source), length), study.color));
        break;
    case StudyKind::Bb: {
        BollingerBands bands = bollinger(source_series(bars, study.source), length, study.param2);
        Rgba const band_color = with_alpha(study.color, band_alpha);
        // Basis, Upper, Lower is also the order in which step_bar in study_tail.cpp returns its
        // values, and write_bar matches them by position. Change both together.
        out.series.push_back(line("Basis", std::move(bands.basis), study_orange));
        out.series.push_back(line("Upper", std::move(bands.upper), band_color));
        out.series.push_back(line("Lower", std::move(bands.lower), band_color));
        break;
    }
    case StudyKind::Vwap: add_vwap(out, study, bars); break;
    case StudyKind::Rsi:
        out.levels = { level(70), level(50), level(30) };
        out.series.push_back(line("RSI", rsi(source_series(bars, study.source), length), study.color));
        // Makes study_pane_value_range use the output's range_min and range_max instead of the
        // values in view, so the pane does not rescale while scrolling.
        out.fixed_range = true;
        break;
    case StudyKind::Macd: {
        MacdSeries lines
            = macd(source_series(bars, study.source), length, count_param(study.param2), count_param(study.param3));
        out.levels = { level(0) };
        // The colours are read from the histogram values, so this has to come before those are
        // moved away on the next line.
        auto colors = macd_histogram_colors(lines.histogram);
        // Histogram first, then MACD and Signal: draw order follows series order, which puts the
        // columns under the lines, and step_bar returns its values in this order.
        out.series.push_back(histogram("Histogram", std::move(lines.histogram), std::move(colors)));
        out.series.push_back(line("MACD", std::move(lines.macd), study.color));
        out.series.push_back(line("Signal", std::move(lines.signal), study_orange));
        break;
    }
    case StudyKind::Atr: {
        Series const high = bar_prices(bars, &Bar::high);
        Series const low = bar_prices(bars, &Bar::low);
        Series const close = bar_prices(bars, &Bar::close);
        out.series.push_back(line("ATR", rma(true_range(high, low, close), length), study.color));
        break;
    }
    case StudyKind::Stoch: {
        out.levels = { level(80), level(20) };
        StochasticSeries lines = stochastic(bar_prices(bars, &Bar::high), bar_prices(bars, &Bar::low),
            bar_prices(bars, &Bar::close), length, count_param(study.param2), count_param(study.param3));
        out.series.push_back(line("%K", std::move(lines.k), study.color));
        out.series.push_back(line("%D", std::move(lines.d), study_orange));
        out.fixed_range = true;
        break;
    }
    case StudyKind::Svp: add_session_profiles(out, study, bars, flow); break;
    // Only a request is stored, because the profile depends on which bars are in view and that is
    // not among the inputs here.
    case StudyKind::Vpvr: out.visible_profile = VisibleProfileRequest { length, study.param2 }; break;
    case StudyKind::Delta: {
        VolumeDelta delta = volume_delta(bars, flow);
        // Each plain colour is wrapped in an optional, the form histogram takes.
        std::vector<std::optional<Rgba>> colors(delta.colors.begin(), delta.colors.end());
        out.series.push_back(histogram("Delta", std::move(delta.delta), std::move(colors)));
        out.levels = { level(0) };
        break;
    }
    case StudyKind::Cvd: add_cumulative_delta(out, study, bars, flow); break;
    }
    return out;
}

// Outputs come back in the order of studies, one for each, so the index of a study also finds its
// output.
std::vector<StudyOutput> compute_study_outputs(
    std::span<Bar const> bars, std::span<ChartStudy const> studies, FlowPrints const& flow_prints)
{
    std::vector<FlowBar const*> const flow = flow_per_bar(bars, flow_prints);
    std::vector<StudyOutput> outputs;
    outputs.reserve(studies.size());
    for (ChartStudy const& study : studies)
        outputs.push_back(compute_study(study, bars, flow));
    return outputs;
}

} // namespace kovex::chart
