// The review screen's words: the summary's scenario, the send modes' notes, the cards' titles,
// the total, the masked account number and the amounts.
#include <kovex/features/order_entry/entry_review.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::Grouping;

TEST(EntryReview, ScenariosAndNotesPerSendMode)
{
    struct Case {
        Grouping grouping;
        std::size_t orders;
        std::string scenario;
        bool has_note;
    };
    std::vector<Case> const cases {
        { Grouping::Single, 1, "If it fills", false },
        { Grouping::BlastAll, 3, "If every order fills", true },
        { Grouping::BlastAll, 1, "If it fills", true },
        { Grouping::Oco, 2, "If either fills", true },
        { Grouping::FirstTriggersSecond, 2, "If both fill", true },
        { Grouping::FirstTriggersOco, 3, "If the parent and one child fill", true },
        { Grouping::MultiLeg, 2, "If it fills", false },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(review_scenario(c.grouping, c.orders), c.scenario);
        EXPECT_EQ(review_mode_note(c.grouping).has_value(), c.has_note);
    }
    EXPECT_EQ(review_mode_note(Grouping::Oco),
        std::optional<std::string_view>("Both orders work at once; whichever fills first cancels the other."));
}

TEST(EntryReview, CardTitlesNameTheRoleInLinkedModes)
{
    struct Case {
        std::size_t index;
        Grouping grouping;
        PlanRoleOf role;
        std::string title;
    };
    std::vector<Case> const cases {
        { 0, Grouping::BlastAll, {}, "Row 1" },
        { 0, Grouping::FirstTriggersSecond, { PlanRole::Parent, 0 }, "Row 1 · Parent" },
        { 1, Grouping::FirstTriggersSecond, { PlanRole::Child, 0 }, "Row 2 · Child" },
        { 2, Grouping::FirstTriggersOco, { PlanRole::Child, 1 }, "Row 3 · Child 2" },
        { 1, Grouping::Oco, { PlanRole::OcoMember, 1 }, "Row 2 · Order 2" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(review_card_title(c.index, c.grouping, c.role), c.title);
}

TEST(EntryReview, AmountsTotalsAndTheAccountNumber)
{
    EXPECT_EQ(format_amount_or_dash(std::nullopt), "—");
    EXPECT_EQ(format_amount_or_dash(1234.5), "$1,234.50");
    EXPECT_EQ(format_amount_or_dash(0), "$0.00");
    EXPECT_EQ(format_amount_or_dash(-12), "$-12.00");
    EXPECT_EQ(format_amount_or_dash(-0.004), "$0.00");
    EXPECT_EQ(format_amount_or_dash(1234567), "$1,234,567.00");
    EXPECT_EQ(format_amount_or_dash(1000.005), "$1,000.01");
    EXPECT_EQ(mask_account_number(std::nullopt), "—");
    EXPECT_EQ(mask_account_number("1234"), "1234");
    EXPECT_EQ(mask_account_number("12345"), "\u2022\u2022\u2022\u2022 2345");
}

} // namespace
} // namespace kovex::features::order_entry
