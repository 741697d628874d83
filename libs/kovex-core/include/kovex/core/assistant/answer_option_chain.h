// Option-chain payloads inside assistant answers: the volatility smile and surface.
#pragma once

#include <kovex/core/assistant/chat_chart.h>
#include <kovex/core/json.h>

#include <optional>

namespace kovex::core {

// A Series chart of implied volatility over strikes, with the spot price as its marker.
std::optional<ChatChart> read_iv_smile(Json const& payload, Json const& data);

// A Surface chart: matrices of implied volatility for all contracts, calls and puts.
std::optional<ChatChart> read_vol_surface(Json const& payload, Json const& data);

} // namespace kovex::core
