// The "log" messages of a web page (the chart's and the live TV's) held to a bounded rate: a
// page that logs in a loop writes page_log_lines_per_second of them a second, and a line at the
// end of such a second tells how many were left out.
#pragma once

#include <kovex/core/log_rate.h>

#include <spdlog/logger.h>

#include <cstdint>
#include <string_view>

namespace kovex::features::web_chart {

inline constexpr std::uint32_t page_log_lines_per_second = 10;

// The warning that tells of the messages the rate left out since the last one ("chart page:
// 9990 log messages left out (more than 10 in a second)"); none when it left none out.
void log_left_out_page_messages(core::LogRate& rate, spdlog::logger& log, std::string_view page);

} // namespace kovex::features::web_chart
