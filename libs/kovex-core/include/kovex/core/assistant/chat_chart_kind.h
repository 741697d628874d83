// The name of what an assistant chart draws, for logs and tests.
#pragma once

#include <kovex/core/assistant/chat_chart.h>

#include <string_view>

namespace kovex::core {

// "surface", "candles", "line" (one series), "series", "bar" or "pie".
std::string_view chat_chart_kind_name(ChatChart const& chart);

} // namespace kovex::core
