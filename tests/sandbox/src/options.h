// What a sandbox is started with: its seed, its keys, its clocks and what it keeps.
#pragma once

#include "control_access.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kovex::sandbox {

inline constexpr std::chrono::milliseconds default_request_time_limit { 10'000 };
inline constexpr std::chrono::milliseconds default_idle_time_limit { 5'000 };

struct Options {
    std::uint64_t seed { 1 };
    std::chrono::seconds token_lifetime { 3600 };
    std::string api_key { "sandbox-local-dev" };
    // How often the feed moves on its own; zero leaves it to the control interface.
    std::chrono::milliseconds feed_interval { 0 };
    // The key refresh tokens are signed with: a sandbox with the same key honours the tokens
    // an earlier run issued. The development key by default, as the API key is.
    std::string signing_key { "sandbox-local-dev-signing" };
    std::chrono::seconds refresh_lifetime { std::chrono::hours(24 * 30) };
    // Where the demo user's watchlists, orders, positions and cash are kept across runs; none
    // keeps nothing. `fresh_state` starts from the initial state whatever the file holds (and
    // writes over it).
    std::filesystem::path state_file;
    bool fresh_state { false };
    // The key the control interface asks of its caller (the test runner's, never a page's).
    std::string control_key { development_control_key };
    // The only folder whose files the update server may be told to serve; none serves none.
    std::filesystem::path update_folder;
    // How long a request's head and body may take to arrive before it is answered 408.
    std::chrono::milliseconds request_time_limit { default_request_time_limit };
    // How long a connection kept open after an answer may rest before the next request begins;
    // then it is closed.
    std::chrono::milliseconds idle_time_limit { default_idle_time_limit };
};

} // namespace kovex::sandbox
