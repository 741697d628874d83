// The sandbox back end: how long it takes to start (its sign-in key made, its port open), and
// how many small requests one server thread answers each second over loopback keep-alive.
#include "sandbox.h"

#include <benchmark/benchmark.h>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstring>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace kovex::sandbox;

// Each iteration builds and destroys the context, the sandbox and the server, so teardown is timed
// too. The context is never run, so no request is handled here.
void BM_SandboxStartup(benchmark::State& state)
{
    for (auto _ : state) {
        asio::io_context io;
        Sandbox sandbox(io, Options {});
        // Port 0 makes the system pick a free port. The handler holds the sandbox by reference, so
        // the sandbox is declared first and outlives the server.
        Server server(io, 0, [&](Request request, bool loopback, Respond respond) {
            sandbox.dispatch(std::move(request), loopback, std::move(respond));
        });
        benchmark::DoNotOptimize(server.port());
    }
}
BENCHMARK(BM_SandboxStartup)->Unit(benchmark::kMillisecond);

// One blocking client sends a request and waits for its reply before sending the next, so the rate
// is that of single round trips.
void BM_SandboxSmallRequests(benchmark::State& state)
{
    asio::io_context io;
    Sandbox sandbox(io, Options {});
    // A signed-in session without the sign-in steps: a token the sandbox knows.
    sandbox.state().access_tokens["bench-token"] = Clock::now() + std::chrono::hours(1);
    Server server(io, 0, [&](Request request, bool loopback, Respond respond) {
        sandbox.dispatch(std::move(request), loopback, std::move(respond));
    });
    // The token is stored before this thread starts, so that write needs no lock.
    std::thread thread([&] { io.run(); });

    asio::io_context client;
    beast::tcp_stream stream(client);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server.port()));
    http::request<http::string_body> request(http::verb::get, "/v1/marketdata/search?query=kvxa&limit=1", 11);
    request.set(http::field::host, "127.0.0.1");
    request.set("X-API-Key", "sandbox-local-dev");
    request.set(http::field::authorization, "Bearer bench-token");
    request.keep_alive(true);
    // The buffer outlives the iterations because a read may take in bytes past the end of one
    // response, which the next read needs.
    beast::flat_buffer buffer;
    for (auto _ : state) {
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        benchmark::DoNotOptimize(response.body().size());
    }
    state.counters["requests_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Stopping makes run() return. The join must come before the locals go, since the thread uses
    // them and destroying a joinable thread ends the program.
    io.stop();
    thread.join();
}
// Wall time is used because this thread mostly waits while the server's thread does the work.
BENCHMARK(BM_SandboxSmallRequests)->UseRealTime();

// The load mode: quotes of three hundred symbols as fast as one server thread packs and sends
// them, counted as one client reads them.
void BM_MarketLoadRecords(benchmark::State& state)
{
    asio::io_context io;
    Sandbox sandbox(io, Options {});
    sandbox.state().access_tokens["bench-token"] = Clock::now() + std::chrono::hours(1);
    Server server(
        io, 0,
        [&](Request request, bool loopback, Respond respond) {
            sandbox.dispatch(std::move(request), loopback, std::move(respond));
        },
        sandbox.upgrader());
    std::thread thread([&] { io.run(); });

    asio::io_context client;
    beast::websocket::stream<beast::tcp_stream> ws(client);
    ws.next_layer().connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server.port()));
    // The decorator edits the upgrade request, so it must be set before the handshake.
    ws.set_option(beast::websocket::stream_base::decorator(
        [](beast::websocket::request_type& request) { request.set("X-API-Key", "sandbox-local-dev"); }));
    // Raises the limit to 64 MiB; a larger message would make the read fail.
    ws.read_message_max(64 << 20);
    ws.handshake("127.0.0.1", "/market/ws/binary");
    ws.binary(true);
    std::string const token = "bench-token";
    // The braces list single characters so that the zero bytes are kept. The first four bytes hold
    // the place of the length.
    std::string auth { '\0', '\0', '\0', '\0', '\xA1', '\x01', '\x01', '\0', '\0', '\0',
        static_cast<char>(token.size()), '\0' };
    auth += token;
    // The length leaves out its own four bytes: 12 header bytes and 11 token bytes make 23, so 19
    // is stored.
    auth[0] = static_cast<char>(auth.size() - 4);
    ws.write(asio::buffer(auth));
    beast::flat_buffer buffer;
    ws.read(buffer); // the reply
    // Reads append to the buffer, so a message left in it would be counted again with the next.
    buffer.consume(buffer.size());
    // Posted so that the market is changed on the server's thread.
    asio::post(io, [&] { sandbox.market().load(300, 4'000'000); });

    std::size_t records = 0;
    for (auto _ : state) {
        ws.read(buffer);
        auto const message = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
        // One message may hold several records, each behind a four-byte length: a length of 19
        // moves the position on by 23.
        for (std::size_t at = 0; at + 4 <= message.size();) {
            std::uint32_t length = 0;
            std::memcpy(&length, message.data() + at, 4);
            at += 4 + length;
            ++records;
        }
    }
    state.counters["records_per_second"]
        = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
    asio::post(io, [&] { sandbox.market().load(0, 0); });
    io.stop();
    thread.join();
}
BENCHMARK(BM_MarketLoadRecords)->UseRealTime()->MinTime(1.0);

} // namespace
