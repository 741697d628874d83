// The signed-in dock with every widget holding data while quotes of symbols no widget shows
// arrive: they build no frame, one at a time or at 5,000 a second beside the quotes that do change
// what the dock shows.
#include "canvas_harness.h"
#include "trading_day.h"

#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using testing::Workspace;

constexpr std::size_t unshown_count = 50;

std::string unshown_symbol(std::size_t i)
{
    return "S" + std::to_string(i);
}

// The default dock, and the same with each island's second tab in front: every widget of the
// dock is drawn in one of the two, the option chain in the first.
struct Front {
    core::DockLayout layout;
    bool chain_drawn { false };
};

std::vector<Front> both_fronts()
{
    using enum core::PanelKind;
    return { { core::default_dock_layout(), true },
        { testing::dock_showing({ OrderEntry, Chart, Level2, News }), false } };
}

// The signed-in window at 1600 × 900 over a trading day: the ladder's book, the tape's prints,
// the stories, positions and orders in, and the start symbol's chain loaded with the quotes of
// the contracts it subscribed. Another subscriber wants the quotes of symbols no widget shows, so
// the store keeps them.
struct LoadedDock {
    explicit LoadedDock(core::DockLayout layout)
        : w(testing::WorkspaceOptions { .dock = std::move(layout), .size = { 1600, 900 }, .seed = {} })
    {
        w.sign_in();
        testing::deliver_trading_day(*w.harness);
        testing::deliver_book_and_stories(*w.harness);
        w.redraw();
        // The chain subscribed the contracts around the price as it drew them: their quotes stream.
        testing::quote_option_chain(*w.harness, 554.12);
        testing::quote_option_chain(*w.harness, 554.18);
        std::vector<net::SubscriptionEntry> entries;
        for (std::size_t i = 0; i < unshown_count; ++i)
            entries.push_back({ unshown_symbol(i), 0, 1, 0, 0 });
        net::subscription_replace(wishes, std::move(entries));
        // The workspace fades in and the quotes' flashes end.
        for (int i = 0; i < 40; ++i) {
            w.test().advance_clock(std::chrono::milliseconds(50));
            w.redraw();
        }
    }

    option_chain::OptionChainView const& chain()
    {
        return std::get<gui::Entity<option_chain::OptionChainView>>(w.view().primaries.at(core::PanelKind::OptionChain))
            .read(w.app());
    }
    // The symbols whose quotes the dock draws: the listed ones and the chain's contracts.
    std::vector<std::string> shown_symbols()
    {
        std::vector<std::string> symbols;
        for (auto const& [symbol, last] : testing::trading_day_prices)
            symbols.emplace_back(symbol);
        symbols.insert(symbols.end(), chain().subscribed_contracts.begin(), chain().subscribed_contracts.end());
        return symbols;
    }

    Workspace w;
    net::SubscriptionHandle wishes = net::subscription_handle_new(w.harness->read().subscriptions);
};

// A quote of a symbol no widget shows, moved by the step.
core::Quote unshown_quote(std::size_t i, int step)
{
    core::Quote quote;
    quote.symbol = unshown_symbol(i);
    quote.last = 20 + step * 0.01;
    quote.bid = 19.99 + step * 0.01;
    quote.ask = 20.01 + step * 0.01;
    return quote;
}

TEST(MainViewIdle, QuotesOfSymbolsNoWidgetShowsBuildNoFrameWithEveryWidgetHoldingData)
{
    for (auto const& [layout, chain_drawn] : both_fronts()) {
        LoadedDock dock(layout);
        auto& w = dock.w;
        ASSERT_EQ(option_chain::chain_body_state(dock.chain()), option_chain::ChainBodyState::Grid);
        if (chain_drawn) {
            ASSERT_FALSE(dock.chain().subscribed_contracts.empty()) << "the chain subscribed its contracts";
            ASSERT_TRUE(app::market_store_quote(
                w.harness->read().market_store.read(w.app()), *dock.chain().subscribed_contracts.begin()))
                << "the contracts are quoted";
        }
        auto const frames = w.window().frame_count();
        for (int step = 0; step < 5; ++step) {
            for (std::size_t i = 0; i < unshown_count; ++i)
                w.harness->send(net::event::QuoteUpdate { unshown_quote(i, step) });
            w.test().run_until_parked();
        }
        EXPECT_EQ(w.window().frame_count(), frames);
        // A quote of the start symbol, which the dock shows, does build one.
        w.harness->send(net::event::QuoteUpdate { testing::quote_of("SPY", 554.30) });
        w.test().run_until_parked();
        EXPECT_GT(w.window().frame_count(), frames);
    }
}

// Two seconds of the market at 5,000 quotes a second in sixty frame slots a second: every shown
// symbol's price moves ten times a second (in every sixth slot), and quotes of symbols no widget
// shows fill the rest of the 5,000, spread over every slot. The frames built, and the slots that
// carried a quote of a shown symbol.
struct FeedFrames {
    std::uint64_t frames { 0 };
    std::uint64_t shown_slots { 0 };
};

FeedFrames feed_at_five_thousand_a_second(LoadedDock& dock, bool with_unshown)
{
    constexpr int slots_per_second = 60;
    constexpr int shown_every = 6;
    auto& w = dock.w;
    auto const shown = dock.shown_symbols();
    auto const unshown_per_second = 5'000 - shown.size() * (slots_per_second / shown_every);
    FeedFrames counted;
    auto const frames_before = w.window().frame_count();
    std::size_t unshown_sent = 0;
    for (int slot = 0; slot < 2 * slots_per_second; ++slot) {
        if (slot % shown_every == 0) {
            auto const move = 0.01 * (slot / shown_every % 5 + 1);
            for (std::size_t i = 0; i < testing::trading_day_prices.size(); ++i)
                w.harness->send(net::event::QuoteUpdate {
                    testing::quote_of(shown[i], testing::trading_day_prices[i].second + move) });
            for (std::size_t i = testing::trading_day_prices.size(); i < shown.size(); ++i)
                w.harness->send(net::event::QuoteUpdate { testing::quote_of(shown[i], 2 + move + 0.05 * i) });
            ++counted.shown_slots;
        }
        auto const due = unshown_per_second * static_cast<std::size_t>(slot + 1) / slots_per_second;
        for (; unshown_sent < due; ++unshown_sent)
            if (with_unshown)
                w.harness->send(net::event::QuoteUpdate {
                    unshown_quote(unshown_sent % unshown_count, static_cast<int>(unshown_sent / unshown_count)) });
        w.test().advance_clock(std::chrono::nanoseconds(1'000'000'000 / slots_per_second));
        w.test().run_until_parked();
    }
    counted.frames = w.window().frame_count() - frames_before;
    return counted;
}

TEST(MainViewIdle, AtFiveThousandQuotesASecondOnlyTheQuotesOfShownSymbolsBuildFrames)
{
    for (auto const& [layout, chain_drawn] : both_fronts()) {
        LoadedDock busy(layout);
        LoadedDock quiet(layout);
        auto const with_unshown = feed_at_five_thousand_a_second(busy, true);
        auto const shown_alone = feed_at_five_thousand_a_second(quiet, false);
        EXPECT_EQ(with_unshown.frames, shown_alone.frames) << "the quotes no widget shows built frames";
        // Each slot of shown quotes builds a frame, the flashes it starts end in one more, and
        // the title bar's clock moves once a second.
        EXPECT_LE(with_unshown.frames, 2 * with_unshown.shown_slots + 2);
        EXPECT_GE(with_unshown.frames, with_unshown.shown_slots);
        if (chain_drawn) {
            EXPECT_GT(busy.shown_symbols().size(), testing::trading_day_prices.size()) << "contracts are quoted too";
        }
    }
}

} // namespace
} // namespace kovex::features
