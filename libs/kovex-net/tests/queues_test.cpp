// The queues between the UI and the network side, the command sender and the request counter.
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/testing/captured_log.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace kovex::net {
namespace {

namespace asio = boost::asio;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the queues from both ends and checks what each side learns once the other is gone. The
// coroutine below drains a receiver into a vector until receive() yields nothing, which is how the
// ordering test finds that its sender has gone. The event queue is read without a coroutine,
// through try_receive and receive_for. The last test sends commands through a handle whose queue
// is already closed, so that each of them ends up in the log.
asio::awaitable<std::vector<int>> receive_all(AsyncReceiver<int> receiver)
{
    std::vector<int> values;
    for (;;) {
        auto value = co_await receiver.receive();
        if (!value)
            co_return values;
        values.push_back(*value);
    }
}

TEST(AsyncQueue, DeliversInOrderThenReportsEveryoneGone)
{
    asio::io_context io;
    auto queue = make_async_queue<int>(io.get_executor());
    // The coroutine is only scheduled here and runs inside io.run() below, so the values pile up
    // in the queue first.
    auto received = asio::co_spawn(io, receive_all(std::move(queue.receiver)), asio::use_future);
    // The thread's function owns the sender, so the sender is destroyed by the time join()
    // returns. Were it still alive, receive_all would wait for more and io.run() would not return.
    std::thread producer([sender = std::move(queue.sender)] {
        for (int i = 0; i < 100; ++i)
            EXPECT_FALSE(sender.send(i));
    });
    producer.join();
    io.run();
    auto const values = received.get();
    ASSERT_EQ(values.size(), 100u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

TEST(AsyncQueue, ASendToAGoneReceiverHandsTheValueBack)
{
    asio::io_context io;
    auto queue = make_async_queue<std::string>(io.get_executor());
    queue.receiver.close();
    EXPECT_TRUE(queue.sender.is_closed());
    // An empty result means the value was taken, a filled one hands it back. That is why the
    // ordering test expects false from each send.
    EXPECT_EQ(queue.sender.send("kept"), std::optional<std::string>("kept"));
}

TEST(EventQueue, WakesTheReceiverAndDropsAfterItIsGone)
{
    auto queue = make_event_queue();
    std::atomic<int> wakes { 0 };
    queue.receiver.set_waker([&] { ++wakes; });
    // Here true means the event was taken, the reverse of how the async queue's result reads.
    EXPECT_TRUE(queue.sender.send(event::NetNotice { "one" }));
    EXPECT_TRUE(queue.sender.send(event::SignedOut {}));
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(queue.receiver.waiting(), 2u);
    EXPECT_EQ(event_name(*queue.receiver.try_receive()), "NetNotice");
    EXPECT_FALSE(queue.receiver.is_closed());

    auto sender = queue.sender;
    {
        // Moving the receiver into the inner scope destroys it at the closing brace, while the
        // sender lives on.
        auto gone = std::move(queue.receiver);
    }
    EXPECT_FALSE(sender.send(event::SignedOut {}));
}

TEST(EventQueue, ClosesOnceEverySenderIsGoneAndItIsEmpty)
{
    auto queue = make_event_queue();
    // One event is left waiting, so losing the last sender is not enough to close the queue: it
    // must be drained as well.
    queue.sender.send(event::SignInRequired {});
    {
        auto last = std::move(queue.sender);
    }
    EXPECT_FALSE(queue.receiver.is_closed());
    EXPECT_TRUE(queue.receiver.try_receive());
    EXPECT_TRUE(queue.receiver.is_closed());
    EXPECT_FALSE(queue.receiver.receive_for(std::chrono::milliseconds(1)));
}

TEST(RequestIds, AreDistinctAcrossThreads)
{
    // Sized up front so that the references held by the threads stay valid. Each thread fills its
    // own vector and needs no lock.
    std::vector<std::vector<std::uint64_t>> taken(1000);
    std::vector<std::thread> threads;
    for (auto& ids : taken)
        threads.emplace_back([&ids] {
            for (int i = 0; i < 10; ++i)
                ids.push_back(next_request_id());
        });
    for (auto& thread : threads)
        thread.join();
    std::set<std::uint64_t> all;
    for (auto const& ids : taken)
        all.insert(ids.begin(), ids.end());
    // A set drops duplicates: 1000 threads times 10 ids give 10,000, and a single id handed out
    // twice would leave 9,999.
    EXPECT_EQ(all.size(), 10'000u);
}

TEST(SendNetCommand, AClosedQueueLogsTheRedactedCommand)
{
    asio::io_context io;
    auto queue = make_async_queue<NetCommand>(io.get_executor());
    // Closed before the handle is built, so both commands below are refused and logged.
    queue.receiver.close();
    NetHandle handle(std::move(queue.sender), std::make_shared<EventReceiver>(make_event_queue().receiver),
        std::make_shared<SocketHealthRecord>(), nullptr);
    kovex::testing::CapturedLog log("kovex_net");
    send_net_command(handle, command::SignIn { "canary@mail.example", "canary-password" });
    send_net_command(handle, command::SubmitVerificationCode { "918273" });
    auto const lines = log.errors();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "net command dropped: SignIn { email: <redacted>, password: <redacted> }");
    EXPECT_EQ(lines[1], "net command dropped: SubmitVerificationCode { code: <redacted> }");
    for (auto const& line : lines) {
        EXPECT_THAT(line, Not(HasSubstr("canary")));
        EXPECT_THAT(line, Not(HasSubstr("918273")));
    }
}

} // namespace
} // namespace kovex::net
