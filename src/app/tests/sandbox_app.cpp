/*
 * Starts the network thread against a local sandbox and drives the application state through it.
 * The constructor builds the state, whose network and login view come from the options set here;
 * commands then go out through the state's network handle, and the answers are seen as recorded
 * view calls or changed state.
 */
#include "sandbox_app.h"

#include <kovex/app/state/account_operations.h>
#include <kovex/net/net_service.h>
#include <kovex/net/session_file.h>

namespace kovex::app::testing {

net::NetHandle start_sandbox_service(std::uint16_t port, std::filesystem::path const& folder, core::Clock const& clock,
    std::optional<std::uint16_t> api_port)
{
    auto const base = "127.0.0.1:" + std::to_string(port);
    net::NetOptions options;
    // Without an API port both kinds of traffic go to the sandbox port.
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

SandboxApp::SandboxApp(std::function<void(SandboxApp&, AppStateOptions&)> const& adjust)
    : window(test.app().open_window(gui::Size<float> { 1200, 800 }))
{
    AppStateOptions options;
    // The sandbox answers in real time.
    options.clock = &core::system_clock();
    options.start_network
        = [this] { return start_sandbox_service(sandbox.port(), folder.path(), core::system_clock()); };
    options.views.login_view = [this](AppState const&, gui::App&) { return std::make_shared<FakeLoginView>(calls); };
    // Runs after the defaults are set, so a test can replace any of them.
    if (adjust)
        adjust(*this, options);
    state = build_app_state(window, test.app(), std::move(options));
}

SandboxApp::~SandboxApp()
{
    // Dropping the state first lets the work this leaves behind run while the app and window still
    // exist.
    state = {};
    test.run_until_parked();
}

void SandboxApp::send(net::NetCommand command)
{
    net::send_net_command(read().net, std::move(command));
}

::testing::AssertionResult SandboxApp::sign_in()
{
    // Each command waits until the view has been asked for the matching step.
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

void SandboxApp::choose_account(std::string const& id)
{
    auto const& accounts = read().accounts;
    auto const entry
        = std::find_if(accounts.begin(), accounts.end(), [&](core::AccountListEntry const& e) { return e.id == id; });
    // On failure this returns from the function, so the end iterator is not dereferenced below.
    ASSERT_NE(entry, accounts.end()) << id;
    // Selection goes by label, taken out before the update changes the state.
    auto const label = entry->label;
    state.update(test.app(), [&](AppState& s, gui::Context<AppState>& cx) { select_account(s, label, cx); });
}

} // namespace kovex::app::testing
