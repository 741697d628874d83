// The application state against the sandbox back end over real sockets, on a headless App: the
// network thread talks to a sandbox on a loopback port, the views are the recording fakes, and
// the tests run the UI thread until what they wait for holds.
#pragma once

#include "app_state_harness.h"
#include "running.h"

#include <kovex/app/state/app_state.h>
#include <kovex/net/net_handle.h>
#include <kovex/testing/temp_folder.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kovex::app::testing {

// The sandbox's demo user and its live account.
inline constexpr char const* demo_email = "demo@kovex.example";
inline constexpr char const* demo_password = "sandbox-demo";
inline constexpr char const* demo_code = "123456";
inline constexpr char const* live_account = "KVX10001";

// The network thread against the sandbox at `port` on `clock`, its session files under `folder`.
// REST goes to `api_port` when given (a proxy in front of the sandbox), the sockets to `port`.
net::NetHandle start_sandbox_service(std::uint16_t port, std::filesystem::path const& folder, core::Clock const& clock,
    std::optional<std::uint16_t> api_port = std::nullopt);

class SandboxApp {
public:
    // `adjust` changes the state's options before the state is built (its views, its network).
    explicit SandboxApp(std::function<void(SandboxApp&, AppStateOptions&)> const& adjust = {});
    // The state goes first, with its pump and its network handle, while the App stands.
    ~SandboxApp();
    SandboxApp(SandboxApp const&) = delete;
    SandboxApp& operator=(SandboxApp const&) = delete;

    AppState const& read() { return state.read(test.app()); }
    template<typename S>
    S const& read(gui::Entity<S> const& entity)
    {
        return entity.read(test.app());
    }

    // Runs the UI thread until `done` holds, for at most ten seconds.
    template<typename F>
    bool run_until(F done)
    {
        using namespace std::chrono_literals;
        auto const deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            test.run_until_parked();
            if (done())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }
    bool heard(std::string_view call) { return std::find(calls->begin(), calls->end(), call) != calls->end(); }
    void send(net::NetCommand command);

    // The demo user's sign-in with its verification code, up to the live account chosen.
    ::testing::AssertionResult sign_in();
    void choose_account(std::string const& id);

    sandbox::Running sandbox;
    kovex::testing::TempFolder folder { "app-sandbox" };
    gui::TestApp test;
    gui::Window& window;
    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    gui::Entity<AppState> state;
};

} // namespace kovex::app::testing
