// The REST client: small authenticated GETs per second against the sandbox on loopback, one at a
// time over one connection and eight at once.
#include "running.h"

#include <kovex/net/rest.h>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <thread>

namespace {

namespace asio = boost::asio;
using namespace kovex;

// Each GET starts only after the one before it is answered, so a task has one request in flight. A
// failed one is not retried, just left out of the returned count.
asio::awaitable<std::size_t> fetch_many(net::RestContext& context, std::size_t count)
{
    std::size_t ok = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto answer = co_await net::fetch_json(context, net::HttpMethod::Get, "/v1/terms/status");
        ok += answer ? 1 : 0;
    }
    co_return ok;
}

void BM_RestSmallGets(benchmark::State& state)
{
    auto const parallel = static_cast<std::size_t>(state.range(0));
    sandbox::Running sandbox;
    sandbox.add_token("bench-token");
    asio::io_context io;
    // Keeps the four threads inside run() while no request is pending, as between iterations.
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { io.run(); });
    net::RestContext context("http://127.0.0.1:" + std::to_string(sandbox.port()), "sandbox-local-dev",
        net::HttpClient::create(io.get_executor()));
    context.with_session([](net::AuthSession& session) { session.access_token = "bench-token"; });

    // With 8 tasks an iteration makes 8 × 50 = 400 GETs.
    constexpr std::size_t per_task = 50;
    std::size_t done = 0;
    for (auto _ : state) {
        std::vector<std::future<std::size_t>> tasks;
        for (std::size_t i = 0; i < parallel; ++i)
            tasks.push_back(asio::co_spawn(io, fetch_many(context, per_task), asio::use_future));
        for (auto& task : tasks)
            done += task.get();
    }
    // Only successful GETs count as items, so failures lower the reported rate.
    state.SetItemsProcessed(static_cast<std::int64_t>(done));
    work.reset();
    // Drops whatever is still pending, so the threads leave run() and can be joined before `io` is
    // destroyed.
    io.stop();
    for (auto& thread : threads)
        thread.join();
}
// The benchmark's own thread mostly waits on futures, so rates must come from wall time, not its
// CPU time.
BENCHMARK(BM_RestSmallGets)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
