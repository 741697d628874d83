// The option chains of the workspace as the main view holds them: making one for a dock tab or
// the main view's own, following its symbol choice and staged legs, asking every chain for its
// data again after sign-in, and handing the two option answers and their failures to every chain.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>
#include <kovex/features/option_chain/option_chain_view.h>

#include <gui/app.h>
#include <gui/window.h>

namespace kovex::features {

// A chain on the main view's symbol over its market store, with a symbol search of its own; it
// asks for its data at once while the workspace is active.
gui::Entity<option_chain::OptionChainView> new_option_chain_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app);

// The chain's own symbol choice becomes the widget's symbol for its link group; its staged legs
// go to the ticket host.
gui::Subscription follow_option_chain(
    gui::Entity<option_chain::OptionChainView> const& chain, WidgetRef const& ref, gui::Context<MainView>& cx);

// Every option chain of the workspace (the main view's own, dock tabs, canvas windows).
std::vector<gui::Entity<option_chain::OptionChainView>> workspace_option_chains(MainView const& view);

// After sign-in: each chain subscribes its underlying and asks for its expiries again.
void refresh_option_chain_widgets(MainView& view, gui::App& app);

// Each chain keeps only the answers for its own underlying and chosen expiry, and the failures
// of the request it waits for.
void route_expiries_to_option_chains(MainView& view, net::event::OptionExpiries const& answer, gui::App& app);
void route_contracts_to_option_chains(MainView& view, net::event::OptionContracts const& answer, gui::App& app);
void route_failure_to_option_chains(MainView& view, net::event::OptionRequestFailed const& failure, gui::App& app);

} // namespace kovex::features
