// The markdown document through the headless harness: the rhythm between blocks, headings, list
// indentation, quotes, the code block's copy, the table's row cap and expand controls, sideways
// wheels over wide blocks, the block callback, and how a whole document looks.
#include "../kit_harness.h"

#include <kovex/kit/markdown/markdown_block_callback.h>
#include <kovex/kit/markdown/markdown_document.h>
#include <kovex/kit/markdown/markdown_parse.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/snapshot.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

// Builds markdown for a two-column table whose body rows are numbered from 0, the second column
// aligned right. With `rows` = 2 the header and delimiter lines are followed by `| n0 | 0 |` and
// `| n1 | 1 |`; with 0 the table has a header and no body.
std::string table_markdown(std::size_t rows)
{
    std::string text = "| Name | Value |\n|---|--:|\n";
    for (std::size_t n = 0; n < rows; ++n)
        text += "| n" + std::to_string(n) + " | " + std::to_string(n) + " |\n";
    return text;
}

// Shows a list of blocks in a window of its own. The blocks and options live in the fixture, not
// in the page, because the page callback runs again for later frames and reads them through
// `this`. A second `open` therefore replaces what an earlier window would draw next.
class MarkdownDocumentTest : public ::testing::Test {
protected:
    MarkdownDocumentTest() { testing::load_fonts_and_icons(t); }

    gui::Window& open(std::vector<MarkdownBlock> shown, MarkdownOptions shown_options = {},
        gui::Size<gui::Pixels> size = { 480, 900 })
    {
        // Stored before the window opens, since the callback below reads the members as soon as
        // the first frame is drawn.
        blocks = std::move(shown);
        options = std::move(shown_options);
        return testing::open_rooted_window(t, size, [this](gui::Window& w, gui::App& a) {
            auto page = gui::div();
            // The page scrolls and reports its offset through `page_scroll`, which lets a test
            // tell a page scroll from a scroll inside a table. The text size of 1 rem is the body
            // size that headings are measured against.
            page.id("page").size_full().overflow_y_scroll().track_scroll(page_scroll).text_size(gui::rems(1));
            page.child(markdown_document("md", blocks, options, w, a));
            return gui::AnyElement(std::move(page));
        });
    }
    gui::Bounds bounds(gui::Window& window, std::string const& id)
    {
        // An id that was not drawn gives default bounds instead of dereferencing an empty
        // optional, so a missing element shows up as a wrong distance and the test goes on.
        return t.bounds(window, id).value_or(gui::Bounds {});
    }
    float font_px(gui::Window& window, std::string const& id)
    {
        // The element must have been drawn: its pointer is dereferenced unchecked. Sizes given in
        // rem are resolved with the window's own rem size.
        return t.element(window, id)->text_style.font_size_in_pixels(window.rem_size());
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    std::vector<MarkdownBlock> blocks;
    MarkdownOptions options;
    gui::ScrollHandle page_scroll;
};

TEST_F(MarkdownDocumentTest, BlocksKeepTheirRhythmHeadingSizesAndQuoteBars)
{
    // An element id is the document id, the block's index and a suffix for its kind. These seven
    // blocks are heading 0, paragraph 1, list items 2 and 3, heading 4, then quoted paragraph 5
    // and quoted heading 6. Each list item counts as a block, while the list itself has no index.
    auto& window = open(parse_markdown_blocks("# Title\nFirst paragraph.\n\n- one\n- two\n\n### Third level\n\n"
                                              "> > Quoted paragraph\n> > # Quoted heading"));
    // The pixel values below hold for a rem of 14: the heading's 0.25 rem of padding is 3.5 px.
    // Stopping here keeps a changed rem from showing up as many wrong gaps.
    ASSERT_EQ(window.rem_size(), 14);
    struct Gap {
        std::string above;
        std::string below;
        float gap;
    };
    // Gaps run from the bottom of the upper box to the top of the lower one. A heading sits 4 px
    // above the text it introduces, list items are 3 px apart, and other neighbours 10 px.
    for (auto const& [above, below, gap] : std::vector<Gap> {
             { "md-0-h", "md-1-p", 4 },
             { "md-1-p", "md-2-li", 10 },
             { "md-2-li", "md-3-li", 3 },
             { "md-3-li", "md-4-h", 10 },
             { "md-4-h", "md-5-p", 4 },
             // A level-one heading adds its 0.25 rem of top padding.
             { "md-5-p", "md-6-h", 10 + 3.5f },
         })
        EXPECT_NEAR(bounds(window, below).top() - bounds(window, above).bottom(), gap, 0.01f) << above;

    EXPECT_FLOAT_EQ(font_px(window, "md-0-h"), 18);
    EXPECT_EQ(t.element(window, "md-0-h")->text_style.font_weight, 700);
    // Level three has the body size of 1 rem, so size does not set it apart from a paragraph; its
    // weight of 600 does.
    EXPECT_FLOAT_EQ(font_px(window, "md-4-h"), 14);
    EXPECT_EQ(t.element(window, "md-4-h")->text_style.font_weight, 600);

    // Two quotes: 20 px of padding after the one 2 px bar, muted text; the heading keeps `text`.
    EXPECT_FLOAT_EQ(bounds(window, "md-5-p").left() - bounds(window, "md-1-p").left(), 22);
    EXPECT_EQ(t.element(window, "md-5-p")->text_style.color, theme_color(&ThemePalette::text_muted, t.app()));
    EXPECT_EQ(t.element(window, "md-6-h")->text_style.color, theme_color(&ThemePalette::text, t.app()));
}

TEST_F(MarkdownDocumentTest, AListItemIsIndentedAndItsMarkerBoxKeepsItsWidth)
{
    // Built by hand to fix the fields: text, an empty marker, indent 2 and quote depth 0. The
    // paragraph supplies the unindented left edge to measure from. The marker box takes its 16 px
    // even when the marker is empty, so the item's text starts 48 px in.
    auto& window = open({ markdown::ListItem { { "deep", {} }, "", 2, 0 }, markdown::Paragraph { { "edge", {} }, 0 } });
    // 2 × 16 px of indent, then the marker box of at least 16 px, its padding included.
    EXPECT_FLOAT_EQ(bounds(window, "md-0-li").left() - bounds(window, "md-1-p").left(), 32 + 16);
}

TEST_F(MarkdownDocumentTest, CopyPutsExactlyTheCodeOnTheClipboard)
{
    // The empty line before the closing fence is not part of the copied code, while the two spaces
    // that indent the second line are.
    auto& window = open(parse_markdown_blocks("```\nlet a = 1;\n  let b = 2;\n\n```"));
    // Gives the clipboard a known content, so a click that copies nothing reads back "before" and
    // fails.
    t.app().write_to_clipboard("before");
    t.click(window, gui::ElementId("md-0-code-copy"));
    EXPECT_EQ(t.app().read_from_clipboard(), "let a = 1;\n  let b = 2;");
}

TEST_F(MarkdownDocumentTest, TheRowCapAndTheExpandControlsFollowTheOptions)
{
    // `rows` and `cap` are the input and `shown` the body rows expected. The footer is expected
    // when the cap cuts rows off, the expand button whenever there is a callback. Without a
    // callback the cap is not applied, because the hidden rows could not be reached: 20 rows under
    // a cap of 12 then draw all 20.
    struct Case {
        std::string what;
        std::size_t rows;
        std::optional<std::uint64_t> cap;
        bool callback;
        std::size_t shown;
        bool footer;
        bool expand;
    };
    for (auto const& c : std::vector<Case> {
             { "20 rows under a cap of 12", 20, 12, true, 12, true, true },
             { "exactly 12 rows", 12, 12, true, 12, false, true },
             { "a cap without a callback", 20, 12, false, 20, false, false },
             { "a callback without a cap", 20, std::nullopt, true, 20, false, true },
             { "the default options", 20, std::nullopt, false, 20, false, false },
             { "a cap of 0", 3, 0, true, 0, true, true },
         }) {
        std::vector<std::uint64_t> asked;
        MarkdownOptions shown_options { .max_table_rows = c.cap };
        // Without a callback the option keeps its default, which is what the cases with `callback`
        // false test.
        if (c.callback)
            shown_options.on_table_expand = std::make_shared<TableExpand const>(
                [&asked](std::uint64_t index, gui::Window&, gui::App&) { asked.push_back(index); });
        // The paragraph in front makes the table block 1, so the index passed to the callback is
        // seen to be the block's place in the document and not a count of tables.
        auto blocks_shown = parse_markdown_blocks("Intro\n\n" + table_markdown(c.rows));
        auto& window = open(std::move(blocks_shown), std::move(shown_options));

        std::size_t drawn = 0;
        // Counts body rows by asking for the first cell of row 0, 1, 2 and so on until one is
        // missing. This relies on row ids running from 0 without a gap; a cap of 0 ends the loop
        // at once.
        while (t.element(window, "md-1-table-b-" + std::to_string(drawn) + "-0"))
            ++drawn;
        EXPECT_EQ(drawn, c.shown) << c.what;
        // The header is drawn in every case, even when a cap of 0 leaves no body row.
        EXPECT_NE(t.element(window, "md-1-table-h-0-1"), nullptr) << c.what;
        EXPECT_EQ(t.element(window, "md-1-table-all") != nullptr, c.footer) << c.what;
        EXPECT_EQ(t.element(window, "md-1-table-expand") != nullptr, c.expand) << c.what;
        if (c.footer) {
            t.click(window, gui::ElementId("md-1-table-all"));
            EXPECT_EQ(asked, (std::vector<std::uint64_t> { 1 })) << c.what;
        }
        // The callback refers to `asked`, which ends with this pass, so the window that could call
        // it is closed first. The next pass then opens a window with its own options.
        t.app().close_window(window);
    }
}

TEST_F(MarkdownDocumentTest, TheExpandButtonShowsWhileThePointerIsOverTheTable)
{
    std::vector<std::uint64_t> asked;
    MarkdownOptions shown_options { .on_table_expand
        = std::make_shared<TableExpand const>(
            [&asked](std::uint64_t index, gui::Window&, gui::App&) { asked.push_back(index); }) };
    auto& window = open(parse_markdown_blocks(table_markdown(2)), std::move(shown_options));
    // The button is in the element tree from the start and only its visibility changes, so this
    // checks the style and not whether the element exists.
    EXPECT_EQ(t.element(window, "md-0-table-expand")->style.visibility, gui::Visibility::Hidden);

    auto const cell = bounds(window, "md-0-table-b-1-0");
    // Two pixels inside a body cell is enough: the button reacts to the pointer being over the
    // table, not over the button itself.
    t.mouse_move(window, { cell.left() + 2, cell.top() + 2 });
    EXPECT_EQ(t.element(window, "md-0-table-expand")->style.visibility, gui::Visibility::Visible);
    t.click(window, gui::ElementId("md-0-table-expand"));
    EXPECT_EQ(asked, (std::vector<std::uint64_t> { 0 }));
}

TEST_F(MarkdownDocumentTest, ATableWithoutCellsIsAnEmptyElement)
{
    // A default table has neither header nor rows. It draws no element under its id but still
    // takes index 0, so the paragraph after it is block 1.
    auto& window = open({ markdown::Table {}, markdown::Paragraph { { "after", {} }, 0 } });
    EXPECT_EQ(t.element(window, "md-0-table"), nullptr);
    EXPECT_NE(t.element(window, "md-1-p"), nullptr);
}

TEST_F(MarkdownDocumentTest, ASidewaysWheelScrollsAWideTableAndAnUprightOneThePage)
{
    // Three columns of 260 px in a window of 400.
    std::string const wide(40, 'w');
    // Forty characters reach the widest column of 260 px, so the three columns need 780 px and the
    // table can scroll sideways.
    std::string text = "| a | b | c |\n|---|---|---|\n| " + wide + " | " + wide + " | " + wide + " |\n";
    // The paragraphs make the page taller than the 300 px window, so it has somewhere to scroll as
    // well.
    for (int n = 0; n < 30; ++n)
        text += "\nParagraph " + std::to_string(n) + "\n";
    auto& window = open(parse_markdown_blocks(text), {}, { 400, 300 });
    auto const cell = bounds(window, "md-0-table-b-0-0");
    gui::Point<gui::Pixels> const over { cell.left() + 10, cell.top() + 4 };

    // The larger part of the wheel movement picks the direction. Here 60 sideways beats 5 upright:
    // the table moves by 60 and the 5 does not reach the page.
    t.scroll_wheel(window, over, gui::ScrollDelta::pixels({ -60, -5 }));
    EXPECT_FLOAT_EQ(bounds(window, "md-0-table-b-0-0").left(), cell.left() - 60);
    EXPECT_FLOAT_EQ(page_scroll.offset().y, 0);

    // Now 20 upright beats 5 sideways: the page moves by 20 and the table stays at the 60 px it
    // was scrolled to before.
    t.scroll_wheel(window, over, gui::ScrollDelta::pixels({ -5, -20 }));
    EXPECT_FLOAT_EQ(page_scroll.offset().y, -20);
    EXPECT_FLOAT_EQ(bounds(window, "md-0-table-b-0-0").left(), cell.left() - 60);
}

TEST_F(MarkdownDocumentTest, TheBlockCallbackDrawsOneBlockAndItsOnceFormLetsTheDocumentGo)
{
    auto document = std::make_shared<MarkdownDocument const>(
        MarkdownDocument { "cb", parse_markdown_blocks("# Head\n\nBody text") });
    auto const options = std::make_shared<MarkdownOptions const>();
    auto every = markdown_block_callback(document, options);
    auto once = markdown_block_callback_once(document, options);
    std::weak_ptr<MarkdownDocument const> const watched = document;
    // From here on the two callbacks are the owners of the document, and the weak pointer shows
    // when the last of them lets it go.
    document.reset();

    // The page calls both forms in each frame. The first frame uses up the once form on the
    // heading, block 0, while the other form draws the body text, block 1.
    auto& window = testing::open_rooted_window(t, { 300, 200 }, [&](gui::Window& w, gui::App& a) {
        return gui::AnyElement(gui::div().w_full().child(every(1, w, a)).child(once(0, w, a)));
    });
    EXPECT_NE(t.element(window, "cb-1-p"), nullptr);
    // Every frame after the first asks the spent once form again: it draws nothing.
    window.refresh();
    t.run_until_parked();
    EXPECT_NE(t.element(window, "cb-1-p"), nullptr);
    EXPECT_EQ(t.element(window, "cb-0-h"), nullptr);
    // The reusable form still holds the document here, so it must not have expired yet.
    EXPECT_FALSE(watched.expired());
    // With this form emptied, the spent once form is the one holder left to check. Expiry on the
    // next line shows that it gave up its reference when it was used.
    every = {};
    EXPECT_TRUE(watched.expired());
}

TEST_F(MarkdownDocumentTest, ADocumentLooksRight)
{
    // One document with a heading, inline styles, a link, a numbered list with a nested task, a
    // quote, a rule, a code block and a table with a section-title row. The fixed window size
    // belongs to the picture: another width would wrap the lines differently.
    auto& window
        = open(parse_markdown_blocks("## Market **summary**\n\nPrices rose *sharply* with `AAPL` leading; "
                                     "see [the note](https://example.com).\n\n1. First\n2. Second\n"
                                     "   - [x] nested task\n\n> Quoted line\n\n---\n\n```python\nprint(1)\n```\n\n"
                                     "| Symbol | Price |\n|:--|--:|\n| AAPL | 191.20 |\n| MSFT | 402.10 |\n"
                                     "| == Europe == | |\n| SAP | 180.00 |"),
            {}, { 420, 520 });
    EXPECT_TRUE(testing::matches_snapshot(gui::snapshot(window), "markdown-document"));
}

} // namespace
} // namespace kovex::kit
