// The indicator catalogue and the conversion of indicators into engine studies.
#include <kovex/features/native_chart/indicator_catalogue.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kovex::features::native_chart {

namespace {

using chart::StudyKind;
using chart::StudySource;

// Parameter order matters in these lists: study_from_indicator reads lengths by position, so the
// first entry becomes param1, the second param2 and the third param3. The keys are the names under
// which values are stored in an indicator's inputs, so renaming one makes values saved under the
// old key fall back to the default.
constexpr std::array length20 { IndicatorParam { "len", "Length", 20 } };
constexpr std::array length14 { IndicatorParam { "len", "Length", 14 } };
constexpr std::array bb_params { IndicatorParam { "len", "Length", 20 },
    IndicatorParam { "mult", "StdDev", 2, false } };
constexpr std::array vwap_params { IndicatorParam { "band1", "Band 1 StdDev", 0, false, true },
    IndicatorParam { "band2", "Band 2 StdDev", 0, false, true } };
constexpr std::array profile_params { IndicatorParam { "rows", "Rows", 24 },
    IndicatorParam { "va", "Value area %", 70, false } };
constexpr std::array macd_params { IndicatorParam { "fast", "Fast", 12 }, IndicatorParam { "slow", "Slow", 26 },
    IndicatorParam { "signal", "Signal", 9 } };
constexpr std::array stoch_params { IndicatorParam { "len", "%K length", 14 },
    IndicatorParam { "k_smooth", "%K smoothing", 1 }, IndicatorParam { "d_len", "%D length", 3 } };

// Every id here needs a row in kind_of, which otherwise answers with a simple moving average. The
// last two flags say whether the study belongs on the price chart and whether it can read a price
// source other than the close. Entry order is also the order within each group of the indicator
// menu.
constexpr std::array<IndicatorDef, 13> catalogue { {
    { "sma", "Moving Average (SMA)", "Simple average of the last N bars", length20, true, true },
    { "ema", "Exponential Moving Average", "Average weighted toward recent bars", length20, true, true },
    { "wma", "Weighted Moving Average", "Linearly weighted average", length20, true, true },
    { "bb", "Bollinger Bands", "SMA with bands at \u00b1 standard deviations", bb_params, true, true },
    { "vwap", "VWAP", "Volume-weighted average price, per session; bands at \u00b1 standard deviations (0 = off)",
        vwap_params, true, false },
    { "svp", "Session Volume Profile", "Volume at each price per session from tick data, with POC and value area",
        profile_params, true, false },
    { "vpvr", "Visible Range Volume Profile", "Volume at each price over the bars in view, from tick data",
        profile_params, true, false },
    { "delta", "Volume Delta", "Buy minus sell volume per bar, from tick data (faded = estimated)", {}, false, false },
    { "cvd", "Cumulative Volume Delta", "Running buy minus sell volume, per session (faded = estimated)", {}, false,
        false },
    { "rsi", "Relative Strength Index", "Momentum oscillator, 0\u2013100", length14, false, true },
    { "macd", "MACD", "Moving average convergence/divergence", macd_params, false, true },
    { "atr", "Average True Range", "Volatility in price units", length14, false, false },
    { "stoch", "Stochastic", "Close relative to the recent range, 0\u2013100", stoch_params, false, false },
} };

// new_chart_indicator compares these as text, so an indicator whose colour is the same but written
// another way does not count as using the entry.
constexpr std::array<std::string_view, 6> palette { "#2962ff", "#ff6d00", "#ab47bc", "#00897b", "#f23645", "#fbc02d" };

constexpr std::array<PriceSourceDef, 7> sources { {
    { "close", "Close", StudySource::Close },
    { "open", "Open", StudySource::Open },
    { "high", "High", StudySource::High },
    { "low", "Low", StudySource::Low },
    { "hl2", "HL2", StudySource::Hl2 },
    { "hlc3", "HLC3", StudySource::Hlc3 },
    { "ohlc4", "OHLC4", StudySource::Ohlc4 },
} };

// accepted_indicator_number in the editor refuses whole numbers above the same limit. If the two
// drift apart, the editor accepts values that indicator_integer then replaces with the default.
constexpr double max_integer_param = 1000;

// The index is not checked here, so the caller must know that the definition has a parameter at
// that position.
double integer_slot(ChartIndicator const& indicator, IndicatorDef const& def, std::size_t index)
{
    return static_cast<double>(indicator_integer(indicator, def.params[index]));
}

} // namespace

// Gives nothing both for a missing input and for one that is not a JSON number, so the text "20"
// counts as missing. No range is applied, because each caller has its own limits and fallback.
std::optional<double> number_input(ChartIndicator const& indicator, std::string_view key)
{
    auto const it = indicator.inputs.find(std::string(key));
    if (it == indicator.inputs.end() || !it->second.is_number())
        return std::nullopt;
    return it->second.get<double>();
}

namespace {

StudySource source_of(ChartIndicator const& indicator)
{
    auto const it = indicator.inputs.find("source");
    if (it == indicator.inputs.end() || !it->second.is_string())
        return StudySource::Close;
    // The string check above has to come first, since get_ref throws when the stored type differs.
    auto const& id = it->second.get_ref<std::string const&>();
    // "close" is skipped because the fallback after the loop already gives that answer, as it does
    // for an unknown name.
    for (auto const& source : sources)
        if (source.id != "close" && source.id == id)
            return source.code;
    return StudySource::Close;
}

StudyKind kind_of(std::string_view id)
{
    static constexpr std::array<std::pair<std::string_view, StudyKind>, 13> kinds { {
        { "sma", StudyKind::Sma },
        { "ema", StudyKind::Ema },
        { "wma", StudyKind::Wma },
        { "bb", StudyKind::Bb },
        { "vwap", StudyKind::Vwap },
        { "rsi", StudyKind::Rsi },
        { "macd", StudyKind::Macd },
        { "atr", StudyKind::Atr },
        { "stoch", StudyKind::Stoch },
        { "svp", StudyKind::Svp },
        { "vpvr", StudyKind::Vpvr },
        { "delta", StudyKind::Delta },
        { "cvd", StudyKind::Cvd },
    } };
    for (auto const& [name, kind] : kinds)
        if (name == id)
            return kind;
    // study_from_indicator passes only ids found in the catalogue, so this is reached only when a
    // catalogue entry has no row in the table above.
    return StudyKind::Sma;
}

} // namespace

std::span<IndicatorDef const> indicator_catalogue()
{
    return catalogue;
}

// The pointer refers to static data and stays valid for the whole run. Null means an unknown kind,
// which callers treat as nothing to draw or edit.
IndicatorDef const* find_indicator_def(std::string_view id)
{
    for (auto const& def : catalogue)
        if (def.id == id)
            return &def;
    return nullptr;
}

std::span<PriceSourceDef const> price_sources()
{
    return sources;
}

// Picks the first palette colour that no existing indicator has. If "#2962ff" and "#ff6d00" are
// taken, the new one gets "#ab47bc". Once all six are in use the count decides: with seven
// indicators, 7 % 6 = 1 gives "#ff6d00" again. Inputs are not set, so every parameter starts at
// its default.
ChartIndicator new_chart_indicator(std::string_view kind, std::span<ChartIndicator const> existing)
{
    ChartIndicator indicator;
    indicator.kind = std::string(kind);
    auto const used = [&](std::string_view colour) {
        return std::any_of(
            existing.begin(), existing.end(), [&](auto const& other) { return other.color && *other.color == colour; });
    };
    auto const free
        = std::find_if(palette.begin(), palette.end(), [&](std::string_view colour) { return !used(colour); });
    indicator.color = std::string(free != palette.end() ? *free : palette[existing.size() % palette.size()]);
    return indicator;
}

// A default is stored as the absence of the key. Setting a length of 20 on an SMA erases "len",
// while 50 stores it. Limits are not checked here; the editor does that before calling.
void set_indicator_number(ChartIndicator& indicator, IndicatorParam const& param, double value)
{
    std::string const key(param.key);
    if (value == param.default_value) {
        indicator.inputs.erase(key);
        return;
    }
    // Clamping to zero comes before the cast because converting a negative double to an unsigned
    // integer is undefined. The unsigned type also keeps the JSON value a whole number.
    if (param.integer)
        indicator.inputs[key] = static_cast<std::uint64_t>(std::max(std::trunc(value), 0.0));
    else
        indicator.inputs[key] = value;
}

void set_indicator_source(ChartIndicator& indicator, std::string_view source)
{
    if (source == "close")
        indicator.inputs.erase("source");
    else
        indicator.inputs["source"] = std::string(source);
}

// A value outside the rule is replaced by the default, not clamped: for a length of 14, stored
// values of 0, 12.5 and 1001 all give 14. The range test also keeps infinity away from the cast.
std::uint64_t indicator_integer(ChartIndicator const& indicator, IndicatorParam const& param)
{
    auto const value = number_input(indicator, param.key);
    // Lengths and profile rows are whole numbers from 1 to 1,000; the engine is never asked
    // for more.
    if (value && *value == std::trunc(*value) && *value >= 1 && *value <= max_integer_param)
        return static_cast<std::uint64_t>(*value);
    return static_cast<std::uint64_t>(param.default_value);
}

std::optional<chart::ChartStudy> study_from_indicator(
    chart::ZoneId zone, std::size_t position, ChartIndicator const& indicator)
{
    IndicatorDef const* def = find_indicator_def(indicator.kind);
    if (!def)
        return std::nullopt;
    chart::ChartStudy study;
    // The position keeps two indicators of one kind apart, as in "0:sma" and "1:sma". Removing an
    // earlier indicator therefore changes the keys of those after it.
    study.key = std::to_string(position) + ":" + indicator.kind;
    study.kind = kind_of(def->id);
    study.source = def->has_source ? source_of(indicator) : StudySource::Close;
    study.zone = zone;
    // Zero, negative and non-finite values give the fallback. There is no upper limit, so a caller
    // that needs one applies it itself.
    auto const positive = [&](std::string_view key, double fallback) {
        auto const v = number_input(indicator, key);
        return v && std::isfinite(*v) && *v > 0 ? *v : fallback;
    };
    // Anything outside 0 to 100 becomes 0, which turns the band off.
    auto const band = [&](std::string_view key) {
        auto const v = number_input(indicator, key);
        return v && *v >= 0 && *v <= 100 ? *v : 0.0;
    };
    switch (study.kind) {
    case StudyKind::Bb:
        study.param1 = integer_slot(indicator, *def, 0);
        study.param2 = positive("mult", 2.0);
        break;
    case StudyKind::Vwap:
        study.param1 = band("band1");
        study.param2 = band("band2");
        break;
    case StudyKind::Svp:
    case StudyKind::Vpvr: {
        study.param1 = integer_slot(indicator, *def, 0);
        // The fallback of 0 marks a missing or unusable value. The percentage becomes a fraction:
        // 70 gives 0.7, 150 is capped to 1.0, and a missing value gives 0.7, in step with the
        // catalogue default of 70.
        double const area = positive("va", 0);
        study.param2 = area > 0 ? std::min(area, 100.0) / 100 : 0.7;
        break;
    }
    case StudyKind::Delta:
    case StudyKind::Cvd: break;
    // The remaining kinds map their parameters by position, so MACD defaults give 12, 26 and 9.
    // All are read as whole numbers, so a kind with a fractional parameter needs its own case.
    default:
        if (def->params.size() > 0)
            study.param1 = integer_slot(indicator, *def, 0);
        if (def->params.size() > 1)
            study.param2 = integer_slot(indicator, *def, 1);
        if (def->params.size() > 2)
            study.param3 = integer_slot(indicator, *def, 2);
        break;
    }
    // The default is set first and replaced only when the indicator has a colour that parses.
    study.color = chart::rgb_hex(0x2962ff);
    if (indicator.color)
        if (auto const parsed = chart::parse_css_color(*indicator.color))
            study.color = *parsed;
    study.visible = !indicator.hidden;
    return study;
}

std::vector<chart::ChartStudy> collect_engine_studies(std::span<ChartIndicator const> indicators, chart::ZoneId zone)
{
    std::vector<chart::ChartStudy> studies;
    std::size_t const count = std::min(indicators.size(), max_chart_indicators);
    // The list index is passed as the position, so an unknown kind that is skipped leaves the keys
    // of later studies unchanged. It still counts toward the limit.
    for (std::size_t i = 0; i < count; ++i)
        if (auto study = study_from_indicator(zone, i, indicators[i]))
            studies.push_back(std::move(*study));
    return studies;
}

// Opaque colours become "#rrggbb", which cannot carry alpha, so the rest go through the rgba form.
// A channel of 0.5 gives 127.5, rounds to 128 and is written as "80".
std::string picker_color_text(chart::Rgba color)
{
    if (color.a >= 1) {
        static constexpr char hex[] = "0123456789abcdef";
        std::string text = "#";
        for (float const channel : { color.r, color.g, color.b }) {
            double const clamped = std::clamp(static_cast<double>(channel), 0.0, 1.0);
            auto const byte = static_cast<int>(std::clamp(std::round(clamped * 255), 0.0, 255.0));
            text += hex[byte >> 4];
            text += hex[byte & 0xF];
        }
        return text;
    }
    return chart::format_css_rgba(color);
}

} // namespace kovex::features::native_chart
