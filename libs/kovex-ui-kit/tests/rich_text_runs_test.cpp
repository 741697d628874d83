// The byte arithmetic behind styled text: the rich text's runs cut to a stripped line, the
// selection's slice of each line, the highlights of a line's pieces, and the markdown
// renderer's merged spans.
#include <kovex/kit/rich_text/markdown_runs.h>
#include <kovex/kit/rich_text/run_helpers.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kovex::kit {
namespace {

using Link = std::shared_ptr<std::string const>;

// Each call allocates its own string, so two links made from the same address are different
// pointers with equal text. The merging tests need that difference; a test that compares by
// pointer has to keep the returned link and reuse it.
Link link_to(std::string target)
{
    return std::make_shared<std::string const>(std::move(target));
}

// Copies the target out of the pointer, so that spans compare by the address they lead to and not
// by which shared string holds it. A null link becomes nullopt.
std::optional<std::string> target_of(Link const& link)
{
    return link ? std::optional<std::string>(*link) : std::nullopt;
}

// A run as its bounds, so that a table can spell the runs a clamp keeps.
using Bounds = std::pair<std::size_t, std::size_t>;

// Styles and links are left out here, so an equal result proves only the bounds. The test of kept
// styles checks the flags and links separately.
std::vector<Bounds> bounds_of(std::vector<RichTextRun> const& runs)
{
    std::vector<Bounds> bounds;
    for (auto const& run : runs)
        bounds.emplace_back(run.start, run.end);
    return bounds;
}

TEST(ClampTextRuns, EndsRunsAtTheNewLengthAndDropsThoseLeftEmpty)
{
    struct Case {
        std::string_view what;
        std::vector<Bounds> runs;
        std::size_t new_length;
        std::vector<Bounds> kept;
    };
    // The gaps at bytes 2 to 4 and 7 to 9 let a length fall inside a run, at its end, at its start
    // or between two runs. Length 5 lies inside { 4, 7 } and leaves { 4, 5 }; length 9 would leave
    // { 9, 9 }, which is empty and therefore dropped.
    std::vector<Bounds> const three { { 0, 2 }, { 4, 7 }, { 9, 12 } };
    for (auto const& [what, runs, new_length, kept] : std::vector<Case> {
             { "length 0", three, 0, {} },
             { "one reaching past is cut", three, 5, { { 0, 2 }, { 4, 5 } } },
             { "one ending at the length stays", three, 7, { { 0, 2 }, { 4, 7 } } },
             { "one starting at the length goes", three, 9, { { 0, 2 }, { 4, 7 } } },
             { "a removed one in the middle", { { 0, 2 }, { 3, 9 }, { 4, 6 } }, 3, { { 0, 2 } } },
             { "all before the length", three, 40, three },
             { "no runs", {}, 4, {} },
         }) {
        // The clamp edits its vector in place, so each row gets fresh runs built from the table's
        // bounds.
        std::vector<RichTextRun> clamped;
        for (auto [start, end] : runs)
            clamped.push_back({ .start = start, .end = end });
        clamp_text_runs(clamped, new_length);
        EXPECT_EQ(bounds_of(clamped), kept) << what;
    }
}

TEST(ClampTextRuns, KeepsTheStylesOfTheRunsItKeepsAndReleasesTheLinksOfThoseItDrops)
{
    // Both links stay held by the test: one to compare by pointer with the run that survives, the
    // other to count its owners after its run is gone.
    auto const kept = link_to("https://example.com/kept");
    auto const dropped = link_to("https://example.com/gone");
    std::vector<RichTextRun> runs {
        { .start = 0, .end = 3, .link = nullptr, .bold = true, .italic = false },
        { .start = 3, .end = 6, .link = kept, .bold = false, .italic = true },
        { .start = 6, .end = 8, .link = dropped, .bold = true, .italic = true },
    };
    // Length 5 leaves { 0, 3 } alone, shortens { 3, 6 } to { 3, 5 } and removes { 6, 8 }, which
    // starts past the new end.
    clamp_text_runs(runs, 5);
    // This has to stop the test on failure, because the checks below index the first two runs.
    ASSERT_EQ(bounds_of(runs), (std::vector<Bounds> { { 0, 3 }, { 3, 5 } }));
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[0].link);
    EXPECT_EQ(runs[1].link, kept);
    EXPECT_TRUE(runs[1].italic);
    EXPECT_FALSE(runs[1].bold);
    // Before the clamp there are two owners, this variable and the third run, as the initializer
    // list's own copies end with the declaration. A count of one shows that the run was really
    // destroyed and not merely skipped.
    EXPECT_EQ(dropped.use_count(), 1);
}

// Three lines as the rich text holds them; "héllo" has a two-byte character at bytes 1 and 2.
std::vector<RichTextLine> const& sample_lines()
{
    // The slices are compared as views into these strings, so the lines have to outlive the call
    // that cuts them; being static ensures it. The lengths in bytes are 11, 6 and 6, the last for
    // only five characters.
    static std::vector<RichTextLine> const lines { { .text = "Hello world", .runs = {} },
        { .text = "second", .runs = {} }, { .text = "h\xC3\xA9llo", .runs = {} } };
    return lines;
}

TEST(SelectedLineSlices, GivesTheSelectedPieceOfEachLineBetweenTheTwoEnds)
{
    // A position is a line index followed by a byte column. The two ends come in either order, and
    // the slices are expected in line order whichever comes first.
    struct Case {
        std::string_view what;
        RichTextPosition a;
        RichTextPosition b;
        std::vector<std::string_view> slices;
    };
    for (auto const& [what, a, b, slices] : std::vector<Case> {
             { "across lines", { 0, 3 }, { 2, 0 }, { "lo world", "second" } },
             { "head before anchor", { 2, 0 }, { 0, 3 }, { "lo world", "second" } },
             { "within one line", { 1, 1 }, { 1, 4 }, { "eco" } },
             { "within one line, backwards", { 1, 4 }, { 1, 1 }, { "eco" } },
             { "equal ends", { 1, 2 }, { 1, 2 }, {} },
             { "from the end of a line", { 0, 11 }, { 1, 3 }, { "sec" } },
             { "to column 0", { 1, 0 }, { 2, 0 }, { "second" } },
             { "through the last line", { 0, 6 }, { 2, 6 }, { "world", "second", "h\xC3\xA9llo" } },
             { "a column past the end", { 1, 2 }, { 1, 99 }, { "cond" } },
             { "a column inside a character", { 2, 2 }, { 2, 5 }, { "\xC3\xA9ll" } },
             { "an end past the last line", { 1, 0 }, { 9, 0 }, { "second", "h\xC3\xA9llo" } },
             { "both past the last line", { 5, 0 }, { 7, 3 }, {} },
         })
        EXPECT_EQ(selected_line_slices(sample_lines(), a, b), slices) << what;
    // With no lines at all, both ends point at lines that do not exist, and the result has to be
    // empty without indexing any.
    EXPECT_THAT(selected_line_slices({}, { 0, 0 }, { 3, 1 }), ::testing::IsEmpty());
}

TEST(SelectedLineSlices, JoinedWithLineFeedsTheyAreTheCopiedTextWithNoLineFeedAtTheEnd)
{
    auto const slices = selected_line_slices(sample_lines(), { 2, 0 }, { 0, 3 });
    // The first slice seeds the text and a line feed goes before each later one, which is why none
    // trails although the selection reaches column 0 of the third line. The fold needs at least
    // one slice, since front() and std::next(begin()) are undefined on an empty vector.
    auto const copied = std::accumulate(std::next(slices.begin()), slices.end(), std::string(slices.front()),
        [](std::string text, std::string_view slice) { return std::move(text) + "\n" + std::string(slice); });
    EXPECT_EQ(copied, "lo world\nsecond");
}

TEST(SpansToHighlights, EachFlagOfASpanSetsItsOwnPartOfTheHighlight)
{
    struct Case {
        std::string_view what;
        RichTextSpan span;
        TextHighlight highlight;
    };
    auto const link_color = gui::hsla(0.6f, 0.8f, 0.55f, 1);
    // The selection colour is the link colour at another opacity, so the two differ and a
    // highlight that mixed up text colour and background would fail.
    auto const selection_color = link_color.opacity(0.24f);
    gui::UnderlineStyle const underline { .thickness = 1, .color = std::nullopt };
    ByteRange const range { 2, 9 };
    // The first row sets the flags together and the later ones set them singly, which shows that
    // none overrides another. A span without flags still yields a highlight, carrying just its
    // range.
    for (auto const& [what, span, highlight] : std::vector<Case> {
             { "bold, italic, linked and selected",
                 { .link = link_to("https://example.com"),
                   .bold = true,
                   .italic = true,
                   .range = range,
                   .selected = true },
                 { .range = range,
                   .color = link_color,
                   .font_weight = 700,
                   .font_style = gui::FontStyle::Italic,
                   .background = selection_color,
                   .underline = underline } },
             { "no flag", { .range = range }, { .range = range } },
             { "linked", { .link = link_to(""), .range = range },
                 { .range = range, .color = link_color, .underline = underline } },
             { "bold", { .bold = true, .range = range }, { .range = range, .font_weight = 700 } },
             { "italic", { .italic = true, .range = range }, { .range = range, .font_style = gui::FontStyle::Italic } },
             { "selected", { .range = range, .selected = true }, { .range = range, .background = selection_color } },
         })
        EXPECT_EQ(
            spans_to_highlights({ span }, link_color, selection_color), (std::vector<TextHighlight> { highlight }))
            << what;
}

TEST(SpansToHighlights, GivesOneHighlightPerSpanInOrder)
{
    // One colour serves for both arguments because only the ranges and their order are compared
    // here.
    auto const color = gui::hsla(0, 0, 0.5f, 1);
    EXPECT_THAT(spans_to_highlights({}, color, color), ::testing::IsEmpty());
    std::vector<RichTextSpan> spans { { .bold = true, .range = { 0, 4 } }, { .range = { 4, 5 }, .selected = true },
        { .italic = true, .range = { 5, 8 } } };
    std::vector<ByteRange> ranges;
    for (auto const& highlight : spans_to_highlights(std::move(spans), color, color))
        ranges.push_back(highlight.range);
    EXPECT_EQ(ranges, (std::vector<ByteRange> { { 0, 4 }, { 4, 5 }, { 5, 8 } }));
}

// A span as comparable values: bounds, the link's target, bold, italic, strike-through, code.
using SpanValues = std::tuple<std::size_t, std::size_t, std::optional<std::string>, bool, bool, bool, bool>;

// The four flags are neighbouring bools in the tuple, so swapping two of them still compiles. They
// must be written here in the same order as in the tables: true, false, false, true means bold
// code.
std::vector<SpanValues> values_of(std::vector<InlineSpan> const& spans)
{
    std::vector<SpanValues> values;
    for (auto const& span : spans)
        values.emplace_back(
            span.start, span.end, target_of(span.link), span.bold, span.italic, span.strikethrough, span.code);
    return values;
}

struct Piece {
    std::string_view text;
    InlineStyle style;
};

InlineStyle const plain {};
InlineStyle const bold { .bold = true };

TEST(PushMarkdownText, AppendsToTheParagraphAndMergesNeighbouringPiecesOfOneStyle)
{
    struct Case {
        std::string_view what;
        std::vector<Piece> pieces;
        std::string text;
        std::vector<SpanValues> spans;
    };
    auto const home = link_to("https://example.com");
    // A piece extends the last span only if the style is equal and the span ends where the piece
    // begins. In "xyz" the bold y opens { 1, 2 } and z stretches it to { 1, 3 }; in "uvw" the
    // first bold span ends at 1 while w begins at 2, so a second one starts. Links count as equal
    // by target: "go " and "here" hold separate strings yet share { 0, 7 }. Offsets are bytes, so
    // x after the two-byte character starts at 2.
    for (auto const& [what, pieces, text, spans] : std::vector<Case> {
             { "plain then two bold", { { "x", plain }, { "y", bold }, { "z", bold } }, "xyz",
                 { { 1, 3, std::nullopt, true, false, false, false } } },
             { "bold, plain, bold", { { "u", bold }, { "v", plain }, { "w", bold } }, "uvw",
                 { { 0, 1, std::nullopt, true, false, false, false },
                     { 2, 3, std::nullopt, true, false, false, false } } },
             { "links to two targets",
                 { { "a", { .link = link_to("https://a.example") } },
                     { "b", { .link = link_to("https://b.example") } } },
                 "ab",
                 { { 0, 1, "https://a.example", false, false, false, false },
                     { 1, 2, "https://b.example", false, false, false, false } } },
             { "one target in two copies",
                 { { "go ", { .link = home } }, { "here", { .link = link_to("https://example.com") } } }, "go here",
                 { { 0, 7, "https://example.com", false, false, false, false } } },
             { "one target with plain text between",
                 { { "a", { .link = home } }, { "b", plain }, { "c", { .link = home } } }, "abc",
                 { { 0, 1, "https://example.com", false, false, false, false },
                     { 2, 3, "https://example.com", false, false, false, false } } },
             { "bold then bold italic", { { "ab", bold }, { "cd", { .bold = true, .italic = true } } }, "abcd",
                 { { 0, 2, std::nullopt, true, false, false, false },
                     { 2, 4, std::nullopt, true, true, false, false } } },
             { "bold then inline code", { { "ab", bold }, { "cd", { .bold = true, .code = true } } }, "abcd",
                 { { 0, 2, std::nullopt, true, false, false, false },
                     { 2, 4, std::nullopt, true, false, false, true } } },
             { "struck", { { "old", { .strikethrough = true } } }, "old",
                 { { 0, 3, std::nullopt, false, false, true, false } } },
             { "an empty bold piece between", { { "a", bold }, { "", { .italic = true } }, { "b", bold } }, "ab",
                 { { 0, 2, std::nullopt, true, false, false, false } } },
             { "a two-byte character first", { { "\xC3\xA9", plain }, { "x", bold } }, "\xC3\xA9x",
                 { { 2, 3, std::nullopt, true, false, false, false } } },
             { "plain only", { { "just ", plain }, { "text", plain } }, "just text", {} },
         }) {
        // A new state for each row keeps the text and spans of one case from shifting the offsets
        // of the next.
        MarkdownBlockState state;
        for (auto const& [piece, style] : pieces)
            push_markdown_text(state, piece, style);
        // Guards the dereferences below. A failure here leaves the whole test, so later rows are
        // not run.
        ASSERT_TRUE(state.pending) << what;
        EXPECT_EQ(state.pending->text, text) << what;
        EXPECT_EQ(values_of(state.pending->spans), spans) << what;
    }
}

TEST(PushMarkdownText, AParagraphBeginsWithItsFirstPieceEvenAnEmptyOne)
{
    MarkdownBlockState state;
    // The call creates the paragraph before there is any text to hold, but a bold piece without
    // bytes must not leave a span of zero length.
    push_markdown_text(state, "", bold);
    ASSERT_TRUE(state.pending);
    EXPECT_EQ(state.pending->text, "");
    EXPECT_THAT(state.pending->spans, ::testing::IsEmpty());
}

TEST(PushMarkdownText, TextInsideACodeBlockGoesToTheCodeWithoutSpansOrAParagraph)
{
    // The presence of code is what sends text to the block instead of to a paragraph. Styles are
    // passed below to show that they are disregarded there.
    MarkdownBlockState state { .pending = std::nullopt, .code = std::string("let a = 1;\n") };
    push_markdown_text(state, "let b = 2;", bold);
    push_markdown_text(state, "", { .link = link_to("https://example.com") });
    EXPECT_EQ(state.code, "let a = 1;\nlet b = 2;");
    EXPECT_FALSE(state.pending);

    // A paragraph pending before the block is left as it was.
    state.pending = MarkdownInline { .text = "before", .spans = {} };
    // The code is still set at this point, so the x goes to the block even though a paragraph is
    // now waiting to receive text.
    push_markdown_text(state, "x", bold);
    EXPECT_EQ(state.pending->text, "before");
    EXPECT_THAT(state.pending->spans, ::testing::IsEmpty());
}

} // namespace
} // namespace kovex::kit
