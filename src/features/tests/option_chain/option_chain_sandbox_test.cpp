// The option chain over the application state, fed by the sandbox back end over real sockets:
// a sandbox underlying's expiries fill the expiry select, its strikes show around the live price
// with the price line, and the contracts near the price are subscribed.
#include <kovex/features/option_chain/option_chain_view.h>

#include "sandbox_app.h"

#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kovex::features::option_chain {
namespace {

using app::testing::SandboxApp;

// The main view's port as far as the chain needs it: the two option answers go to the chain.
class ChainRouting final : public app::MainViewPort {
public:
    void route_option_expiries(gui::App& app, net::event::OptionExpiries const& answer) override
    {
        if (chain)
            chain->update(app, [&](OptionChainView& v, auto& cx) { receive_option_expiries(v, answer, cx); });
    }
    void route_option_contracts(gui::App& app, net::event::OptionContracts const& answer) override
    {
        if (chain)
            chain->update(app, [&](OptionChainView& v, auto& cx) { receive_option_contracts(v, answer, cx); });
    }

    std::optional<gui::Entity<OptionChainView>> chain;
};

TEST(OptionChainSandbox, ASandboxUnderlyingShowsItsExpiriesAndStrikesAroundTheLivePrice)
{
    auto routing = std::make_shared<ChainRouting>();
    SandboxApp run([&](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view = [routing](app::AppState const&, gui::App&) { return routing; };
    });
    ASSERT_TRUE(run.sign_in());
    auto& app = run.test.app();
    auto const& state = run.read();
    OptionChainSetup setup;
    setup.underlying = "KVXA";
    setup.subscriber = net::subscription_handle_new(state.subscriptions);
    setup.market = state.market_store;
    setup.send = [net = state.net](net::NetCommand command) { net::send_net_command(net, std::move(command)); };
    auto const chain = new_option_chain_view(std::move(setup), run.window, app);
    routing->chain = chain;
    auto& window = run.test.open_window({ 1000, 700 }, gui::AnyView(chain));
    auto const draw = [&] {
        window.refresh();
        run.test.run_until_parked();
    };
    chain.update(app, [](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); });
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return chain_body_state(chain.read(app)) == ChainBodyState::Grid;
    })) << "the expiries and then the first expiry's strikes";
    auto const& view = chain.read(app);
    EXPECT_GE(view.expiries.size(), 1U);
    EXPECT_EQ(view.selected_expiry, view.expiries.front().key);
    EXPECT_EQ(view.expiry_select.read(app).items.size(), view.expiries.size());
    ASSERT_TRUE(view.chain.has_value());
    EXPECT_GE(view.chain->rows.size(), 5U);
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return app::market_store_quote(run.read(state.market_store), "KVXA").has_value();
    })) << "the underlying's live quote";
    draw();
    EXPECT_GT(view.window_end, view.window_start) << "strikes around the price";
    EXPECT_FALSE(view.subscribed_contracts.empty()) << "the contracts near the price are subscribed";
    EXPECT_NE(run.test.element(window, gui::ElementId("option-chain-rows")), nullptr);
    app.close_window(window);
    run.test.run_until_parked();
}

} // namespace
} // namespace kovex::features::option_chain
