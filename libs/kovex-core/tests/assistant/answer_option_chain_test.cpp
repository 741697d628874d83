// Volatility smiles and surfaces of assistant answers read into charts.
#include <kovex/core/assistant/answer_option_chain.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

using Values = std::vector<std::optional<double>>;

// EXPECT is used because ASSERT cannot stand in a function that returns a value. Text that fails
// to parse marks the test as failed and yields a null value, so the caller can go on.
kovex::Json json(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

// The reader gets the whole payload as well as its data, since the spot price stands in "summary"
// beside "data". A payload without data is passed on as null.
std::optional<ChatChart::Series> smile(std::string_view payload_text)
{
    auto const payload = json(payload_text);
    auto const* data = json_find(payload, "data");
    auto chart = read_iv_smile(payload, data ? *data : kovex::Json());
    if (!chart)
        return std::nullopt;
    // std::get throws if the reader built another kind of chart, which fails the test.
    return std::get<ChatChart::Series>(chart->kind);
}

std::optional<ChatChart::Surface> surface(std::string_view payload_text)
{
    auto const payload = json(payload_text);
    auto const* data = json_find(payload, "data");
    auto chart = read_vol_surface(payload, data ? *data : kovex::Json());
    if (!chart)
        return std::nullopt;
    return std::get<ChatChart::Surface>(chart->kind);
}

// Gathers the names in drawing order, so one comparison checks both which layers exist and how
// they are ordered.
std::vector<std::string> layer_names(ChatChart::Surface const& surface)
{
    std::vector<std::string> names;
    for (auto const& layer : surface.layers)
        names.push_back(layer.name);
    return names;
}

} // namespace

TEST(AnswerIvSmile, ReadsSeriesOverStrikesWithTheSpotMarker)
{
    // The strikes set the length of each series: five calls are cut to three, and two puts are
    // filled up to three. The text "4,500" is read as a number, whereas "x" among the puts leaves
    // a gap. "combined" is not a list and is left out without spoiling the rest.
    auto const chart = smile(R"({"summary": {"spot_price": 4512.3}, "data": {"x": [4400, "4,500", 4600],
        "calls": [0.2, 0.19, 0.18, 0.17, 0.16], "puts": [0.25, "x"], "combined": "not a list"}})");
    ASSERT_TRUE(chart);
    EXPECT_EQ(std::get<ChartXAxis::Values>(chart->x.points).values, (std::vector<double> { 4400, 4500, 4600 }));
    ASSERT_EQ(chart->series.size(), 2u);
    EXPECT_EQ(chart->series[0].name, "Calls");
    EXPECT_EQ(chart->series[0].values, (Values { 0.2, 0.19, 0.18 }));
    EXPECT_EQ(chart->series[1].name, "Puts");
    EXPECT_EQ(chart->series[1].values, (Values { 0.25, std::nullopt, std::nullopt }));
    // The marker keeps the exact price as its position and rounds it to whole dollars in the
    // label.
    EXPECT_EQ(chart->marker, (ChartMarker { 4512.3, "Spot $4,512" }));
    EXPECT_EQ(chart->x_label, "Strike");
    EXPECT_EQ(chart->y_label, "IV %");
    EXPECT_FALSE(chart->fill);
}

TEST(AnswerIvSmile, OrdersSeriesCombinedCallsPutsAndNeedsOne)
{
    // The payload names puts before combined, yet Combined comes first: the order is fixed and
    // does not follow the payload. Without a spot price there is no marker.
    auto const chart = smile(R"({"data": {"x": [1, 2], "puts": [1, 2], "combined": [3, 4]}})");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->series[0].name, "Combined");
    EXPECT_EQ(chart->series[1].name, "Puts");
    EXPECT_FALSE(chart->marker);

    // A gap is allowed in a series but not among the strikes, so the null in x refuses the whole
    // chart. The others have no number in any series, a single strike, no strikes, or data that is
    // not an object.
    for (auto text : {
             R"({"data": {"x": [1, 2], "combined": ["a", "b"]}})",
             R"({"data": {"x": [1, null, 3], "combined": [1, 2, 3]}})",
             R"({"data": {"x": [1], "combined": [1]}})",
             R"({"data": {"combined": [1, 2]}})",
             R"({"data": [1, 2]})",
         })
        EXPECT_FALSE(smile(text)) << text;
}

TEST(AnswerVolSurface, FillsShortRowsAndUsesGivenAxesWhenTheyFit)
{
    // The widest row sets the width, here five, and shorter rows are filled with gaps. x has five
    // values and is used; y has four for three rows, so the row indexes 0, 1, 2 replace it. The
    // null expiry becomes an empty label, which keeps the later dates on their rows.
    auto const chart = surface(R"({"summary": {"spot_price": "$187.42"}, "data": {
        "z": [[1, 2, 3], [1, 2, 3, 4, 5], [1, "x", 3, 4]],
        "x": [10, 20, 30, 40, 50], "y": [7, 30, 90, 180],
        "expiryDates": ["2025-06-20", null, "2025-09-19"]}})");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->x, (std::vector<double> { 10, 20, 30, 40, 50 }));
    EXPECT_EQ(chart->y, (std::vector<double> { 0, 1, 2 }));
    ASSERT_EQ(layer_names(*chart), (std::vector<std::string> { "All" }));
    EXPECT_EQ(chart->layers[0].rows[0], (Values { 1, 2, 3, std::nullopt, std::nullopt }));
    EXPECT_EQ(chart->layers[0].rows[2], (Values { 1, std::nullopt, 3, 4, std::nullopt }));
    EXPECT_EQ(chart->expiry_labels, (std::vector<std::string> { "2025-06-20", "", "2025-09-19" }));
    EXPECT_EQ(chart->spot, 187.42);
    EXPECT_EQ(chart->z_label, "IV %");
}

TEST(AnswerVolSurface, AddsCallAndPutLayersOnlyWhenTheyFit)
{
    // The matrix is two by two and each extra is held against that. x has four values and gives
    // way to indexes, three expiry dates for two rows are dropped, and zPuts with one row is left
    // out. zCalls has the right number of rows, so its rows are fitted to two columns: [1] gains a
    // gap and [2, 3, 4] loses its 4.
    auto const chart = surface(R"({"data": {"z": [[1, 2], [3, 4]], "x": [1, 2, 3, 4],
        "zCalls": [[1], [2, 3, 4]], "zPuts": [[1, 2]], "expiryDates": ["a", "b", "c"]}})");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->x, (std::vector<double> { 0, 1 }));
    ASSERT_EQ(layer_names(*chart), (std::vector<std::string> { "All", "Calls" }));
    EXPECT_EQ(chart->layers[1].rows, (std::vector<Values> { { 1, std::nullopt }, { 2, 3 } }));
    EXPECT_TRUE(chart->expiry_labels.empty());
    EXPECT_FALSE(chart->spot);

    // A layer with the right shape but no number in it is left out too, and that does not stop the
    // puts after it.
    auto const null_calls = surface(R"({"data": {"z": [[1, 2], [3, 4]], "zCalls": [[null], [null, "x"]],
        "zPuts": [[5, 6], [7, 8]]}})");
    ASSERT_TRUE(null_calls);
    EXPECT_EQ(layer_names(*null_calls), (std::vector<std::string> { "All", "Puts" }));
}

TEST(AnswerVolSurface, ReadsABareMatrixWithIndexAxes)
{
    // Data may be the matrix itself; with no room for axes or dates beside it, both axes count
    // from zero.
    auto const chart = surface(R"({"data": [[1, 2, 3], [4, 5, 6]]})");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->x, (std::vector<double> { 0, 1, 2 }));
    EXPECT_EQ(chart->y, (std::vector<double> { 0, 1 }));
    EXPECT_EQ(layer_names(*chart), (std::vector<std::string> { "All" }));
    EXPECT_TRUE(chart->expiry_labels.empty());
}

TEST(AnswerVolSurface, GivesNothingForMatricesTooSmallOrMalformed)
{
    // A surface needs at least two rows and two columns, and one row that is not an array refuses
    // the whole matrix instead of being skipped.
    for (auto text : {
             R"({"data": {"z": [[1, 2, 3]]}})",
             R"({"data": {"z": [[1], [2]]}})",
             R"({"data": {"z": [[1, 2], 3]}})",
             R"({"data": {"z": []}})",
             R"({"data": [[1, 2], "row"]})",
             R"({"data": "matrix"})",
         })
        EXPECT_FALSE(surface(text)) << text;
}

TEST(AnswerVolSurface, RefusesASurfaceThatWouldHoldTooManyCells)
{
    // One wide row and many empty ones: small as text, over a million cells once filled.
    std::string text = R"({"data": {"z": [[)";
    for (int i = 0; i < 1001; ++i)
        text += i == 0 ? "1" : ",1";
    text += "]";
    // With the wide row these make 1,001 rows, and filling each to 1,001 columns would give
    // 1,002,001 cells. The limit has to look at the filled size, since the payload itself holds
    // barely a thousand numbers.
    for (int i = 0; i < 1000; ++i)
        text += ",[]";
    text += "]}}";
    EXPECT_FALSE(surface(text));
}
