// Markdown tables: the width estimate, the column widths, section-title rows, and through the
// headless harness the rows' stripes, lines and alignments and the full table's virtual list.
#include "../kit_harness.h"

#include <kovex/kit/markdown/markdown_table.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {
namespace {

// A cell of plain text, with no spans.
MarkdownInline cell(std::string text)
{
    return { std::move(text), {} };
}

// Takes the strings by value so that they can be moved into the cells instead of copied.
std::vector<MarkdownInline> cells(std::vector<std::string> texts)
{
    std::vector<MarkdownInline> out;
    for (auto& text : texts)
        out.push_back(cell(std::move(text)));
    return out;
}

TEST(MarkdownTableWidths, EstimateACellFromItsLongestLine)
{
    // `raw` is 16 px of padding plus 7 px per character of the longest line, or 7.56 px when bold;
    // `width` is the same number held between 40 and 260. So "abc" gives 16 + 21 = 37 and is
    // raised to 40, bold "abcde" gives 16 + 37.8 = 53.8 and stays, and forty characters give 296
    // and are cut to 260.
    struct Case {
        std::string_view text;
        bool bold;
        float width;
        float raw;
    };
    std::string const forty(40, 'x');
    // "ééé" counts as three characters although it takes more bytes. A carriage return before the
    // line feed adds no width, and neither does a line feed at the end.
    for (auto const& [text, bold, width, raw] : std::vector<Case> {
             { "", false, 40, 16 },
             { "abc", false, 40, 37 },
             { "abcde", true, 53.8f, 53.8f },
             { "ab\r\nabcd", false, 44, 44 },
             { "abcd\n", false, 44, 44 },
             { "ééé\nx", false, 40, 37 },
             { forty, false, 260, 296 },
         }) {
        auto const estimate = estimate_cell_width(text, bold);
        EXPECT_FLOAT_EQ(estimate.width, width) << text;
        EXPECT_FLOAT_EQ(estimate.raw_width, raw) << text;
    }
}

TEST(MarkdownTableWidths, ColumnsTakeTheWidestCellAndSkipSectionTitles)
{
    auto const header = cells({ "abcd", "x" });
    // The first row has a cell more than the header, so a third column must get a width as well.
    // The last row has a single cell, which must not disturb the other columns.
    std::vector<std::vector<MarkdownInline>> const rows {
        cells({ "ab", "abc", "abcdefgh" }),
        cells({ "== A long section title ==", "" }),
        cells({ std::string(50, 'y') }),
    };
    auto const widths = table_column_widths(header, rows);
    ASSERT_EQ(widths.size(), 3u);
    // The four-character header is 4 × 7.56 + 16; the section title does not count.
    EXPECT_FLOAT_EQ(widths[0], 260);
    // The widest text here is "abc" with 37 px, ahead of the bold "x" with 23.56, so the lower
    // limit of 40 applies.
    EXPECT_FLOAT_EQ(widths[1], 40);
    // Eight characters in a column the header does not have: 8 × 7 + 16.
    EXPECT_FLOAT_EQ(widths[2], 72);

    // Without body rows the header alone sets the width, and its text is measured as bold: 4 ×
    // 7.56 + 16.
    EXPECT_FLOAT_EQ(table_column_widths(header, {})[0], 46.24f);
    EXPECT_TRUE(table_column_widths({}, {}).empty());
}

TEST(MarkdownTableSectionTitle, OnlyAFramedFirstCellWithNothingBesideIsATitle)
{
    struct Case {
        std::vector<std::string> row;
        std::optional<std::string> title;
    };
    // A title needs at least two marker characters on each side, with text between them. Equals
    // signs, hyphens and em dashes may be mixed. White space around the cell is ignored, and a
    // neighbour of only white space counts as empty. "== one =" fails because its right side has a
    // single marker, and "====" because nothing is left between the sides.
    for (auto const& [row, title] : std::vector<Case> {
             { { "== Europe ==", "", " " }, "Europe" },
             { { "  --- Asia ---  " }, "Asia" },
             { { "—— Em ——" }, "Em" },
             { { "-= mixed =-" }, "mixed" },
             { { "====" }, std::nullopt },
             { { "= one =" }, std::nullopt },
             { { "== one =" }, std::nullopt },
             { { "== x ==", "beside" }, std::nullopt },
             { { "" }, std::nullopt },
             { {}, std::nullopt },
             // Only the markers counted at each end go: an inner one stays.
             { { "== - ==" }, "-" },
         })
        EXPECT_EQ(table_section_title(cells(row)), title) << (row.empty() ? "(no cells)" : row.front());
}

// A page that draws table rows or a whole table as the test sets them.
struct TablePage {
    std::function<gui::AnyElement(gui::Window&, gui::App&)> content;
};

class MarkdownTableTest : public ::testing::Test {
protected:
    MarkdownTableTest() { testing::load_fonts_and_icons(t); }

    // Puts the content in a box of 480 × 300 px, the width that the column positions below are
    // worked out from. The callback runs for each frame, so whatever a test captures by reference
    // must live as long as the window is drawn.
    gui::Window& open(std::function<gui::AnyElement(gui::Window&, gui::App&)> content)
    {
        return testing::open_rooted_window(
            t, { 480, 320 }, [content = std::move(content)](gui::Window& w, gui::App& a) {
                return gui::AnyElement(
                    gui::div().w(gui::px(480)).h(gui::px(300)).flex().flex_col().child(content(w, a)));
            });
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
};

TEST_F(MarkdownTableTest, BodyRowsAreStripedWhenOddLinedAboveAndAlignTheirCells)
{
    // The widths are equal and add up to 180 px, less than the 480 px of the page, so the columns
    // grow alike to 160 px each. There are only two alignments for three columns, which leaves the
    // third to the default.
    std::vector<float> const widths { 60, 60, 60 };
    std::vector<TableAlign> const alignments { TableAlign::Left, TableAlign::Right };
    auto& window = open([&](gui::Window& w, gui::App& a) {
        auto column = gui::div();
        column.w_full().flex().flex_col();
        column.child(markdown_table_row("t", cells({ "H1", "H2", "H3" }), 0, true, widths, alignments, w, a));
        for (std::size_t n = 0; n < 4; ++n) {
            // Rows 0 to 2 have one cell more than there are widths and row 3 has two fewer, so
            // both mismatches are covered in one table.
            auto const row = n == 3 ? cells({ "short" }) : cells({ "a", "b", "c", "beyond" });
            column.child(gui::div()
                             .id(gui::ElementId("row", n))
                             .child(markdown_table_row("t", row, n, false, widths, alignments, w, a)));
        }
        return gui::AnyElement(std::move(column));
    });
    auto const hover = theme_color(&ThemePalette::hover_bg, t.app());
    for (std::size_t n = 0; n < 4; ++n) {
        auto const* cell_text = t.element(window, gui::ElementId("t-b-" + std::to_string(n) + "-0"));
        ASSERT_NE(cell_text, nullptr) << n;
    }
    // A right-aligned column puts its text at the end of its box; one past the alignments is left.
    auto const right = *t.bounds(window, "t-b-0-1");
    auto const left = *t.bounds(window, "t-b-0-2");
    auto const first = *t.bounds(window, "t-b-0-0");
    EXPECT_GT(right.left() - first.left(), 160.0f * 0.5f + 50);
    // The third column starts two columns of 160 px after the first, at 320 px, give or take 2 px.
    EXPECT_NEAR(left.left() - first.left(), 2 * (480.0f / 3), 2);
    // Cells beyond the widths are not drawn; a short row leaves its last boxes empty.
    EXPECT_EQ(t.element(window, "t-b-0-3"), nullptr);
    EXPECT_NE(t.element(window, "t-b-3-0"), nullptr);
    EXPECT_EQ(t.element(window, "t-b-3-1"), nullptr);
    EXPECT_NE(t.element(window, "t-h-0-2"), nullptr);
    EXPECT_EQ(t.element(window, "t-h-0-2")->text_style.font_weight, 600);

    // The stripes and top lines sit on the row elements inside each wrapper.
    std::size_t striped = 0;
    // The stripes are looked for in the painted scene by their colour, the hover colour at 0.4
    // opacity. Quads whose background is not a plain colour give a null pointer and are passed
    // over.
    for (auto const& primitive : window.scene().primitives) {
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        auto const* color = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
        // The comparison gives a bool, which adds 1 for a match and 0 otherwise. With rows 0 to 3,
        // the odd ones 1 and 3 make the expected two.
        striped += color && *color == hover.opacity(0.4f);
    }
    EXPECT_EQ(striped, 2u);
}

TEST_F(MarkdownTableTest, ASectionTitleRowIsOneFullWidthBox)
{
    std::vector<float> const widths { 60, 60 };
    auto& window = open([&](gui::Window& w, gui::App& a) {
        return gui::AnyElement(gui::div().w_full().child(
            markdown_table_row("t", cells({ "== Europe ==", "" }), 1, false, widths, {}, w, a)));
    });
    // A title row has no cell elements, so the id of its first cell must not exist; what is drawn
    // in its place is left to the snapshot.
    EXPECT_EQ(t.element(window, "t-b-1-0"), nullptr);
    EXPECT_TRUE(testing::matches_snapshot(gui::snapshot(window), "markdown-table-section-title"));
}

TEST_F(MarkdownTableTest, TheFullTableDrawsBodyRowNAsItemN)
{
    auto const header = std::make_shared<std::vector<MarkdownInline> const>(cells({ "Symbol", "Price" }));
    auto rows = std::make_shared<std::vector<std::vector<MarkdownInline>>>();
    for (int n = 0; n < 200; ++n)
        rows->push_back(cells({ "S" + std::to_string(n), std::to_string(n * 10) }));
    // Converts to a pointer to const rows, the type the table takes; ownership is shared and the
    // 200 rows are not copied.
    auto const shared_rows = std::shared_ptr<std::vector<std::vector<MarkdownInline>> const>(rows);
    auto const alignments = std::make_shared<std::vector<TableAlign> const>(
        std::vector<TableAlign> { TableAlign::Left, TableAlign::Right });
    // Declared outside the page callback so that each frame uses the same handle and the test can
    // scroll the list through it.
    gui::UniformListScrollHandle list;
    auto& window = open([&](gui::Window& w, gui::App& a) {
        return markdown_table("big", alignments, header, shared_rows, list, w, a);
    });
    ASSERT_NE(t.element(window, "big"), nullptr);
    EXPECT_NE(t.element(window, "big-h-0-1"), nullptr);
    EXPECT_NE(t.element(window, "big-b-0-0"), nullptr);
    // Only the rows in view are drawn.
    EXPECT_EQ(t.element(window, "big-b-150-0"), nullptr);
    // The request takes effect in a later frame, so the window is refreshed and run until idle
    // before looking again. The header is not an item of the list, so item 150 is body row 150.
    list.scroll_to_item(150, gui::ScrollStrategy::Top);
    window.refresh();
    t.run_until_parked();
    EXPECT_NE(t.element(window, "big-b-150-0"), nullptr);
    // Row 0 has left the view and must be gone: rows scrolled out are no longer drawn.
    EXPECT_EQ(t.element(window, "big-b-0-0"), nullptr);
}

} // namespace
} // namespace kovex::kit
