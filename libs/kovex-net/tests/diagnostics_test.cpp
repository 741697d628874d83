// The diagnostic renderings of commands and events, the socket status, the stall probes and
// the terms' locale.
#include <kovex/core/clock.h>
#include <kovex/net/commands.h>
#include <kovex/net/events.h>
#include <kovex/net/socket_health.h>
#include <kovex/net/stall_probe.h>
#include <kovex/testing/captured_log.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace kovex::net {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// A marker that no rendering would contain by chance: finding it in a text means that a secret
// field was printed.
constexpr std::string_view canary = "CANARY-7Q";

// One of every command, each secret field holding the canary.
std::vector<NetCommand> every_command()
{
    std::string const c(canary);
    core::PlaceOrdRequest order;
    order.account_id = c;
    order.symbol = "AAPL";
    core::ReplaceOrdRequest replace;
    replace.account_id = c;
    core::AdvancedOrderWire advanced;
    advanced.type = "OCO";
    advanced.payload = core::OcoWire { c, std::nullopt, {} };
    return {
        command::SignIn { c, c },
        command::SubmitVerificationCode { c },
        command::SignOut {},
        command::SelectAccount { c },
        command::ImportLayoutByCode { "MORNING1" },
        command::ChartHttpRequest { "GET", "/v1/chart/history?symbol=AAPL", std::nullopt, 1, 2 },
        command::SearchSymbols { "AAPL" },
        command::ResolveSymbolNames { { "AAPL" } },
        command::SaveWatchlists {},
        command::DeleteWatchlist { 3 },
        command::FetchOrderHistory { "2026-01-01", "2026-02-01", 1, 0 },
        command::PreviewOrder { order, 4 },
        command::PlaceOrder { order, 5 },
        command::PlaceAdvancedOrder { advanced, 6 },
        command::ReplaceOrder { replace, 7 },
        command::CancelOrder {},
        command::SubscriptionDelta { { { "AAPL", 0, 1, 0, 0 } } },
        command::SubscriptionRelease {},
        command::RequestOptionExpiries { "AAPL" },
        command::RequestOptionContracts { "AAPL", "2026-01-16:M" },
        command::SetNewsSymbols { { "AAPL" } },
        command::FetchNewsArticle {},
        command::FetchNewsImage { "https://img.example/a.png" },
        command::ReconnectSockets {},
        command::CheckAiTerms {},
        command::AcceptAiTerms { "v1", "en-US" },
        command::SendChatMessage { c, c, std::nullopt, std::nullopt, 8 },
        command::StopChatTurn { 8 },
        command::ListChats { 0 },
        command::LoadChatMessages { "c-1" },
        command::DeleteChat { "c-1" },
        command::SubscriptionRenew { { { "AAPL", 0, 0, 1, 0 } } },
    };
}

TEST(CommandRendering, NamesEveryCommandAndNeverShowsASecret)
{
    auto const commands = every_command();
    // Ties the sample list to the variant: a command type added to NetCommand without a sample in
    // every_command() fails here. Only the counts are compared, so a second sample of one type
    // could hide the lack of another.
    ASSERT_EQ(commands.size(), std::variant_size_v<NetCommand>);
    for (auto const& command : commands) {
        auto const text = render_command(command);
        EXPECT_TRUE(text.starts_with(command_name(command))) << text;
        EXPECT_THAT(text, Not(HasSubstr(canary))) << text;
    }
    // A quote inside a value is escaped, so text typed by the user can't look like the end of its
    // field. A command without fields renders as its bare name, with no braces.
    EXPECT_EQ(render_command(command::SearchSymbols { "A\"B" }), "SearchSymbols { query: \"A\\\"B\" }");
    EXPECT_EQ(render_command(command::SignOut {}), "SignOut");
}

TEST(EventRendering, ListsAsCountsAndNoAddress)
{
    // The address is replaced, but Some(...) still tells that one was present. The role is not
    // treated as a secret and appears in full.
    EXPECT_EQ(render_event(event::SignedIn { "trader", "someone@mail.example" }),
        "SignedIn { role: Some(\"trader\"), email: Some(<redacted>) }");
    EXPECT_EQ(render_event(event::SymbolSearchResults { "AA", { {}, {} } }),
        "SymbolSearchResults { query: \"AA\", results: [2 items] }");
    EXPECT_EQ(event_name(NetEvent { event::OrderRequestFailed {} }), "OrderRequestFailed");
}

TEST(TermsLocale, ComesFromLang)
{
    struct Case {
        std::string_view lang;
        std::optional<std::string> locale;
    };
    // The encoding after the dot is dropped and the underscore becomes a hyphen: en_US.UTF-8 gives
    // en-US. C and POSIX name no language, and POSIX.UTF-8 shows that an encoding suffix doesn't
    // turn them into one.
    for (auto const& [lang, locale] : std::array<Case, 5> { {
             { "en_US.UTF-8", "en-US" },
             { "de_DE", "de-DE" },
             { "", std::nullopt },
             { "C", std::nullopt },
             { "POSIX.UTF-8", std::nullopt },
         } })
        EXPECT_EQ(terms_locale(lang), locale) << lang;
}

// A socket that hears its server within 35 s (its keep-alive answers come every 20 s) is green
// whether or not the link is down; the link's being down turns one that does not hear it red at
// once.
TEST(SocketStatus, FollowsStateAgeAndLink)
{
    // An hour past the clock's zero point, so that the ages subtracted below never lead to a time
    // before it.
    Instant const now = Instant() + 1h;
    // Without an age, the socket is connected but has not heard anything yet, which differs from
    // having heard something long ago.
    auto connected = [&](std::optional<std::chrono::seconds> message_age) {
        SocketHealth health;
        health.state = socket_state::Connected {};
        if (message_age)
            health.last_message = now - *message_age;
        return health;
    };
    // Without a duration, down_since stays empty, as in the "first retry" rows. The retry time is
    // always 5 s ahead, so only the length of the outage varies between these rows.
    auto waiting = [&](std::optional<std::chrono::seconds> down_for) {
        SocketHealth health;
        health.state = socket_state::WaitingToRetry { now + 5s };
        if (down_for)
            health.down_since = now - *down_for;
        return health;
    };
    SocketHealth connecting;
    connecting.state = socket_state::Connecting {};
    struct Case {
        char const* name;
        SocketHealth health;
        bool link_down;
        // 0 is signed out, 1 green and 3 red; 2 lies between them, for a socket that is late or
        // still trying while the link is up.
        int status;
    };
    // The rows sit on both sides of each limit. A connected socket leaves 1 when its last message
    // is 35 s old, not 34 s, and then gets 2, or 3 if the link is down. A waiting one goes from 2
    // to 3 at 20 s of outage, not at 19 s. With the link down, waiting and connecting sockets are
    // at 3 without any delay.
    for (auto const& [name, health, link_down, status] : std::vector<Case> {
             { "signed out", SocketHealth {}, false, 0 },
             { "signed out, link down", SocketHealth {}, true, 0 },
             { "connected, nothing yet", connected(std::nullopt), false, 1 },
             { "heard 34 s ago", connected(34s), false, 1 },
             { "heard 35 s ago", connected(35s), false, 2 },
             { "link down, nothing yet", connected(std::nullopt), true, 1 },
             { "link down, heard 10 s ago", connected(10s), true, 1 },
             { "link down, a keep-alive late", connected(21s), true, 1 },
             { "link down, heard 34 s ago", connected(34s), true, 1 },
             { "link down, heard 35 s ago", connected(35s), true, 3 },
             { "first retry", waiting(std::nullopt), false, 2 },
             { "down 19 s", waiting(19s), false, 2 },
             { "down 20 s", waiting(20s), false, 3 },
             { "link down, down 1 s", waiting(1s), true, 3 },
             { "link down, first retry", waiting(std::nullopt), true, 3 },
             { "connecting", connecting, false, 2 },
             { "link down, connecting", connecting, true, 3 },
         })
        EXPECT_EQ(socket_status(health, link_down, now), status) << name;
}

TEST(SocketHealthRecord, DropsCountAndMarkDownOnce)
{
    SocketHealthRecord record;
    Instant const t0 = Instant() + 1h;
    // The outage counts from this first attempt: down_since has to stay at t0 although the failure
    // is recorded at t0 + 1s and the retry planned at t0 + 2s.
    record.mark_connecting(HealthSlot::Account, t0);
    record.record_text(HealthSlot::Account, "closed by the server", t0 + 1s);
    // The wait is added to the time passed in: 2 s from t0 + 2s puts the retry at t0 + 4s. The
    // failure text and the planned retry together make one drop, not two.
    record.set_retry_at(HealthSlot::Account, 2s, t0 + 2s);
    auto const slot = record.snapshot(HealthSlot::Account);
    EXPECT_EQ(slot.drops, 1u);
    EXPECT_EQ(slot.down_since, t0);
    EXPECT_EQ(slot.last_drop_reason, "closed by the server");
    EXPECT_EQ(slot.state, SocketState { socket_state::WaitingToRetry { t0 + 4s } });
    record.mark_connected(HealthSlot::Account, t0 + 5s);
    // Connecting ends the outage, so a later one is timed from its own start. The market slot,
    // untouched throughout, shows that the slots are kept apart.
    EXPECT_FALSE(record.snapshot(HealthSlot::Account).down_since);
    EXPECT_EQ(record.snapshot(HealthSlot::Market).drops, 0u);
}

TEST(StallProbe, SwitchIsThePresenceOfTheVariable)
{
    // Even "0" switches the probe on, because the value is not read. Only a null pointer, which
    // std::getenv returns for an unset variable, leaves it off.
    EXPECT_TRUE(stall_probe_switch(""));
    EXPECT_TRUE(stall_probe_switch("0"));
    EXPECT_FALSE(stall_probe_switch(nullptr));
}

TEST(StallProbe, UiBatchLineFromSixteenMilliseconds)
{
    // The limit itself counts: 16 ms gives a line, while 15.999 ms gives none. The duration must
    // therefore not be rounded to whole milliseconds before it is compared.
    EXPECT_EQ(ui_batch_stall_line(16ms, 1024, 476), "stall-probe ui: event batch of 1024 took 16ms (476 still queued)");
    EXPECT_FALSE(ui_batch_stall_line(15ms + 999us, 1024, 476));
}

TEST(StallProbe, NetworkProbeWarnsFromThirtyMillisecondsLate)
{
    core::ManualClock clock;
    kovex::testing::CapturedLog log("kovex_net::stall_probe");
    boost::asio::io_context io;
    boost::asio::co_spawn(io, run_net_stall_probe(clock), boost::asio::detached);
    std::thread runtime([&] { io.run(); });
    // The clock may move only once the probe has set its alarm. Advanced earlier, the probe would
    // start its sleep from the later time and would not be late at all.
    ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
    // The probe sleeps for 10 ms, so waking at 39 ms is 29 ms late and stays silent. It then
    // sleeps until 49 ms, and the next step takes the clock to 79 ms, 30 ms late, which is the one
    // warning expected.
    clock.advance(39ms); // 29 ms late
    ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
    clock.advance(40ms); // 30 ms late
    // A new alarm means that the probe has dealt with the second wake-up and is asleep again, so
    // stopping now can't cut off its warning.
    ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
    // The probe keeps setting alarms, so run() is ended by stop(). The join comes before the log
    // is read, so that the other thread is done by then.
    io.stop();
    runtime.join();
    EXPECT_EQ(log.warnings(), std::vector<std::string> { "stall-probe net: runtime woke late by ~30ms" });
}

} // namespace
} // namespace kovex::net
