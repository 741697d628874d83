// The reconnect-reason watch and the link watcher: the routing table's default routes, sleep
// seen as the wall clock running ahead, and what each publishes.
#include <kovex/core/clock.h>
#include <kovex/net/link_watcher.h>
#include <kovex/net/reconnect_watch.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <gmock/gmock.h>

#include <mutex>
#include <thread>

namespace kovex::net {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Checks how reasons to reconnect are found and passed on, from the pure functions up to the
// running watcher. LinkWatcherRun runs the watch_network_link coroutine on a thread of its own,
// feeds it a route file and a manual clock, and records the text of each published reason. A test
// writes a table, calls round() to let one wait run out, then reads heard() and the health record.
// The order matters: a table written after round() is not seen until the next one.
constexpr char const* header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// The header is there even without rows, so an empty list gives a table with no routes rather than
// an empty text.
std::string route_table(std::vector<std::string> const& rows)
{
    std::string text = header;
    for (auto const& row : rows)
        text += row + "\n";
    return text;
}

// Tab-separated fields in the order of the header. The zero destination makes this a default
// route, and interface and gateway together form the expected text, eth0/0102A8C0.
std::string const default_via_eth0 = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0";
std::string const default_via_wlan0 = "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0";
// Has a destination of its own and a zero gateway, so a table holding just this row has no default
// route.
std::string const local_network = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0";

TEST(ReconnectReason, Texts)
{
    EXPECT_EQ(reconnect_reason_text(reconnect_reason::Slept { 93s }), "system woke after ~93s asleep");
    EXPECT_EQ(reconnect_reason_text(reconnect_reason::NetworkChanged {}), "network changed");
    EXPECT_EQ(reconnect_reason_text(reconnect_reason::Requested {}), "reconnect requested");
}

TEST(ReconnectWatch, NumbersEachValueAndStopsWithTheToken)
{
    auto watch = std::make_shared<ReconnectWatch>();
    std::vector<std::pair<std::uint64_t, ReconnectReason>> heard;
    // The listener writes to heard by reference. heard is declared before the token, so it is
    // still there for as long as the registration can last.
    auto token = watch->listen(
        [&](std::uint64_t version, ReconnectReason const& reason) { heard.emplace_back(version, reason); });
    EXPECT_EQ(watch->version(), 0u);
    watch->publish(reconnect_reason::Requested {});
    watch->publish(reconnect_reason::NetworkChanged {});
    token.reset();
    watch->publish(reconnect_reason::Requested {});
    // The version counts what was published, not what was heard: the third value came after the
    // token was reset and still raises it to 3.
    EXPECT_EQ(watch->version(), 3u);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(std::uint64_t { 1 }, ReconnectReason(reconnect_reason::Requested {})));
    EXPECT_EQ(heard[1], std::make_pair(std::uint64_t { 2 }, ReconnectReason(reconnect_reason::NetworkChanged {})));
    // A token that outlives its watch lets go quietly.
    auto late = watch->listen([](std::uint64_t, ReconnectReason const&) {});
    watch.reset();
    late.reset();
}

TEST(LinkWatcher, DefaultRoutesOfTheRoutingTable)
{
    EXPECT_EQ(default_route_of(route_table({ default_via_eth0, local_network })), "eth0/0102A8C0");
    // Several default routes are joined with a space, so one more or one less changes the text
    // even when the first stays the same.
    EXPECT_EQ(default_route_of(route_table({ default_via_eth0, default_via_wlan0 })), "eth0/0102A8C0 wlan0/0101A8C0");
    EXPECT_EQ(default_route_of(route_table({ local_network })), std::nullopt);
    EXPECT_EQ(default_route_of(header), std::nullopt);
    EXPECT_EQ(default_route_of(""), std::nullopt);
    // A row cut off after the destination has no gateway to report and is passed over.
    EXPECT_EQ(default_route_of(route_table({ "eth0\t00000000" })), std::nullopt);
}

TEST(LinkWatcher, SleepIsTheWallClockRunningAheadByMoreThanFiveSeconds)
{
    EXPECT_EQ(sleep_between(5s, 5s), std::nullopt);
    EXPECT_EQ(sleep_between(10s, 5s), std::nullopt);
    // The wall clock's step comes first, the steady one second. A lead of exactly 5 s is not
    // sleep; 5.001 s is, and is reported as 5 s.
    EXPECT_EQ(sleep_between(10s + 1ms, 5s), 5s);
    EXPECT_EQ(sleep_between(95s, 5s), 90s);
    // A wall clock set back is no sleep.
    EXPECT_EQ(sleep_between(-60s, 5s), std::nullopt);
}

// The watcher on its own runtime and a driven clock.
class LinkWatcherRun {
public:
    explicit LinkWatcherRun(bool server_on_loopback = false)
        : m_folder("link-watcher")
        , m_work(boost::asio::make_work_guard(m_io))
    {
        // The table is written and the listener registered before the coroutine is spawned, and
        // the thread starts last, so the watcher finds a route from the start and no reason goes
        // unheard.
        write(route_table({ default_via_eth0 }));
        m_token = watch->listen([this](std::uint64_t, ReconnectReason const& reason) {
            // Reasons arrive on the io thread while the test reads them from its own.
            std::lock_guard const hold(m_mutex);
            m_heard.push_back(reconnect_reason_text(reason));
        });
        boost::asio::co_spawn(m_io,
            watch_network_link(clock, watch, health, m_folder.path() / "route", server_on_loopback),
            boost::asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~LinkWatcherRun()
    {
        // The work guard keeps run() from returning by itself, so without stop() the join would
        // wait forever. Joining here also ends the thread before the members it uses are
        // destroyed.
        m_io.stop();
        m_thread.join();
    }

    void write(std::string const& table) { kovex::testing::write_file(m_folder.path() / "route", table); }
    // One 5 s round of the watcher, once it waits for it.
    void round(std::chrono::nanoseconds wall_jump = 0s)
    {
        // A failed ASSERT leaves this function but not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
        // The wall clock jumps before advance() sets off the alarm, so the round that wakes
        // already sees the jump.
        clock.set_wall_ms(clock.wall_ms() + std::chrono::duration_cast<std::chrono::milliseconds>(wall_jump).count());
        clock.advance(5s);
        // The round has run once the next wait is set.
        ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
    }
    std::vector<std::string> heard()
    {
        // Returns a copy, so the caller can compare it without holding the lock.
        std::lock_guard const hold(m_mutex);
        return m_heard;
    }

    // Declared before m_io and therefore destroyed after it, as the watcher running there uses the
    // clock.
    core::ManualClock clock { 1'700'000'000'000 };
    std::shared_ptr<ReconnectWatch> watch = std::make_shared<ReconnectWatch>();
    std::shared_ptr<SocketHealthRecord> health = std::make_shared<SocketHealthRecord>();

private:
    kovex::testing::TempFolder m_folder;
    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    std::shared_ptr<void> m_token;
    std::mutex m_mutex;
    std::vector<std::string> m_heard;
    std::thread m_thread;
};

TEST(LinkWatcher, PublishesRouteChangesAndSleepAndMarksTheLinkDown)
{
    LinkWatcherRun run;
    // The first round finds the route written by the constructor, which must not be told as a
    // change.
    run.round();
    EXPECT_TRUE(run.heard().empty());
    EXPECT_FALSE(run.health->link_down());

    run.write(route_table({ default_via_wlan0 }));
    run.round();
    EXPECT_THAT(run.heard(), ElementsAre("network changed"));

    // A route that goes marks the link down and is no reason to reconnect; its return is.
    run.write(route_table({ local_network }));
    run.round();
    EXPECT_TRUE(run.health->link_down());
    EXPECT_THAT(run.heard(), ElementsAre("network changed"));
    run.write(route_table({ default_via_wlan0 }));
    run.round();
    EXPECT_FALSE(run.health->link_down());
    EXPECT_THAT(run.heard(), ElementsAre("network changed", "network changed"));

    // The round takes its usual 5 s on top of the jump, so the wall clock moves 125 s against 5 s
    // and the difference of 120 s is what the text names.
    run.round(120s);
    EXPECT_THAT(run.heard(), ElementsAre("network changed", "network changed", "system woke after ~120s asleep"));
}

TEST(LinkWatcher, AServerOnLoopbackIsNeverOutOfReachForWantOfADefaultRoute)
{
    LinkWatcherRun run(true);
    run.write(route_table({ local_network }));
    // The default route present at the start is gone now. Without the loopback flag this is the
    // step that marks the link down.
    run.round();
    EXPECT_FALSE(run.health->link_down());
    run.write(route_table({}));
    run.round();
    EXPECT_FALSE(run.health->link_down());
    // Routes that come and change are still told.
    run.write(route_table({ default_via_wlan0 }));
    run.round();
    EXPECT_FALSE(run.health->link_down());
    // A single entry: losing the first route published nothing, and neither did the empty table.
    // Only the arrival of the new route did.
    EXPECT_THAT(run.heard(), ElementsAre("network changed"));
}

} // namespace
} // namespace kovex::net
