// The option chain over the application state, fed by the sandbox back end over real sockets:
// a sandbox underlying's expiries fill the expiry select, its strikes show around the live price
// with the price line, and the contracts near the price are subscribed and quoted, their bid and ask
// cells taking clicks; an underlying the sandbox
// lists no options for shows its refusal with a Retry; in the real main view,
// one of its contracts dragged onto the order entry's dock island becomes a row there.
#include <kovex/features/option_chain/option_chain_view.h>

#include "kit_harness.h"
#include "sandbox_app.h"

#include <kovex/app/assets/app_asset_source.h>
#include <kovex/app/program/program_clock.h>
#include <kovex/core/market/quote.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/feature_views.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/option_chain/strike_window.h>
#include <kovex/features/order_entry/entry_view.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::option_chain {
namespace {

using app::testing::SandboxApp;

// The main view's port as far as the chain needs it: the two option answers and their failures
// go to the chain.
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
    void route_option_failure(gui::App& app, net::event::OptionRequestFailed const& failure) override
    {
        if (chain)
            chain->update(app, [&](OptionChainView& v, auto& cx) { receive_option_failure(v, failure, cx); });
    }

    std::optional<gui::Entity<OptionChainView>> chain;
};

// A signed-in sandbox app whose main view is the routing above, and a chain of one underlying
// in a window of its own that has asked for its data.
class SandboxChain {
public:
    // Signs in and opens the chain; whether the sign-in went through.
    bool open(std::string underlying)
    {
        if (!run.sign_in())
            return false;
        auto const& state = run.read();
        OptionChainSetup setup;
        setup.underlying = std::move(underlying);
        setup.subscriber = net::subscription_handle_new(state.subscriptions);
        setup.market = state.market_store;
        setup.send = [net = state.net](net::NetCommand command) { net::send_net_command(net, std::move(command)); };
        chain = new_option_chain_view(std::move(setup), run.window, app());
        routing->chain = chain;
        window = &run.test.open_window({ 1000, 700 }, gui::AnyView(*chain));
        chain->update(app(), [](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); });
        return true;
    }
    ~SandboxChain()
    {
        if (window)
            app().close_window(*window);
        run.test.run_until_parked();
    }

    gui::App& app() { return run.test.app(); }
    OptionChainView const& view() { return chain->read(app()); }
    void draw()
    {
        window->refresh();
        run.test.run_until_parked();
    }
    // Draws until the chain's body is in the state, for at most the sandbox app's ten seconds.
    bool reaches(ChainBodyState state)
    {
        return run.run_until([&] {
            draw();
            return chain_body_state(view()) == state;
        });
    }

    std::shared_ptr<ChainRouting> routing { std::make_shared<ChainRouting>() };
    SandboxApp run { [this](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view = [routing = routing](app::AppState const&, gui::App&) { return routing; };
    } };
    std::optional<gui::Entity<OptionChainView>> chain;
    gui::Window* window { nullptr };
};

TEST(OptionChainSandbox, ASandboxUnderlyingShowsItsExpiriesAndStrikesAroundTheLivePrice)
{
    SandboxChain c;
    ASSERT_TRUE(c.open("KVXA"));
    auto& app = c.app();
    ASSERT_TRUE(c.reaches(ChainBodyState::Grid)) << "the expiries and then the first expiry's strikes";
    auto const& view = c.view();
    EXPECT_GE(view.expiries.size(), 1U);
    EXPECT_EQ(view.selected_expiry, view.expiries.front().key);
    EXPECT_EQ(view.expiry_select.read(app).items.size(), view.expiries.size());
    ASSERT_TRUE(view.chain.has_value());
    EXPECT_GE(view.chain->rows.size(), 5U);
    auto const& state = c.run.read();
    ASSERT_TRUE(c.run.run_until([&] {
        c.draw();
        return app::market_store_quote(c.run.read(state.market_store), "KVXA").has_value();
    })) << "the underlying's live quote";
    c.draw();
    EXPECT_GT(view.window_end, view.window_start) << "strikes around the price";
    EXPECT_FALSE(view.subscribed_contracts.empty()) << "the contracts near the price are subscribed";
    EXPECT_NE(c.run.test.element(*c.window, gui::ElementId("option-chain-rows")), nullptr);
}

TEST(OptionChainSandbox, TheSubscribedContractsAreQuotedAndTheirBidAndAskCellsTakeClicks)
{
    SandboxChain c;
    ASSERT_TRUE(c.open("KVXA"));
    ASSERT_TRUE(c.reaches(ChainBodyState::Grid));
    auto const& state = c.run.read();
    auto const quoted = [&](std::string const& symbol) -> bool {
        auto const quote = app::market_store_quote(c.run.read(state.market_store), symbol);
        return quote && quote->quote.bid && quote->quote.ask && core::quote_price(quote->quote).has_value();
    };
    ASSERT_TRUE(c.run.run_until([&] {
        c.draw();
        auto const& contracts = c.view().subscribed_contracts;
        return !contracts.empty() && std::ranges::all_of(contracts, quoted);
    })) << "every subscribed contract has a bid, an ask and a last price";
    c.draw();
    // A strike near the price, whose two contracts are both subscribed.
    auto const& view = c.view();
    auto const& rows = view.chain->rows;
    std::vector<double> strikes;
    for (auto const& row : rows)
        if (row.call && row.put && view.subscribed_contracts.contains(*row.call)
            && view.subscribed_contracts.contains(*row.put))
            strikes.push_back(row.strike);
    ASSERT_FALSE(strikes.empty());
    auto const strike = strike_id_text(strikes[strikes.size() / 2]);
    for (auto const* column : { "cbid", "cask", "pbid", "pask" })
        EXPECT_NE(c.run.test.element(*c.window, gui::ElementId(fmt::format("oc-{}-{}", column, strike))), nullptr)
            << column << " " << strike;
}

TEST(OptionChainSandbox, AnUnderlyingWithoutOptionsShowsTheServersRefusalAndRetryAsksAgain)
{
    SandboxChain c;
    ASSERT_TRUE(c.open("BRKT"));
    ASSERT_TRUE(c.reaches(ChainBodyState::ExpiriesFailed));
    EXPECT_EQ(c.view().wait.failure, "404 no options for BRKT");
    ASSERT_NE(c.run.test.element(*c.window, gui::ElementId("option-chain-retry")), nullptr);
    auto const first_wait = c.view().wait.generation;
    c.run.test.click(*c.window, gui::ElementId("option-chain-retry"));
    // The sandbox may refuse again before the click returns, so the new wait is what shows the ask.
    EXPECT_GT(c.view().wait.generation, first_wait) << "the Retry asked again";
    EXPECT_TRUE(c.reaches(ChainBodyState::ExpiriesFailed)) << "asked again, refused again";
}

TEST(OptionChainSandbox, AContractDraggedOntoTheOrderEntryBecomesItsRow)
{
    // The workspace reads the program's clock, which the real program sets before its views.
    SandboxApp run([](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view
            = [make = feature_view_factories().main_view](app::AppState const& state, gui::App& app) {
                  app::set_program_clock(app, core::system_clock());
                  return make(state, app);
              };
    });
    auto& app = run.test.app();
    kit::testing::load_fonts_and_icons(run.test);
    app.set_asset_source(std::make_shared<app::AppAssetSource>());
    kit::install_menus(app);
    run.state.update(app, [](app::AppState& s, auto&) { s.intro_phase = app::IntroPhase::Gone; });
    run.window.set_root_view(gui::AnyView(kit::window_root(gui::AnyView(run.state), run.window, app)));
    auto const draw = [&] {
        run.window.refresh();
        run.test.run_until_parked();
    };
    ASSERT_TRUE(run.sign_in());
    auto holder = std::dynamic_pointer_cast<MainViewHolder>(run.read().views.main_view);
    ASSERT_TRUE(holder);
    auto const main_view = holder->main_view();
    auto const& primaries = main_view.read(app).primaries;
    auto const* chain = std::get_if<gui::Entity<OptionChainView>>(&primaries.at(core::PanelKind::OptionChain));
    auto const* entry
        = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&primaries.at(core::PanelKind::OrderEntry));
    ASSERT_TRUE(chain && entry);
    main_view.update(app, [](MainView& v, gui::Context<MainView>& cx) {
        set_widget_symbol(v, widget_ref::Primary { core::PanelKind::OptionChain }, "KVXA", cx.app());
        show_dock_tab(v, core::PanelKind::OrderEntry, cx);
    });
    ASSERT_TRUE(run.run_until([&] {
        draw();
        auto const& v = chain->read(app);
        return chain_body_state(v) == ChainBodyState::Grid && v.window_end > v.window_start;
    })) << "the sandbox's expiries and strikes of KVXA";

    // The first drawn strike with a put: its half is the drag handle.
    auto const& view = chain->read(app);
    std::optional<std::pair<std::string, gui::Bounds>> handle;
    for (auto i = view.window_start; i < view.window_end && !handle; ++i) {
        auto const& row = view.chain->rows[i];
        auto const bounds = run.test.bounds(run.window, gui::ElementId("oc-drag-p-" + strike_id_text(row.strike)));
        if (row.put && bounds)
            handle.emplace(*row.put, *bounds);
    }
    ASSERT_TRUE(handle) << "a drawn put";
    auto const island = run.test.bounds(run.window, "island-4");
    ASSERT_TRUE(island) << "the order entry's island";
    ASSERT_TRUE(entry->read(app).rows.empty());

    auto const from = handle->second.center();
    auto const to = island->center();
    run.test.mouse_down(run.window, from);
    for (int step = 1; step <= 4; ++step) {
        float const t = static_cast<float>(step) / 4;
        run.test.mouse_move(
            run.window, { from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t }, gui::MouseButton::Left);
    }
    run.test.mouse_up(run.window, to);
    draw();

    auto const& rows = entry->read(app).rows;
    ASSERT_EQ(rows.size(), 1U) << "one leg for one drop";
    auto const parts = core::parse_occ_symbol(handle->first);
    ASSERT_TRUE(parts);
    EXPECT_EQ(rows[0].symbol, "KVXA");
    EXPECT_EQ(rows[0].kind, core::EntryKind::Put);
    EXPECT_EQ(rows[0].expiry, parts->expiry_iso);
}

} // namespace
} // namespace kovex::features::option_chain
