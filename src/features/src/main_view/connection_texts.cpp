// The connection light's statuses and texts.
#include <kovex/features/main_view/connection_texts.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <variant>

namespace kovex::features {

namespace {

using namespace std::chrono_literals;

// Turns the health of the market and account sockets into statuses, texts and palette roles.
// evaluate_connection collects the facts and summarize_connection makes one row per socket, then
// settles the overall status, which a recent reconnect request can soften. The current time is
// passed in throughout, so all ages in one summary are measured from the same instant.
// whole_seconds never goes below zero, so an instant ahead of now reads as 0 seconds old.
std::int64_t whole_seconds(app::HealthInstant now, app::HealthInstant then)
{
    auto const elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
    return std::max<std::int64_t>(elapsed, 0);
}

constexpr std::string_view separator = " · ";

// Starts in lower case because it usually follows a separator; conn_detail_text capitalises it
// where it opens the text.
std::string last_piece(app::SocketHealth const& health, app::HealthInstant now)
{
    if (!health.last_message)
        return "never connected";
    return "last message " + format_conn_duration(whole_seconds(now, *health.last_message)) + " ago";
}

// Seconds below a minute, else minutes and two-digit seconds: the wait before a retry.
std::string retry_piece(app::HealthInstant retry_at, app::HealthInstant now)
{
    // A retry that is due has no countdown, so the text below never has to show zero or negative
    // seconds.
    if (retry_at <= now)
        return "Retrying now";
    auto const left = retry_at - now;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    // The cast drops the fraction, so any remainder is rounded up: 1.2 s left reads "2s", and 59.5
    // s becomes 60 and reads "1m 00s". A wait that is still running thus never shows 0.
    if (left > std::chrono::seconds(seconds))
        ++seconds;
    if (seconds < 60)
        return fmt::format("Retry in {}s", seconds);
    return fmt::format("Retry in {}m {:02}s", seconds / 60, seconds % 60);
}

ConnStatus status_of(std::uint8_t value)
{
    // Values above 3 are not cast, since they would match no status; they count as Disconnected.
    return value > 3 ? ConnStatus::Disconnected : static_cast<ConnStatus>(value);
}

} // namespace

// Shows at most two units and cuts off the rest: 3725 gives "1h 02m", losing 5 seconds, and 90000
// gives "1d". Negative input reads "0s".
std::string format_conn_duration(std::int64_t s)
{
    s = std::max<std::int64_t>(s, 0);
    if (s <= 59)
        return fmt::format("{}s", s);
    if (s <= 3599)
        return fmt::format("{}m {:02}s", s / 60, s % 60);
    if (s <= 86399)
        return fmt::format("{}h {:02}m", s / 3600, (s % 3600) / 60);
    return fmt::format("{}d", s / 86400);
}

std::string_view conn_status_word(ConnStatus status)
{
    switch (status) {
    case ConnStatus::Connected: return "Connected";
    case ConnStatus::Reconnecting: return "Reconnecting";
    case ConnStatus::Disconnected: return "Disconnected";
    // Breaks out to the return after the switch, which also covers a value outside the
    // enumerators.
    case ConnStatus::NotConnected: break;
    }
    return "Not connected";
}

std::string_view conn_status_heading(ConnStatus status)
{
    switch (status) {
    case ConnStatus::Connected: return "Realtime: connected";
    case ConnStatus::Reconnecting: return "Realtime: reconnecting";
    case ConnStatus::Disconnected: return "Realtime: disconnected";
    case ConnStatus::NotConnected: break;
    }
    return "Realtime: not connected";
}

std::uint32_t kit::ThemePalette::*conn_status_role(ConnStatus status)
{
    switch (status) {
    case ConnStatus::Connected: return &kit::ThemePalette::up;
    case ConnStatus::Reconnecting: return &kit::ThemePalette::warning;
    case ConnStatus::Disconnected: return &kit::ThemePalette::down;
    case ConnStatus::NotConnected: break;
    }
    return &kit::ThemePalette::text_muted;
}

// Picks the wording by the type of the socket state. The last branch takes any type not named
// before it, so a new state added to the variant lands there unless it gets its own branch.
std::string conn_detail_text(app::SocketHealth const& health, ConnStatus status, app::HealthInstant now)
{
    return std::visit(
        [&]<typename S>(S const& state) -> std::string {
            if constexpr (std::is_same_v<S, app::socket_state::SignedOut>) {
                return "Not connected (signed out)";
            } else if constexpr (std::is_same_v<S, app::socket_state::Connecting>) {
                return "Connecting…" + std::string(separator) + last_piece(health, now);
            } else if constexpr (std::is_same_v<S, app::socket_state::WaitingToRetry>) {
                return retry_piece(state.retry_at, now) + std::string(separator) + last_piece(health, now);
            } else {
                std::string text;
                if (status == ConnStatus::Connected) {
                    text = last_piece(health, now);
                    // The cast to unsigned char is needed because toupper is undefined for
                    // negative char values. Index 0 is valid, as last_piece never returns an empty
                    // text.
                    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
                } else if (!health.last_message) {
                    text = "No data yet";
                } else {
                    // Here data once arrived but the status is not Connected: 75 seconds of
                    // silence reads "No data for 1m 15s".
                    text = "No data for " + format_conn_duration(whole_seconds(now, *health.last_message));
                }
                if (health.connected_since)
                    text += std::string(separator) + "connected "
                        + format_conn_duration(whole_seconds(now, *health.connected_since)) + " ago";
                return text;
            }
        },
        health.state);
}

std::optional<std::string> conn_drops_text(app::SocketHealth const& health, app::HealthInstant now)
{
    // Needs both a count and a time, since the text states both. A missing reason only leaves the
    // end of the text empty.
    if (health.drops == 0 || !health.last_drop_at)
        return std::nullopt;
    auto const count = health.drops == 1 ? std::string("1 drop") : fmt::format("{} drops", health.drops);
    return count + " · last " + format_conn_duration(whole_seconds(now, *health.last_drop_at))
        + " ago: " + health.last_drop_reason.value_or("");
}

ConnSummary summarize_connection(ConnHealthFacts const& facts, std::optional<app::HealthInstant> last_reconnect_request)
{
    ConnSummary summary;
    std::uint8_t kind = 0;
    // The order of this list sets the row numbers, market 0 and account 1, which the tooltip uses
    // to name the sockets.
    for (auto const* health : { &facts.market, &facts.account }) {
        auto const status = status_of(app::socket_health_status(*health, facts.no_network, facts.now));
        summary.rows.push_back(ConnRow {
            conn_detail_text(*health, status, facts.now), conn_drops_text(*health, facts.now), kind++, status });
        // Keeps the larger enum value, so the numeric order of ConnStatus decides which socket's
        // status wins.
        summary.overall = std::max(summary.overall, status);
    }
    // With the link down, a socket that does not hear its server is red: that is when the missing
    // network is the likely cause. Sockets that hear their servers say nothing of it.
    summary.no_network = facts.no_network && summary.overall == ConnStatus::Disconnected;
    // Comes after no_network is set, which needs the unsoftened status. For under five whole
    // seconds a request shows as Reconnecting: 4.9 s counts as 4 and qualifies, 5.0 s does not.
    // Only the overall status changes; the rows keep their own.
    if (last_reconnect_request && summary.overall == ConnStatus::Disconnected && !facts.no_network
        && whole_seconds(facts.now, *last_reconnect_request) < 5)
        summary.overall = ConnStatus::Reconnecting;
    return summary;
}

ConnSummary evaluate_connection(app::ConnectionHealthPort const& health,
    std::optional<app::HealthInstant> last_reconnect_request, app::HealthInstant now)
{
    return summarize_connection({ health.snapshot(app::HealthSlot::Market), health.snapshot(app::HealthSlot::Account),
                                    health.link_down(), now },
        last_reconnect_request);
}

} // namespace kovex::features
