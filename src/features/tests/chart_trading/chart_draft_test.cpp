// The chart draft: its type against the price, its moves, its menu, the order it is sent as,
// what an answer leaves of it, and the overlay drawn over its lines.
#include <kovex/features/chart_trading/chart_draft.h>
#include <kovex/features/chart_trading/trade_menu.h>
#include <kovex/features/chart_trading/trade_overlay.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using core::OrderSide;
using core::OrderType;

// A draft of 100 shares for the day. No last price is passed, so a buy comes out as a limit order.
// The exits are written straight into the fields, without a check, which lets a test build a draft
// that the order checks must refuse.
ChartDraft draft(OrderSide side, double entry, std::optional<double> tp = {}, std::optional<double> sl = {})
{
    auto d = start_chart_draft("AAPL", entry, side, { 100, false }, std::nullopt);
    d.take_profit = tp;
    d.stop_loss = sl;
    return d;
}

std::vector<std::string> labels(std::vector<ChartTradeMenuItem> const& items)
{
    std::vector<std::string> out;
    for (auto const& item : items)
        out.push_back(item.label);
    return out;
}

TEST(ChartDraft, ItsTypeFollowsTheSideAndThePrice)
{
    struct Case {
        OrderSide side;
        double entry;
        std::optional<double> last;
        OrderType type;
    };
    // A buy above the last price is a stop and below it a limit. A sell mirrors this, and a sell
    // exactly at the last price is a stop. Without a last price the buy falls back to a limit.
    for (auto const& c : std::vector<Case> {
             { OrderSide::Buy, 101, 100.0, OrderType::Stop },
             { OrderSide::Buy, 99, 100.0, OrderType::Limit },
             { OrderSide::Buy, 101, std::nullopt, OrderType::Limit },
             { OrderSide::Sell, 100, 100.0, OrderType::Stop },
             { OrderSide::Sell, 100.01, 100.0, OrderType::Limit },
         })
        EXPECT_EQ(start_chart_draft("AAPL", c.entry, c.side, {}, c.last).order_type, c.type) << c.entry;

    auto gtc = start_chart_draft("AAPL", 0.87654, OrderSide::Buy, { 300, true }, std::nullopt);
    // Prices under 1 keep four decimals, so 0.87654 becomes 0.8765 already when the draft starts.
    EXPECT_DOUBLE_EQ(gtc.entry_price, 0.8765);
    EXPECT_EQ(gtc.quantity, 300);
    EXPECT_TRUE(gtc.good_till_cancelled);

    auto flipped = draft(OrderSide::Buy, 99, 105.0, 95.0);
    // The flip keeps the entry at 99 and works out the type again: a sell at 99 under a last price
    // of 100 is a stop. Both exits are dropped, because a take profit of 105 and a stop of 95
    // would each lie on the wrong side of a sell.
    flip_chart_draft(flipped, 100.0);
    EXPECT_EQ(flipped.side, OrderSide::Sell);
    EXPECT_EQ(flipped.order_type, OrderType::Stop);
    EXPECT_FALSE(flipped.take_profit || flipped.stop_loss);
}

TEST(ChartDraft, MovingTheEntryTakesTheExitsAlong)
{
    auto d = draft(OrderSide::Buy, 50, 55.0, 48.0);
    // The entry moves up by 1 and both exits move by the same amount, so their distances of 5 and
    // 2 are kept. At 51 the buy is still below the last price of 60 and stays a limit.
    move_draft_entry(d, 51, 60.0);
    EXPECT_DOUBLE_EQ(d.entry_price, 51);
    EXPECT_DOUBLE_EQ(*d.take_profit, 56);
    EXPECT_DOUBLE_EQ(*d.stop_loss, 49);
    EXPECT_EQ(d.order_type, OrderType::Limit);
    // At 61 the buy has crossed the last price, so the type changes with the move.
    move_draft_entry(d, 61, 60.0);
    EXPECT_EQ(d.order_type, OrderType::Stop);
    set_draft_exit(d, ChartExitKind::TakeProfit, std::nullopt);
    EXPECT_FALSE(d.take_profit);
}

TEST(ChartDraft, ItsMenuAndTheMenuOfEmptySpace)
{
    PositionExitContext const context;
    // Without a draft the menu offers to start one at the pointer's price, rounded to two
    // decimals, or to four when it is below 1.
    EXPECT_EQ(labels(chart_menu_items(context, nullptr, {}, 99.876)),
        (std::vector<std::string> { "Draft buy at 99.88", "Draft sell at 99.88" }));
    EXPECT_EQ(labels(chart_menu_items(context, nullptr, {}, 0.5)),
        (std::vector<std::string> { "Draft buy at 0.5000", "Draft sell at 0.5000" }));
    // A reference to a draft line can outlive its draft. With no draft to act on, the menu stays
    // empty instead of offering new ones.
    EXPECT_TRUE(chart_menu_items(context, nullptr, ChartLineRef { DraftEntryRef {} }, 10).empty());

    // This draft has a take profit but no stop loss, so the menu offers to remove the first and
    // add the second. The same list appears whether the press hits empty space, an exit line or a
    // chip.
    auto const d = draft(OrderSide::Sell, 100, 95.0);
    std::vector<std::string> const draft_items { "Place order\u2026", "Move with arrow keys", "Remove take profit",
        "Add stop loss", "Flip to buy", "Discard draft" };
    EXPECT_EQ(labels(chart_menu_items(context, &d, {}, 99)), draft_items) << "empty space with a draft";
    EXPECT_EQ(labels(chart_menu_items(context, &d, ChartLineRef { DraftExitRef { ChartExitKind::TakeProfit } }, 0)),
        draft_items);
    EXPECT_EQ(labels(chart_menu_items(context, &d, ChipHit { true, ChartExitKind::StopLoss }, 0)), draft_items);
    EXPECT_EQ(chart_menu_items(context, &d, {}, 99)[0].action, ChartTradeAction { trade_action::PlaceDraft {} });
}

TEST(ChartDraft, ItIsSentAloneAsABracketOrAsAnOto)
{
    // The result is either a refusal text or an order ready to send. `std::get` throws on the
    // other alternative, so a wrong outcome fails the test.
    EXPECT_EQ(std::get<std::string>(plan_draft_send(nullptr)), "There is no chart draft to place.");
    auto option = draft(OrderSide::Buy, 1);
    option.symbol = "AAPL250117C00150000";
    EXPECT_EQ(std::get<std::string>(plan_draft_send(&option)),
        "Option orders are placed from the option chain, not the chart.");

    auto const single = draft(OrderSide::Buy, 99);
    auto const plain = std::get<DraftSend>(plan_draft_send(&single));
    EXPECT_EQ(plain.detail, "BUY 100 AAPL Lmt at 99.00");
    // The value is quantity times entry price: 100 x 99 = 9900.
    EXPECT_DOUBLE_EQ(plain.value, 9900);
    ASSERT_TRUE(std::holds_alternative<core::StagedOrder>(plain.order));
    EXPECT_EQ(std::get<core::StagedOrder>(plain.order).limit_price, 99);

    // A single exit makes the order an OTO and both exits together make it a bracket, while a
    // draft without exits goes out as a plain staged order.
    auto const stop_only = draft(OrderSide::Buy, 99, std::nullopt, 95.0);
    auto const oto = std::get<DraftSend>(plan_draft_send(&stop_only));
    EXPECT_EQ(oto.detail, "BUY 100 AAPL Lmt at 99.00, stop loss 95.00 (OTO: the exits wait for the entry to fill)");
    ASSERT_TRUE(std::holds_alternative<core::LinkedGroup>(oto.order));
    EXPECT_TRUE(std::holds_alternative<core::Oto>(std::get<core::LinkedGroup>(oto.order)));

    auto both = draft(OrderSide::Buy, 99, 105.0, 95.0);
    // With this type the entry price is sent as the stop price and the detail says "Stp". Only the
    // entry is affected.
    both.order_type = OrderType::Stop;
    auto const bracket = std::get<DraftSend>(plan_draft_send(&both));
    EXPECT_EQ(bracket.detail,
        "BUY 100 AAPL Stp at 99.00, take profit 105.00, stop loss 95.00 (bracket: the exits wait for the entry to "
        "fill)");
    auto const& group = std::get<core::Bracket>(std::get<core::LinkedGroup>(bracket.order));
    EXPECT_EQ(group.entry.stop_price, 99);
    // The exits of a buy are sells, since they close what the entry opened.
    EXPECT_EQ(group.take_profit.side, OrderSide::Sell);
    EXPECT_EQ(group.stop_loss.stop_price, 95);

    // A take profit below a buy's entry is refused by the order checks.
    auto const wrong = draft(OrderSide::Buy, 99, 90.0);
    EXPECT_TRUE(std::holds_alternative<std::string>(plan_draft_send(&wrong)));
}

TEST(ChartDraft, WhatAnAnswerLeavesOfIt)
{
    struct Case {
        bool accepted, part_live, failed, uncertain;
        bool remove;
        bool note;
    };
    // In these rows the draft is removed when the order was accepted or is partly live, and a note
    // is given only when the outcome is uncertain. A plain rejection and a plain failure both keep
    // the draft without a note, so the user can try again.
    for (auto const& c : std::vector<Case> {
             { true, false, false, false, true, false },
             { false, true, false, false, true, false },
             { false, false, false, false, false, false },
             { false, true, true, true, true, true },
             { false, false, true, false, false, false },
         }) {
        auto const answer = draft_placement_answer(c.accepted, c.part_live, c.failed, c.uncertain);
        EXPECT_EQ(answer.remove, c.remove);
        EXPECT_EQ(answer.note.empty(), !c.note);
    }
}

// Gives each byte 6 px whatever the font size and weight, so the expected widths can be worked out
// by hand and do not depend on installed fonts.
struct FixedWidth final : chart::TextMeasurer {
    double measure(std::string_view text, double, std::uint16_t) const override
    {
        return static_cast<double>(text.size()) * 6;
    }
};

TEST(TradeOverlay, ChipsTagAndSelectionMarkAreDrawnOnThePane)
{
    // 100 units per price from 90 at the bottom (y 1000) to 100 at the top (y 0).
    PaneGeometry const pane { 0, 0, 800, 1000, 90, 100, false, false };
    ChartTradeOverlay overlay;
    overlay.selection = 95;
    // Two chips share the price 95 and must sit side by side instead of covering each other. The
    // third, at 120, is above the pane's top price of 100 and must be skipped.
    overlay.chips = { { 95, ChartExitKind::TakeProfit, {} }, { 95, ChartExitKind::StopLoss, {} },
        { 120, ChartExitKind::StopLoss, {} } };
    overlay.moving = MovingLabel { "Move order", 96, {} };
    auto const list = order_line_draw_commands(pane, overlay, FixedWidth {});
    std::vector<chart::FillRect> rects;
    std::vector<chart::Text> texts;
    for (auto const& item : list) {
        EXPECT_EQ(item.layer, chart::layer_overlay);
        // Sorts rectangles and texts into separate lists in drawing order, so the indexes below
        // follow the order mark, chips, tag.
        if (auto const* rect = std::get_if<chart::FillRect>(&item.command))
            rects.push_back(*rect);
        if (auto const* text = std::get_if<chart::Text>(&item.command))
            texts.push_back(*text);
    }
    ASSERT_EQ(rects.size(), 4u) << "the mark, two chips on the pane (the one at 120 is off it) and the tag";
    EXPECT_DOUBLE_EQ(rects[0].y, 495.5);
    // The last chip at a price stands nearest the right edge, at 800 - 34 = 766, and the one
    // before it 30 px further left, at 736. Price 95 falls at y 500, and the chips start 8 px
    // above 500.5.
    EXPECT_DOUBLE_EQ(rects[1].x, 800 - 34 - 30);
    EXPECT_DOUBLE_EQ(rects[1].y, 500.5 - 8);
    EXPECT_DOUBLE_EQ(rects[2].x, 800 - 34);
    // "Move order  96.00" has 17 characters, counting the two spaces, so the tag is 17 x 6 + 12 =
    // 114 wide.
    EXPECT_DOUBLE_EQ(rects[3].w, 17 * 6 + 12);
    // The selection mark has no text, hence one text fewer than rectangles.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "TP");
    EXPECT_EQ(texts[1].text, "SL");
    EXPECT_EQ(texts[2].text, "Move order  96.00");
}

} // namespace
} // namespace kovex::features::chart_trading
