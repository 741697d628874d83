// What the connection light says: the status of each socket from its health slot, the worse of
// the two as the light's colour, and the texts of the tooltip's lines (the socket's state, its
// drops), with the short grace after a reconnect click.
#pragma once

#include <kovex/app/ports/connection_health_port.h>
#include <kovex/kit/theme/theme_palette.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features {

// Ordered from good to bad after the first: the light shows the largest.
enum class ConnStatus : std::uint8_t { NotConnected = 0, Connected = 1, Reconnecting = 2, Disconnected = 3 };

struct ConnRow {
    std::string detail;
    std::optional<std::string> drops;
    // 0 market data, 1 account.
    std::uint8_t kind { 0 };
    ConnStatus status { ConnStatus::NotConnected };
    bool operator==(ConnRow const&) const = default;
};

struct ConnSummary {
    std::vector<ConnRow> rows;
    // The link is down and a socket cannot reach its server: "No network connection".
    bool no_network { false };
    ConnStatus overall { ConnStatus::NotConnected };
};

// The two slots' copies, read at one instant.
struct ConnHealthFacts {
    app::SocketHealth market;
    app::SocketHealth account;
    bool no_network { false };
    app::HealthInstant now {};
};

// Whole seconds: "5s", "1m 05s", "1h 02m", "2d".
std::string format_conn_duration(std::int64_t seconds);

// "Connected", the word of a socket line; "Realtime: connected", the tooltip's heading.
std::string_view conn_status_word(ConnStatus status);
std::string_view conn_status_heading(ConnStatus status);
// The palette role of a status: muted, up, warning, down.
std::uint32_t kit::ThemePalette::*conn_status_role(ConnStatus status);

// The line under a socket's name, and the line of its drops (none before the first drop).
std::string conn_detail_text(app::SocketHealth const& health, ConnStatus status, app::HealthInstant now);
std::optional<std::string> conn_drops_text(app::SocketHealth const& health, app::HealthInstant now);

// Both rows and the light's status; within 5 whole seconds of a reconnect click a
// disconnected light shows as reconnecting, unless there is no network at all.
ConnSummary summarize_connection(
    ConnHealthFacts const& facts, std::optional<app::HealthInstant> last_reconnect_request);

// The same from the network service's record now.
ConnSummary evaluate_connection(app::ConnectionHealthPort const& health,
    std::optional<app::HealthInstant> last_reconnect_request, app::HealthInstant now);

} // namespace kovex::features
