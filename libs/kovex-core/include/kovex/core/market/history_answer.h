// The chart proxy's history answer ({"s", "t", "o", "h", "l", "c", "v", "nextTime", "errmsg"})
// read into bars, or the lack of data or the error it gives instead.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/market/bar.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::core {

struct HistoryBars {
    std::vector<Bar> bars; // by time, one per time
    bool operator==(HistoryBars const&) const = default;
};
struct HistoryNoData {
    std::optional<std::int64_t> next_time; // Unix ms
    bool operator==(HistoryNoData const&) const = default;
};
struct HistoryError {
    std::string message;
    bool operator==(HistoryError const&) const = default;
};
using ChartHistoryReply = std::variant<HistoryBars, HistoryNoData, HistoryError>;

// The answer's value tree read: bars from the columns, each bar with a finite time and close
// (numbers or numeric texts; a missing open, high or low is the close, a missing volume 0),
// sorted by time with the first of each time kept.
ChartHistoryReply history_reply_from_json(Json const& reply);

// As history_reply_from_json over the text's value tree, read straight from simdjson's document
// where it reads as the tree would; "history: " and the tree reader's error where the text is
// not JSON.
ChartHistoryReply read_history_answer(std::string_view text);

} // namespace kovex::core
