// A long option chain shown whole: the list builds the rows it shows wherever it is scrolled, and
// a frame works out figures and flashes for the contracts near the rows in view, whose quotes the
// chain subscribes, not for every strike of the chain.
#include "chain_harness.h"

#include <kovex/features/option_chain/option_chain_view.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::features::option_chain {
namespace {

using namespace std::chrono_literals;

using testing::Chain;

// SPY at `price` (301 unless told) over 200 strikes from 300 to 499, all of them shown.
void load_long_chain(Chain& c, double price = 301.0)
{
    std::vector<double> strikes;
    for (int i = 0; i < 200; ++i)
        strikes.push_back(300 + i);
    c.load(strikes);
    c.act([](OptionChainView& v, auto& cx) { set_strike_count(v, "All", cx); });
    c.quote("SPY", price);
}

std::string call_of(int strike)
{
    return "SPY250620C00" + std::to_string(strike) + "000";
}

TEST(OptionChainLongChain, AChainScrolledToFarStrikesShowsTheirRowsAndQuotes)
{
    Chain c(1200);
    load_long_chain(c);
    c.quote(call_of(300), 5.1, 5.0, 5.2);
    c.quote(call_of(490), 3.1, 3.0, 3.2);
    EXPECT_TRUE(c.has("oc-cask-300"));
    EXPECT_FALSE(c.has("oc-cask-490")); // far below the rows in view
    c.act([](OptionChainView& v, auto&) { v.scroll_handle.scroll_to_item(195); });
    EXPECT_TRUE(c.has("oc-cask-490"));
    EXPECT_TRUE(c.drew("3.20"));
    EXPECT_FALSE(c.has("oc-cask-300"));
}

// The chain opens on the underlying's price near the middle of its rows, scrolled by whole rows
// so that its top row is never cut under the column header, at heights that leave half a row;
// near the chain's end it stops short of the end by what is left of a row.
TEST(OptionChainLongChain, TheChainCentresOnThePriceWithItsTopRowWhole)
{
    struct Case {
        float height;
        double price;
        bool centred;
    };
    for (auto const [height, price, centred] : std::array<Case, 5> { {
             { 600.0F, 401.0, true },
             { 614.0F, 401.0, true },
             { 627.0F, 401.0, true },
             { 614.0F, 498.0, false },
             { 627.0F, 498.0, false },
         } }) {
        SCOPED_TRACE(::testing::Message() << height << " " << price);
        Chain c(1200);
        c.window->resize({ 1200, height });
        load_long_chain(c, price);
        c.redraw();
        auto const& handle = c.state().scroll_handle;
        auto const row = handle.row_height();
        ASSERT_GT(row, 0);
        auto const scrolled = -handle.scroll().offset().y;
        ASSERT_GT(scrolled, 0) << "the list scrolled to the price";
        auto const rows_above = scrolled / row;
        EXPECT_NEAR(rows_above, std::round(rows_above), 0.001) << "whole rows above the top of the list";
        auto const [first, last] = handle.visible_range();
        if (!centred) {
            EXPECT_GT(scrolled + row, handle.scroll().max_offset().height) << "as near the end as whole rows go";
            continue;
        }
        auto const line = static_cast<std::size_t>(price - 300 + 1);
        auto const middle = first + (last - first) / 2;
        EXPECT_LE(middle, line + 2) << "the price line near the middle";
        EXPECT_GE(middle + 2, line) << "the price line near the middle";
    }
}

// The chain subscribes contracts a little past the rows in view; a quote of one of those out of
// view draws no frame of the chain (its row is built from the store when it comes into view), a
// quote of one in view does.
TEST(OptionChainLongChain, OnlyAQuoteOfAContractInViewRedrawsTheChain)
{
    Chain c(1200);
    load_long_chain(c);
    std::optional<int> out_of_view;
    for (int strike = 300; strike < 500 && !out_of_view; ++strike)
        if (c.state().subscribed_contracts.contains(call_of(strike)) && !c.has("oc-drag-c-" + std::to_string(strike)))
            out_of_view = strike;
    ASSERT_TRUE(out_of_view) << "a subscribed contract below the rows in view";
    ASSERT_TRUE(c.has("oc-drag-c-301"));
    int notices = 0;
    auto const counting = c.t.app().observe(*c.view, [&](gui::Entity<OptionChainView>, gui::App&) { ++notices; });
    for (auto const& [strike, redraws] :
        std::array<std::pair<int, bool>, 2> { { { *out_of_view, false }, { 301, true } } }) {
        notices = 0;
        features::testing::apply_last_trade(c.t.app(), c.market, call_of(strike), 2.5);
        EXPECT_EQ(notices > 0, redraws) << strike;
        c.redraw();
    }
}

// Every contract of the chain quoted (as if other widgets wanted them all): the figures are
// worked out for the subscribed ones alone, and a trade of a far contract starts no flash.
TEST(OptionChainLongChain, FiguresAndFlashesAreWorkedOutForTheSubscribedContractsAlone)
{
    Chain c(1200);
    load_long_chain(c);
    auto const& subscribed = c.state().subscribed_contracts;
    ASSERT_TRUE(subscribed.contains(call_of(300)));
    ASSERT_FALSE(subscribed.contains(call_of(490)));
    EXPECT_LT(subscribed.size(), 200U) << "the contracts near the rows in view";
    c.t.app().update(c.market, [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) {
        for (int strike = 300; strike < 500; ++strike) {
            core::Quote quote;
            quote.symbol = call_of(strike);
            quote.last_trade = 0.05 + (strike - 300) * 0.01;
            app::apply_quote(store, std::move(quote), cx);
        }
    });
    c.redraw();
    for (int i = 0; i < 50 && (c.state().metrics.in_flight || c.state().metrics.metrics.empty()); ++i)
        c.t.advance_clock(10ms);
    ASSERT_TRUE(c.state().metrics.metrics.contains(call_of(300)));
    std::vector<std::string> far;
    for (auto const& [symbol, figures] : c.state().metrics.metrics)
        if (!subscribed.contains(symbol))
            far.push_back(symbol);
    EXPECT_TRUE(far.empty()) << far.size() << " far from the rows in view, the first "
                             << (far.empty() ? "" : far.front());

    c.t.advance_clock(400ms);
    ASSERT_FALSE(c.state().flash_timer_pending);
    features::testing::apply_last_trade(c.t.app(), c.market, call_of(490), 3.3);
    c.act([](OptionChainView&, auto& cx) { cx.notify(); });
    EXPECT_FALSE(c.state().flash_timer_pending) << "a far contract's trade";
    features::testing::apply_last_trade(c.t.app(), c.market, call_of(301), 0.2);
    c.redraw();
    EXPECT_TRUE(c.state().flash_timer_pending) << "a trade of a contract in view";
}

} // namespace
} // namespace kovex::features::option_chain
