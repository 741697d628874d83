// The application state against the sandbox back end over real sockets, on a headless App: the
// network thread talks to a sandbox on a loopback port, the views are the recording fakes, and
// the tests run the UI thread until what they wait for holds.
#pragma once

#include "app_state_harness.h"
#include "running.h"

#include <kovex/app/state/account_operations.h>
#include <kovex/app/state/app_state.h>
#include <kovex/net/net_service.h>
#include <kovex/net/session_file.h>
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
inline net::NetHandle start_sandbox_service(std::uint16_t port, std::filesystem::path const& folder,
    core::Clock const& clock, std::optional<std::uint16_t> api_port = std::nullopt)
{
    auto const base = "127.0.0.1:" + std::to_string(port);
    net::NetOptions options;
    options.config.api_url = "http://127.0.0.1:" + std::to_string(api_port.value_or(port));
    options.config.ws_url = "ws://" + base;
    options.config.chat_api_url = options.config.api_url;
    options.config.x_api_key = "sandbox-local-dev";
    options.clock = &clock;
    options.session_file = net::SessionFile { folder / "session.bin",
        net::key_file_secret_store(folder / "session.key", clock), "test-machine", &clock };
    options.config_folder = folder / "config";
    options.route_table = std::nullopt;
    options.workers = 2;
    return net::spawn_net_thread(std::move(options));
}

class SandboxApp {
public:
    // `adjust` changes the state's options before the state is built (its views, its network).
    explicit SandboxApp(std::function<void(SandboxApp&, AppStateOptions&)> const& adjust = {})
        : window(test.app().open_window(gui::Size<float> { 1200, 800 }))
    {
        AppStateOptions options;
        // The sandbox answers in real time.
        options.clock = &core::system_clock();
        options.start_network
            = [this] { return start_sandbox_service(sandbox.port(), folder.path(), core::system_clock()); };
        options.views.login_view
            = [this](AppState const&, gui::App&) { return std::make_shared<FakeLoginView>(calls); };
        if (adjust)
            adjust(*this, options);
        state = build_app_state(window, test.app(), std::move(options));
    }
    ~SandboxApp()
    {
        // The state goes first, with its pump and its network handle, while the App stands.
        state = {};
        test.run_until_parked();
    }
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
    void send(net::NetCommand command) { net::send_net_command(read().net, std::move(command)); }

    // The demo user's sign-in with its verification code, up to the live account chosen.
    ::testing::AssertionResult sign_in()
    {
        if (!run_until([&] { return heard("login:show_sign_in_form"); }))
            return ::testing::AssertionFailure() << "no sign-in form";
        send(net::command::SignIn { demo_email, demo_password });
        if (!run_until([&] { return heard("login:show_code_step"); }))
            return ::testing::AssertionFailure() << "no code step";
        send(net::command::SubmitVerificationCode { demo_code });
        if (!run_until([&] { return read().signed_in && read().selected_account == live_account; }))
            return ::testing::AssertionFailure() << "not signed in on " << live_account;
        return ::testing::AssertionSuccess();
    }

    void choose_account(std::string const& id)
    {
        auto const& accounts = read().accounts;
        auto const entry = std::find_if(
            accounts.begin(), accounts.end(), [&](core::AccountListEntry const& e) { return e.id == id; });
        ASSERT_NE(entry, accounts.end()) << id;
        auto const label = entry->label;
        state.update(test.app(), [&](AppState& s, gui::Context<AppState>& cx) { select_account(s, label, cx); });
    }

    sandbox::Running sandbox;
    kovex::testing::TempFolder folder { "app-sandbox" };
    gui::TestApp test;
    gui::Window& window;
    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    gui::Entity<AppState> state;
};

} // namespace kovex::app::testing
