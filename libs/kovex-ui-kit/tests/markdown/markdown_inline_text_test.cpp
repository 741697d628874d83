// Inline markdown text: how spans are drawn, the link ranges they make, and through the headless
// harness which clicks open a link.
#include "../kit_harness.h"

#include <kovex/kit/markdown/markdown_inline_text.h>
#include <kovex/kit/markdown/markdown_parse.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::kit {
namespace {

// Parses the text and takes the content of its first block; later blocks are ignored. The text
// must start with a paragraph: `at` throws when there is no block, and `std::get` throws when the
// first one is of another kind, such as a heading.
MarkdownInline inline_of(std::string_view markdown)
{
    auto blocks = parse_markdown_blocks(markdown);
    return std::get<markdown::Paragraph>(blocks.at(0)).content;
}

// The two colours differ from each other, so a check can tell which of the two arguments a
// highlight took its colour from.
gui::Hsla const link_color { 0.6f, 0.8f, 0.5f, 1 };
gui::Hsla const code_background { 0.1f, 0.1f, 0.2f, 1 };

TEST(MarkdownInlineText, SpansBecomeHighlightsThatCombine)
{
    // Text without any style makes no highlight at all, so the spaces between the styled words
    // below add no entries either.
    EXPECT_TRUE(markdown_highlights(inline_of("plain words only"), link_color, code_background).empty());

    auto const highlights
        = markdown_highlights(inline_of("**b** *i* ~~s~~ `c` [`lc`](https://x.test)"), link_color, code_background);
    // One highlight for each styled word, in text order. The count is asserted first because the
    // lines below index into the vector.
    ASSERT_EQ(highlights.size(), 5u);
    EXPECT_EQ(highlights[0].font_weight, 600);
    EXPECT_EQ(highlights[1].font_style, gui::FontStyle::Italic);
    EXPECT_TRUE(highlights[2].strikethrough);
    EXPECT_EQ(highlights[3].font_family, "Consolas");
    EXPECT_EQ(highlights[3].font_features, gui::FontFeatures {});
    EXPECT_EQ(highlights[3].background, code_background);
    // Code outside a link gets a background but no text colour of its own, unlike the linked code
    // checked next.
    EXPECT_FALSE(highlights[3].color);
    // Inline code inside a link takes the link's colour and underline as well.
    auto const& linked_code = highlights[4];
    EXPECT_EQ(linked_code.font_family, "Consolas");
    EXPECT_EQ(linked_code.color, link_color);
    ASSERT_TRUE(linked_code.underline);
    EXPECT_EQ(linked_code.underline->thickness, 1);
    // The underline is the link colour at half opacity, fainter than the text above it.
    EXPECT_EQ(linked_code.underline->color, link_color.opacity(0.5f));
}

TEST(MarkdownInlineText, ALinkSplitByFormattingIsOneRange)
{
    // Positions count in the text without its markup, "go to the site or here", and the end is
    // exclusive. "to the site" has 11 characters after the 3 of "go ", so its range is 3 to 14.
    // The bold word splits it into three spans, which join again because they share a destination.
    // After " or " the second link starts at 18.
    auto const ranges
        = markdown_link_ranges(inline_of("go [to **the** site](https://x.test) or [here](https://y.test)"));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].start, 3u);
    EXPECT_EQ(ranges[0].end, 14u);
    EXPECT_EQ(*ranges[0].destination, "https://x.test");
    EXPECT_EQ(ranges[1].start, 18u);
    EXPECT_EQ(*ranges[1].destination, "https://y.test");
}

TEST(MarkdownInlineText, OnlyWebAndMailAddressesOpen)
{
    // The scheme is compared with its case, so the upper-case form is refused. Relative paths,
    // other schemes and an empty destination are refused too.
    for (auto const& [destination, opens] : std::vector<std::pair<std::string_view, bool>> {
             { "https://example.com", true },
             { "http://example.com", true },
             { "mailto:desk@example.com", true },
             { "HTTPS://example.com", false },
             { "/relative/page", false },
             { "ftp://example.com", false },
             { "javascript:alert(1)", false },
             { "", false },
         })
        EXPECT_EQ(opens_markdown_link(destination), opens) << destination;
}

class MarkdownLinkClickTest : public ::testing::Test {
protected:
    MarkdownLinkClickTest() { testing::load_fonts_and_icons(t); }

    // The text is parsed once and the result is captured by value, so the page can be drawn again
    // after `markdown` is gone.
    gui::Window& open(std::string markdown)
    {
        return testing::open_rooted_window(
            t, { 400, 120 }, [content = inline_of(markdown)](gui::Window& w, gui::App& a) {
                return gui::AnyElement(gui::div().w_full().child(markdown_inline_text("text", content, w, a)));
            });
    }
    // The middle of the first character of the text.
    gui::Point<gui::Pixels> start_of_text(gui::Window& window)
    {
        // The text must have been drawn already, since the optional is dereferenced without a
        // check.
        auto const bounds = *t.bounds(window, "text");
        return { bounds.left() + 3, bounds.top() + 8 };
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
};

TEST_F(MarkdownLinkClickTest, APressAndReleaseInsideOneRangeOpensAWebLink)
{
    // The press lands on the bold part, which is a span of its own; the link still opens as one
    // range. The test platform records what was opened in `opened_urls`.
    auto& window = open("[**bold** part of a link](https://example.com/a)");
    t.click(window, start_of_text(window));
    EXPECT_EQ(t.platform().opened_urls, (std::vector<std::string> { "https://example.com/a" }));
}

TEST_F(MarkdownLinkClickTest, ARelativeLinkOrAReleaseOutsideOpensNothing)
{
    // Press and release both fall inside the range here, so it is the destination that keeps the
    // link from opening.
    auto& relative = open("[a relative link](/docs/page)");
    t.click(relative, start_of_text(relative));
    EXPECT_TRUE(t.platform().opened_urls.empty());

    auto& web = open("[a web link](https://example.com)");
    t.mouse_down(web, start_of_text(web));
    // A point near the lower right corner of the 400 × 120 window, away from the line of text.
    t.mouse_up(web, { 390, 110 });
    // A release on the text's box past its last character is outside the range too.
    t.mouse_down(web, start_of_text(web));
    t.mouse_up(web, { t.bounds(web, "text")->right() - 2, start_of_text(web).y });
    // The platform's list covers both windows and all the presses, so one wrongly opened link
    // anywhere in the test shows up here.
    EXPECT_TRUE(t.platform().opened_urls.empty());
}

} // namespace
} // namespace kovex::kit
