// Where a tooltip goes next to its trigger: above and centred, below when there is no room above,
// to the roomier side in a window too small for either, pushed inside the edges, whole pixels.
#include <kovex/kit/prim/tooltip_anchor.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kovex::kit {
namespace {

TEST(TooltipPlacement, AboveAndCentredUnlessTheRoomOrTheEdgesSayOtherwise)
{
    struct Case {
        char const* what;
        gui::Size<gui::Pixels> viewport;
        gui::Bounds trigger;
        gui::Size<gui::Pixels> content;
        gui::Point<gui::Pixels> expected;
    };
    std::array<Case, 9> const cases { {
        { "above, centred", { 400, 300 }, { { 150, 150 }, { 50, 20 } }, { 100, 20 }, { 125, 130 } },
        { "no room above: below", { 400, 300 }, { { 150, 5 }, { 50, 20 } }, { 100, 20 }, { 125, 25 } },
        { "at the right edge", { 400, 300 }, { { 380, 150 }, { 20, 20 } }, { 100, 20 }, { 296, 130 } },
        { "at the left edge", { 400, 300 }, { { 0, 150 }, { 20, 20 } }, { 100, 20 }, { 4, 130 } },
        { "wider than the window", { 400, 300 }, { { 150, 150 }, { 50, 20 } }, { 500, 20 }, { 4, 130 } },
        { "too small, equal room: below, pushed up", { 200, 50 }, { { 50, 20 }, { 50, 10 } }, { 100, 20 }, { 25, 26 } },
        { "too small, more room above: above, pushed down", { 200, 50 }, { { 50, 25 }, { 50, 10 } }, { 100, 30 },
            { 25, 4 } },
        { "halves round away from zero", { 400, 300 }, { { 150.5f, 150 }, { 50, 20 } }, { 100, 20 }, { 126, 130 } },
        { "a viewport smaller than two margins", { 6, 6 }, { { 1, 1 }, { 2, 2 } }, { 10, 10 }, { 4, 4 } },
    } };
    for (auto const& [what, viewport, trigger, content, expected] : cases) {
        std::array<gui::Bounds, 1> const children { gui::Bounds { { 0, 0 }, content } };
        EXPECT_EQ(tooltip_offset({ 0, 0 }, children, trigger, viewport), expected) << what;
    }
}

TEST(TooltipPlacement, TheOffsetMovesTheContentFromWhereItWasLaidOutAsOneBlock)
{
    // Two children laid out at the anchor's own place, (30, 40): their union is 100 by 20.
    std::vector<gui::Bounds> const children { { { 30, 40 }, { 60, 20 } }, { { 90, 45 }, { 40, 10 } } };
    EXPECT_EQ(tooltip_offset({ 30, 40 }, children, { { 150, 150 }, { 50, 20 } }, { 400, 300 }),
        (gui::Point<gui::Pixels> { 95, 90 }));
    EXPECT_EQ(
        tooltip_offset({ 30, 40 }, {}, { { 150, 150 }, { 50, 20 } }, { 400, 300 }), (gui::Point<gui::Pixels> { 0, 0 }))
        << "nothing to place";
}

} // namespace
} // namespace kovex::kit
