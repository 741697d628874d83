// The application state against the sandbox back end over real sockets: signed in, an account
// chosen, three symbols subscribed, the stores fill from the pump, and a marketable order's fill
// is notified.
#include "app_state_harness.h"
#include "running.h"

#include <kovex/app/state/account_operations.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/net/session_file.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;

constexpr char const* demo_email = "demo@kovex.example";
constexpr char const* demo_password = "sandbox-demo";
constexpr char const* demo_code = "123456";
constexpr char const* live_account = "KVX10001";

net::NetHandle start_sandbox_service(std::uint16_t port, std::filesystem::path const& folder)
{
    auto const base = "127.0.0.1:" + std::to_string(port);
    net::NetOptions options;
    options.config.api_url = "http://" + base;
    options.config.ws_url = "ws://" + base;
    options.config.chat_api_url = options.config.api_url;
    options.config.x_api_key = "sandbox-local-dev";
    options.session_file = net::SessionFile { folder / "session.bin",
        net::key_file_secret_store(folder / "session.key"), "test-machine", &core::system_clock() };
    options.config_folder = folder / "config";
    options.route_table = std::nullopt;
    options.workers = 2;
    return net::spawn_net_thread(std::move(options));
}

class SandboxApp {
public:
    SandboxApp()
        : window(test.app().open_window(gui::Size<float> { 1200, 800 }))
    {
        AppStateOptions options;
        options.start_network = [this] { return start_sandbox_service(sandbox.port(), folder.path()); };
        options.views.login_view
            = [this](AppState const&, gui::App&) { return std::make_shared<testing::FakeLoginView>(calls); };
        state = build_app_state(window, test.app(), std::move(options));
    }
    ~SandboxApp()
    {
        // The state goes first, with its pump and its network handle, while the App stands.
        state = {};
        test.run_until_parked();
    }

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
    std::shared_ptr<testing::CallLog> calls = std::make_shared<testing::CallLog>();
    gui::Entity<AppState> state;
};

TEST(AppSandbox, SignsInStreamsTheAccountAndNotifiesAFill)
{
    SandboxApp run;
    ASSERT_TRUE(run.run_until([&] { return run.heard("login:show_sign_in_form"); }));
    run.send(net::command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(run.run_until([&] { return run.heard("login:show_code_step"); }));
    run.send(net::command::SubmitVerificationCode { demo_code });
    ASSERT_TRUE(run.run_until([&] { return run.read().signed_in && run.read().selected_account == live_account; }));

    // Away to the simulated account and back: the live account's data must end up in the stores.
    auto const sim = std::find_if(run.read().accounts.begin(), run.read().accounts.end(),
        [](core::AccountListEntry const& entry) { return entry.is_sim; });
    ASSERT_NE(sim, run.read().accounts.end());
    run.choose_account(sim->id);
    ASSERT_TRUE(run.run_until([&] { return run.read(run.read().positions_store).snapshot_received; }));
    run.choose_account(live_account);
    EXPECT_EQ(run.read().selected_account, live_account);

    auto const handle = net::subscription_handle_new(run.read().subscriptions);
    net::subscription_replace(handle, { { "KVXA", 0, 1, 0, 0 }, { "BRKT", 0, 1, 0, 0 }, { "QQQN", 0, 1, 0, 0 } });
    ASSERT_TRUE(run.run_until([&] {
        auto const& market = run.read(run.read().market_store);
        auto const& positions = run.read(run.read().positions_store);
        return market_store_quote(market, "KVXA") && market_store_quote(market, "BRKT")
            && market_store_quote(market, "QQQN") && positions.positions.contains("KVXA")
            && run.read(run.read().orders_store).snapshot_received;
    })) << "quotes, the live account's positions and its orders";

    core::PlaceOrdRequest order;
    order.account_id = live_account;
    order.symbol = "KVXA";
    order.side = "BUY";
    order.type = "MARKET";
    order.qty = "1";
    order.time_in_force = "DAY";
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    auto filled = [&] {
        for (auto const& pending : run.read().pending_notifications)
            if (pending.notification.message.value_or("").starts_with("BUY 1 KVXA filled @ $"))
                return true;
        return false;
    };
    ASSERT_TRUE(run.run_until(filled));
    EXPECT_TRUE(run.run_until([&] {
        auto const position = position_for_symbol(run.read(run.read().positions_store), "KVXA");
        return position && position->quantity == 101;
    })) << "the fill moved the position";
}

} // namespace
} // namespace kovex::app
