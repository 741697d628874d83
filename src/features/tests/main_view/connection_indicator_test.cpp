// The connection light: the durations, the texts of a socket's line and its drops, the status of
// the light with the grace after a reconnect click, and the light itself in a window (its click
// while red, its tooltip's lines, its refresh).
#include "kit_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/features/main_view/connection_indicator.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using app::HealthInstant;
using app::SocketHealth;
namespace state = app::socket_state;

// A moment far enough from the clock's start that every "ago" below lies after it.
HealthInstant const t0 = HealthInstant {} + 24h;

// Builds the health of a connected socket as seen at t0: a message age of 40s puts last_message at
// t0 - 40s. Without since, connected_since stays unset, and the detail text then leaves out its
// "connected … ago" part.
SocketHealth connected(std::chrono::nanoseconds message_age, std::optional<std::chrono::nanoseconds> since = {})
{
    SocketHealth health;
    health.state = state::Connected {};
    health.last_message = t0 - message_age;
    if (since)
        health.connected_since = t0 - *since;
    return health;
}

// A default SocketHealth stands for a signed-out socket: no message, no drop and no retry are
// recorded, and the summary reads it as NotConnected.
SocketHealth signed_out()
{
    return {};
}

// Builds a socket waiting for its next attempt. left counts forward from t0 while the two ages
// count back from it. A nullopt message_age means nothing was ever heard, which the text words as
// "never connected"; a nullopt down_for leaves the time of the failure unknown, so the 20 s limit
// for red has nothing to count from.
SocketHealth retrying(std::chrono::nanoseconds left, std::optional<std::chrono::nanoseconds> message_age,
    std::optional<std::chrono::nanoseconds> down_for = {})
{
    SocketHealth health;
    health.state = state::WaitingToRetry { t0 + left };
    if (message_age)
        health.last_message = t0 - *message_age;
    if (down_for)
        health.down_since = t0 - *down_for;
    return health;
}

TEST(FormatConnDuration, WritesSecondsMinutesHoursOrDays)
{
    struct Case {
        std::int64_t seconds;
        char const* text;
    };
    // At most two units are written and the smaller is padded to two digits. What lies below them
    // is cut, not rounded: 3725 s is 1 h, 2 min and 5 s and reads "1h 02m", and 200000 s is about
    // 2.3 days and reads "2d".
    for (auto const& c : std::array<Case, 9> { {
             { 0, "0s" },
             { 5, "5s" },
             { 59, "59s" },
             { 60, "1m 00s" },
             { 65, "1m 05s" },
             { 3600, "1h 00m" },
             { 3725, "1h 02m" },
             { 86400, "1d" },
             { 200000, "2d" },
         } })
        EXPECT_EQ(format_conn_duration(c.seconds), c.text) << c.seconds;
}

TEST(ConnDetailText, SaysWhatTheSocketIsDoing)
{
    struct Case {
        char const* name;
        SocketHealth health;
        bool no_network;
        ConnStatus status;
        std::string detail;
    };
    // Only the state is set. With no last_message the detail has to end in "never connected"
    // instead of an age.
    SocketHealth connecting;
    connecting.state = state::Connecting {};
    // The same silence is judged differently with and without a network: 40s of it is Reconnecting
    // while the network is there, but 35s is already Disconnected when it is gone, and 21s is
    // still Connected. The time left to a retry is rounded up, so 61.2 s reads "1m 02s" and 0.2 s
    // reads "1s"; "Retrying now" appears once nothing is left.
    std::vector<Case> const cases {
        { "signed out", signed_out(), false, ConnStatus::NotConnected, "Not connected (signed out)" },
        { "fresh", connected(2s, 65s), false, ConnStatus::Connected, "Last message 2s ago · connected 1m 05s ago" },
        { "quiet", connected(40s), false, ConnStatus::Reconnecting, "No data for 40s" },
        { "quiet since", connected(40s, 100s), false, ConnStatus::Reconnecting,
            "No data for 40s · connected 1m 40s ago" },
        { "no network, 9 s", connected(9s), true, ConnStatus::Connected, "Last message 9s ago" },
        { "no network, between keep-alives", connected(21s), true, ConnStatus::Connected, "Last message 21s ago" },
        { "no network, 35 s", connected(35s), true, ConnStatus::Disconnected, "No data for 35s" },
        { "connecting", connecting, false, ConnStatus::Reconnecting, "Connecting… · never connected" },
        { "retry 61.2 s", retrying(61'200ms, 120s), false, ConnStatus::Reconnecting,
            "Retry in 1m 02s · last message 2m 00s ago" },
        { "retry 0.2 s", retrying(200ms, std::nullopt), false, ConnStatus::Reconnecting,
            "Retry in 1s · never connected" },
        { "retry 75 s", retrying(75s, 3s), false, ConnStatus::Reconnecting, "Retry in 1m 15s · last message 3s ago" },
        { "retry due", retrying(0s, 3s), false, ConnStatus::Reconnecting, "Retrying now · last message 3s ago" },
    };
    for (auto const& c : cases) {
        // The socket under test goes in first, so its line is row 0. The other is signed out and
        // no click is given, which keeps the grace out of these results.
        auto const summary = summarize_connection({ c.health, signed_out(), c.no_network, t0 }, std::nullopt);
        EXPECT_EQ(summary.rows.at(0).status, c.status) << c.name;
        EXPECT_EQ(summary.rows.at(0).detail, c.detail) << c.name;
    }
}

TEST(ConnDropsText, CountsTheDropsAndNamesTheLast)
{
    auto health = connected(1s);
    // Without a drop there is no text at all, rather than a line saying "0 drops".
    EXPECT_EQ(conn_drops_text(health, t0), std::nullopt);
    health.drops = 1;
    health.last_drop_at = t0 - 5s;
    health.last_drop_reason = "closed by the server";
    EXPECT_EQ(conn_drops_text(health, t0), "1 drop · last 5s ago: closed by the server");
    // Only the count changes here, so the plural is tested on its own: the age and the reason
    // still come from the one last drop.
    health.drops = 3;
    EXPECT_EQ(conn_drops_text(health, t0), "3 drops · last 5s ago: closed by the server");
}

// "No network connection" (the summary's no_network) only while the link is down and a socket
// cannot reach its server.
TEST(SummarizeConnection, TheWorseSocketColoursTheLightAndAClickGivesFiveSecondsOfGrace)
{
    struct Case {
        char const* name;
        SocketHealth market;
        SocketHealth account;
        bool no_network;
        std::optional<HealthInstant> click;
        ConnStatus overall;
        // Defaults to false, so only the cases that expect the missing network to be named spell
        // it out.
        bool says_no_network { false };
    };
    // The limits are tested from both sides. Down for 19 s is amber and 20 s is red; a click 4.9 s
    // ago still holds a long-failed socket at amber, and one exactly 5 s ago no longer does. A
    // missing network overrides the grace, and it also turns a socket that has been down for just
    // 1 s red at once. Signed-out sockets are not blamed on the network.
    std::vector<Case> const cases {
        { "both signed out", signed_out(), signed_out(), false, std::nullopt, ConnStatus::NotConnected },
        { "market quiet 40 s", connected(40s), connected(1s), false, std::nullopt, ConnStatus::Reconnecting },
        { "both fresh", connected(1s), connected(1s), false, std::nullopt, ConnStatus::Connected },
        { "down 19 s", retrying(3s, 30s, 19s), connected(1s), false, std::nullopt, ConnStatus::Reconnecting },
        { "down 20 s", retrying(3s, 30s, 20s), connected(1s), false, std::nullopt, ConnStatus::Disconnected },
        { "first attempt", retrying(3s, std::nullopt), signed_out(), false, std::nullopt, ConnStatus::Reconnecting },
        { "clicked 4.9 s ago", retrying(3s, 30s, 60s), connected(1s), false, t0 - 4'900ms, ConnStatus::Reconnecting },
        { "clicked 5 s ago", retrying(3s, 30s, 60s), connected(1s), false, t0 - 5s, ConnStatus::Disconnected },
        { "clicked, no network", retrying(3s, 30s, 60s), connected(1s), true, t0 - 1s, ConnStatus::Disconnected, true },
        { "no network, both heard", connected(1s), connected(19s), true, std::nullopt, ConnStatus::Connected },
        { "no network, signed out", signed_out(), signed_out(), true, std::nullopt, ConnStatus::NotConnected },
        { "no network, account unheard", connected(1s), connected(35s), true, std::nullopt, ConnStatus::Disconnected,
            true },
        { "no network, market retrying", retrying(3s, 30s, 1s), connected(1s), true, std::nullopt,
            ConnStatus::Disconnected, true },
    };
    for (auto const& c : cases) {
        auto const summary = summarize_connection({ c.market, c.account, c.no_network, t0 }, c.click);
        EXPECT_EQ(summary.overall, c.overall) << c.name;
        EXPECT_EQ(summary.no_network, c.says_no_network) << c.name;
        // A fatal check, because the next two lines index the rows and would read past the end of
        // a shorter vector.
        ASSERT_EQ(summary.rows.size(), 2u) << c.name;
        // The order of the rows is fixed whatever their status: the socket passed first has kind
        // 0, the second kind 1.
        EXPECT_EQ(summary.rows[0].kind, 0) << c.name;
        EXPECT_EQ(summary.rows[1].kind, 1) << c.name;
    }
    // The role is a pointer to a palette member, not a colour, so these checks hold for whatever
    // theme is in use.
    EXPECT_EQ(conn_status_role(ConnStatus::Reconnecting), &kit::ThemePalette::warning);
    EXPECT_EQ(conn_status_role(ConnStatus::Disconnected), &kit::ThemePalette::down);
    EXPECT_EQ(conn_status_role(ConnStatus::Connected), &kit::ThemePalette::up);
    EXPECT_EQ(conn_status_role(ConnStatus::NotConnected), &kit::ThemePalette::text_muted);
}

// The light in a window over a health record of the test's own, with the commands it sends.
class LightHarness {
public:
    // The event receiver is moved into the handle, so m_events has no usable receiver afterwards.
    // The command receiver stays here, which lets sent() see what the light asked for.
    LightHarness()
        : m_commands(net::make_async_queue<net::NetCommand>(m_io.get_executor()))
        , m_events(net::make_event_queue())
        , handle(m_commands.sender, std::make_shared<net::EventReceiver>(std::move(m_events.receiver)), health, nullptr)
    {
        kit::testing::load_fonts_and_icons(t);
        // The light reads its time from this lambda instead of the system clock, so advancing the
        // test clock ages the messages as well as firing timers. The lambda holds this, so the
        // object must stay where it was built.
        indicator
            = connection_indicator_new(ConnectionServices { app::ConnectionHealthPort(handle), app::NetworkPort(handle),
                                           [this] { return t0 + (t.clock().now() - gui::Instant {}); } },
                t.app());
        // The light has to be drawn before a click can find it by its element id.
        window = &t.draw({ 400, 300 },
            [this] { return gui::AnyElement(gui::div().size_full().p(gui::px(10)).child(gui::AnyView(indicator))); });
        t.run_until_parked();
    }

    // Takes the waiting commands out of the queue and returns their names. A second call therefore
    // reports only what was sent since the first, which is how the tests show that a later click
    // sent nothing.
    std::vector<std::string> sent()
    {
        std::vector<std::string> names;
        while (auto command = m_commands.receiver.try_receive())
            names.emplace_back(net::command_name(*command));
        return names;
    }
    // The same sum as in the clock given to the light. Times written to the health record must
    // come from here, or their ages would be measured on another time line.
    HealthInstant now() { return t0 + (t.clock().now() - gui::Instant {}); }
    ConnStatus status() { return indicator.read(t.app()).status; }

private:
    // Members are built in the order of their declaration, so this order matters: the command
    // queue needs the io_context's executor, and handle needs both queues and the health record.
    boost::asio::io_context m_io;
    net::AsyncQueue<net::NetCommand> m_commands;
    net::EventQueue m_events;

public:
    gui::TestApp t;
    std::shared_ptr<net::SocketHealthRecord> health { std::make_shared<net::SocketHealthRecord>() };
    net::NetHandle handle;
    gui::Entity<ConnectionIndicator> indicator;
    gui::Window* window { nullptr };
};

// Follows one light through green, red, amber, red again and back to green. Each step starts from
// the state the step before it left, so the steps cannot be reordered.
TEST(ConnectionIndicatorView, ARedLightClickedSendsOneReconnectAndShowsAmberForFiveSeconds)
{
    LightHarness h;
    EXPECT_EQ(h.status(), ConnStatus::NotConnected);
    h.health->mark_connected(app::HealthSlot::Account, h.now());
    h.health->mark_connected(app::HealthSlot::Market, h.now());
    // Writing to the health record alone does not change the light; it is read again when the
    // light's timer fires, so the clock has to move before the status is checked.
    h.t.advance_clock(1s);
    EXPECT_EQ(h.status(), ConnStatus::Connected) << "the refresh found it";

    h.t.click(*h.window, gui::ElementId("conn-indicator"));
    EXPECT_TRUE(h.sent().empty()) << "a green light does nothing";

    h.health->record_text(app::HealthSlot::Market, "closed by the server", h.now());
    // A retry an hour away cannot fall due during the test, so the market socket stays in its
    // waiting state throughout.
    h.health->set_retry_at(app::HealthSlot::Market, 1h, h.now());
    h.t.advance_clock(20s);
    // Keeps the account socket fresh after 20 s of silence, so that the red that follows can come
    // from the market socket alone. By the check that socket has been down for 21 s, past the
    // limit of 20 s.
    h.health->mark_activity(app::HealthSlot::Account, h.now());
    h.t.advance_clock(1s);
    EXPECT_EQ(h.status(), ConnStatus::Disconnected) << "down for 20 s";

    h.t.click(*h.window, gui::ElementId("conn-indicator"));
    EXPECT_EQ(h.sent(), std::vector<std::string> { "ReconnectSockets" });
    // The clock has not moved since the click, so the amber comes from the click itself and not
    // from the next refresh.
    EXPECT_EQ(h.status(), ConnStatus::Reconnecting) << "at once";
    h.t.advance_clock(4s);
    EXPECT_EQ(h.status(), ConnStatus::Reconnecting);
    h.t.click(*h.window, gui::ElementId("conn-indicator"));
    EXPECT_TRUE(h.sent().empty()) << "an amber light does nothing";
    // This makes 5 s since the click that sent the command. The click on the amber light came a
    // second ago; had it renewed the grace, the light would still be amber here.
    h.t.advance_clock(1s);
    EXPECT_EQ(h.status(), ConnStatus::Disconnected) << "still failing after 5 s";

    h.health->mark_connected(app::HealthSlot::Market, h.now());
    h.t.advance_clock(1s);
    EXPECT_EQ(h.status(), ConnStatus::Connected);
}

TEST(ConnectionIndicatorView, TheTooltipShowsOneBlockPerSocketAndCountsUp)
{
    LightHarness h;
    // The connection is recorded as made 40 s ago, which also dates its last message. The socket
    // is thus already quiet without the clock being advanced.
    h.health->mark_connected(app::HealthSlot::Market, h.now() - 40s);
    h.health->mark_connected(app::HealthSlot::Account, h.now());
    // The tooltip is a view of its own over the same health record and clock. It is drawn here
    // directly instead of by hovering over the light.
    auto tooltip = conn_tooltip_new(
        app::ConnectionHealthPort(h.handle), [&h] { return h.now(); },
        h.indicator.read(h.t.app()).last_reconnect_request, h.t.app());
    auto& window = h.t.draw({ 400, 300 }, [&] { return gui::AnyElement(gui::div().child(gui::AnyView(tooltip))); });
    h.t.run_until_parked();
    // One quiet and one fresh socket give each block its own status word, while the heading
    // follows the worse of the two.
    for (auto const* text : { "Realtime: reconnecting", "Market data", "Account", "Reconnecting", "Connected",
             "No data for 40s · connected 40s ago", "Last message 0s ago · connected 0s ago" })
        EXPECT_TRUE(testing::drew_text(window, h.t.app(), text)) << text;
    h.t.advance_clock(1s);
    EXPECT_TRUE(testing::drew_text(window, h.t.app(), "No data for 41s · connected 41s ago")) << "redrawn each second";
    // The hint belongs to a light that a click would act on, and this one is amber.
    EXPECT_FALSE(testing::drew_text(window, h.t.app(), "Click to reconnect now"));
}

TEST(ConnectionIndicatorView, WithTheLinkDownSocketsThatHearTheirServerStayGreenAndOnlyOneThatCannotSaysWhy)
{
    LightHarness h;
    h.health->set_link_down(true);
    h.health->mark_connected(app::HealthSlot::Market, h.now());
    h.health->mark_connected(app::HealthSlot::Account, h.now());
    auto tooltip = conn_tooltip_new(
        app::ConnectionHealthPort(h.handle), [&h] { return h.now(); },
        h.indicator.read(h.t.app()).last_reconnect_request, h.t.app());
    auto& window = h.t.draw({ 400, 300 }, [&] { return gui::AnyElement(gui::div().child(gui::AnyView(tooltip))); });
    // Keep-alive answers every 20 s: the light never leaves green between them.
    for (int answer = 0; answer < 3; ++answer) {
        // The clock moves one second at a time so that a short flicker would be caught. The last
        // check of each round comes after 20 s of silence, just before the answer is recorded.
        for (int second = 0; second < 20; ++second) {
            h.t.advance_clock(1s);
            EXPECT_EQ(h.status(), ConnStatus::Connected) << answer << " " << second;
        }
        h.health->mark_activity(app::HealthSlot::Market, h.now());
        h.health->mark_activity(app::HealthSlot::Account, h.now());
    }
    // Three rounds of 20 s and these 19 s make 79 s since the connection, hence the "1m 19s"
    // below, with the last answer 19 s old.
    h.t.advance_clock(19s);
    EXPECT_TRUE(testing::drew_text(window, h.t.app(), "Realtime: connected"));
    EXPECT_TRUE(testing::drew_text(window, h.t.app(), "Last message 19s ago · connected 1m 19s ago"));
    EXPECT_FALSE(testing::drew_text(window, h.t.app(), "No network connection"));

    h.health->record_text(app::HealthSlot::Market, "socket error: Network is unreachable", h.now());
    h.health->set_retry_at(app::HealthSlot::Market, 4s, h.now());
    // After one second this socket is far from the 20 s limit, so the red comes from the link
    // being down, and the account socket's recent answer does not prevent it.
    h.t.advance_clock(1s);
    EXPECT_EQ(h.status(), ConnStatus::Disconnected) << "it cannot reach its server";
    EXPECT_TRUE(testing::drew_text(window, h.t.app(), "Realtime: disconnected"));
    EXPECT_TRUE(testing::drew_text(window, h.t.app(), "No network connection"));
}

} // namespace
} // namespace kovex::features
