// The choice of the order entry that takes a linked trade intent.
#include <kovex/core/workspace/linked_order_entry.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kovex::core {
namespace {

// Candidates outside the intent's colour drop out first. Among the rest the primary wins, then the
// lowest dock instance, then the lowest canvas window id, whatever their order in the list.
TEST(ChooseLinkedOrderEntry, RanksPrimaryThenDockTabsThenCanvasWindows)
{
    auto const red = LinkColor::Red;
    auto const green = LinkColor::Green;
    using Candidates = std::vector<OrderEntryCandidate>;
    struct Case {
        char const* name;
        Candidates candidates;
        LinkColor intent;
        std::optional<OrderEntryCandidate> expected;
    };
    OrderEntryCandidate const primary_red { PrimaryOrderEntry {}, red };
    OrderEntryCandidate const dock2_red { DockOrderEntry { 2 }, red };
    OrderEntryCandidate const dock1_green { DockOrderEntry { 1 }, green };
    OrderEntryCandidate const canvas5_red { CanvasOrderEntry { 5 }, red };
    OrderEntryCandidate const canvas9_green { CanvasOrderEntry { 9 }, green };
    OrderEntryCandidate const canvas4_green { CanvasOrderEntry { 4 }, green };
    // A canvas window with id 0 must not tie with the primary: it comes first in its case below,
    // and the primary, listed last, still wins.
    OrderEntryCandidate const canvas0_red { CanvasOrderEntry { 0 }, red };
    // In the first case the primary is unlinked and dock tab 1 is green, so dock tab 2 wins for
    // red although it has the higher instance and stands after canvas window 5.
    Case const cases[] = {
        { "dock tab before canvas window",
            { { PrimaryOrderEntry {}, std::nullopt }, canvas5_red, dock2_red, dock1_green }, red, dock2_red },
        { "primary whenever in the colour", { canvas0_red, dock2_red, primary_red }, red, primary_red },
        { "lowest canvas window id", { canvas9_green, canvas4_green, canvas5_red }, green, canvas4_green },
        { "lowest dock instance", { { DockOrderEntry { 7 }, green }, canvas4_green, dock1_green }, green, dock1_green },
        { "no candidate in the colour", { primary_red, canvas9_green }, LinkColor::Blue, std::nullopt },
        { "unlinked candidates only", { { CanvasOrderEntry { 1 }, std::nullopt } }, red, std::nullopt },
        { "no candidates", {}, red, std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(choose_linked_order_entry(c.candidates, c.intent), c.expected) << c.name;
}

TEST(ChooseLinkedOrderEntry, EarlierCandidateWinsBetweenEqualKeys)
{
    // A dock tab of instance 0 ranks with the primary order entry.
    std::vector<OrderEntryCandidate> const candidates {
        { DockOrderEntry { 0 }, LinkColor::Yellow },
        { PrimaryOrderEntry {}, LinkColor::Yellow },
    };
    // Both candidates have the same rank and number, so list order decides. A comparison that let
    // a later equal key replace the earlier one would return the primary here.
    EXPECT_EQ(choose_linked_order_entry(candidates, LinkColor::Yellow), candidates[0]);
}

} // namespace
} // namespace kovex::core
