// The signed-in dock while nothing it shows changes: quotes of symbols no widget shows build no
// frame, whichever widgets read the market store.
#include "canvas_harness.h"

#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features {
namespace {

using testing::Workspace;

TEST(MainViewIdle, QuotesOfSymbolsNoWidgetShowsBuildNoFrame)
{
    Workspace w;
    w.sign_in();
    w.harness->deliver(net::event::WatchlistsLoaded { { { 1, "Default", { "KVXA", "BRKT", "SPX5", "QQQN" } } } });
    // Another subscriber wants quotes of symbols no widget shows, so the store keeps them.
    auto wishes = net::subscription_handle_new(w.harness->read().subscriptions);
    std::vector<net::SubscriptionEntry> entries;
    for (int i = 0; i < 50; ++i)
        entries.push_back({ "S" + std::to_string(i), 0, 1, 0, 0 });
    net::subscription_replace(wishes, std::move(entries));
    w.redraw();

    auto const frames = w.window().frame_count();
    for (int step = 0; step < 5; ++step) {
        for (int i = 0; i < 50; ++i) {
            core::Quote quote;
            quote.symbol = "S" + std::to_string(i);
            quote.last = 20 + step * 0.01;
            quote.bid = 19.99 + step * 0.01;
            quote.ask = 20.01 + step * 0.01;
            w.harness->send(net::event::QuoteUpdate { std::move(quote) });
        }
        w.test().run_until_parked();
    }
    EXPECT_EQ(w.window().frame_count(), frames);
}

} // namespace
} // namespace kovex::features
