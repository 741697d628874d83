// Charts inside assistant answers: the tolerant reader of chart payloads and chart tool results.
#include <kovex/core/assistant/chat_chart.h>

#include <kovex/core/assistant/answer_option_chain.h>
#include <kovex/core/assistant/chat_chart_values.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace kovex::core {

namespace {

// Chart JSON of loosely fixed shape is turned into a ChatChart in stages. Tool results are first
// filtered by tool name and parsed when they come as text; then the wrappers are undone, the type
// name picks a reader, and the trimmed title is put on the finished chart. Several readers try
// more than one data shape in turn, and an empty result at any stage means no chart, not an error.
// The JSON is pointed into while it is read, so it must stay alive until the chart is built. Lists
// that share an axis are matched by position, with empty values as gaps.
constexpr std::array<std::string_view, 12> category_label_keys {
    "name",
    "label",
    "category",
    "metric",
    "signal",
    "symbol",
    "sector",
    "x",
    "time",
    "date",
    "period",
    "ticker",
};

constexpr std::array<std::string_view, 6> chart_tools {
    "get_iv_smile",
    "get_indices_bars",
    "get_historical_bars",
    "get_stocks_aggregates",
    "get_indices_chart_bars",
    "get_volatility_surface",
};

constexpr std::array<std::string_view, 3> tool_name_prefixes { "kovexweb_", "user-kovex-", "DavudereDUV_" };

template<std::size_t N>
bool is_one_of(std::string_view text, std::array<std::string_view, N> const& names)
{
    return std::find(names.begin(), names.end(), text) != names.end();
}

// The chart object after its wrapper forms are undone, without copying the payload: the
// object whose keys are read, its type name and the value that stands for its title.
struct ChartObject {
    // Points into the payload, as the title does, so a ChartObject must not outlive it.
    Json const* object { nullptr };
    std::string type;
    Json const* title { nullptr };

    Json const* find(std::string_view key) const { return json_find(*object, key); }
};

// A static object, so that read_chat_chart can bind a reference to it in place of missing data
// without a copy or a dangling temporary.
Json const& null_json()
{
    static Json const null_value;
    return null_value;
}

Json const& empty_object()
{
    static Json const object = Json::object();
    return object;
}

std::optional<ChartObject> unwrap_chart_object(Json const& payload)
{
    if (!payload.is_object())
        return std::nullopt;
    Json const* object = &payload;
    if (auto const* chart = json_find(*object, "chart"); chart && chart->is_object())
        object = chart;
    auto const* type = json_find(*object, "type");
    auto const* chart_type = json_find(*object, "chartType");
    auto const* kind = json_find(*object, "kind");
    auto const* wrapped = json_find(*object, "payload");
    // This form wins over a type beside it. An outer title that is present stands even when blank,
    // and the chart then has no title.
    if (kind && kind->is_string() && wrapped && wrapped->is_object() && json_find(*object, "engine")) {
        // The wrapped payload is the chart; only the outer title, when there is one, is kept.
        auto const* outer_title = json_find(*object, "title");
        return ChartObject { wrapped, kind->get<std::string>(),
            outer_title ? outer_title : json_find(*wrapped, "title") };
    }
    // {"type": "chart", "chartType": "bar"} reads as "bar"; without a text chartType the name
    // stays "chart", which read_by_type does not know.
    if (type && type->is_string() && type->get_ref<std::string const&>() == "chart" && chart_type
        && chart_type->is_string())
        type = chart_type;
    if (!type || !type->is_string())
        return std::nullopt;
    return ChartObject { object, type->get<std::string>(), json_find(*object, "title") };
}

std::vector<std::optional<double>> fitted(std::vector<std::optional<double>> values, std::size_t count)
{
    values.resize(count);
    return values;
}

// Values of every series fitted to the x axis, unless the whole would be too large.
bool fits_value_limit(std::size_t series_count, std::size_t point_count)
{
    // The division cannot overflow as the product of the two counts could, and the first test
    // keeps a zero count out of the divisor.
    return point_count == 0 || series_count <= max_chat_chart_values / point_count;
}

std::optional<ChatChart> series_chart(std::optional<ChatChart::Series> series)
{
    if (!series)
        return std::nullopt;
    return ChatChart { std::nullopt, std::move(*series) };
}

// Points of one element of `series`: its "data", or its "values" when it has no "data".
std::optional<TimeValuePoints> series_element_points(Json const& element)
{
    auto const* points = json_find(element, "data");
    if (!points)
        points = json_find(element, "values");
    if (!points)
        return std::nullopt;
    return read_time_value_points(*points);
}

// Three sources are tried in order: the chart's own series list, time and value points in the
// data, then rows with a label column. Once one element of the list reads, the list decides: if
// build_series_chart then refuses it, the data is not tried.
std::optional<ChatChart> read_series(ChartObject const& chart, Json const& data, bool fill, Json const& options)
{
    if (auto const* elements = chart.find("series"); elements && elements->is_array()) {
        std::vector<ChartSeries> series;
        std::vector<std::string> labels;
        std::size_t count = 0;
        for (auto const& element : *elements) {
            // Counted before an element can be skipped, so names keep their place in the list:
            // with the second of three unnamed elements unreadable, the others are "Series 1" and
            // "Series 3".
            ++count;
            auto points = series_element_points(element);
            if (!points)
                continue;
            std::string name;
            if (auto text = json_get_string(element, "name"))
                name = *text;
            else if (auto symbol = json_get_string(element, "symbol"))
                name = *symbol;
            else
                name = "Series " + std::to_string(count);
            // The first readable series sets the x axis. Later ones are cut or padded to its
            // length by position, without comparing their times: against four labels, a series of
            // two values fills the first two places, whatever its own times say.
            if (series.empty())
                labels = std::move(points->labels);
            // Checked with the new series counted in and before it is padded; going over the limit
            // gives up the whole chart, not just this series.
            if (!fits_value_limit(series.size() + 1, labels.size()))
                return std::nullopt;
            series.push_back({ std::move(name), fitted(std::move(points->values), labels.size()) });
        }
        if (!series.empty())
            return series_chart(build_series_chart(
                ChartXAxis { ChartXAxis::Labels { std::move(labels) } }, std::move(series), fill, options));
        // A series list of which nothing reads leaves the chart's own data to try.
    }
    if (auto points = read_time_value_points(data)) {
        std::string name;
        if (auto symbol = json_get_string(*chart.object, "symbol"))
            name = *symbol;
        else if (chart.title && chart.title->is_string())
            name = chart.title->get<std::string>();
        std::vector<ChartSeries> series { { std::move(name), std::move(points->values) } };
        return series_chart(build_series_chart(
            ChartXAxis { ChartXAxis::Labels { std::move(points->labels) } }, std::move(series), fill, options));
    }
    auto rows = read_category_rows(*chart.object, data);
    if (!rows)
        return std::nullopt;
    return series_chart(build_series_chart(
        ChartXAxis { ChartXAxis::Labels { std::move(rows->labels) } }, std::move(rows->series), fill, options));
}

std::optional<ChatChart> read_category(ChartObject const& chart, Json const& data, bool stacked)
{
    auto rows = read_category_rows(*chart.object, data);
    if (!rows)
        return std::nullopt;
    return ChatChart { std::nullopt,
        ChatChart::Category { std::move(rows->labels), std::move(rows->series), stacked } };
}

std::optional<ChatChart> read_candle_chart(Json const& data)
{
    auto candles = read_candles(data);
    if (!candles)
        return std::nullopt;
    return ChatChart { std::nullopt, ChatChart::Candles { std::move(*candles) } };
}

std::optional<ChatChart> read_histogram(
    ChartObject const& chart, Json const& data, std::optional<std::string> const& title)
{
    if (auto points = read_time_value_points(data)) {
        std::vector<ChartSeries> series { { title.value_or(""), std::move(points->values) } };
        return ChatChart { std::nullopt, ChatChart::Category { std::move(points->labels), std::move(series), false } };
    }
    return read_category(chart, data, false);
}

std::optional<ChatChart> read_pie(ChartObject const& chart, Json const& data, bool donut)
{
    auto rows = read_category_rows(*chart.object, data);
    if (!rows || rows->series.empty())
        return std::nullopt;
    ChatChart::Pie pie { {}, donut };
    // Only the first value column makes slices. Missing, zero and negative values are left out: 5,
    // 0, none and 3 give two slices.
    auto const& values = rows->series.front().values;
    for (std::size_t i = 0; i < rows->labels.size() && i < values.size(); ++i) {
        if (values[i] && *values[i] > 0)
            pie.slices.push_back({ std::move(rows->labels[i]), *values[i] });
    }
    if (pie.slices.empty())
        return std::nullopt;
    return ChatChart { std::nullopt, std::move(pie) };
}

std::optional<ChatChart> read_by_type(
    ChartObject const& chart, Json const& data, Json const& options, std::optional<std::string> const& title)
{
    std::string_view const type = chart.type;
    if (is_one_of(type, std::array<std::string_view, 4> { "line", "stepLine", "multi_line", "lineWithMarkers" }))
        return read_series(chart, data, false, options);
    if (is_one_of(type, std::array<std::string_view, 3> { "area", "baseline", "area_price" }))
        return read_series(chart, data, true, options);
    // The name covers both price bars and category bars. Candles go first, since a price record
    // with a date would also read as a category row; data with fewer than two readable candles
    // falls through.
    if (type == "bar") {
        if (auto candles = read_candle_chart(data))
            return candles;
        return read_category(chart, data, false);
    }
    if (is_one_of(type, std::array<std::string_view, 3> { "barChart", "composed", "groupedBar" }))
        return read_category(chart, data, false);
    if (type == "stackedBar")
        return read_category(chart, data, true);
    if (type == "histogram")
        return read_histogram(chart, data, title);
    if (is_one_of(type,
            std::array<std::string_view, 6> {
                "candlestick", "hollowCandle", "volumeCandle", "heikinAshi", "hlcArea", "highLow" }))
        return read_candle_chart(data);
    if (type == "pie" || type == "donut")
        return read_pie(chart, data, type == "donut");
    // The whole object goes along, because the spot price lies in its summary, beside the data.
    if (type == "iv_smile")
        return read_iv_smile(*chart.object, data);
    if (type == "3d_surface")
        return read_vol_surface(*chart.object, data);
    return std::nullopt;
}

// The first of `keys` that the record holds, whatever its value.
Json const* first_present(Json const& record, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        if (auto const* value = json_find(record, key))
            return value;
    }
    return nullptr;
}

std::optional<double> candle_price(Json const& record, std::string_view long_key, std::string_view short_key)
{
    // The short key counts only when the long one is absent, so an "open" that is no number is not
    // made good by "o".
    auto const* value = first_present(record, { long_key, short_key });
    return value ? chart_number(*value) : std::nullopt;
}

} // namespace

std::size_t ChartXAxis::size() const
{
    return std::visit(
        [](auto const& axis) -> std::size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(axis)>, Labels>)
                return axis.labels.size();
            else
                return axis.values.size();
        },
        points);
}

std::optional<ChatChart> read_chat_chart(Json const& payload)
{
    auto chart = unwrap_chart_object(payload);
    if (!chart)
        return std::nullopt;
    std::optional<std::string> title;
    if (chart->title && chart->title->is_string()) {
        if (auto trimmed = trim(chart->title->get_ref<std::string const&>()); !trimmed.empty())
            title = std::string(trimmed);
    }
    auto const* data = chart->find("data");
    auto const* options = chart->find("options");
    // Missing data becomes null rather than an early exit, because a chart with a series list can
    // do without it. Options of the wrong kind count as none.
    auto read = read_by_type(
        *chart, data ? *data : null_json(), options && options->is_object() ? *options : empty_object(), title);
    if (!read)
        return std::nullopt;
    // Set last, because the readers leave it empty and the histogram one still needs the text
    // while reading.
    read->title = std::move(title);
    return read;
}

std::optional<ChatChart> chart_from_tool_result(std::string_view tool_name, Json const& result)
{
    if (!is_chart_tool(tool_name))
        return std::nullopt;
    auto read_value = [](Json const& value) {
        if (auto const* inner = json_find(value, "structuredContent"); inner && inner->is_object())
            return read_chat_chart(*inner);
        return read_chat_chart(value);
    };
    if (result.is_string()) {
        auto parsed = json_parse(trim(result.get_ref<std::string const&>()));
        if (!parsed)
            return std::nullopt;
        return read_value(*parsed);
    }
    return read_value(result);
}

bool is_chart_tool(std::string_view tool_name)
{
    std::string name(tool_name);
    for (auto prefix : tool_name_prefixes) {
        // The search resumes where text was cut, so a repeated prefix goes too, and a prefix is
        // removed anywhere in the name, not only at its start. "user-kovex-kovexweb_get_iv_smile"
        // loses "kovexweb_", then "user-kovex-", and matches.
        for (auto at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
            name.erase(at, prefix.size());
    }
    return is_one_of(name, chart_tools);
}

std::optional<TimeValuePoints> read_time_value_points(Json const& value)
{
    if (!value.is_array() || value.empty())
        return std::nullopt;
    // One element without both keys refuses the whole list, which leaves callers free to try
    // category rows. It also lets the second loop use the lookups unchecked. A value that is
    // present but no number is kept as a gap.
    for (auto const& element : value) {
        if (!json_find(element, "time") || !json_find(element, "value"))
            return std::nullopt;
    }
    TimeValuePoints points;
    points.labels.reserve(value.size());
    points.values.reserve(value.size());
    for (auto const& element : value) {
        points.labels.push_back(chart_date_label(*json_find(element, "time")));
        points.values.push_back(chart_number(*json_find(element, "value")));
    }
    return points;
}

std::optional<CategoryRows> read_category_rows(Json const& chart, Json const& data)
{
    if (!data.is_array())
        return std::nullopt;
    std::vector<Json const*> rows;
    // Elements that are not objects are dropped before anything is counted, so labels and values
    // cover the same rows.
    for (auto const& element : data) {
        if (element.is_object())
            rows.push_back(&element);
    }
    if (rows.empty())
        return std::nullopt;
    // The first row stands for all: its keys decide the label column and, without "dataKeys", the
    // value columns. A key first seen in a later row is not picked up.
    Json const& first = *rows.front();

    std::optional<std::string> label_key;
    // Order is priority: a row with both "symbol" and "name" is labelled by "name". Failing these
    // keys, the first text entry serves.
    for (auto key : category_label_keys) {
        auto const* value = json_find(first, key);
        if (value && (value->is_string() || value->is_number())) {
            label_key = std::string(key);
            break;
        }
    }
    if (!label_key) {
        for (auto const& [key, value] : first.items()) {
            if (value.is_string()) {
                label_key = key;
                break;
            }
        }
    }
    if (!label_key)
        return std::nullopt;

    std::vector<std::string> value_keys;
    // A "dataKeys" array has the final say, even if it holds no text key and so yields no chart.
    // Otherwise numbers in the first row are taken: {"sector": "Tech", "pe": 30, "fill": 1} is
    // labelled by "sector" and has one series, from "pe".
    if (auto const* keys = json_find(chart, "dataKeys"); keys && keys->is_array()) {
        for (auto const& key : *keys) {
            if (key.is_string())
                value_keys.push_back(key.get<std::string>());
        }
    } else {
        for (auto const& [key, value] : first.items()) {
            if (key != *label_key && key != "fill" && key != "color" && value.is_number() && chart_number(value))
                value_keys.push_back(key);
        }
    }
    if (value_keys.empty() || !fits_value_limit(value_keys.size(), rows.size()))
        return std::nullopt;

    CategoryRows read;
    read.labels.reserve(rows.size());
    for (auto const* row : rows) {
        auto const* label = json_find(*row, *label_key);
        if (!label)
            read.labels.emplace_back();
        else if (label->is_string())
            read.labels.push_back(label->get<std::string>());
        else
            read.labels.push_back(chart_date_label(*label));
    }
    for (auto const& key : value_keys) {
        ChartSeries series { key == "value" ? std::string() : humanize_key(key), {} };
        series.values.reserve(rows.size());
        for (auto const* row : rows) {
            auto const* value = json_find(*row, key);
            series.values.push_back(value ? chart_number(*value) : std::nullopt);
        }
        read.series.push_back(std::move(series));
    }
    return read;
}

std::optional<std::vector<ChartCandle>> read_candles(Json const& data)
{
    if (!data.is_array())
        return std::nullopt;
    std::vector<ChartCandle> candles;
    // Bad records are dropped without leaving a gap. Fewer than two left means no candle chart,
    // which is what sends a "bar" chart on to category rows.
    for (auto const& element : data) {
        if (auto candle = read_candle(element))
            candles.push_back(std::move(*candle));
    }
    if (candles.size() < 2)
        return std::nullopt;
    return candles;
}

std::optional<ChartCandle> read_candle(Json const& record)
{
    auto const* time = first_present(record, { "time", "date", "t" });
    if (!time)
        return std::nullopt;
    auto open = candle_price(record, "open", "o");
    auto high = candle_price(record, "high", "h");
    auto low = candle_price(record, "low", "l");
    auto close = candle_price(record, "close", "c");
    // All four prices are required; volume is not.
    if (!open || !high || !low || !close)
        return std::nullopt;
    // Filled by position: the prices are four plain numbers in a row, so a swapped pair would
    // compile unnoticed.
    return ChartCandle {
        chart_time_ms(*time),
        candle_price(record, "volume", "v"),
        chart_date_label(*time),
        *open,
        *high,
        *low,
        *close,
    };
}

std::optional<ChatChart::Series> build_series_chart(
    ChartXAxis x, std::vector<ChartSeries> series, bool fill, Json const& options)
{
    if (x.size() < 2 || series.empty())
        return std::nullopt;
    ChatChart::Series chart;
    // Must precede the move of the series, whose count it reads. An area chart with two or more
    // series loses its fill here.
    chart.fill = fill && series.size() == 1;
    chart.x = std::move(x);
    chart.series = std::move(series);
    chart.x_label = json_get_string(options, "xAxisLabel");
    chart.y_label = json_get_string(options, "yAxisLabel");
    return chart;
}

} // namespace kovex::core
