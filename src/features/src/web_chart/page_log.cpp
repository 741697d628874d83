/*
 * Turns the rate limiter's count of dropped lines into one warning; taking a zero count writes
 * nothing.
 */
#include <kovex/features/web_chart/page_log.h>

namespace kovex::features::web_chart {

void log_left_out_page_messages(core::LogRate& rate, spdlog::logger& log, std::string_view page)
{
    if (auto const left_out = rate.take_left_out())
        log.warn("{}: {} log messages left out (more than {} in a second)", page, left_out, page_log_lines_per_second);
}

} // namespace kovex::features::web_chart
