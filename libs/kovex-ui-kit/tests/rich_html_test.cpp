// The HTML subset reader of the rich text: the lines, blocks and runs that a news story's body
// gives, and how it reads markup it does not expect.
#include <kovex/kit/rich_text/rich_html.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {
namespace {

// A line as one text: its block ("p", "h2", "li" with "1." or "*" and its number and depth,
// "cont" with its number, ">" in front when quoted), its text between bars and its runs.
std::string describe(RichTextLine const& line)
{
    auto const& block = line.block;
    std::string out = block.quoted ? ">" : "";
    switch (block.kind) {
    case RichLineKind::Paragraph: out += "p"; break;
    // level_or_ordered has two meanings: the level of a heading, and for a list item whether the
    // list is ordered.
    case RichLineKind::Heading: out += "h" + std::to_string(block.level_or_ordered); break;
    case RichLineKind::ListItem:
        // The number counts from zero, so the first item of an outer ordered list reads "li1.0@0".
        out += "li" + std::string(block.level_or_ordered ? "1." : "*") + std::to_string(block.number) + "@"
            + std::to_string(block.depth);
        break;
    case RichLineKind::ListContinuation: out += "cont" + std::to_string(block.number); break;
    }
    out += " |" + line.text + "|";
    for (auto const& run : line.runs) {
        // Offsets are bytes into line.text with the end excluded: in "Hello big world" the word
        // "big" is [6,9.
        out += " [" + std::to_string(run.start) + "," + std::to_string(run.end);
        if (run.bold)
            out += " b";
        if (run.italic)
            out += " i";
        if (run.link)
            out += " " + *run.link;
        out += "]";
    }
    return out;
}

std::vector<std::string> read(std::string_view html)
{
    std::vector<std::string> lines;
    for (auto const& line : parse_rich_html(html))
        lines.push_back(describe(line));
    return lines;
}

struct Case {
    std::string_view html;
    std::vector<std::string> lines;
};

void expect_cases(std::vector<Case> const& cases)
{
    // EXPECT lets the remaining cases run after a failure, and the streamed HTML tells which case
    // failed.
    for (auto const& [html, lines] : cases)
        EXPECT_EQ(read(html), lines) << html;
}

TEST(RichHtml, CollapsesWhiteSpaceAndEndsLinesAtBlocks)
{
    // Breaks survive where spaces do not: "one  <br> <br>two" loses the spaces around its breaks
    // but keeps both newlines, while a break at the start of a line is dropped. Blocks with
    // nothing but white space give no line. Table cells are joined by a space and each row ends a
    // line. Two &nbsp; entities collapse into one space, unlike two raw U+00A0 characters.
    expect_cases({
        { "<p>Hello   <b>big</b>   world</p>", { "p |Hello big world| [6,9 b]" } },
        { "<p></p><div>   </div>", {} },
        { "", {} },
        { "  plain\ttext\r\n here  ", { "p |plain text here|" } },
        { "one<br>two", { "p |one\ntwo|" } },
        { "<p><br>start</p>", { "p |start|" } },
        { "one  <br> <br>two", { "p |one\n\ntwo|" } },
        { "<p>a</p><section>b<article>c</article></section>d", { "p |a|", "p |b|", "p |c|", "p |d|" } },
        // Unicode white space collapses too; a no-break space stays a space of its own.
        { "a\u2003\u3000b", { "p |a b|" } },
        { "a&nbsp;&nbsp;b", { "p |a b|" } },
        { "a\u00A0\u00A0b", { "p |a  b|" } },
        { "<table><tr><td>Q1</td><td>1.5</td></tr><tr><th>Q2</th><td> 2 </td></tr></table>",
            { "p |Q1 1.5|", "p |Q2 2|" } },
    });
}

TEST(RichHtml, ReadsTagsAndTheirTextTolerantly)
{
    // A "<" opens a tag even before a space, so "< 12 >" vanishes and the spaces on either side
    // collapse into one; a tag that is never closed swallows the rest. Unknown tags go but their
    // text stays. Entities are decoded once, so "&amp;lt;" ends as "&lt;" and not "<", and an
    // unknown entity is left as written. Stray closing tags pop nothing, though those of blocks
    // still end the line.
    expect_cases({
        { "kept <lost", { "p |kept|" } },
        { "a < 12 > b", { "p |a b|" } },
        { "<P>Up</P><DiV>case</dIv>", { "p |Up|", "p |case|" } },
        { "<style>p{}</style><script>x()</script>", { "p |p{}x()|" } },
        { "<!-- note -->after<!doctype html>", { "p |after|" } },
        { "a</b></i></blockquote></a></ul></li>b", { "p |a|", "p |b|" } },
        { "&amp;lt; &bogus; &#39;", { "p |&lt; &bogus; '|" } },
        { "<p>x</p >y<p/>z", { "p |x|", "p |y|", "p |z|" } },
        { "<h7>not a heading</h7>", { "p |not a heading|" } },
    });
}

TEST(RichHtml, StylesGiveRunsMergedWhileTheStyleStays)
{
    // Neighbouring text of equal style shares a run even across different tags: <b> and <strong>
    // give [0,4 b]. Nested tags of one style must all close before it ends, so y is still bold in
    // the third case. Trimming trailing spaces also shortens the run, to 8 for "trailing". The
    // newline of a break belongs to no run, hence [0,1 b] and [2,3 b].
    expect_cases({
        { "<b>bo</b><strong>ld</strong> <i>it</i><em>alic</em>", { "p |bold italic| [0,4 b] [5,11 i]" } },
        { "<b><i>both</i> one</b>", { "p |both one| [0,4 b i] [4,8 b]" } },
        { "<b><b>x</b>y</b>z", { "p |xyz| [0,2 b]" } },
        { "<b>trailing  </b></p>", { "p |trailing| [0,8 b]" } },
        { "<b>a<br>b</b>", { "p |a\nb| [0,1 b] [2,3 b]" } },
    });
}

TEST(RichHtml, KeepsOnlyWebLinks)
{
    expect_cases({
        { "<a href=\"https://x.test/a?b=1&amp;c=2\">story</a> after",
            { "p |story after| [0,5 https://x.test/a?b=1&c=2]" } },
        { "<a href='http://x.test'>one</a>", { "p |one| [0,3 http://x.test]" } },
        { "<a href=https://x.test/a title=t>bare</a>", { "p |bare| [0,4 https://x.test/a]" } },
        { "<a href=\" https://x.test \">trimmed</a>", { "p |trimmed| [0,7 https://x.test]" } },
        { "<a href=\"javascript:alert(1)\">js</a>", { "p |js|" } },
        { "<a href=\"HTTPS://x.test\">caps scheme</a>", { "p |caps scheme|" } },
        { "<A HREF=\"https://x.test\">caps</A>", { "p |caps|" } },
        { "<a href=\"https://x.test/unclosed>rest", { "p |rest| [0,4 https://x.test/unclosed]" } },
        // An inner anchor without a target keeps the outer link; its closing tag pops only itself.
        { "<a href=https://o.test>o<a name=n>i</a>o</a>x", { "p |oiox| [0,3 https://o.test]" } },
        { "<a href=https://o.test>o<a href=https://i.test>i</a>o</a>",
            { "p |oio| [0,1 https://o.test] [1,2 https://i.test] [2,3 https://o.test]" } },
        { "<b><a href=https://x.test>l</a></b>", { "p |l| [0,1 b https://x.test]" } },
    });
}

TEST(RichHtml, ListsCountAndMarkTheirItemsByDepth)
{
    // An empty item gives no line but still uses up a number, so "second" is 1, and the start
    // attribute has no effect. An item's marker goes to its first line that is not a heading;
    // later lines are continuations with the item's number, even after a nested list, as "c"
    // shows. An <li> outside a list is a plain paragraph.
    expect_cases({
        { "<ol><li>one</li><li>two</li></ol>", { "li1.0@0 |one|", "li1.1@0 |two|" } },
        { "<ol start=5><li></li><li>second</li></ol>", { "li1.1@0 |second|" } },
        { "<ul><li>a<ol><li>b<ul><li>c</li></ul></li></ol></li></ul>", { "li*0@0 |a|", "li1.0@1 |b|", "li*0@2 |c|" } },
        { "<ul><li>item<p>more</p></li></ul>after", { "li*0@0 |item|", "cont0 |more|", "p |after|" } },
        { "<ul><li><h3>Head</h3>body</li></ul>", { "h3 |Head|", "li*0@0 |body|" } },
        { "<li>loose</li>", { "p |loose|" } },
        { "<ul>before<li>x</li></ul>", { "cont0 |before|", "li*0@0 |x|" } },
        { "<ol><li>a<ol><li>b</li></ol>c</li></ol>", { "li1.0@0 |a|", "li1.0@1 |b|", "cont0 |c|" } },
    });
}

TEST(RichHtml, HeadingsAndQuotesSetTheirLines)
{
    // Quoting lasts until the outermost blockquote closes, so "still" keeps its mark, and nesting
    // does not add a second one. A heading left open at the end of the input still gives its line.
    expect_cases({
        { "<h1>One</h1><h6>Six</h6>text", { "h1 |One|", "h6 |Six|", "p |text|" } },
        { "<blockquote>said<blockquote>inner</blockquote>still</blockquote>out",
            { ">p |said|", ">p |inner|", ">p |still|", "p |out|" } },
        { "<h2>open heading", { "h2 |open heading|" } },
    });
}

TEST(RichHtml, IllFormedUtf8BecomesReplacementCharacters)
{
    // U+FFFD takes three bytes in UTF-8, so a, the replacement and b end at 5. The cut-off pair E2
    // 82 becomes one replacement, not two. The first literal is split because "\xFFb" would be
    // read as a single, longer hex escape.
    expect_cases({
        { "<b>a\xFF"
          "b</b>",
            { "p |a\uFFFDb| [0,5 b]" } },
        { "<i>\xE2\x82</i>", { "p |\uFFFD| [0,3 i]" } },
    });
}

} // namespace
} // namespace kovex::kit
