// The native chart's data feed through the chart proxy: the history query, the reading of the
// history reply and of the symbol facts with their session windows, and the bar a time falls in.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/core/market/history_answer.h>
#include <kovex/features/native_chart/interval_text.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::native_chart {

// "/v1/chart/history?" with symbol, resolution, from, to, countback, includeExtended and
// firstDataRequest; a derived minute interval asks for its source step and more bars.
std::string build_chart_history_query(std::string_view symbol, ChartInterval interval, std::uint64_t bars,
    std::optional<std::int64_t> end, std::int64_t now);

// "/v1/chart/symbols?symbol=" and the encoded symbol.
std::string chart_symbols_path(std::string_view symbol);

using core::ChartHistoryReply;
using core::HistoryBars;
using core::HistoryError;
using core::HistoryNoData;

// The history reply's bars, or its lack of data or error (core::read_history_answer).
ChartHistoryReply parse_chart_history_reply(std::string_view body);

// Minutes after New York midnight.
struct SessionWindow {
    std::uint16_t start { 0 };
    std::uint16_t end { 0 };
    bool operator==(SessionWindow const&) const = default;
};

struct ChartSessions {
    SessionWindow regular;
    SessionWindow extended;
    bool operator==(ChartSessions const&) const = default;
};

struct ChartSymbolInfo {
    std::string description;
    std::string exchange;
    std::string time_zone;
    double min_tick { 0.01 };
    std::optional<ChartSessions> sessions; // none round the clock
    bool is_option { false };
};

std::optional<ChartSymbolInfo> parse_chart_symbol_info(std::string_view body);

// The earliest start and latest end of "HHMM-HHMM[:days]" ranges joined by commas; none when any
// range breaks the form.
std::optional<SessionWindow> session_span_minutes(std::string_view text);

// The bar start holding `time`: from the first anchor at or before it, else the New York
// midnight of its day (days and longer) or the epoch grid (minutes).
std::int64_t bar_bucket_start(ChartInterval interval, std::int64_t time, std::span<std::int64_t const> anchors);

// The anchors trade prints are bucketed by: the open times of the newest eight bars, newest first.
std::vector<std::int64_t> recent_bar_times(std::span<std::int64_t const> bar_times);

} // namespace kovex::features::native_chart
