// A sandbox on its own thread and a free loopback port for the tests, with a small HTTP client.
// The sandbox, its server and the client's Boost.Beast code stay in running.cpp, so that a test
// that only starts a sandbox does not compile them.
#pragma once

#include "http.h"
#include "options.h"
#include "state.h"

#include <boost/beast/http/verb.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

namespace http = boost::beast::http;

struct Answer {
    int status { 0 };
    std::string body;
    Json json() const { return Json::parse(body, nullptr, false); }
};

// A request as a test writes it: its header fields are these and no others.
struct RawCall {
    http::verb method { http::verb::get };
    std::string target;
    std::string body {};
    std::map<std::string, std::string> headers {};
};

// A sandbox on its own thread and a free loopback port, stopped with the fixture.
class Running {
public:
    explicit Running(std::uint64_t seed = 7);
    // A sandbox that keeps the demo user's things in `state_file` (starting anew when `fresh`).
    Running(std::uint64_t seed, std::filesystem::path state_file, bool fresh = false);
    explicit Running(Options options);
    ~Running();
    Running(Running const&) = delete;
    Running& operator=(Running const&) = delete;

    // A call as the terminal's client makes it, with the API key and the token; one to the
    // control interface also carries the control key.
    Answer call(http::verb method, std::string const& target, std::string const& body = {},
        std::string const& token = {}, std::string const& key = "sandbox-local-dev");
    Answer send(RawCall const& call);
    Answer get(std::string const& target, std::string const& token = {});
    Answer post(std::string const& target, Json const& body, std::string const& token = {});

    std::uint16_t port() const;
    // What it was started with (its control key among them).
    Options const& options() const;
    // A session the sandbox knows, without the sign-in steps.
    void add_token(std::string token);
    // A refresh token the sandbox signed for the demo user, without the sign-in steps.
    std::string refresh_token();

    // Runs `read` over the sandbox's state on its thread and returns what it gives.
    template<typename F>
    auto on_state(F read)
    {
        std::optional<decltype(read(std::declval<State&>()))> answer;
        run_on_state([&](State& state) { answer.emplace(read(state)); });
        return std::move(*answer);
    }

    // The demo user's credentials, for tests that sign in with their own values.
    void set_user(std::string email, std::string password, std::string code);
    // Every access and refresh token handed out so far.
    std::vector<std::string> tokens();

private:
    // Runs `work` on the sandbox's thread and waits for it.
    void run_on_state(std::function<void(State&)> const& work);

    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace kovex::sandbox
