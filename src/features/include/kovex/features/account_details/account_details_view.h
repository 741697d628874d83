// The account details widget: the selected account's value with today's change, a chart of the
// value over a chosen range and cards of balances, trading profit and loss and margin figures.
// It owns no account data: every render reads the four stores it is given.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/account_details/account_summary.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {

struct AccountDetailsStores {
    gui::Entity<app::AccountBalanceStore> balances;
    gui::Entity<app::PositionsStore> positions;
    gui::Entity<app::PnlStore> pnl;
    gui::Entity<app::MarketStore> market;
};

struct AccountDetailsView {
    std::vector<std::string> quote_symbols; // the open positions' symbols, sorted
    std::vector<std::optional<std::uint64_t>> quote_revisions; // the market's stamps of them
    std::vector<gui::Subscription> store_observers;
    AccountDetailsStores stores;
    app::MarketDataSubscription quote_subscription;
    std::shared_ptr<HeaderMeasure> header_measure { std::make_shared<HeaderMeasure>() };
    SummaryMeasure summary_measure {};
    gui::ScrollHandle details_scroll;
    std::size_t selected_range { 0 }; // into account_ranges
    std::optional<gui::Point<float>> chart_hover; // window pixels
    core::Clock const* clock { nullptr }; // required: gives "now" and today's date

    gui::AnyElement render(gui::Window& window, gui::Context<AccountDetailsView>& cx);
};

// Follows the four stores and subscribes the quotes of the held symbols; `clock` (the program's,
// which the App's program_clock gives) must outlive the view.
gui::Entity<AccountDetailsView> new_account_details_view(
    gui::App& app, app::MarketDataSubscription subscription, AccountDetailsStores stores, core::Clock const& clock);

// Makes the quote subscription, `quote_symbols` and `quote_revisions` follow the open positions.
void sync_position_quote_subscriptions(AccountDetailsView& view, gui::App& app);

// The update stamps of `quote_symbols` again; notifies only when one moved.
void account_details_on_quotes(AccountDetailsView& view, gui::Context<AccountDetailsView>& cx);

// The range tabs' callback.
void account_details_select_range(AccountDetailsView& view, std::size_t index, gui::Context<AccountDetailsView>& cx);

} // namespace kovex::features
