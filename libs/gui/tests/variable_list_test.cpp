// The list of rows of differing heights (only the rows in view are rendered, the view stays on
// its first visible row when rows change above it, the end can be followed) and text clamped to
// a number of lines.
#include <gui/elements/clamped_text.h>
#include <gui/elements/div.h>
#include <gui/elements/variable_list.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

// Row `key` is 10, 20 or 30 px high by its key.
Pixels height_of(int key)
{
    // Keys 0, 1, 2 give 10, 20, 30 px and then repeat, so three consecutive rows add up to 60 px.
    // The positions expected below follow from that.
    return static_cast<Pixels>(10 * (key % 3 + 1));
}

// The keys are the data and the state knows only row counts and heights, so a change to the keys
// must be matched by a reset or splice of the state before the next draw. The row callback
// captures this, so a Rows must stay where it is while a window draws it.
struct Rows {
    std::vector<int> keys;
    VariableListState state;
    std::vector<std::size_t> rendered;

    AnyElement build()
    {
        return div().size_full().flex().flex_col().child(
            variable_list("rows", state, [this](std::size_t index, Window&, App&) -> AnyElement {
                rendered.push_back(index);
                int const key = keys[index];
                // The id comes from the key, not the index, so a bounds lookup still finds the
                // same row after its index shifts.
                return div().id(ElementId("row", static_cast<std::uint64_t>(key))).w_full().h(px(height_of(key)));
            }).flex_1());
    }
};

Rows make_rows(int count)
{
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.keys.push_back(i);
    rows.state.reset(rows.keys.size());
    return rows;
}

TEST(VariableList, RendersTheRowsInViewAndEstimatesTheRest)
{
    TestApp t;
    auto rows = make_rows(1000);
    auto& window = t.draw({ 200, 100 }, [&] { return rows.build(); });
    // 10 + 20 + 30 + 10 + 20 + 30 = 120 px: six rows reach past 100 px.
    EXPECT_EQ(rows.state.visible_range(), (std::pair<std::size_t, std::size_t> { 0, 6 }));
    EXPECT_LE(rows.rendered.size(), 6u);
    EXPECT_EQ(rows.state.measured_height(2), 30);
    EXPECT_FALSE(rows.state.measured_height(500));
    // The six measured rows add up to 120 px, a mean of 20. The content height is then 120 + 994 *
    // 20 = 20'000.
    EXPECT_EQ(rows.state.item_height(500), 20) << "the mean of the measured rows";
    EXPECT_EQ(rows.state.content_height(), 20'000);
    EXPECT_EQ(t.bounds(window, ElementId("row", 3))->origin.y, 60);
}

TEST(VariableList, KeepsTheFirstVisibleRowWhenRowsChangeAbove)
{
    // The first three numbers are the splice to apply. The last two name the row looked up
    // afterwards and the y it must have.
    struct Case {
        char const* what;
        std::size_t first, removed, inserted;
        int anchor_key;
        Pixels anchor_y;
    };
    // With five rows inserted at 0, row 50 moves to index 55 but stays at y -5. When row 50 itself
    // is replaced, the 5 px scrolled into it no longer mean anything, so its replacement starts
    // flush at 0.
    for (auto const& c : std::vector<Case> {
             { "rows inserted above", 0, 0, 5, 50, -5 },
             { "rows removed above", 10, 4, 0, 50, -5 },
             { "rows replaced below", 60, 2, 3, 50, -5 },
             { "the anchor row itself replaced", 50, 1, 1, 1050, 0 },
         }) {
        TestApp t;
        auto rows = make_rows(200);
        auto& window = t.draw({ 200, 100 }, [&] { return rows.build(); });
        // The frame drawn after this call settles the scroll offset, which is why it must run
        // before the offset is nudged.
        rows.state.scroll_to_item(50);
        window.refresh();
        t.run_until_parked();
        // Five pixels into row 50.
        rows.state.scroll().set_offset(rows.state.scroll().offset() - Point<Pixels> { 0, 5 });
        window.refresh();
        t.run_until_parked();
        ASSERT_EQ(t.bounds(window, ElementId("row", 50))->origin.y, -5) << c.what;

        std::vector<int> inserted;
        // Numbers from 1000 up cannot clash with the original keys 0 to 199. A row inserted at 50
        // gets key 1050.
        for (std::size_t i = 0; i < c.inserted; ++i)
            inserted.push_back(1000 + static_cast<int>(c.first + i));
        rows.keys.erase(rows.keys.begin() + static_cast<std::ptrdiff_t>(c.first),
            rows.keys.begin() + static_cast<std::ptrdiff_t>(c.first + c.removed));
        rows.keys.insert(rows.keys.begin() + static_cast<std::ptrdiff_t>(c.first), inserted.begin(), inserted.end());
        // The same edit as the erase and insert above, told to the state in one call so that it
        // can keep its anchor.
        rows.state.splice(c.first, c.removed, c.inserted);
        window.refresh();
        t.run_until_parked();
        auto const anchor = t.bounds(window, ElementId("row", static_cast<std::uint64_t>(c.anchor_key)));
        ASSERT_TRUE(anchor) << c.what;
        EXPECT_EQ(anchor->origin.y, c.anchor_y) << c.what;
    }
}

TEST(VariableList, TheWheelScrollsAndFollowingKeepsTheEndInView)
{
    TestApp t;
    auto rows = make_rows(30);
    rows.state.set_follow_end(true);
    auto& window = t.draw({ 200, 100 }, [&] { return rows.build(); });
    EXPECT_EQ(rows.state.visible_range().second, 30u);
    EXPECT_EQ(t.bounds(window, ElementId("row", 29))->bottom(), 100);

    rows.keys.push_back(30);
    rows.state.splice(30, 0, 1);
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, ElementId("row", 30))->bottom(), 100) << "an appended row comes into view";

    // The 31 rows are 610 px high, so the view moves from 510..610 to 470..570. Row 26 starts at
    // 510 and lands at y 40. Row 23 (450..480) is the first in view and row 28 ends at 570, hence
    // the half-open range 23 to 29.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::pixels({ 0, 40 }));
    t.run_until_parked();
    EXPECT_FALSE(rows.state.follows_end()) << "scrolled away from the end";
    EXPECT_EQ(t.bounds(window, ElementId("row", 26))->origin.y, 40) << "the content moved down by the wheel's 40 px";
    EXPECT_EQ(rows.state.visible_range(), (std::pair<std::size_t, std::size_t> { 23, 29 }));
    rows.keys.push_back(31);
    rows.state.splice(31, 0, 1);
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, ElementId("row", 26))->origin.y, 40) << "the view stays where the user put it";

    // Only 60 px are left below the view, so this goes well past the end, and reaching the end
    // turns following back on.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::pixels({ 0, -1000 }));
    t.run_until_parked();
    EXPECT_TRUE(rows.state.follows_end()) << "back at the end";
}

TEST(ClampedText, TheLastKeptLineEndsInAnEllipsis)
{
    TextSystem text_system;
    ASSERT_FALSE(text_system.add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    TextRun run;
    std::string const long_text = "The quick brown fox jumps over the lazy dog and keeps on running far away";
    // A lines value of 0 means the exact count is not checked, only that it stays within
    // max_lines.
    struct Case {
        std::string text;
        std::size_t max_lines;
        std::size_t lines;
        bool ellipsis;
    };
    for (auto const& c : std::vector<Case> {
             { long_text, 2, 2, true },
             { long_text, 1, 1, true },
             { long_text, 20, 0, false },
             { "short", 2, 1, false },
             { "one\ntwo\nthree", 2, 2, true },
         }) {
        // Forced breaks count as lines too: "one\ntwo\nthree" at two lines ends in an ellipsis
        // after "two", though each word is short enough to fit.
        auto const lines = clamp_text_lines(text_system, c.text, 14, run, 120, c.max_lines);
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines) << c.text << " / " << c.max_lines;
        }
        EXPECT_LE(lines.size(), c.max_lines);
        ASSERT_FALSE(lines.empty());
        bool const ends = lines.back().ends_with("\u2026");
        EXPECT_EQ(ends, c.ellipsis) << c.text << " / " << c.max_lines;
        for (auto const& line : lines) {
            // The run must cover exactly the bytes of this line, ellipsis included, so the
            // ellipsis has to fit in the 120 px as well. The extra half pixel allows for rounding.
            TextRun each = run;
            each.length = line.size();
            EXPECT_LE(text_system.shape_line(line, 14, std::span(&each, 1)).width(), 120.5f) << line;
        }
    }
}

} // namespace
} // namespace gui
