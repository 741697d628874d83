// Where the order checks' problems are shown: the ticket's list, its linked-group check, the exit
// rows and the order entry's cells.
#include <kovex/features/shared/order_check_routing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features {
namespace {

using core::AdvancedOrderIssue;
using core::GroupRole;
using core::GroupRoleTag;

// Feeds hand-made order issues to the four routing functions and checks where each one ends up. An
// issue either names an order by its role tag and index, as the missing limit price does, or
// concerns no single order, as the missing position does. The tests compare formatted texts, whole
// issues or row ids, depending on what the function returns.
AdvancedOrderIssue missing_limit(GroupRoleTag tag, std::uint32_t index = 0)
{
    return { AdvancedOrderIssue::MissingLimitPrice { GroupRole { tag, index } } };
}

AdvancedOrderIssue no_position()
{
    return { AdvancedOrderIssue::NoPositionToProtect {} };
}

std::string text(AdvancedOrderIssue const& issue)
{
    return core::fmt_advanced_order_issue(issue);
}

TEST(TicketIssueTexts, LeaveTheExitsToTheirRows)
{
    EXPECT_TRUE(ticket_issue_texts({ missing_limit(GroupRoleTag::TakeProfit) }).empty());
    // The stop loss issue is dropped like the take profit one above, and the other two keep their
    // given order.
    auto const kept = ticket_issue_texts(
        { missing_limit(GroupRoleTag::StopLoss), no_position(), missing_limit(GroupRoleTag::Entry) });
    EXPECT_EQ(kept, (std::vector<std::string> { text(no_position()), text(missing_limit(GroupRoleTag::Entry)) }));
    EXPECT_TRUE(ticket_issue_texts({}).empty());
}

TEST(FirstIssueForOrder, MatchesTheRoleAndTheNumberOfNumberedRoles)
{
    auto const tp = missing_limit(GroupRoleTag::TakeProfit);
    EXPECT_EQ(first_issue_for_order({ no_position(), tp }, GroupRole { GroupRoleTag::TakeProfit, 0 }), tp);
    EXPECT_EQ(first_issue_for_order({ no_position() }, GroupRole { GroupRoleTag::Entry, 0 }), std::nullopt);
    // Both issues carry the Child tag, so only the index tells them apart: a match on the tag
    // alone would return child 0.
    auto const second_child = missing_limit(GroupRoleTag::Child, 1);
    EXPECT_EQ(first_issue_for_order(
                  { missing_limit(GroupRoleTag::Child, 0), second_child }, GroupRole { GroupRoleTag::Child, 1 }),
        second_child);
    EXPECT_EQ(first_issue_for_order({}, GroupRole { GroupRoleTag::Entry, 0 }), std::nullopt);
}

TEST(LinkedGroupIssueTexts, DropWhatTheChildSectionsShow)
{
    struct Case {
        core::LinkKind kind;
        AdvancedOrderIssue issue;
        bool kept;
    };
    // Under Oco only the order with index 1 is dropped, and the same issue stays under Single and
    // Bracket. Child issues are dropped under Oto and Otoco but stay under Oco, so the role and
    // the link kind decide together.
    std::vector<Case> const cases {
        { core::LinkKind::Oco, missing_limit(GroupRoleTag::OcoOrder, 0), true },
        { core::LinkKind::Oco, missing_limit(GroupRoleTag::OcoOrder, 1), false },
        { core::LinkKind::Single, missing_limit(GroupRoleTag::OcoOrder, 1), true },
        { core::LinkKind::Bracket, missing_limit(GroupRoleTag::OcoOrder, 1), true },
        { core::LinkKind::Oto, missing_limit(GroupRoleTag::Child, 0), false },
        { core::LinkKind::Otoco, missing_limit(GroupRoleTag::Child, 0), false },
        { core::LinkKind::Oco, missing_limit(GroupRoleTag::Child, 0), true },
        { core::LinkKind::Oto, no_position(), true },
        { core::LinkKind::Oto, missing_limit(GroupRoleTag::Parent), true },
    };
    for (auto const& c : cases) {
        auto const texts = linked_group_issue_texts({ c.issue }, c.kind);
        EXPECT_EQ(texts.size(), c.kept ? 1u : 0u) << text(c.issue) << " in kind " << static_cast<int>(c.kind);
    }
}

TEST(EntryCellIssues, PutEachIssueOnItsRowOrTheFirst)
{
    // Ids 10 to 12 differ from the positions 0 to 2, so a position returned in place of a row id
    // would show.
    std::vector<core::EntryRow> rows(3);
    rows[0].id = 10;
    rows[1].id = 11;
    rows[2].id = 12;
    auto const cells = entry_cell_issues(
        { missing_limit(GroupRoleTag::Child, 1), missing_limit(GroupRoleTag::Child, 2),
            missing_limit(GroupRoleTag::OcoOrder, 2), missing_limit(GroupRoleTag::Entry), no_position() },
        rows);
    std::vector<std::uint64_t> ids;
    for (auto const& cell : cells)
        ids.push_back(cell.row_id);
    // Children count from the row after the first: child 1 is position 2, id 12, and child 2 would
    // be position 3, past the end, so it falls back to id 10. An Oco order's index is the position
    // itself, so 2 gives id 12. The entry and the missing position go to the first row.
    EXPECT_EQ(ids, (std::vector<std::uint64_t> { 12, 10, 12, 10, 10 }));
    EXPECT_EQ(cells[0].cell, core::EntryCell::OrderPrice);
    EXPECT_EQ(cells[0].message, "Enter a price above 0");
    EXPECT_TRUE(entry_cell_issues({}, rows).empty());
}

} // namespace
} // namespace kovex::features
