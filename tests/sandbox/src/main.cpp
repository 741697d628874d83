// kovex-sandbox --port N --seed S [--token-lifetime SECONDS] [--api-key KEY] [--feed-ms MS]
// [--signing-key KEY] [--state-file PATH [--fresh-state]] [--control-key KEY]
// [--update-folder DIR] [--request-ms MS] [--idle-ms MS]: the broker's back end on loopback, for the terminal
// and its tests.
// The control key may come in KOVEX_SANDBOX_CONTROL_KEY instead, out of other users' sight.
#include "sandbox.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

// True only if the whole text is a number that fits the type: "80x", an empty text, an overflow
// and a minus sign for an unsigned value all fail.
bool number_argument(std::string_view text, auto& value)
{
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc {} && end == text.data() + text.size();
}

int usage()
{
    std::fprintf(stderr,
        "usage: kovex-sandbox --port N --seed S [--token-lifetime SECONDS] [--api-key KEY] "
        "[--feed-ms MS] [--signing-key KEY] [--state-file PATH [--fresh-state]] [--control-key KEY] "
        "[--update-folder DIR] [--request-ms MS] [--idle-ms MS]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kovex::sandbox;
    Options options;
    // Read before the arguments, so that --control-key replaces it; an empty variable counts as
    // unset.
    if (auto const* key = std::getenv("KOVEX_SANDBOX_CONTROL_KEY"); key && *key)
        options.control_key = key;
    unsigned port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view const flag = argv[i];
        // The one flag without a value, so it is handled before the check that a value follows.
        if (flag == "--fresh-state") {
            options.fresh_state = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        std::string_view const value = argv[++i];
        long long seconds = 0;
        long long millis = 0;
        // The first two branches are empty because number_argument has already stored the value. A
        // known flag with a bad value matches no later branch either, so "--port 70000" ends in
        // usage().
        if (flag == "--port" && number_argument(value, port) && port <= 65535) {
        } else if (flag == "--seed" && number_argument(value, options.seed)) {
        } else if (flag == "--token-lifetime" && number_argument(value, seconds) && seconds > 0) {
            options.token_lifetime = std::chrono::seconds(seconds);
        } else if (flag == "--api-key" && !value.empty()) {
            options.api_key = std::string(value);
        } else if (flag == "--feed-ms" && number_argument(value, millis) && millis >= 0) {
            options.feed_interval = std::chrono::milliseconds(millis);
        } else if (flag == "--signing-key" && !value.empty()) {
            options.signing_key = std::string(value);
        } else if (flag == "--state-file" && !value.empty()) {
            options.state_file = std::string(value);
        } else if (flag == "--control-key" && !value.empty()) {
            options.control_key = std::string(value);
        } else if (flag == "--update-folder" && !value.empty()) {
            options.update_folder = std::string(value);
        } else if (flag == "--request-ms" && number_argument(value, millis) && millis > 0) {
            options.request_time_limit = std::chrono::milliseconds(millis);
        } else if (flag == "--idle-ms" && number_argument(value, millis) && millis > 0) {
            options.idle_time_limit = std::chrono::milliseconds(millis);
        } else {
            return usage();
        }
    }

    // Declared before everything that uses it, so that it is destroyed last.
    boost::asio::io_context io;
    Sandbox sandbox(io, options);
    Server server(
        io, static_cast<std::uint16_t>(port),
        [&](Request request, bool loopback, Respond respond) {
            sandbox.dispatch(std::move(request), loopback, std::move(respond));
        },
        sandbox.upgrader(), options.request_time_limit, options.idle_time_limit);
    // The port comes from the server, not from the argument, which stays 0 when --port is not
    // given.
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port()));
    auto const& user = sandbox.state().user;
    std::printf("demo user: %s password: %s verification code: %s\n", user.email.c_str(), user.password.c_str(),
        user.code.c_str());
    // Output to a pipe is buffered, so without the flush a program waiting for these lines would
    // not see them while io.run() blocks.
    std::fflush(stdout);

    // The feed moves on its own when asked to, and the fills follow it.
    boost::asio::steady_timer feed_timer(io);
    // Each wait serves one step, so the handler calls tick again through this variable; it is
    // captured by reference and must live as long as io.run().
    std::function<void()> tick = [&] {
        feed_timer.expires_after(options.feed_interval);
        feed_timer.async_wait([&](boost::system::error_code error) {
            // A cancelled wait ends the chain here, without a step.
            if (error)
                return;
            // The next wait is set only after the step is done, so steps do not overlap and a slow
            // one pushes the next back.
            sandbox.step_feed(1);
            tick();
        });
    };
    if (options.feed_interval.count() > 0)
        tick();

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    // Either signal makes io.run() return, and main then ends with 0 by the normal path, running
    // the destructors of the server and the sandbox.
    signals.async_wait([&](boost::system::error_code, int) { io.stop(); });
    io.run();
    return 0;
}
