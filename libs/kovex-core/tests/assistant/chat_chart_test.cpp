// Chart payloads and chart tool results read into the five chart kinds.
#include <kovex/core/assistant/chat_chart.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

using Values = std::vector<std::optional<double>>;
using Labels = std::vector<std::string>;

// A text that does not parse records a failure with the text shown and still returns a default
// Json, so the test goes on to its own check instead of dereferencing an empty result.
kovex::Json json(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

// An empty result has two causes: the payload was refused, which is silent here, or it was read as
// another kind, which adds its own failure. A caller's ASSERT_TRUE stops the test in both cases,
// and the extra message tells them apart.
template<typename Kind>
std::optional<Kind> read_as(std::string_view text)
{
    auto chart = read_chat_chart(json(text));
    if (!chart)
        return std::nullopt;
    if (auto const* kind = std::get_if<Kind>(&chart->kind))
        return *kind;
    ADD_FAILURE() << "another kind of chart: " << text;
    return std::nullopt;
}

// An axis that holds something other than labels gives an empty list, so a comparison against
// expected labels fails cleanly where std::get would throw.
Labels labels_of(ChatChart::Series const& chart)
{
    auto const* labels = std::get_if<ChartXAxis::Labels>(&chart.x.points);
    return labels ? labels->labels : Labels {};
}

// Only the array is given, so each test splices it in after a "data" key and closes the braces
// itself. The three values cover the cases of interest: a plain number, a currency text that reads
// as 2, and a text that reads as no number.
constexpr std::string_view three_points
    = R"([{"time": "2024-03-01", "value": 1}, {"time": "2024-03-02", "value": "$2"}, {"time": "2024-03-03", "value": "x"}])";

} // namespace

TEST(ChatChartRead, ReadsALineOfTimeValuePoints)
{
    auto chart = read_chat_chart(json(R"({"type": "line", "title": " AAPL close ", "symbol": "AAPL",
        "options": {"xAxisLabel": "Date", "yAxisLabel": ""}, "data": )"
        + std::string(three_points) + "}"));
    ASSERT_TRUE(chart);
    // The spaces around the title in the payload are trimmed.
    EXPECT_EQ(chart->title, "AAPL close");
    auto const& series = std::get<ChatChart::Series>(chart->kind);
    EXPECT_EQ(labels_of(series), (Labels { "2024-03-01", "2024-03-02", "2024-03-03" }));
    ASSERT_EQ(series.series.size(), 1u);
    // Both a title and a symbol are present, and the symbol names the series. Without a symbol the
    // title is used, as the "Outer" case below shows.
    EXPECT_EQ(series.series[0].name, "AAPL");
    // The unreadable "x" stays as an empty value. Dropping it would leave two values against three
    // labels and shift any later point onto the wrong date.
    EXPECT_EQ(series.series[0].values, (Values { 1, 2, std::nullopt }));
    EXPECT_EQ(series.x_label, "Date");
    EXPECT_EQ(series.y_label, "");
    EXPECT_FALSE(series.marker);
    EXPECT_FALSE(series.fill);
}

TEST(ChatChartRead, UndoesTheWrapperForms)
{
    // The type "chart" is only a wrapper here, and "chartType" carries the real type.
    auto const chart_type = read_as<ChatChart::Series>(
        R"({"type": "chart", "chartType": "line", "data": )" + std::string(three_points) + "}");
    ASSERT_TRUE(chart_type);

    // The "engine" key counts by its presence, since its value is null here. It makes the outer
    // "kind" win over the inner type: "area" replaces "bar", which would have read as categories
    // or candles. The outer title replaces "Inner" in the same way.
    auto const engine = read_chat_chart(json(R"({"kind": "area", "engine": null, "title": "Outer",
        "payload": {"type": "bar", "title": "Inner", "data": )"
        + std::string(three_points) + "}}"));
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->title, "Outer");
    ASSERT_TRUE(std::holds_alternative<ChatChart::Series>(engine->kind));
    // Fill is set for an area of one series, so this confirms that the type came from the outer
    // "kind".
    EXPECT_TRUE(std::get<ChatChart::Series>(engine->kind).fill);
    EXPECT_EQ(std::get<ChatChart::Series>(engine->kind).series[0].name, "Outer");

    // Without "engine" the kind is ignored and the outer type decides.
    EXPECT_FALSE(read_chat_chart(json(R"({"kind": "area", "payload": {"type": "line"}})")));

    // With a "chart" wrapper only the inner object counts. The outer title and symbol are dropped,
    // so the chart has no title and its series is left with an empty name.
    auto const wrapped = read_chat_chart(json(R"({"title": "Lost", "symbol": "LOST", "chart": {"type": "line",
        "data": )"
        + std::string(three_points) + "}}"));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->title, std::nullopt);
    EXPECT_EQ(std::get<ChatChart::Series>(wrapped->kind).series[0].name, "");
}

TEST(ChatChartRead, GivesNothingForUnknownOrUnreadablePayloads)
{
    // Each payload breaks one rule. Types must be known, in exact case and given as text; a line
    // needs two points; candle data must be an array; a pie needs a slice above zero; "dataKeys"
    // may not be empty; and rows must be objects. The bar row with "12" fails because a text does
    // not make its key a value key when none is named, although a key listed in "dataKeys" may
    // hold number texts.
    for (auto text : {
             R"({"type": "scatter", "data": [{"time": 1, "value": 1}, {"time": 2, "value": 2}]})",
             R"({"type": "Line", "data": [{"time": 1, "value": 1}, {"time": 2, "value": 2}]})",
             R"({"type": "line", "data": [{"time": 1, "value": 1}]})",
             R"({"type": "line"})",
             R"({"data": [{"time": 1, "value": 1}, {"time": 2, "value": 2}]})",
             R"({"type": 3})",
             R"({"type": "candlestick", "data": {"time": 1, "open": 1, "high": 1, "low": 1, "close": 1}})",
             R"({"type": "pie", "data": [{"name": "a", "value": 0}, {"name": "b", "value": -2}]})",
             R"({"type": "barChart", "dataKeys": [], "data": [{"name": "a", "v": 1}]})",
             R"({"type": "barChart", "data": [{"name": "a", "v": "12"}]})",
             R"({"type": "barChart", "data": [1, 2]})",
             R"("line")",
         })
        EXPECT_FALSE(read_chat_chart(json(text))) << text;
}

TEST(ChatChartRead, AlignsSeriesByPositionOnTheFirstSeriesAxis)
{
    // The first series sets the axis length. B has five points and A three, so B is cut to 1, 2,
    // 3, and its times of 9 are ignored because points are matched by index. B also shows that
    // "symbol" can give the name and "values" the points.
    auto const short_first = read_as<ChatChart::Series>(R"({"type": "area", "series": [
        {"name": "A", "data": [{"time": 1, "value": 1}, {"time": 2, "value": 2}, {"time": 3, "value": 3}]},
        {"symbol": "B", "values": [{"time": 9, "value": 1}, {"time": 9, "value": 2}, {"time": 9, "value": 3},
                                   {"time": 9, "value": 4}, {"time": 9, "value": 5}]}]})");
    ASSERT_TRUE(short_first);
    EXPECT_EQ(labels_of(*short_first).size(), 3u);
    EXPECT_EQ(short_first->series[1].name, "B");
    EXPECT_EQ(short_first->series[1].values, (Values { 1, 2, 3 }));
    EXPECT_FALSE(short_first->fill) << "an area of two series is not filled";

    // Here the later series is the shorter one, so it is padded with empty values up to the three
    // points of A.
    auto const long_first = read_as<ChatChart::Series>(R"({"type": "line", "series": [
        {"name": "A", "data": [{"time": 1, "value": 1}, {"time": 2, "value": 2}, {"time": 3, "value": 3}]},
        {"name": "B", "data": [{"time": 1, "value": 5}]}]})");
    ASSERT_TRUE(long_first);
    EXPECT_EQ(long_first->series[1].values, (Values { 5, std::nullopt, std::nullopt }));
}

TEST(ChatChartRead, NamesUnnamedSeriesByTheirPositionCountingSkippedOnes)
{
    // The second element has no points and the last is not an object, so both are left out. The
    // third keeps the number of its place in the payload: it lands at index 1 of the result but is
    // named "Series 3", not "Series 2".
    auto const chart = read_as<ChatChart::Series>(R"({"type": "line", "series": [
        {"name": "A", "data": [{"time": 1, "value": 1}, {"time": 2, "value": 2}]},
        {"name": "skipped"},
        {"data": [{"time": 1, "value": 3}, {"time": 2, "value": 4}]},
        7]})");
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->series.size(), 2u);
    EXPECT_EQ(chart->series[1].name, "Series 3");
}

TEST(ChatChartRead, FallsBackToTheChartDataWhenNoSeriesElementReads)
{
    // The "series" array is present but yields nothing, so the top-level "data" is read as one
    // series instead of the chart being refused.
    auto const chart = read_as<ChatChart::Series>(
        R"({"type": "line", "series": [{"name": "empty"}], "data": )" + std::string(three_points) + "}");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->series.size(), 1u);
}

TEST(ChatChartRead, ReadsCategoryRowsWithHumanizedSeriesNames)
{
    // "color" and "fill" hold numbers but must not become series, and "note" is no number at all.
    // The text row is dropped, while the row without a name keeps its place under an empty label,
    // so three labels remain from four rows.
    auto const chart = read_as<ChatChart::Category>(R"({"type": "barChart", "data": [
        {"color": 1, "name": "AAPL", "revenue_growth": 8.1, "value": 2, "fill": 3, "note": "x"},
        {"name": "MSFT", "revenue_growth": "12%"},
        "skipped",
        {"revenue_growth": 1}]})");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->labels, (Labels { "AAPL", "MSFT", "" }));
    ASSERT_EQ(chart->series.size(), 2u);
    EXPECT_EQ(chart->series[0].name, "Revenue growth");
    // "12%" reads as 12, not 0.12. The key was already chosen as a value key, so a text in a later
    // row is accepted.
    EXPECT_EQ(chart->series[0].values, (Values { 8.1, 12, 1 }));
    // The "value" key is not humanized to "Value". The payload has no title, so the series name is
    // empty; the histogram test shows the title being used for the same key.
    EXPECT_EQ(chart->series[1].name, "");
    EXPECT_EQ(chart->series[1].values, (Values { 2, std::nullopt, std::nullopt }));
    EXPECT_FALSE(chart->stacked);

    auto const stacked = read_as<ChatChart::Category>(R"({"type": "stackedBar", "data": [{"name": "a", "v": 1}]})");
    ASSERT_TRUE(stacked);
    EXPECT_TRUE(stacked->stacked);
}

TEST(ChatChartRead, ChoosesLabelAndValueKeysAsTheRowsAllow)
{
    // Keys listed in "dataKeys" are taken as given: the text "12.5" is read as a number, and
    // "missing" still makes a series whose values are empty. Only the entry 3 is dropped, as it is
    // not a text, which leaves two series.
    auto const data_keys = read_as<ChatChart::Category>(
        R"({"type": "groupedBar", "dataKeys": ["price", 3, "missing"], "data": [{"name": "a", "price": "12.5"}]})");
    ASSERT_TRUE(data_keys);
    ASSERT_EQ(data_keys->series.size(), 2u);
    EXPECT_EQ(data_keys->series[0].values, (Values { 12.5 }));
    EXPECT_EQ(data_keys->series[1].values, (Values { std::nullopt }));

    // No row holds a text, so the time key "x" supplies the label. The 5 is read as five seconds
    // after the epoch, which falls on 1970-01-01.
    auto const time_labels = read_as<ChatChart::Category>(R"({"type": "composed", "data": [{"x": 5, "y": 1}]})");
    ASSERT_TRUE(time_labels);
    EXPECT_EQ(time_labels->labels, (Labels { "1970-01-01" }));

    // The label key is "q", the one that holds a text in the first row, while "n" is null there.
    // In the second row the same key holds 7, which is written as a date, so one axis can mix
    // texts and dates.
    auto const first_string = read_as<ChatChart::Category>(
        R"({"type": "barChart", "data": [{"n": null, "q": "Q1", "v": 4}, {"q": 7, "v": 5}]})");
    ASSERT_TRUE(first_string);
    EXPECT_EQ(first_string->labels, (Labels { "Q1", "1970-01-01" }));
    EXPECT_EQ(first_string->series[0].name, "V");
}

TEST(ChatChartRead, ReadsBarsAsCandlesWhenTheyHoldTwoOhlcRecords)
{
    // Two readable records are enough to turn a "bar" into candles. The first uses long keys and a
    // currency text, the second one-letter keys. The third is left out although "o" holds a
    // number, because its "open" does not read, and the fourth has no time key.
    auto const candles = read_as<ChatChart::Candles>(R"({"type": "bar", "data": [
        {"time": 1.7e9, "open": "$10", "high": 12, "low": 9, "close": 11, "volume": 1000},
        {"t": "2024-03-01", "o": 11, "h": 13, "l": 10, "c": 12},
        {"date": 3, "open": "x", "o": 1, "high": 1, "low": 1, "close": 1},
        {"open": 1, "high": 1, "low": 1, "close": 1}]})");
    ASSERT_TRUE(candles);
    ASSERT_EQ(candles->candles.size(), 2u);
    // The initializer follows the field order of ChartCandle: time, volume, label, then open,
    // high, low and close. The time 1.7e9 is in seconds and is stored as 1,700,000,000,000
    // milliseconds.
    EXPECT_EQ(candles->candles[0], (ChartCandle { 1'700'000'000'000, 1000, "2023-11-14", 10, 12, 9, 11 }));
    EXPECT_EQ(candles->candles[1].time_ms, 1'709'251'200'000);
    EXPECT_EQ(candles->candles[1].volume, std::nullopt);

    // A single record is below the limit of two, so the same type falls back to categories. The
    // time becomes the label, and the four prices become four series.
    auto const one_candle = read_as<ChatChart::Category>(
        R"({"type": "bar", "data": [{"time": "2024-03-01", "open": 1, "high": 2, "low": 0.5, "close": 1.5}]})");
    ASSERT_TRUE(one_candle);
    EXPECT_EQ(one_candle->labels, (Labels { "2024-03-01" }));
    EXPECT_EQ(one_candle->series.size(), 4u);
}

TEST(ChatChartRead, KeepsCandlesWhoseTimeDoesNotRead)
{
    // A candle needs a time key but not a readable time. The label then carries what was given,
    // "Q1" or the text "null", and the time itself stays empty. A record without the key is
    // dropped, as in the bar test above.
    auto const candles = read_as<ChatChart::Candles>(R"({"type": "heikinAshi", "data": [
        {"time": "Q1", "open": 1, "high": 1, "low": 1, "close": 1},
        {"time": null, "open": 1, "high": 1, "low": 1, "close": 1}]})");
    ASSERT_TRUE(candles);
    EXPECT_EQ(candles->candles[0].time_ms, std::nullopt);
    EXPECT_EQ(candles->candles[0].label, "Q1");
    EXPECT_EQ(candles->candles[1].label, "null");
}

TEST(ChatChartRead, ReadsHistogramsAndPies)
{
    // A histogram takes plain time and value points but reads as categories, with the title naming
    // the series.
    auto const histogram = read_as<ChatChart::Category>(
        R"({"type": "histogram", "title": "Volume", "data": )" + std::string(three_points) + "}");
    ASSERT_TRUE(histogram);
    EXPECT_EQ(histogram->labels.size(), 3u);
    EXPECT_EQ(histogram->series[0].name, "Volume");

    // The zero slice is dropped and the text "40" counts as a number, so two of the three rows
    // remain in their original order.
    auto const donut = read_as<ChatChart::Pie>(R"({"type": "donut", "data": [
        {"sector": "Tech", "weight": 60}, {"sector": "Cash", "weight": 0}, {"sector": "Energy", "weight": "40"}]})");
    ASSERT_TRUE(donut);
    EXPECT_TRUE(donut->donut);
    EXPECT_EQ(donut->slices, (std::vector<PieSlice> { { "Tech", 60 }, { "Energy", 40 } }));
}

TEST(ChatChartRead, RefusesChartsThatWouldHoldTooManyValues)
{
    // 1,001 one-point series padded to 1,000 points each.
    std::string text = R"({"type": "line", "series": [{"data": [)";
    // The first series gets 1,000 points and so fixes the axis length that the later series are
    // padded to. The comma goes before every point except the first to keep the JSON valid.
    for (int i = 0; i < 1000; ++i)
        text += std::string(i == 0 ? "" : ",") + R"({"time": 1, "value": 1})";
    // This closes the first series only; the outer "series" array stays open for the ones that
    // follow.
    text += "]}";
    // Each added series holds one point but would take 1,000 values after padding. The text has
    // just 2,000 points while the chart would hold 1,001 times 1,000, or 1,001,000 values, so a
    // limit on the points read would not catch it.
    for (int i = 0; i < 1000; ++i)
        text += R"(, {"data": [{"time": 1, "value": 1}]})";
    text += "]}";
    EXPECT_FALSE(read_chat_chart(json(text)));
}

TEST(ChatChartTool, KnowsChartToolsUnderTheirPrefixes)
{
    // Prefixes may be joined with underscores or hyphens and may be repeated. The last name
    // carries the word in its middle, where it is part of the tool's name and not a prefix.
    for (auto name : { "get_iv_smile", "kovexweb_get_historical_bars", "user-kovex-get_indices_bars",
             "DavudereDUV_get_volatility_surface", "kovexweb_kovexweb_get_stocks_aggregates",
             "get_kovexweb_indices_chart_bars" })
        EXPECT_TRUE(is_chart_tool(name)) << name;
    // Matching is exact in case and at the end of the name: a capital "Get" or a trailing "_v2" is
    // enough to refuse it.
    for (auto name : { "get_quote", "Get_iv_smile", "get_iv_smile_v2", "" })
        EXPECT_FALSE(is_chart_tool(name)) << name;
}

TEST(ChatChartTool, ReadsResultsAsObjectsTextsOrStructuredContent)
{
    auto const line = R"({"type": "line", "data": )" + std::string(three_points) + "}";
    EXPECT_TRUE(chart_from_tool_result("get_historical_bars", json(line)));
    // Building a Json from a std::string makes a JSON string that holds the text and does not
    // parse it. This covers tools that return their result as text.
    EXPECT_TRUE(chart_from_tool_result("get_historical_bars", kovex::Json(line)));
    // The outer type is not a known chart, so the reader has to go on to "structuredContent". The
    // spaces added around the text below must not stop it from being parsed.
    auto const wrapped = R"({"type": "unknown", "structuredContent": )" + line + "}";
    EXPECT_TRUE(chart_from_tool_result("kovexweb_get_historical_bars", kovex::Json(" " + wrapped + " ")));
    // The content is the same as above; only the tool name decides that no chart is read.
    EXPECT_FALSE(chart_from_tool_result("get_quote", json(line)));
    // One extra bracket makes the whole text invalid JSON. The readable chart at its start is not
    // used.
    EXPECT_FALSE(chart_from_tool_result("get_historical_bars", kovex::Json(line + "]")));
}
