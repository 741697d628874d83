// The shared order texts: contract labels, role labels, the one-line summary, the phrases of a
// linked group's members and the message of a partly sent group.
#include <kovex/features/shared/order_labels.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features {
namespace {

// Runs fixed inputs through the order text functions and compares whole strings, so any change of
// wording, spacing or punctuation fails here. The first tests cover the short pieces (contract,
// symbol, role), the later ones the lines built around a draft or a group's members. Each test
// stands alone and shares no state.
TEST(OptionContractLabel, ShortensAnOccSymbolAndLeavesAnyOtherAlone)
{
    EXPECT_EQ(option_contract_label("AAPL"), "AAPL");
    // The last eight digits of an OCC symbol are the strike in thousandths: 00150000 is 150,
    // 00412500 is 412.5 and 00000500 is 0.5. Trailing zeros are dropped, and the expiry is left
    // out of the label.
    EXPECT_EQ(option_contract_label("AAPL  250117C00150000"), "AAPL 150C");
    EXPECT_EQ(option_contract_label("SPY   250117P00412500"), "SPY 412.5P");
    EXPECT_EQ(option_contract_label("XYZ   250117C00007125"), "XYZ 7.125C");
    EXPECT_EQ(option_contract_label("XYZ   250117C00000500"), "XYZ 0.5C");
}

// Without an expiry the symbol stands alone, and the strike of 0 is not shown. In the last case
// the root is cut from the OCC symbol, but the strike comes from the argument: 0.5, not the 150 in
// the symbol.
TEST(OrderSymbolText, SpellsTheContractOutWithAnExpiry)
{
    EXPECT_EQ(order_symbol_text({ "AAPL", std::nullopt, 0, false }), "AAPL");
    EXPECT_EQ(order_symbol_text({ "AAPL", "2025-01-17", 100, false }), "AAPL 2025-01-17 100 C");
    EXPECT_EQ(order_symbol_text({ "AAPL  250117P00150000", "2025-01-17", 0.5, true }), "AAPL 2025-01-17 0.5 P");
}

// Indexes count from 0 and labels from 1, so OTOCO child 1 is "Child 2". An OTO child gets no
// number. A child in an OCO counts as following a first order, so index 0 gives "Order 2".
TEST(OrderRoleLabel, NamesEachRoleAndNumbersTheChildrenOfAnOtoco)
{
    using core::GroupRoleTag;
    using core::LinkKind;
    EXPECT_EQ(order_role_label(LinkKind::Bracket, GroupRoleTag::Entry, 0), "Entry");
    EXPECT_EQ(order_role_label(LinkKind::Bracket, GroupRoleTag::TakeProfit, 0), "Take profit");
    EXPECT_EQ(order_role_label(LinkKind::Bracket, GroupRoleTag::StopLoss, 0), "Stop loss");
    EXPECT_EQ(order_role_label(LinkKind::Oto, GroupRoleTag::Parent, 0), "Parent");
    EXPECT_EQ(order_role_label(LinkKind::Oto, GroupRoleTag::Child, 0), "Child");
    EXPECT_EQ(order_role_label(LinkKind::Otoco, GroupRoleTag::Child, 1), "Child 2");
    EXPECT_EQ(order_role_label(LinkKind::Oco, GroupRoleTag::Child, 0), "Order 2");
    EXPECT_EQ(order_role_label(LinkKind::Oco, GroupRoleTag::OcoOrder, 2), "Order 3");
}

TEST(OrderSummaryLine, JoinsSideQuantitySymbolPriceTypeAndDuration)
{
    core::OrderDraft sell;
    sell.symbol = "XYZ";
    sell.quantity = 2.5;
    sell.side = core::OrderSide::Sell;
    sell.order_type = core::OrderType::Market;
    sell.time_in_force = core::TimeInForce::Gtc;
    // A market order ignores a limit price left in the draft: no "@ 10" may appear in the line.
    sell.limit_price = 10;
    EXPECT_EQ(order_summary_line(sell), "Sell 2.5 XYZ Mkt GTC");

    core::OrderDraft buy;
    buy.symbol = "XYZ";
    buy.quantity = 100;
    buy.limit_price = 0.5;
    // Side, type and duration come from the draft's defaults here: buy, limit, day.
    EXPECT_EQ(order_summary_line(buy), "Buy 100 XYZ @ 0.5000 Lmt Day");
    buy.symbol = "AAPL  250117C00150000";
    EXPECT_EQ(order_summary_line(buy), "Buy 100 AAPL 150C @ 0.50 Lmt Day") << "options show cents";
    buy.order_type = core::OrderType::Stop;
    buy.stop_price = 1.25;
    EXPECT_EQ(order_summary_line(buy), "Buy 100 AAPL 150C @ 1.25 Stp Day");
    // The draft still has its limit price of 0.5, which must not stand in for the missing stop
    // price; the "@" part goes altogether.
    buy.stop_price.reset();
    EXPECT_EQ(order_summary_line(buy), "Buy 100 AAPL 150C Stp Day") << "a stop without its price";
}

// A reason is trimmed and loses its closing full stop, and one of blanks alone counts as none, so
// no colon is left hanging. Expired reads as cancelled, and an unknown status claims no more than
// that the order went in.
TEST(GroupMemberOutcomes, PhraseEachStatus)
{
    using core::GroupRole;
    using core::GroupRoleTag;
    using core::OrderStatus;
    std::vector<MemberOutcome> const members {
        { GroupRole { GroupRoleTag::StopLoss, 0 }, OrderStatus::Rejected, " Price too far. " },
        { GroupRole { GroupRoleTag::TakeProfit, 0 }, OrderStatus::Rejected, "   " },
        { GroupRole { GroupRoleTag::Child, 1 }, OrderStatus::Held, std::nullopt },
        { GroupRole { GroupRoleTag::Entry, 0 }, OrderStatus::Expired, std::nullopt },
        { GroupRole { GroupRoleTag::OcoOrder, 0 }, OrderStatus::PendingNew, std::nullopt },
        { GroupRole { GroupRoleTag::Parent, 0 }, OrderStatus::Unknown, std::nullopt },
    };
    EXPECT_EQ(group_member_outcomes(members),
        (std::vector<std::string> { "stop loss was rejected: Price too far", "take profit was rejected",
            "child order 2 is held until the parent order fills", "entry was cancelled", "order 1 is working",
            "parent order went in" }));
}

// Member phrases are joined with "; " and the first letter is raised. With no members the overall
// text goes in brackets without its full stop, and "rejected" fills in when there is no text
// either.
TEST(PartialGroupSendMessage, ListsTheMembersOrFallsBackToTheOverallText)
{
    using core::GroupRole;
    using core::GroupRoleTag;
    std::vector<MemberOutcome> const members {
        { GroupRole { GroupRoleTag::Entry, 0 }, core::OrderStatus::New, std::nullopt },
        { GroupRole { GroupRoleTag::StopLoss, 0 }, core::OrderStatus::Rejected, "too close" },
    };
    EXPECT_EQ(partial_group_send_message(members, std::nullopt),
        "Entry is working; stop loss was rejected: too close. Check Orders for what is working before sending it "
        "again.");
    EXPECT_EQ(partial_group_send_message({}, "Exits refused."),
        "Only part of the group went in (Exits refused). Check Orders for what is working before sending it again.");
    EXPECT_EQ(partial_group_send_message({}, std::nullopt),
        "Only part of the group went in (rejected). Check Orders for what is working before sending it again.");
}

} // namespace
} // namespace kovex::features
