// A trading day's worth of what the widgets of the default dock show, delivered to the signed-in
// application state of the app core's harness as the network would deliver it: an account with
// balances, its balance history, positions, working and filled orders, the watchlists, quotes and
// prints of the symbols they name, the start symbol's option chain with its contracts quoted, its
// book, and stories. The layout check, the idle tests and the main window's benchmarks draw the
// dock over it.
#pragma once

#include "app_state_harness.h"

#include <kovex/core/market/quote.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/net/market_events.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kovex::features::testing {

inline constexpr char const* trading_day_account = "KVX10001";
// The watchlist's symbols and their last prices; the start symbol among them.
inline constexpr std::array<std::pair<char const*, double>, 6> trading_day_prices { {
    { "AAPL", 188.91 },
    { "MSFT", 408.77 },
    { "SPY", 554.12 },
    { "QQQ", 438.05 },
    { "KVXA", 102.37 },
    { "BRKT", 1234.5 },
} };

// A full quote around a last price, its change and sizes as a feed sends them.
core::Quote quote_of(std::string symbol, double last);

// The account, its balances, balance history, positions and orders, the watchlists, each listed
// symbol's quote and prints, and the start symbol's option chain.
void deliver_trading_day(app::testing::AppHarness& harness);

// The start symbol's one expiry: strikes 5 apart around its price, calls and puts.
net::OptionContractsAnswer trading_day_chain();

// A quote of each of the chain's contracts, priced off the underlying's `last`; the store keeps
// those of the contracts some widget subscribes to.
void quote_option_chain(app::testing::AppHarness& harness, double last);

// The default dock with the tab of each of `kinds` in front in its island.
core::DockLayout dock_showing(std::initializer_list<core::PanelKind> kinds);

// What the layout check draws without: the start symbol's book of four levels and two venues,
// and thirty stories of the listed symbols, newest first.
void deliver_book_and_stories(app::testing::AppHarness& harness);

// Working orders of the start symbol a few cents around its price, on both sides: a buy of 1500
// (the ladder's chip "Buy 1500") and a sell of 25,000, the widest quantity its chip shows.
void deliver_working_ladder_orders(app::testing::AppHarness& harness);

} // namespace kovex::features::testing
