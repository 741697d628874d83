// The names of what assistant charts draw, one per chart kind.
#include <kovex/core/assistant/chat_chart_kind.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

// Two points, as a line with a single one would not be read as a chart.
constexpr std::string_view points = R"([{"time": "2024-03-01", "value": 1}, {"time": "2024-03-02", "value": 2}])";

} // namespace

TEST(ChatChartKindName, NamesWhatEachChartDraws)
{
    // Two named series over the same points. The name must tell this chart, "series", from one
    // with a single line, which is called "line".
    std::string const two_series = R"({"type": "multi_line", "series": [{"name": "a", "data": )" + std::string(points)
        + R"(}, {"name": "b", "data": )" + std::string(points) + "}]}";
    struct Case {
        std::string payload;
        std::string_view expected;
    };
    // The names describe the chart that was read and do not repeat the payload's type: "barChart"
    // gives "bar", "candlestick" gives "candles" and "3d_surface" gives "surface".
    for (auto const& [payload, expected] : std::array<Case, 6> { {
             { R"({"type": "line", "data": )" + std::string(points) + "}", "line" },
             { two_series, "series" },
             { R"({"type": "barChart", "data": [{"name": "a", "v": 1}]})", "bar" },
             { R"({"type": "pie", "data": [{"name": "a", "value": 1}, {"name": "b", "value": 2}]})", "pie" },
             { R"({"type": "candlestick", "data": [{"time": 1, "open": 1, "high": 2, "low": 0.5, "close": 1.5},
                   {"time": 2, "open": 1.5, "high": 2, "low": 1, "close": 1}]})",
                 "candles" },
             { R"({"type": "3d_surface", "data": {"x": [1, 2], "y": [7, 14], "z": [[20, 21], [22, 23]]}})", "surface" },
         } }) {
        // Text that does not parse becomes a null value, and the assertion below stops the test
        // before an empty chart is dereferenced.
        auto const chart = read_chat_chart(kovex::core::json_parse(payload).value_or(kovex::Json()));
        ASSERT_TRUE(chart) << payload;
        EXPECT_EQ(chat_chart_kind_name(*chart), expected) << payload;
    }
}
