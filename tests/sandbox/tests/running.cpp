/*
 * Runs a sandbox and its HTTP server on one background thread, while the test's own thread talks
 * to it over loopback sockets. A call fills in the header fields, opens a fresh connection and
 * blocks until the answer is read. Helpers that touch the sandbox's state post their work to the
 * io_context that the background thread runs, so the state needs no lock. run_on_state waits for
 * that work to finish; add_token does not.
 */
#include "running.h"

#include "sandbox.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <future>
#include <thread>

namespace kovex::sandbox {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

struct Running::Parts {
    // Port 0 lets the system pick a free port, which port() reports. The options are moved into
    // the sandbox first, so the server's time limits are read back from there.
    explicit Parts(Options options)
        : sandbox(io, std::move(options))
        , server(
              io, 0,
              [this](Request request, bool loopback, Respond respond) {
                  sandbox.dispatch(std::move(request), loopback, std::move(respond));
              },
              sandbox.upgrader(), sandbox.options().request_time_limit, sandbox.options().idle_time_limit)
        , thread([this] { io.run(); })
    {
    }
    // The stop makes run() return even with work pending, and the join must come before the
    // members go: destroying a std::thread that is still joinable ends the program.
    ~Parts()
    {
        io.stop();
        thread.join();
    }

    // The order of these members matters: the sandbox and server are built on io, and the thread
    // comes last because it starts running their handlers at once.
    asio::io_context io;
    Sandbox sandbox;
    Server server;
    std::thread thread;
};

Running::Running(std::uint64_t seed)
    : Running(seed, {}, false)
{
}

namespace {

// Sets these three fields only; the rest, such as the signing key, keep their defaults.
Options options_of(std::uint64_t seed, std::filesystem::path state_file, bool fresh)
{
    Options options;
    options.seed = seed;
    options.state_file = std::move(state_file);
    options.fresh_state = fresh;
    return options;
}

} // namespace

Running::Running(std::uint64_t seed, std::filesystem::path state_file, bool fresh)
    : Running(options_of(seed, std::move(state_file), fresh))
{
}

Running::Running(Options options)
    : m_parts(std::make_unique<Parts>(std::move(options)))
{
}

Running::~Running() = default;

Answer Running::call(http::verb method, std::string const& target, std::string const& body, std::string const& token,
    std::string const& key)
{
    RawCall call { method, target, body, { { "Host", "127.0.0.1" } } };
    if (!key.empty())
        call.headers["X-API-Key"] = key;
    if (!token.empty())
        call.headers["Authorization"] = "Bearer " + token;
    // A request other than GET is marked as JSON even when its body is empty.
    if (!body.empty() || method != http::verb::get)
        call.headers["Content-Type"] = "application/json";
    if (target.starts_with("/__sandbox/"))
        call.headers[control_key_header] = options().control_key;
    return send(call);
}

Answer Running::send(RawCall const& call)
{
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port()));
    http::request<http::string_body> request(call.method, call.target, 11);
    for (auto const& [name, value] : call.headers)
        request.set(name, value);
    request.body() = call.body;
    // Derives Content-Length from the body, so it has to follow the line that sets it.
    request.prepare_payload();
    // A server that refuses the body early stops reading it: its answer is read anyway.
    beast::error_code ignored;
    http::write(stream, request, ignored);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 << 20);
    // A head with a redirect's longest location (8 KiB) besides its other fields.
    parser.header_limit(16 << 10);
    http::read(stream, buffer, parser);
    return { static_cast<int>(parser.get().result_int()), parser.get().body() };
}

Answer Running::get(std::string const& target, std::string const& token)
{
    return call(http::verb::get, target, {}, token);
}

Answer Running::post(std::string const& target, Json const& body, std::string const& token)
{
    return call(http::verb::post, target, body.dump(), token);
}

std::uint16_t Running::port() const
{
    return m_parts->server.port();
}

Options const& Running::options() const
{
    return m_parts->sandbox.options();
}

// Gives the token an hour from the moment the posted work runs; a token already known gets a new
// expiry.
void Running::add_token(std::string token)
{
    asio::post(m_parts->io, [this, token = std::move(token)] {
        m_parts->sandbox.state().access_tokens[token] = Clock::now() + std::chrono::hours(1);
    });
}

std::string Running::refresh_token()
{
    std::string token;
    run_on_state([&](State& state) { token = m_parts->sandbox.issue_refresh_token(state.user.email); });
    return token;
}

// Must be called from a thread other than the sandbox's, which would otherwise wait for itself.
// Waiting is also what keeps the captured references valid while the posted work uses them.
void Running::run_on_state(std::function<void(State&)> const& work)
{
    std::promise<void> done;
    auto finished = done.get_future();
    asio::post(m_parts->io, [&] {
        work(m_parts->sandbox.state());
        done.set_value();
    });
    finished.get();
}

void Running::set_user(std::string email, std::string password, std::string code)
{
    run_on_state([&](State& state) {
        auto& user = state.user;
        user.email = std::move(email);
        user.password = std::move(password);
        user.code = std::move(code);
    });
}

std::vector<std::string> Running::tokens()
{
    std::vector<std::string> out;
    run_on_state([&](State& state) {
        for (auto const& [token, expiry] : state.access_tokens)
            out.push_back(token);
        for (auto const& [token, email] : state.refresh_tokens)
            out.push_back(token);
    });
    return out;
}

} // namespace kovex::sandbox
