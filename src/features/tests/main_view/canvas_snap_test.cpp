// Where a moved or resized canvas window lands: edges snapping to a neighbour's within 10 units
// (or 5 units beyond its opposite edge), sizes matching within 5 units, the minimum sizes, and the
// live TV's shape.
#include <kovex/features/main_view/canvas_snap.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kovex::features {
namespace {

core::CanvasWindow window_of(core::PanelKind kind, float x, float y, float w, float h)
{
    return core::CanvasWindow { 1, kind, x, y, w, h, std::nullopt, std::nullopt };
}

core::CanvasWindow watchlist(float x, float y, float w = 240, float h = 468)
{
    return window_of(core::PanelKind::Watchlist, x, y, w, h);
}

TEST(CanvasSnap, AMovedWindowSnapsWithinTenUnitsOfANeighboursEdgeOrItsGap)
{
    struct Case {
        float x, landed;
    };
    // The neighbour spans x 0 to 240; the moved window lies below it, far on the other axis.
    for (auto [x, landed] : std::array<Case, 6> { {
             { 10, 0 }, // left edges 10 apart
             { 11, 11 }, // 11 apart: no snap
             { -10, 0 },
             { 252, 245 }, // 7 from the right edge's gap of 5
             { 255, 245 }, // 10 from the gap
             { 256, 256 },
         } }) {
        std::vector const windows { watchlist(0, 0), watchlist(x, 1000) };
        auto const rect = snap_canvas_window(windows, 1, std::nullopt, 1);
        EXPECT_FLOAT_EQ(rect.x, landed) << x;
        EXPECT_FLOAT_EQ(rect.y, 1000) << x;
        EXPECT_FLOAT_EQ(rect.w, 240) << "a move keeps the size";
    }
}

TEST(CanvasSnap, TheNearestCandidateWinsAndTheFirstOnATie)
{
    // Left edge 4 from the first neighbour's left edge, right edge 3 from the second's right.
    std::vector const nearest { watchlist(0, 0), watchlist(100, 600, 147), watchlist(4, 1200) };
    EXPECT_FLOAT_EQ(snap_canvas_window(nearest, 2, std::nullopt, 1).x, 4 + 3) << "moved right by 3, not left by 4";
    // Equal distances: the left edge, tried first, wins.
    std::vector const tie { watchlist(0, 0), watchlist(100, 600, 148), watchlist(4, 1200) };
    EXPECT_FLOAT_EQ(snap_canvas_window(tie, 2, std::nullopt, 1).x, 0);
}

TEST(CanvasSnap, AResizedWindowMovesOnlyItsDraggedEdgesAndTakesANeighboursSizeWithinFiveUnits)
{
    struct Case {
        float w, landed;
    };
    // The neighbour is 300 wide, far away; only the right edge follows the pointer.
    for (auto [w, landed] : std::array<Case, 3> { {
             { 304, 300 },
             { 295, 300 },
             { 306, 306 },
         } }) {
        std::vector const windows { watchlist(5000, 0, 300), watchlist(0, 1000, w) };
        auto const rect = snap_canvas_window(windows, 1, CanvasEdges { .right = true }, 1);
        EXPECT_FLOAT_EQ(rect.w, landed) << w;
        EXPECT_FLOAT_EQ(rect.x, 0) << w;
    }
    // Dragging the left edge, a matched width keeps the right edge in place.
    std::vector const left { watchlist(5000, 0, 300), watchlist(100, 1000, 304) };
    auto const rect = snap_canvas_window(left, 1, CanvasEdges { .left = true }, 1);
    EXPECT_FLOAT_EQ(rect.w, 300);
    EXPECT_FLOAT_EQ(rect.x + rect.w, 404);
    // An edge that does not move does not snap: the left edge lies 3 from the neighbour's.
    std::vector const still { watchlist(0, 0), watchlist(3, 1000, 500) };
    EXPECT_FLOAT_EQ(snap_canvas_window(still, 1, CanvasEdges { .bottom = true }, 1).x, 3);
}

TEST(CanvasSnap, AResizeFollowsThePointerNoSmallerThanTheKindsMinimum)
{
    core::CanvasRect const start { 0, 0, 300, 500 };
    auto const kind = core::PanelKind::Watchlist;
    auto rect = resize_canvas_rect(start, { .left = true }, { 100, 0 }, kind, 1);
    EXPECT_FLOAT_EQ(rect.w, 240) << "held at the watchlist's 240";
    EXPECT_FLOAT_EQ(rect.x, 60) << "the right edge stays";
    rect = resize_canvas_rect(start, { .right = true, .bottom = true }, { 50, 20 }, kind, 1);
    EXPECT_FLOAT_EQ(rect.w, 350);
    EXPECT_FLOAT_EQ(rect.h, 520);
    rect = resize_canvas_rect(start, { .top = true }, { 0, -30 }, kind, 1);
    EXPECT_FLOAT_EQ(rect.h, 530);
    EXPECT_FLOAT_EQ(rect.y, -30);
    rect = resize_canvas_rect(start, { .top = true }, { 0, 100 }, kind, 1.2f);
    EXPECT_FLOAT_EQ(rect.h, 468 * 1.2f) << "the minimum grows with the font scale";
}

TEST(CanvasSnap, ALiveTvKeepsItsPictureShapeWhenResized)
{
    core::CanvasRect const start { 0, 0, 640, 437 };
    auto const tv = core::PanelKind::Tv;
    auto rect = resize_canvas_rect(start, { .bottom = true }, { 0, 100 }, tv, 1);
    EXPECT_NEAR(rect.w, (537 - 77) * 16.0f / 9, 1e-3) << "the bottom edge leads the width";
    EXPECT_NEAR(rect.h, 537, 1e-3);
    rect = resize_canvas_rect(start, { .left = true }, { 500, 0 }, tv, 1);
    EXPECT_FLOAT_EQ(rect.w, 320) << "at least 320 wide";
    EXPECT_NEAR(rect.h, 320 * 9.0f / 16 + 77, 1e-3);
    EXPECT_FLOAT_EQ(rect.x + rect.w, 640) << "the right edge stays";
    // A corner follows the dimension that changed more: here the height.
    rect = resize_canvas_rect(start, { .right = true, .bottom = true }, { 10, 200 }, tv, 1);
    EXPECT_NEAR(rect.h, 637, 1e-3);
    EXPECT_NEAR(rect.w, (637 - 77) * 16.0f / 9, 1e-3);
}

} // namespace
} // namespace kovex::features
