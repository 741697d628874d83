// News body reduction: the safe HTML subset, links, pictures, entities, attributes, excerpts
// and hostile input.
#include <kovex/core/news/news_body.h>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

// Joins `count` copies of a piece with nothing between them; a count of zero gives an empty text.
std::string repeated(std::string_view piece, std::size_t count)
{
    std::string text;
    // One allocation up front, since the long bodies below use 100,000 copies.
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text.append(piece);
    return text;
}

// `count` words of three letters joined by single spaces.
std::string three_letter_words(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // The space goes before each word but the first, so the text has no trailing space and n
        // words take 4n - 1 characters: 70 words are 279.
        if (i > 0)
            text.push_back(' ');
        text.append("abc");
    }
    return text;
}

} // namespace

TEST(NewsHtmlReduce, KeepsTagNamesAndDropsAttributesCommentsAndRemovedElements)
{
    struct Case {
        std::string_view body;
        std::string_view html;
    };
    // A `<` opens a tag even before a space, so "x < y and z > w" loses everything from `<` to
    // `>`. A `>` inside quotes does not end the tag, and a tag, quote or comment left open takes
    // the rest of the body. An unclosed script also takes the rest, while `<svg/>` and a stray
    // `</script>` remove only themselves. Entities stay encoded here. The array size must match
    // the rows: a forgotten row would be an empty body with an empty result, which passes
    // unnoticed.
    for (auto [body, html] : std::array<Case, 31> { {
             { R"~(<p class="lead">Hi <b>there</b></p>)~", "<p>Hi <b>there</b></p>" },
             { R"~(<script>var a="</div>";</script>after)~", "after" },
             { "<SCRIPT>x</Script >y", "y" },
             { "a<script>x", "a" },
             { "<style>p{color:red}</style><p>x</p>", "<p>x</p>" },
             { R"~(<iframe src="https://x"></iframe>ok)~", "ok" },
             { "<svg/>x", "x" },
             { "</script>x", "x" },
             { "<noscript><p>n</p></noscript><template>t</template>k", "k" },
             { "<br/>", "<br/>" },
             { "<br>", "<br>" },
             { "<BR class=x />", "<br/>" },
             { "</P class=x>", "</p>" },
             { "<H1 onclick=\"alert(1)\">T</H1>", "<h1>T</h1>" },
             { "a <!-- note --> b", "a  b" },
             { "a <!-- open", "a " },
             { "<!---->x<!-->y", "xy" },
             { "x < y and z > w", "x  w" },
             { R"~(<div title="a>b">t</div>)~", "<div>t</div>" },
             { R"~(<div title='say "hi">'>t</div>)~", "<div>t</div>" },
             { "<!DOCTYPE html><p>x</p>", "<p>x</p>" },
             { "<?xml version=\"1.0\"?>a", "a" },
             { "< p>a", "a" },
             { "<<p>x", "<p>x" },
             { "<p>unclosed <b", "<p>unclosed " },
             { R"~(<p title="open>rest of the body)~", "" },
             { "<picture><source srcset=a><img src=x></picture><figcaption>Cap</figcaption>", "Cap" },
             { "<meta charset=utf-8><link rel=x><base href=y><input value=z>t", "t" },
             { "a &amp; b &lt;c&gt; &bogus;", "a &amp; b &lt;c&gt; &bogus;" },
             { "plain text > with a bracket", "plain text > with a bracket" },
             { "", "" },
         } })
        EXPECT_EQ(reduce_news_html(body).html, html) << body;
}

TEST(NewsHtmlReduce, ScriptWithAClosingDivInsideItsStringLeavesOnlyTheTextAfter)
{
    // Script content ends only at its own closing tag. If it were read as markup, the `</div>` in
    // the string would be kept and the rest of the script would show up as text.
    EXPECT_EQ(reduce_news_html(R"~(<script>var a="</div>";</script>after)~").html, "after");
}

TEST(NewsHtmlReduce, ParagraphLosesItsClassAttribute)
{
    EXPECT_EQ(reduce_news_html(R"~(<p class="lead">Hi <b>there</b></p>)~").html, "<p>Hi <b>there</b></p>");
}

TEST(NewsHtmlLinks, KeepOnlyAnEscapedHttpAddress)
{
    struct Case {
        std::string_view body;
        std::string_view html;
    };
    // The address is decoded, trimmed and then escaped once, so `&` and `&amp;` both come out as
    // `&amp;`. Escaping also keeps a quote or `>` in the address from ending the written
    // attribute. Letter case is preserved and other attributes such as target go. When the address
    // is refused the tag stays as a bare `<a>`, so the link text survives with its closing tag.
    for (auto [body, html] : std::array<Case, 10> { {
             { R"~(<a href="https://x.com/?a=1&b=2" target="_blank">L</a>)~",
                 R"~(<a href="https://x.com/?a=1&amp;b=2">L</a>)~" },
             { R"~(<a href="https://x.com/?a=1&amp;b=2">L</a>)~", R"~(<a href="https://x.com/?a=1&amp;b=2">L</a>)~" },
             { "<A HREF=HTTPS://X.COM/P>L</A>", R"~(<a href="HTTPS://X.COM/P">L</a>)~" },
             { R"~(<a href="ftp://x.com/f">L</a>)~", "<a>L</a>" },
             { R"~(<a href="/relative">L</a>)~", "<a>L</a>" },
             { R"~(<a data-href="https://x.com">L</a>)~", "<a>L</a>" },
             { "<a>L</a>", "<a>L</a>" },
             { R"~(<a href="https://x/?q=&quot;&lt;">L</a>)~", R"~(<a href="https://x/?q=&quot;&lt;">L</a>)~" },
             { "<a href='https://x/a>b'>L</a>", R"~(<a href="https://x/a&gt;b">L</a>)~" },
             { R"~(<a href=" http://x.com ">L</a>)~", R"~(<a href="http://x.com">L</a>)~" },
         } })
        EXPECT_EQ(reduce_news_html(body).html, html) << body;
}

TEST(NewsHtmlLinks, NeverKeepAScriptAddress)
{
    // Each row must lose its address and keep its text. The spellings vary by case, leading white
    // space, character codes and control characters inside the word. `&amp;#106;` decodes once, to
    // `&#106;`, which still does not begin with http. An http address later in the value does not
    // help either, because what counts is how the decoded value begins.
    for (std::string_view body : std::array<std::string_view, 17> { {
             R"~(<a href="javascript:alert(1)">x</a>)~",
             R"~(<a href="JaVaScRiPt:alert(1)">x</a>)~",
             R"~(<a href=" javascript:alert(1)">x</a>)~",
             "<a href=\"\tjavascript:alert(1)\">x</a>",
             "<a href=\"\u00A0javascript:alert(1)\">x</a>",
             R"~(<a href="&nbsp;javascript:alert(1)">x</a>)~",
             R"~(<a href="&#106;avascript:alert(1)">x</a>)~",
             R"~(<a href="&#x6A;avascript:alert(1)">x</a>)~",
             R"~(<a href="&#X6a;&#X61;vascript:alert(1)">x</a>)~",
             R"~(<a href="java&#x09;script:alert(1)">x</a>)~",
             R"~(<a href="jav&#x0A;ascript:alert(1)">x</a>)~",
             R"~(<a href="&amp;#106;avascript:alert(1)">x</a>)~",
             "<a href=javascript:alert(1)>x</a>",
             "<a href='javascript:alert(\"http://x\")'>x</a>",
             R"~(<a title=" href=https://ok" href="javascript:alert(1)">x</a>)~",
             R"~(<a href="vbscript:msgbox(1)">x</a>)~",
             R"~(<a href="data:text/html,<script>alert(1)</script>">x</a>)~",
         } })
        EXPECT_EQ(reduce_news_html(body).html, "<a>x</a>") << body;
}

TEST(NewsHtmlLinks, TakeTheHrefAttributeNeverTextInsideAnotherValue)
{
    struct Case {
        std::string_view body;
        std::string_view html;
    };
    // The decoy sits in a quoted title, before the real attribute. A plain text search for "
    // href=" would find it first. In the last row it is the only match, so the link must end up
    // with no address.
    for (auto [body, html] : std::array<Case, 3> { {
             { R"~(<a title=" href=http://evil.example" href="http://good.example">x</a>)~",
                 R"~(<a href="http://good.example">x</a>)~" },
             { R"~(<a title=" href=javascript:alert(1)" href="https://ok">x</a>)~", R"~(<a href="https://ok">x</a>)~" },
             { R"~(<a title=' href=http://evil.example'>x</a>)~", "<a>x</a>" },
         } })
        EXPECT_EQ(reduce_news_html(body).html, html) << body;
}

TEST(NewsHtmlPicture, IsTheFirstHttpSourceAndItsTagIsRemoved)
{
    struct Case {
        std::string_view body;
        std::string_view html;
        std::optional<std::string> image_url;
    };
    // The first source that is an http address wins, so a relative one is passed over in favour of
    // the next picture. Picture tags leave the html whether or not their source was used. A
    // picture inside a script is removed with the script and never becomes the story's picture.
    for (auto const& [body, html, image_url] : std::array<Case, 6> { {
             { R"~(<IMG SRC="https://i.example/a.png">t)~", "t", "https://i.example/a.png" },
             { R"~(<img src="/rel.png"><p>x</p><img src='http://i/b.png'>)~", "<p>x</p>", "http://i/b.png" },
             { R"~(<img src="http://i/a.png"><img src="http://i/b.png">)~", "", "http://i/a.png" },
             { R"~(<img alt="no source">)~", "", std::nullopt },
             { R"~(<img src="javascript:alert(1)">)~", "", std::nullopt },
             { R"~(<script><img src="http://i/hidden.png"></script>x)~", "x", std::nullopt },
         } }) {
        auto const reduced = reduce_news_html(body);
        EXPECT_EQ(reduced.html, html) << body;
        EXPECT_EQ(reduced.image_url, image_url) << body;
    }
}

TEST(NewsHtmlExcerpt, IsThePlainTextOfTheReducedHtml)
{
    // The end of a paragraph separates words, which gives the space between "there" and "&".
    // Inline text keeps its own spacing, the script leaves nothing behind, and the entity is
    // decoded, unlike in the html.
    auto const reduced = reduce_news_html(R"~(<p class="lead">Hi <b>there</b></p><script>x</script>&amp; more)~");
    EXPECT_EQ(reduced.excerpt, "Hi there & more");
}

TEST(NewsHtmlExcerpt, OfALongBodyIsCutAtTheLastWholeWordAndEndsWithAnEllipsis)
{
    // 100 words are 399 characters. 70 words take 279, and one more with its space would reach
    // 283, past the limit of 280.
    auto const reduced = reduce_news_html("<p>" + three_letter_words(100) + "</p>");
    EXPECT_EQ(reduced.excerpt, three_letter_words(70) + "\u2026");
    // Checks the helper's own arithmetic, so that the expected text above is known to be the
    // longest that fits.
    EXPECT_EQ(three_letter_words(70).size(), 279u);
}

TEST(NewsPlainExcerpt, JoinsWordsUpToTheLimitAndLeavesOutTagsAndAddresses)
{
    struct Case {
        std::string_view html;
        std::size_t limit;
        std::string_view excerpt;
    };
    // The limit counts characters, not bytes: two words of two accented letters and a space make
    // 5, though they take 9 bytes. The ellipsis comes on top of the limit, and only when a word
    // was left out. Addresses are dropped before counting, so a long one does not end the excerpt.
    // Tags are removed before entities are decoded; otherwise the text `<c>` from `&lt;c&gt;`
    // would vanish as a tag.
    for (auto [html, limit, excerpt] : std::array<Case, 14> { {
             { "<p>a</p><p>b</p>", 280, "a b" },
             { "  one \u00A0\u3000 two\n", 280, "one two" },
             { "a&amp;b &lt;c&gt; &nbsp; d", 280, "a&b <c> d" },
             { "x > y", 280, "x > y" },
             { "a<b c", 280, "a" },
             { "see http://x.com and HTTPS://Y.COM/long/address now", 280, "see and now" },
             { "ab http://a-very-long-address.example cd", 5, "ab cd" },
             { "\u00E9\u00E9 \u00E9\u00E9", 5, "\u00E9\u00E9 \u00E9\u00E9" },
             { "\u00E9\u00E9 \u00E9\u00E9 x", 5, "\u00E9\u00E9 \u00E9\u00E9\u2026" },
             { "abcd", 5, "abcd" },
             { "abcde", 5, "\u2026" },
             { "ab cd", 4, "ab\u2026" },
             { "", 280, "" },
             { "<p></p> \t ", 280, "" },
         } })
        EXPECT_EQ(plain_excerpt(html, limit), excerpt) << html << " / " << limit;
}

TEST(NewsPlainExcerpt, OfAFirstWordAsLongAsTheLimitIsTheEllipsisAlone)
{
    // The first word must be shorter than the limit: 279 letters fit, 280 do not. Later words may
    // fill the limit exactly, as "ab cd" does with a limit of 5 above. A word is not cut in the
    // middle, so only the ellipsis remains.
    EXPECT_EQ(plain_excerpt(std::string(280, 'w'), 280), "\u2026");
    EXPECT_EQ(plain_excerpt(std::string(279, 'w'), 280), std::string(279, 'w'));
    EXPECT_EQ(plain_excerpt(three_letter_words(100), 280), three_letter_words(70) + "\u2026");
}

TEST(NewsHtmlEntities, DecodesTheTableAndCharacterCodesOnce)
{
    struct Case {
        std::string_view text;
        std::string_view decoded;
    };
    // An unknown name of 22 letters, 24 characters with its `&` and `;`, to show that a long name
    // also comes back unchanged.
    auto const long_name = "&" + std::string(22, 'a') + ";";
    // Decoding is a single pass: `&amp;lt;` becomes `&lt;` and stops there. Names are
    // case-sensitive and need their semicolon. Codes may have leading zeros but no sign or space.
    // The surrogates 0xD800 to 0xDFFF (57343) and codes above 0x10FFFF (1114111) are left as
    // written, like anything else that cannot be read. Bytes that are not valid UTF-8 pass through
    // untouched, so replacing them is not this function's work.
    for (auto [text, decoded] : std::array<Case, 26> { {
             { "no entities", "no entities" },
             { "&amp;lt;", "&lt;" },
             { "&#65;&#x42;&#X43;", "ABC" },
             { "&#+65;&#x+44;", "&#+65;&#x+44;" },
             { "&#0065;&#x00000041;", "AA" },
             { "&lt;&gt;&quot;&apos;&#39;", "<>\"''" },
             { "a&nbsp;b", "a b" },
             { "&mdash;&ndash;&rsquo;&lsquo;&rdquo;&ldquo;&hellip;", "\u2014\u2013\u2019\u2018\u201D\u201C\u2026" },
             { "&#x1F600;&#1114111;", "\U0001F600\U0010FFFF" },
             { "&AMP;", "&AMP;" },
             { "&bogus;", "&bogus;" },
             { "&#xD800;", "&#xD800;" },
             { "&#57343;", "&#57343;" },
             { "&#x110000;", "&#x110000;" },
             { "&#999999999;", "&#999999999;" },
             { "&#;&#x;&#+;&#x+;", "&#;&#x;&#+;&#x+;" },
             { "&#6 5;&#x4G;", "&#6 5;&#x4G;" },
             { "a & b", "a & b" },
             { "&&amp;", "&&" },
             { "&amp", "&amp" },
             { "&", "&" },
             { "&amp;&amp;", "&&" },
             { "&#38;amp;", "&amp;" },
             { "x&hellip", "x&hellip" },
             { "\xFF&amp;\xFE", "\xFF&\xFE" },
             { long_name, long_name },
         } })
        EXPECT_EQ(decode_html_entities(text), decoded) << text;
}

TEST(NewsHtmlEntities, ReadNulAndTheCodesFrom128To159AsHtmlDoes)
{
    struct Case {
        std::string_view text;
        std::string_view decoded;
    };
    // HTML reads codes 128 to 159 as Windows-1252 characters, so 146 (0x92) is the right single
    // quote. The five codes with no character in that set keep their own value, and 0 becomes the
    // replacement character. The neighbours 127 and 160 are not remapped; `&#160;` stays a
    // no-break space, while the name `&nbsp;` gives a plain space.
    for (auto [text, decoded] : std::array<Case, 10> { {
             { "a&#0;b", "a\uFFFDb" },
             { "&#x0;&#X00;&#0000;", "\uFFFD\uFFFD\uFFFD" },
             { "It&#146;s", "It\u2019s" },
             { "&#128;&#x80;", "\u20AC\u20AC" },
             { "&#145;&#147;&#148;", "\u2018\u201C\u201D" },
             { "&#150;&#151;&#153;", "\u2013\u2014\u2122" },
             { "&#130;&#138;&#140;&#156;&#158;&#159;", "\u201A\u0160\u0152\u0153\u017E\u0178" },
             { "&#129;&#141;&#143;&#144;&#157;", "\u0081\u008D\u008F\u0090\u009D" },
             { "&#127;&#160;&#x9f;", "\u007F\u00A0\u0178" },
             { "&#x+92;&#+146;&#-65;", "&#x+92;&#+146;&#-65;" },
         } })
        EXPECT_EQ(decode_html_entities(text), decoded) << text;
    // The same reading must reach the excerpt, not only direct calls of the decoder.
    EXPECT_EQ(reduce_news_html("<p>a&#0;b</p>").excerpt, "a\uFFFDb");
}

TEST(NewsHtmlAttribute, IsFoundOnlyWhereAnAttributeStarts)
{
    struct Case {
        std::string_view tag;
        std::string_view name;
        std::optional<std::string> value;
    };
    // A name counts only after white space outside any quoted value, and it must match whole:
    // data-src, srcset and hreflang are other attributes. In `title="x"href="y"` no space comes
    // before href, so nothing is found. In the unclosed title, the quote before y ends the title's
    // value, which has already taken in the href.
    for (auto const& [tag, name, value] : std::array<Case, 13> { {
             { R"~(<a title=" href=http://evil.example" href="http://good.example">)~", "href", "http://good.example" },
             { "<a title=' href=x' href='y'>", "href", "y" },
             { R"~(<a title="it's" href='y'>)~", "href", "y" },
             { R"~(<a title='say "href=x"' href=y>)~", "href", "y" },
             { R"~(<a title=" href=x">)~", "href", std::nullopt },
             { R"~(<a title="unclosed href="y">)~", "href", std::nullopt },
             { R"~(<a title="x"href="y">)~", "href", std::nullopt },
             { "<a title=a href=b>", "href", "b" },
             { "<a title=href=x href=y>", "href", "y" },
             { R"~(<img data-src="a" src="b">)~", "src", "b" },
             { R"~(<img srcset="a.png 2x" src="b">)~", "src", "b" },
             { R"~(<a hreflang="en" data-href="x" href="b">)~", "href", "b" },
             { R"~(<a data-href="x" xhref=y>)~", "href", std::nullopt },
         } })
        EXPECT_EQ(html_attribute_value(tag, name), value) << tag << " / " << name;
}

TEST(NewsHtmlAttribute, FindsTheNamedValueAfterWhiteSpace)
{
    struct Case {
        std::string_view tag;
        std::string_view name;
        std::optional<std::string> value;
    };
    // `<a href=>` has an empty value, while `<a href>` and a tag that ends right after the equals
    // sign have none; callers can tell the two apart. Values come back trimmed and decoded. An
    // unclosed quote takes the rest of the tag, including its `>`. A no-break space also separates
    // attributes, and a name at the very start of the text is not found.
    for (auto const& [tag, name, value] : std::array<Case, 18> { {
             { R"~(<a href="x">)~", "href", "x" },
             { "<a HREF = 'y' >", "href", "y" },
             { "<a href=z>", "href", "z" },
             { "<a href=z w>", "href", "z" },
             { "<a\thref=\"t\">", "href", "t" },
             { "<img\u00A0src=\"n\">", "src", "n" },
             { R"~(<a href="  padded  ">)~", "href", "padded" },
             { R"~(<a href="a&amp;b">)~", "href", "a&b" },
             { R"~(<a href="unterminated>)~", "href", "unterminated>" },
             { "<a href=>", "href", "" },
             { R"~(<a xhref="1" href="2">)~", "href", "2" },
             { R"~(<a title="href" href="3">)~", "href", "3" },
             { R"~(<a data-href="x">)~", "href", std::nullopt },
             { "<a href>", "href", std::nullopt },
             { "<a href=", "href", std::nullopt },
             { "<a href=  ", "href", std::nullopt },
             { R"~(href="x")~", "href", std::nullopt },
             { "<a>", "href", std::nullopt },
         } })
        EXPECT_EQ(html_attribute_value(tag, name), value) << tag << " / " << name;
}

TEST(NewsHttpUrl, AcceptsOnlyHttpAndHttpsPrefixesInAnyCase)
{
    struct Case {
        std::string_view text;
        bool accepted;
    };
    for (auto [text, accepted] : std::array<Case, 10> { {
             { "http://", true },
             { "https://x", true },
             { "HTTPS://X", true },
             { "Http://a", true },
             { "http:/x", false },
             { "https:/", false },
             { "httpx://a", false },
             { " http://x", false },
             { "javascript:http://x", false },
             { "", false },
         } })
        EXPECT_EQ(is_http_url(text), accepted) << '"' << text << '"';
}

TEST(NewsHtmlRobustness, ReplacesInvalidUtf8)
{
    // The literal is split because a hex escape takes in all hex digits that follow: joined up,
    // `\xFF` and `b` would be read as one number.
    auto const reduced = reduce_news_html("a\xFF"
                                          "b<p>\xC0\xBC</p>\xED\xA0\x80\xE2\x82");
    // One mark replaces the stray 0xFF. The overlong form 0xC0 0xBC gives two and must not turn
    // into a `<`. The encoded surrogate gives three, and the sequence cut off at the end gives one
    // for both of its bytes.
    EXPECT_EQ(reduced.html, "a\uFFFDb<p>\uFFFD\uFFFD</p>\uFFFD\uFFFD\uFFFD\uFFFD");
    // The paragraph tags become single spaces between the words.
    EXPECT_EQ(reduced.excerpt, "a\uFFFDb \uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST(NewsHtmlRobustness, HandlesDeepNestingAndLongMalformedBodies)
{
    // Large enough that nesting handled by recursion, or a search that starts over at every
    // opening, would show as a crash or a very long run.
    std::size_t const count = 100'000;
    struct Case {
        std::string body;
        std::string html;
    };
    // Both ends are covered: elements closed 100,000 times and openings that never close. In the
    // unclosed rows the first opening takes the rest, so "x <" repeated leaves just "x ". Nested
    // divs are kept as they are, without being balanced.
    for (auto const& [body, html] : std::array<Case, 8> { {
             { repeated("<div>", count), repeated("<div>", count) },
             { repeated("<script>x</script>", count) + "end", "end" },
             { repeated("<script>", count), "" },
             { "t" + repeated("<a href=\"", count), "t" },
             { "t" + repeated("<!--", count), "t" },
             { repeated("<a href=x title='>'>", count), repeated("<a>", count) },
             { repeated("x <", count), "x " },
             { repeated("&", count), repeated("&", count) },
         } }) {
        auto const reduced = reduce_news_html(body);
        EXPECT_EQ(reduced.html, html) << body.substr(0, 40);
        // Size is in bytes, and the 3 are the UTF-8 length of the ellipsis. The bound works
        // because the text in these bodies is plain ASCII; with longer characters, a valid excerpt
        // could exceed it.
        EXPECT_LE(reduced.excerpt.size(), news_excerpt_limit + 3) << body.substr(0, 40);
    }
}
