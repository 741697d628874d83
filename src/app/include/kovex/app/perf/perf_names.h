// The names render timings are recorded under: one per widget view and widget kind, the main
// view's shell and body, and the counter of quotes the market store applies.
#pragma once

#include <string_view>

namespace kovex::app::perf_name {

inline constexpr std::string_view main = "main";
inline constexpr std::string_view body = "body";
inline constexpr std::string_view watchlist = "watchlist";
inline constexpr std::string_view option_chain = "option_chain";
inline constexpr std::string_view chart = "chart";
inline constexpr std::string_view native_chart = "native_chart";
inline constexpr std::string_view positions = "positions";
inline constexpr std::string_view order_history = "order_history";
inline constexpr std::string_view active_trader = "active_trader";
inline constexpr std::string_view time_sales = "time_sales";
inline constexpr std::string_view level2 = "level2";
inline constexpr std::string_view account_details = "account_details";
inline constexpr std::string_view order_entry = "order_entry";
inline constexpr std::string_view order_ticket = "order_ticket";
inline constexpr std::string_view tv = "tv";
inline constexpr std::string_view news = "news";

// Counted once per quote applied.
inline constexpr std::string_view tick = "tick";

} // namespace kovex::app::perf_name
