// The rows of an answer's trace as drawn in a headless window: one row per step in order, the
// alert icon for a step with a detail and the check otherwise, and the text and colour of the
// section that holds them.
#include <kovex/features/ai_chat/message_bubbles.h>

#include "../shared/drawn_text.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>

#include <gui/color.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kovex::features::ai_chat {
namespace {

// Set on the enclosing section alone. A row that reports this colour must have inherited it, so a
// row that sets its own colour is caught.
gui::Hsla const section_color = gui::hsla(0.3f, 0.5f, 0.5f, 1);

// A minimal root view that stands in for the answer's section. It asks `trace_step_rows` for fresh
// rows on every frame and adds only the ids that the tests look rows up by.
struct TracePage {
    std::vector<TraceStep> steps;

    gui::AnyElement render(gui::Window&, gui::Context<TracePage>&)
    {
        auto column = kit::column_box();
        // The text style belongs to the column and the rows are left to inherit it, which is what
        // the colour and size checks rely on.
        column.id("trace").w(gui::px(400)).text_color(section_color).text_size(gui::px(13));
        auto rows = trace_step_rows(steps);
        for (std::size_t i = 0; i < rows.size(); ++i)
            column.child(std::move(rows[i]).id(gui::ElementId("step", i)));
        return gui::AnyElement(std::move(column));
    }
};

class TraceStepRowsTest : public ::testing::Test {
protected:
    TraceStepRowsTest() { kit::testing::load_fonts_and_icons(t); }

    // Waits until the first frame is drawn, so callers can look up elements and sprites at once.
    // The steps are moved into the view, and the window stays with the app in `t`.
    gui::Window& show(std::vector<TraceStep> steps)
    {
        auto& window = t.open_window({ 400, 400 }, gui::AnyView(t.app().new_entity(TracePage { std::move(steps) })));
        t.run_until_parked();
        return window;
    }

    gui::TestApp t;
};

TEST_F(TraceStepRowsTest, EachStepIsARowWithTheIconOfItsOutcomeInOrder)
{
    // The steps cover a repeated id and label (the two "c2" entries) and labels made of dots
    // alone, with and without a detail.
    auto& window = show({
        { "c1", "Searching the web...", "failed", true },
        { "c2", "Getting stock price...", std::nullopt, true },
        { "c3", "...", std::nullopt, true },
        { "c4", "...", "timed out", true },
        { "c2", "Getting stock price...", std::nullopt, true },
    });
    // Expected outcome by index: steps 0 and 3 carry a detail and get the alert, the other three
    // get the check.
    std::vector<bool> const alert { true, false, false, true, false };
    auto const alerts = kit::testing::sprites_of(window, "icons/triangle-alert.svg");
    auto const checks = kit::testing::sprites_of(window, "icons/check.svg");
    ASSERT_EQ(alerts.size(), 2u);
    ASSERT_EQ(checks.size(), 3u);
    auto const icon_side = 0.75f * window.rem_size();
    // Below any row's top, so the first row passes the strict comparison even at y 0.
    float last_top = -1;
    for (std::size_t i = 0; i < alert.size(); ++i) {
        auto const* row = t.element(window, gui::ElementId("step", i));
        ASSERT_TRUE(row) << i << ": one row per step, duplicates kept";
        EXPECT_GT(row->bounds.origin.y, last_top) << i << ": in the steps' order";
        last_top = row->bounds.origin.y;
        EXPECT_EQ(row->text_style.color, section_color) << i << ": the section's colour";
        EXPECT_EQ(row->text_style.font_size, gui::AbsoluteLength(gui::px(13))) << i << ": the section's size";
        int inside = 0;
        // Looks among sprites of the expected kind for those centred inside this row and wants
        // exactly one. With two alerts and three checks in total for five rows, no sprite is left
        // over to be a second icon of the wrong kind.
        for (auto const& sprite : alert[i] ? alerts : checks) {
            if (!row->bounds.contains(sprite.bounds.center()))
                continue;
            ++inside;
            EXPECT_FLOAT_EQ(sprite.bounds.size.width, icon_side) << i;
            EXPECT_FLOAT_EQ(sprite.bounds.size.height, icon_side) << i;
            EXPECT_FLOAT_EQ(sprite.bounds.origin.x, row->bounds.origin.x) << i << ": the icon comes first";
            EXPECT_NEAR(sprite.bounds.center().y, row->bounds.center().y, 0.5f) << i << ": centred in the row";
        }
        EXPECT_EQ(inside, 1) << i << (alert[i] ? ": the alert icon" : ": the check icon");
    }
    EXPECT_FALSE(t.element(window, gui::ElementId("step", 5)));
    EXPECT_TRUE(features::testing::drew_text(window, t.app(), "Searching the web \u00b7 failed"));
    EXPECT_TRUE(features::testing::drew_text(window, t.app(), "Getting stock price"));
    // A label of dots alone is stripped to nothing, so just the separator and the detail remain.
    EXPECT_TRUE(features::testing::drew_text(window, t.app(), " \u00b7 timed out"));
    EXPECT_FALSE(features::testing::drew_text(window, t.app(), "..."));
}

TEST_F(TraceStepRowsTest, NoStepGivesNoRow)
{
    auto& window = show({});
    // The section itself must be drawn, or the missing row below would prove nothing.
    EXPECT_TRUE(t.element(window, gui::ElementId("trace")));
    EXPECT_FALSE(t.element(window, gui::ElementId("step", 0)));
}

} // namespace
} // namespace kovex::features::ai_chat
