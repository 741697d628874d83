// A field's last layout answering where the pointer is in the text and where a range is drawn:
// bullets for a password, line ends, the last line, whole clusters, a range across lines.
#include "kit_harness.h"

#include <kovex/kit/prim/input/input_layout.h>

#include <gmock/gmock.h>

namespace kovex::kit {
namespace {

// Shapes the text at size 14 as a single run over all of it. A run's length counts bytes, not
// characters. Empty text, such as a blank line, goes in with no run at all rather than one of
// length zero.
gui::ShapedLine shaped(gui::TestApp& t, std::string const& text)
{
    std::vector<gui::TextRun> runs;
    if (!text.empty()) {
        gui::TextRun run;
        run.length = text.size();
        runs.push_back(run);
    }
    return t.app().text_system().shape_line(text, 14, runs);
}

// A layout of the text's lines at (10, 20), 20 px high each.
InputLayout layout_of(gui::TestApp& t, std::string const& text, bool masked = false)
{
    InputLayout layout;
    layout.text = std::make_shared<std::string const>(text);
    layout.origin = { 10, 20 };
    layout.line_height = 20;
    layout.masked = masked;
    std::size_t start = 0;
    // Each pass adds a line before it tests for the end, so empty text still gives one line with
    // the range {0, 0}, and the last line needs no feed after it. Ranges leave the feed out:
    // "ab\ncd" gives {0, 2} and {3, 5}.
    for (;;) {
        auto const feed = text.find('\n', start);
        auto const end = feed == std::string::npos ? text.size() : feed;
        layout.lines.push_back(
            { shaped(t, displayed_line(std::string_view(text).substr(start, end - start), masked)), { start, end } });
        if (feed == std::string::npos)
            break;
        start = feed + 1;
    }
    return layout;
}

TEST(InputLayout, APasswordShowsABulletPerCharacterAndAClickCountsCharacters)
{
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    // The literal is split after each é because c and f are hex digits and would be read as part
    // of the \xA9 escape.
    std::string const text = "ab\xC3\xA9"
                             "cd\xC3\xA9"
                             "fg"; // eight characters, ten bytes
    auto const layout = layout_of(t, text, true);
    EXPECT_EQ(layout.lines[0].shaped.text().size(), 8 * mask_bullet.size());
    auto const after_fourth = layout.lines[0].shaped.x_for_index(4 * mask_bullet.size());
    // Four characters fill bytes 0 to 4, é taking two, so the click answers byte 5. On display the
    // same place is four bullets of three bytes each, 12.
    EXPECT_EQ(layout_index_for_point(layout, { 10 + after_fourth, 25 }), 5u) << "after a, b, é and c";
    EXPECT_EQ(line_display_offset(layout, layout.lines[0].range, 5), 12u);
}

TEST(InputLayout, ClicksPastALineOrBelowTheLastLandOnItsEndAndNeverInsideACluster)
{
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    auto const layout = layout_of(t, "buy 100\nsell");
    EXPECT_EQ(layout_index_for_point(layout, { 400, 25 }), 7u) << "the first line's end";
    EXPECT_EQ(layout_index_for_point(layout, { 12, 400 }), 8u) << "the last line's start";
    EXPECT_EQ(layout_index_for_point(layout, { 400, 400 }), 12u);
    EXPECT_EQ(layout_index_for_point(layout, { -50, -50 }), 0u);

    // An e with a combining acute: any hit inside it lands on a cluster's edge.
    auto const combined = layout_of(t, "e\xCC\x81x");
    // The e and its accent are bytes 0 to 2 and x is byte 3, so offsets 1 and 2 would split the
    // cluster.
    for (float x = 0; x < 30; x += 0.5f) {
        auto const index = layout_index_for_point(combined, { 10 + x, 25 });
        EXPECT_THAT(index, ::testing::AnyOf(0u, 3u, 4u)) << "at x " << x;
    }

    InputLayout placeholder = layout_of(t, "");
    placeholder.showing_placeholder = true;
    EXPECT_EQ(layout_index_for_point(placeholder, { 50, 25 }), 0u);
}

TEST(InputLayout, ARangeIsDrawnOnItsLineAndOneAcrossALineFeedReportsItsStart)
{
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    auto const layout = layout_of(t, "ab\ncd");
    auto const on_line = layout_bounds_for_range(layout, { 3, 5 });
    EXPECT_FLOAT_EQ(on_line.origin.y, 40);
    EXPECT_FLOAT_EQ(on_line.size.height, 20);
    EXPECT_NEAR(on_line.size.width, layout.lines[1].shaped.width(), 0.01f);
    // The range starts on the first line and ends past the feed at 2, so only its start is
    // reported: zero width, at index 1 of the first line.
    auto const across = layout_bounds_for_range(layout, { 1, 4 });
    EXPECT_FLOAT_EQ(across.size.width, 0);
    EXPECT_FLOAT_EQ(across.origin.y, 20);
    EXPECT_FLOAT_EQ(across.origin.x, 10 + layout.lines[0].shaped.x_for_index(1));
}

} // namespace
} // namespace kovex::kit
