// The position line of a native chart widget follows the market: its label's profit or loss is
// taken at each quote of the chart's symbol, as the positions table takes it.
#include "../main_view/layout_check.h"
#include "chart_trading_fixture.h"

#include <kovex/app/stores/market_store.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using testing::Trading;

void quote(Trading& t, std::string symbol, double last)
{
    core::Quote update;
    update.symbol = std::move(symbol);
    update.last = last;
    t.w.market.update(t.w.t.app(),
        [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) { app::apply_quote(store, update, cx); });
    t.draw();
}

// Whether the chart draws a label that starts with `head` and ends with `figure` (the sign
// between them is drawn in the chart's own font, which the glyph reader does not read).
bool drawn(Trading& t, std::string const& head, std::string const& figure)
{
    t.draw();
    features::testing::GlyphReader const reader(t.w.t.app());
    auto const texts = features::testing::drawn_texts(*t.w.window, t.w.t.app(), reader);
    return std::any_of(texts.begin(), texts.end(),
        [&](auto const& text) { return text.text.starts_with(head) && text.text.ends_with(figure); });
}

TEST(ChartPositionLine, ItsProfitFollowsEachQuoteOfTheChartsSymbol)
{
    Trading t(100.0); // 100 AAPL at 120
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "LONG 100" }) << "no quote and no server figure yet";

    quote(t, "AAPL", 126.95);
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "LONG 100  +695.00" });
    EXPECT_TRUE(drawn(t, "LONG 100  ", "695.00"));

    quote(t, "AAPL", 127.02);
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "LONG 100  +702.00" });
    EXPECT_TRUE(drawn(t, "LONG 100  ", "702.00"));

    // Another symbol's quote leaves the line as it was; the position's own change is read at the
    // price of the last quote.
    quote(t, "MSFT", 400);
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "LONG 100  +702.00" });
    t.positions.update(t.w.t.app(), [](app::PositionsStore& s, gui::Context<app::PositionsStore>& cx) {
        s.positions["AAPL"].quantity = 50;
        cx.notify();
    });
    t.draw();
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "LONG 50  +351.00" });

    quote(t, "AAPL", 119);
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "LONG 50  -50.00" });
}

} // namespace
} // namespace kovex::features::chart_trading
