// The market stream end to end: the sandbox's load mode sends quotes as fast as it packs them,
// and the network service's market socket, parser and event queue turn them into quote events,
// counted as the UI side takes them.
#include "sandbox.h"

#include <kovex/net/net_service.h>

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>

#include <chrono>
#include <optional>
#include <thread>

namespace {

namespace asio = boost::asio;
using namespace kovex;
using namespace std::chrono_literals;

// The first event of type T within ten seconds; the others are dropped.
template<typename T>
bool wait_for(net::EventReceiver& events)
{
    // A steady clock, so a change of the system time can't stretch or cut the wait. The 100 ms
    // slices let the deadline be checked while no events arrive.
    auto const deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto event = events.receive_for(100ms);
        if (event && std::holds_alternative<T>(*event))
            return true;
    }
    return false;
}

// The notice's text has to match exactly. Events taken on the way are gone, so waits must follow
// the order in which the events come.
bool wait_for_notice(net::EventReceiver& events, std::string_view text)
{
    auto const deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto event = events.receive_for(100ms);
        if (auto* notice = event ? std::get_if<net::event::NetNotice>(&*event) : nullptr;
            notice && notice->text == text)
            return true;
    }
    return false;
}

void BM_MarketStreamEndToEnd(benchmark::State& state)
{
    // Declared first and so destroyed last: the backend and the server both hold on to it.
    asio::io_context io;
    sandbox::Sandbox backend(io, sandbox::Options {});
    sandbox::Server server(
        io, 0,
        [&](sandbox::Request request, bool loopback, sandbox::Respond respond) {
            backend.dispatch(std::move(request), loopback, std::move(respond));
        },
        backend.upgrader());
    std::thread thread([&] { io.run(); });

    net::NetOptions options;
    auto const address = "127.0.0.1:" + std::to_string(server.port());
    options.config.api_url = "http://" + address;
    options.config.ws_url = "ws://" + address;
    options.config.x_api_key = "sandbox-local-dev";
    options.route_table = std::nullopt;
    options.clock = &core::system_clock();
    auto net = net::spawn_net_thread(std::move(options));
    auto& events = net.events();
    // Each && runs the next step only after the previous one succeeded. The comma sends a command,
    // discards its result and yields the wait's.
    bool const ready = wait_for<net::event::SignInRequired>(events)
        && (net::send_net_command(net, net::command::SignIn { "demo@kovex.example", "sandbox-demo" }),
            wait_for<net::event::VerificationRequired>(events))
        && (net::send_net_command(net, net::command::SubmitVerificationCode { "123456" }),
            wait_for_notice(events, "WebSocket authenticated"));
    if (!ready) {
        state.SkipWithError("the market socket did not authenticate");
    } else {
        // Posted, because the backend runs on the io thread and calling it from here would race
        // with it.
        asio::post(io, [&] { backend.market().load(300, 4'000'000); });
        std::size_t quotes = 0;
        for (auto _ : state) {
            // One iteration is one quote: other events are taken and passed over without counting.
            for (;;) {
                auto event = events.receive_for(1s);
                if (!event) {
                    state.SkipWithError("the stream stopped");
                    break;
                }
                if (std::holds_alternative<net::event::QuoteUpdate>(*event)) {
                    ++quotes;
                    break;
                }
            }
        }
        state.counters["records_per_second"]
            = benchmark::Counter(static_cast<double>(quotes), benchmark::Counter::kIsRate);
        asio::post(io, [&] { backend.market().load(0, 0); });
    }
    // Makes run() return so that the join can finish. Both paths come through here, since
    // destroying a joinable thread would terminate the program.
    io.stop();
    thread.join();
}
// Real time, as the work happens on other threads while this one mostly waits; its CPU time would
// overstate the rate.
BENCHMARK(BM_MarketStreamEndToEnd)->UseRealTime()->MinTime(2.0);

} // namespace
