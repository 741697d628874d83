// One option chain view in a headless window of its own, over a market store, a subscription
// registry and a preferences store of the test's: the tests load SPY's expiry and strikes, quote
// symbols, run the chain's actions and read the commands it sent, the events it emitted and what
// it drew.
#pragma once

#include "kit_harness.h"

#include "../shared/view_steps.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/net/commands.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/testing/temp_folder.h>

#include <gui/test.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::features::option_chain::testing {

core::OptionExpiry expiry(std::string date);

class Chain {
public:
    explicit Chain(float width = 1000);

    void redraw() { features::testing::redraw_twice(t, *window); }

    template<typename F>
    decltype(auto) act(F&& fn)
    {
        auto result = features::testing::update_view(*view, t.app(), std::forward<F>(fn));
        redraw();
        return result;
    }
    OptionChainView const& state() { return view->read(t.app()); }

    template<typename C>
    std::vector<C> taken()
    {
        std::vector<C> found;
        for (auto const& command : sent)
            if (auto const* c = std::get_if<C>(&command))
                found.push_back(*c);
        return found;
    }

    void quote(std::string symbol, std::optional<double> last, std::optional<double> bid = std::nullopt,
        std::optional<double> ask = std::nullopt);

    // SPY with one June expiry and strikes 445 to 455 by 2.5.
    void load(std::vector<double> strikes = { 445, 447.5, 450, 452.5, 455 });

    gui::Point<gui::Pixels> centre(std::string const& id);
    // Presses on one element, moves past the drag threshold onto another and, unless `hold`,
    // releases there.
    void drag(std::string const& from, std::string const& to, bool hold = false);

    void expiries(std::string root, std::vector<core::OptionExpiry> list);
    void fail(std::string root, std::optional<std::string> expiry_key, std::string message);

    bool drew(std::string const& text);
    bool has(std::string const& id);
    bool run(std::string_view action);

    kit::testing::ThemeGuard theme;
    kovex::testing::TempFolder folder { "option-chain" };
    std::unique_ptr<storage::PrefsStore> prefs;
    int prefs_saves { 0 };
    // Before the App, whose entities release their subscriptions into them as it goes.
    std::vector<net::NetCommand> sent;
    std::shared_ptr<net::SubscriptionRegistry> registry
        = net::subscription_registry_new([this](net::NetCommand command) { sent.push_back(std::move(command)); });
    gui::TestApp t;
    gui::Entity<app::MarketStore> market { t.app().new_entity(app::new_market_store()) };
    gui::Window* window { nullptr };
    std::optional<gui::Entity<OptionChainView>> view;
    std::vector<OptionChainEvent> events;
    gui::Subscription listening;
};

} // namespace kovex::features::option_chain::testing
