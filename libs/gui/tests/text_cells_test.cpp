// The text cells element draws a row of cells as a row of fixed-width blocks, each holding its
// own text, would: the same quads, clips and glyphs; a cut cell keeps the start of its lead and text.
#include <gui/elements/div.h>
#include <gui/elements/text_cells.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gui {
namespace {

// Builds the same row twice, once from the cells element and once from ordinary blocks, and
// compares the two scenes primitive by primitive, with the blocks as the reference. A change to
// one builder's sizes, padding or colours therefore needs the same change in the other. The last
// test has no reference row and inspects the glyph runs, since it is about where a cut falls. The
// cells here, 308 px wide in all, include a text too long for its cell and an empty text with a
// background.
std::vector<TextCell> sample_cells()
{
    return {
        { 60, "101.25", rgb(0x22aa44), std::nullopt },
        { 48, "A price far too long for its cell", rgb(0x333333), rgb(0xffeecc) },
        { 40, "", rgb(0x333333), rgb(0xccddff) },
        { 70, "+1.05%", rgb(0xcc2222), std::nullopt },
        { 90, "12,345,678", rgb(0x333333), std::nullopt },
    };
}

// The row each way: its own cells, or a block for each.
AnyElement table_row(bool as_blocks, TextAlign align)
{
    auto row = div();
    row.flex()
        .flex_row()
        .w_full()
        .h(px(24))
        .border_b(px(1))
        .border_color(rgb(0x999999))
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(px(12));
    // Set on the row, not on the cells, so both versions have to pick the alignment up by
    // inheritance.
    if (align == TextAlign::Right)
        row.text_right();
    if (!as_blocks) {
        auto cells = text_cells(sample_cells(), TextCellsLook { px(6), 1, rgb(0xdddddd) });
        // The row is 24 px tall with a 1 px bottom border, which leaves 23 px. Both versions use
        // that as line height, so that their glyphs sit at the same y.
        cells.h_full().flex_shrink_0().line_height(px(23));
        row.child(std::move(cells));
        return AnyElement(std::move(row));
    }
    for (auto const& cell : sample_cells()) {
        auto block = div();
        block.flex_shrink_0()
            .w(px(cell.width))
            .h_full()
            .block()
            .line_height(px(23))
            .p_x(px(6))
            .border_r(px(1))
            .border_color(rgb(0xdddddd))
            .overflow_hidden()
            .text_color(cell.color)
            .child(cell.text);
        // Most cells here have no background, and an empty optional must not be dereferenced.
        if (cell.background)
            block.bg(*cell.background);
        row.child(std::move(block));
    }
    return AnyElement(std::move(row));
}

TEST(TextCells, DrawsWhatARowOfBlocksDraws)
{
    struct Case {
        char const* name;
        Size<Pixels> window;
        TextAlign align;
    };
    // The narrow window cuts the row: cells out of sight show no text.
    for (auto const& c :
        { Case { "left", { 400, 40 }, TextAlign::Left }, Case { "right", { 400, 40 }, TextAlign::Right },
            Case { "cut by the window", { 130, 40 }, TextAlign::Right } }) {
        // The font is loaded before anything is drawn, so that both rows are shaped with it.
        // `add_font_file` gives a value that tests true on failure, hence `ASSERT_FALSE`.
        TestApp t;
        ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
        // The builders keep their own copy of the alignment and so do not depend on the loop
        // variable.
        auto const align = c.align;
        auto& blocks = t.draw(c.window, [align] { return table_row(true, align); });
        auto& cells = t.draw(c.window, [align] { return table_row(false, align); });
        auto const& expected = blocks.scene().primitives;
        auto const& drawn = cells.scene().primitives;
        // The sizes have to agree before the loop indexes both lists with one counter, so a
        // mismatch ends the test here. In the 130 px window the third cell, from 108 to 148, is
        // cut, and the last two start beyond the edge.
        ASSERT_EQ(drawn.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i], expected[i]) << c.name << ", primitive " << i;
        // Two rows that both drew no text would compare equal, so at least one glyph run is
        // required.
        std::size_t runs = 0;
        for (auto const& primitive : drawn)
            runs += std::holds_alternative<GlyphRun>(primitive.kind) ? 1 : 0;
        EXPECT_GT(runs, 0u) << c.name;
    }
}

// Cells that each grow alike from nothing, never narrower than their minimum, their text at the
// end before a right padding, unclipped: the row built of a block for each, or of runs of
// neighbours that share a minimum, each run one element splitting its width evenly.
struct GrowingCell {
    Pixels min;
    std::string text;
};

std::vector<GrowingCell> growing_cells()
{
    // Neighbours with equal minimums form runs of 2, 1 and 3 cells: 64, 64, then 80, then 64, 64,
    // 64. The empty text checks that a cell without glyphs still takes its share of the width.
    return { { 64, "0.4521" }, { 64, "18.25" }, { 80, "1,204,311" }, { 64, "3.10" }, { 64, "" }, { 64, "3.15" } };
}

AnyElement growing_row(bool as_runs, Pixels width)
{
    auto row = div();
    row.flex().flex_row().w(px(width)).h(px(28)).border_b(px(1)).text_size(px(12)).text_color(rgb(0x333333));
    if (!as_runs) {
        for (auto const& cell : growing_cells()) {
            auto block = div();
            // Each block grows from nothing with equal weight but stops at its own minimum; the
            // runs below have to reproduce exactly this division.
            block.flex().flex_row().flex_1().min_w(px(cell.min)).h_full().justify_end().pr(px(7)).whitespace_nowrap();
            block.items_center().child(cell.text);
            row.child(std::move(block));
        }
        return AnyElement(std::move(row));
    }
    std::vector<TextCell> run;
    Pixels run_min = 0;
    // Turns the cells gathered so far into one element and starts over. It reads `run_min`, so it
    // has to be called before that is changed for the next run.
    auto const flush = [&] {
        if (run.empty())
            return;
        // Taken before `run` is moved from, as its size cannot be relied on afterwards.
        auto const count = static_cast<float>(run.size());
        TextCellsLook look;
        look.padding_right = px(7);
        look.clip = false;
        look.split_evenly = true;
        auto cells = text_cells(std::move(run), look);
        // The run stands for `count` blocks, so both its growth and its minimum are multiplied:
        // three cells of 64 px grow with weight 3 and never go below 192 px.
        cells.flex_grow(count)
            .flex_shrink(1)
            .flex_basis(Length(relative(0)))
            .min_w(px(run_min * count))
            .h_full()
            .text_right()
            .line_height(px(27));
        row.child(std::move(cells));
        // A moved-from vector is valid but its contents are unspecified, so clearing it makes sure
        // that the next run starts empty.
        run.clear();
    };
    for (auto const& cell : growing_cells()) {
        // Only neighbours are joined: the 64 px cells after the 80 px one start a new run, or they
        // would change places. The check for an empty run keeps the first cell from being compared
        // with the initial 0.
        if (!run.empty() && cell.min != run_min)
            flush();
        run_min = cell.min;
        // The width is left at 0 because `split_evenly` divides the run's own width among its
        // cells.
        run.push_back({ 0, cell.text, rgb(0x333333), std::nullopt });
    }
    // The loop flushes when the minimum changes, so the last run, three cells here, is still
    // waiting and would otherwise be missing from the row.
    flush();
    return AnyElement(std::move(row));
}

TEST(TextCells, RunsThatSplitEvenlyDrawWhatGrowingBlocksDraw)
{
    // The minimums add up to 400 px. At 600 each cell gets 100. At 430 an even share would be
    // about 71.7, so the 80 px cell stays at its minimum and the other five get 350 / 5 = 70. At
    // 300 all stay at their minimums and the row overruns by 100 px.
    ASSERT_EQ(growing_cells().size(), 6u);
    // Room to spare, minimums that bind some cells and not others, and too little room (every
    // cell at its minimum, running past the row's end).
    for (Pixels const width : { 600.0f, 430.0f, 300.0f }) {
        TestApp t;
        ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
        auto& blocks = t.draw({ 640, 40 }, [width] { return growing_row(false, width); });
        auto& runs = t.draw({ 640, 40 }, [width] { return growing_row(true, width); });
        auto const& expected = blocks.scene().primitives;
        auto const& drawn = runs.scene().primitives;
        ASSERT_EQ(drawn.size(), expected.size()) << width;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i], expected[i]) << width << " px, primitive " << i;
    }
}

// Shapes the text as a single run at size 12, the size used by the rows, to give the glyph ids a
// whole, uncut text should have. The run's length is counted in bytes, as `size()` gives it.
std::vector<std::uint32_t> glyphs_of(TestApp& t, std::string const& text)
{
    TextRun run;
    run.length = text.size();
    std::vector<std::uint32_t> glyphs;
    for (auto const& shaped : t.app().text_system().shape_line(text, 12, std::span(&run, 1)).layout().runs)
        for (auto const& glyph : shaped.glyphs)
            glyphs.push_back(glyph.id);
    return glyphs;
}

// Whether `drawn` is the start of `whole` followed by the ellipsis.
bool is_cut_start(std::vector<std::uint32_t> const& drawn, std::vector<std::uint32_t> const& whole,
    std::vector<std::uint32_t> const& ellipsis)
{
    // The last glyph must be the ellipsis and those before it must match the start of `whole`. The
    // size check keeps `std::equal` from reading past the end of `whole`. An ellipsis by itself
    // also passes, as a cut that kept nothing.
    return !drawn.empty() && drawn.back() == ellipsis.at(0) && drawn.size() <= whole.size()
        && std::equal(drawn.begin(), drawn.end() - 1, whole.begin());
}

TEST(TextCells, ACutCellKeepsItsLeadWholeAndCutsTheTextAfterItOrElseCutsTheLead)
{
    TestApp t;
    ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Regular.otf"));
    std::string const lead = "2027-01-03";
    std::string const text = "13:40:32";
    auto const width_of = [&](std::string const& s) {
        TextRun run;
        run.length = s.size();
        return t.app().text_system().shape_line(s, 12, std::span(&run, 1)).width();
    };
    // Widths are measured with the loaded font rather than written down, so the cases below keep
    // their meaning if the font's metrics change.
    Pixels const lead_width = width_of(lead);
    Pixels const text_width = width_of(text);
    auto const ellipsis = glyphs_of(t, "\u2026");
    enum class Drawn : std::uint8_t { Whole, TextCut, LeadCut, Nothing };
    // The padding takes 12 px of each width and the rule 1 px. The first case thus has 1 px to
    // spare, and the last leaves 1 px, too little for an ellipsis.
    struct Case {
        char const* what;
        Pixels width;
        Drawn drawn;
    };
    // 6 px of padding each side, a 1 px rule and 6 px between the lead and the text.
    for (auto const& c : { Case { "room for both", 12 + lead_width + 6 + text_width + 2, Drawn::Whole },
             Case { "room for the lead and part of the text", 12 + lead_width + 6 + text_width / 2, Drawn::TextCut },
             Case { "room for part of the lead", 12 + lead_width / 2, Drawn::LeadCut },
             Case { "less room than the ellipsis takes", 12 + 2, Drawn::Nothing } }) {
        auto& window = t.draw({ 400, 40 }, [&] {
            auto row = div();
            row.flex().flex_row().w_full().h(px(24)).whitespace_nowrap().text_ellipsis().text_size(px(12));
            TextCell cell { c.width, text, rgb(0x333333), std::nullopt };
            cell.lead = lead;
            cell.lead_color = rgb(0x999999);
            cell.lead_gap = px(6);
            auto cells = text_cells({ cell }, TextCellsLook { px(6), 1, rgb(0xdddddd) });
            cells.h_full().flex_shrink_0().line_height(px(23));
            return AnyElement(std::move(row.child(std::move(cells))));
        });
        std::vector<GlyphRun const*> runs;
        // Runs without glyphs are skipped, so that the counts below mean visible text. The rest
        // keep the order of the scene, where the lead comes before the text.
        for (auto const& primitive : window.scene().primitives)
            if (auto const* run = std::get_if<GlyphRun>(&primitive.kind); run && !run->glyphs.empty())
                runs.push_back(run);
        // Leaves before the checks below, since `runs.back()` needs at least one run.
        if (c.drawn == Drawn::Nothing) {
            EXPECT_TRUE(runs.empty()) << c.what << ": nothing rather than a part of the ellipsis";
            continue;
        }
        ASSERT_FALSE(runs.empty()) << c.what;
        // The row starts at x = 0, so the cell's right padding begins at its width less 6. The
        // last glyph's position may not lie beyond that.
        EXPECT_LE(runs.back()->positions.back().x, c.width - 6) << c.what << ": inside its cell";
        switch (c.drawn) {
        case Drawn::Whole:
            ASSERT_EQ(runs.size(), 2u) << c.what;
            EXPECT_EQ(runs[0]->glyphs, glyphs_of(t, lead)) << c.what;
            EXPECT_EQ(runs[1]->glyphs, glyphs_of(t, text)) << c.what;
            break;
        case Drawn::TextCut:
            ASSERT_EQ(runs.size(), 2u) << c.what;
            EXPECT_EQ(runs[0]->glyphs, glyphs_of(t, lead)) << c.what;
            EXPECT_TRUE(is_cut_start(runs[1]->glyphs, glyphs_of(t, text), ellipsis)) << c.what;
            break;
        // One run means that the text is dropped altogether once the lead itself has to be cut.
        case Drawn::LeadCut:
            ASSERT_EQ(runs.size(), 1u) << c.what;
            EXPECT_TRUE(is_cut_start(runs[0]->glyphs, glyphs_of(t, lead), ellipsis)) << c.what;
            break;
        case Drawn::Nothing: break;
        }
    }
}

} // namespace
} // namespace gui
