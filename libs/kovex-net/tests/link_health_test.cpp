// Both sockets against the sandbox on loopback, on a driven clock, with a routing table that has
// no default route (a machine off the network): the link is not down for a server on loopback,
// and for more than a minute of streaming, with the account socket hearing only its keep-alive
// answers, both sockets stay green and neither drops.
#include "socket_run.h"
#include "subscription_wants.h"

#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

namespace kovex::net {
namespace {

using namespace net::testing;

constexpr char const* routes_without_default
    = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";

TEST(LinkHealth, BothSocketsStayGreenOnLoopbackWithoutADefaultRoute)
{
    kovex::testing::TempFolder routes("net-routes");
    kovex::testing::write_file(routes.path() / "route", routes_without_default);
    SocketRun run({ .route_table = routes.path() / "route" }, "net-link-health");
    send_net_command(run.net, command::SubscriptionDelta { { wants("KVXA", true, false, false) } });
    run.sign_in_now();
    ASSERT_TRUE(eventually([&] {
        return std::holds_alternative<socket_state::Connected>(run.health(HealthSlot::Market).state)
            && std::holds_alternative<socket_state::Connected>(run.health(HealthSlot::Account).state);
    }));
    ASSERT_TRUE(run.next<event::QuoteUpdate>());

    // Past the account socket's 65 s silence limit; its keep-alives go at 20, 40 and 60 s.
    for (int second = 1; second <= 70; ++second) {
        run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        ASSERT_TRUE(run.next<event::QuoteUpdate>()) << second;
        run.clock.advance(std::chrono::seconds(1));
        auto const now = run.clock.monotonic();
        if (second % 20 == 0) {
            // The answers are read before the clock moves on.
            ASSERT_TRUE(eventually([&] {
                return run.health(HealthSlot::Market).last_message == now
                    && run.health(HealthSlot::Account).last_message == now;
            })) << second;
        }
        EXPECT_FALSE(run.net.link_down()) << second;
        for (auto const slot : { HealthSlot::Market, HealthSlot::Account }) {
            auto const health = run.health(slot);
            EXPECT_EQ(socket_status(health, run.net.link_down(), now), 1) << second;
            // Heard from, it would be green even for a server the missing route could cut off.
            EXPECT_EQ(socket_status(health, true, now), 1) << second;
            EXPECT_EQ(health.drops, 0u) << second;
        }
        if (HasFailure())
            return; // the first second that fails tells it
    }
}

} // namespace
} // namespace kovex::net
