// The text system with the Inter faces: face matching, fallback faces, shaping with features,
// caret positions, wrapping, truncation and the line cache; and the text element in headless frames.
#include <gui/elements/bounds_probe.h>
#include <gui/elements/div.h>
#include <gui/elements/text.h>
#include <gui/elements/uniform_list.h>
#include <gui/test.h>
#include <gui/text.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

using namespace gui;

namespace {

// The helpers shape at this size, and the element tests that set no text size also expect it: a
// plain line is checked against kSize * 1.3f, which is 16 * 1.3 = 20.8 pixels. Changing it here
// alone would make those height checks disagree with the size the elements take by default.
constexpr Pixels kSize = 16;
// The order matters, because the faces are registered in this order and the tests compare against
// the resulting ids, such as FontId { 3 } for weight 700. A face put in the middle would shift the
// ids after it.
constexpr std::array kInterFaces { "Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf" };

// The directory comes from the build as a string literal macro, so the tests find the faces
// whatever directory they are run from.
std::string inter_path(std::string const& file)
{
    return std::string(KOVEX_INTER_FONT_DIR) + "/" + file;
}

std::vector<std::uint8_t> read_bytes(std::string const& path)
{
    // Binary mode keeps the bytes exactly as stored on platforms that translate line endings in
    // text mode. A file that cannot be opened yields an empty vector rather than an error, so a
    // caller that depends on the content has to check for that.
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// Regular, Medium, SemiBold and Bold, as font ids 0 to 3.
void load_inter(TextSystem& text_system)
{
    // A failed assertion in here returns from this helper alone, not from the test that called it.
    // That is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE, which stops them before they
    // measure text with faces absent.
    for (char const* face : kInterFaces) {
        auto const error = text_system.add_font_file(inter_path(face));
        ASSERT_FALSE(error) << face << ": " << error->message;
    }
}

TextRun run_of(std::string_view text, Font font = {})
{
    TextRun run;
    run.length = text.size();
    run.font = std::move(font);
    return run;
}

ShapedLine shape(TextSystem& text_system, std::string_view text, Font font = {})
{
    // The run needs a name because the span is built from its address. It covers the whole text,
    // so the shaped line has one style from end to end.
    TextRun const run = run_of(text, std::move(font));
    return text_system.shape_line(text, kSize, std::span(&run, 1));
}

// Expected widths in these tests are measured through this same shaping path instead of being
// written as numbers, so the checks express relations between texts and do not depend on the exact
// advances in the font files.
Pixels width_of(TextSystem& text_system, std::string_view text)
{
    return shape(text_system, text).width();
}

// Returns one entry per paragraph, not per visual line: the breaks made by the width are found
// inside each entry. Without a width, text is split at line feeds alone.
std::vector<WrappedLine> wrap(TextSystem& text_system, std::string_view text, std::optional<Pixels> width)
{
    TextRun const run = run_of(text);
    return text_system.shape_text(text, kSize, std::span(&run, 1), width);
}

std::vector<GlyphRun> glyph_runs(Window& window)
{
    // The runs are copied out in scene order, so they stay usable after the window draws again.
    // Tests rely on that order when they take the first run as the first line or the last run as
    // the label.
    std::vector<GlyphRun> runs;
    for (auto const& primitive : window.scene().primitives) {
        if (auto const* run = std::get_if<GlyphRun>(&primitive.kind))
            runs.push_back(*run);
    }
    return runs;
}

// Run backgrounds, underlines and strike-throughs all reach the scene as quads, mixed with the
// glyph runs, so this filter is how the tests see text decoration.
std::vector<Quad> quads(Window& window)
{
    std::vector<Quad> found;
    for (auto const& primitive : window.scene().primitives) {
        if (auto const* quad = std::get_if<Quad>(&primitive.kind))
            found.push_back(*quad);
    }
    return found;
}

} // namespace

TEST(FontFeatures, TabularDigitsShareOneAdvanceProportionalOnesDiffer)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    Font tabular;
    tabular.features = { { "tnum", 1 } };
    // A set keeps distinct widths, compared exactly. Ten digits with the same advance collapse
    // into one entry, while a single digit that differs makes a second one.
    std::set<Pixels> tabular_widths;
    std::set<Pixels> proportional_widths;
    for (char digit = '0'; digit <= '9'; ++digit) {
        std::string const text(1, digit);
        tabular_widths.insert(shape(text_system, text, tabular).width());
        proportional_widths.insert(shape(text_system, text).width());
    }
    EXPECT_EQ(tabular_widths.size(), 1u);
    EXPECT_GT(proportional_widths.size(), 1u);
    // If shaping gave nothing, all ten widths would be 0 and would also collapse into one entry,
    // so the shared advance has to be shown to be positive.
    EXPECT_GT(*tabular_widths.begin(), 0);
}

// Past the few held inline the list moves to the heap whole: order, count and comparison stay.
TEST(FontFeatures, AListLongerThanTheInlineOnesKeepsEveryFeatureInOrder)
{
    std::vector<std::string> const tags { "tnum", "zero", "ss01", "ss02", "cv01", "case" };
    FontFeatures features;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        features.push_back({ tags[i], static_cast<std::uint32_t>(i) });
        // Checked after each push, so a wrong count at the step where the list leaves its inline
        // storage is reported at that step and not at the end.
        ASSERT_EQ(features.size(), i + 1);
    }
    // A second loop, run after the last push, reads back the entries stored before the list grew.
    // Checking each one right after pushing it would not show whether the earlier ones survived
    // the move.
    for (std::size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(features[i], (FontFeature { tags[i], static_cast<std::uint32_t>(i) }));
    FontFeatures const copy = features;
    EXPECT_EQ(copy, features);
    // Its two entries equal the first two of `features`, { "tnum", 0 } and { "zero", 1 }. A
    // comparison that stopped at the end of the shorter list would call the two equal, so this
    // pins that the length counts too.
    FontFeatures shorter { { "tnum", 0 }, { "zero", 1 } };
    EXPECT_FALSE(shorter == features);
    EXPECT_EQ(shorter, (FontFeatures { { "tnum", 0 }, { "zero", 1 } }));
}

TEST(FontMatching, PicksTheClosestWeightOfTheFamily)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    // Four faces are registered but they share one family, so the name is listed once.
    EXPECT_EQ(text_system.family_names(), std::vector<std::string> { "Inter" });
    struct Case {
        std::string family;
        std::uint16_t weight;
        std::uint32_t expected;
    };
    // Asked weights that no face has go to the nearest one: 540 is 40 away from 500 and 60 away
    // from 600, so it gives id 1, and 560 gives id 2. Weights outside the range take the end
    // faces, 900 the Bold one and 100 the Regular one. The spellings "INTER" and "inter" show that
    // case in the family name is ignored.
    for (auto const& [family, weight, expected] : std::array<Case, 9> { {
             { "Inter", 400, 0 },
             { "Inter", 500, 1 },
             { "Inter", 600, 2 },
             { "Inter", 700, 3 },
             { "Inter", 900, 3 },
             { "Inter", 100, 0 },
             { "INTER", 600, 2 },
             { "inter", 540, 1 },
             { "inter", 560, 2 },
         } }) {
        Font font;
        font.family = family;
        font.weight = weight;
        EXPECT_EQ(text_system.font_id(font), FontId { expected }) << family << " " << weight;
    }
}

TEST(FontMatching, UnknownFamilyFallsBackToTheFirstRegisteredFamily)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    Font font;
    font.family = "No Such Sans";
    EXPECT_EQ(text_system.font_id(font), FontId { 0 });
    // The fallback replaces the family but not the rest of the request: the weight is still
    // matched among its faces, so 700 gives id 3 and not the first face.
    font.weight = 700;
    EXPECT_EQ(text_system.font_id(font), FontId { 3 });
}

TEST(FontMatching, NothingMatchesWithoutFaces)
{
    TextSystem text_system;
    EXPECT_EQ(text_system.font_id(Font {}), std::nullopt);
    // Shaping without a face is not an error. It gives a line of width 0, which callers can
    // measure like any other.
    EXPECT_EQ(shape(text_system, "abc").width(), 0);
}

TEST(FontLoading, AddFontsWithAGarbageFaceAddsNothing)
{
    auto const regular = read_bytes(inter_path("Inter-Regular.otf"));
    // An unreadable file would come back empty and make the call below fail for the wrong reason,
    // on the first face instead of the second.
    ASSERT_FALSE(regular.empty());
    std::vector<std::uint8_t> const garbage(4096, 0x5a);
    TextSystem text_system;
    // The valid face comes first on purpose. It could have been registered before the second one
    // is rejected, so the empty family list afterwards shows that the call takes all faces or
    // none.
    auto const error = text_system.add_fonts({ regular, garbage });
    ASSERT_TRUE(error);
    // The message counts faces from one: the bad entry has index 1 in the list and is reported as
    // "face 2".
    EXPECT_NE(error->message.find("face 2"), std::string::npos) << error->message;
    EXPECT_TRUE(text_system.family_names().empty());
    EXPECT_EQ(text_system.font_id(Font {}), std::nullopt);
}

TEST(FontLoading, AddFontsKeepsViewsOfTheBytes)
{
    // These bytes have to outlive the text system, which keeps pointing into them. Being declared
    // first, the vector is destroyed last, so the views hold for the whole life of `text_system`.
    auto const regular = read_bytes(inter_path("Inter-Regular.otf"));
    TextSystem text_system;
    EXPECT_FALSE(text_system.add_fonts({ regular }));
    EXPECT_EQ(text_system.family_names(), std::vector<std::string> { "Inter" });
    // Comparing addresses, not contents, is what proves that no copy was made: a copy would have
    // equal bytes at another place.
    EXPECT_EQ(text_system.font_data(FontId { 0 }).data(), regular.data());
    EXPECT_EQ(text_system.font_data(FontId { 0 }).size(), regular.size());
}

TEST(FontLoading, MissingOrInvalidFilesAreErrors)
{
    TextSystem text_system;
    auto const missing = text_system.add_font_file("/nonexistent/font.otf");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->message.find("/nonexistent/font.otf"), std::string::npos) << missing->message;
    // Here the path exists but names the font directory itself, so the failure is of another kind
    // than the missing path above. Both have to be reported through the returned error and leave
    // no family behind.
    auto const not_a_font = text_system.add_font_file(KOVEX_INTER_FONT_DIR);
    EXPECT_TRUE(not_a_font);
    EXPECT_TRUE(text_system.family_names().empty());
}

TEST(FontMetrics, ScaleWithTheSize)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    FontMetrics const small = text_system.metrics(FontId { 0 }, 16);
    FontMetrics const large = text_system.metrics(FontId { 0 }, 32);
    EXPECT_GT(small.ascent, 10);
    EXPECT_GT(small.descent, 2);
    // Both positions are distances from the baseline and both are positive, but they point in
    // opposite directions: the underline is painted below the baseline and the strike-through
    // above it. The strike-through therefore has to stay under the ascent to cross the letters.
    EXPECT_GT(small.underline_position, 0);
    EXPECT_GT(small.strikethrough_position, 0);
    EXPECT_LT(small.strikethrough_position, small.ascent);
    EXPECT_FLOAT_EQ(large.ascent, 2 * small.ascent);
    EXPECT_FLOAT_EQ(large.descent, 2 * small.descent);
}

TEST(ShapedLineLayout, MeasuresInPixelsAndNumbersGlyphsByByteOffset)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    ShapedLine const line = shape(text_system, "a\u20acb"); // the euro sign takes three bytes
    ASSERT_EQ(line.layout().runs.size(), 1u);
    auto const& glyphs = line.layout().runs[0].glyphs;
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].index, 0u);
    EXPECT_EQ(glyphs[1].index, 1u);
    EXPECT_EQ(glyphs[2].index, 4u);
    // The widths of separate characters add up to the width of the line as long as shaping moves
    // no neighbouring pair closer together. Text with kerned pairs would not suit this check,
    // which is why the truncation tests take caret positions from the whole line instead.
    EXPECT_FLOAT_EQ(
        line.width(), width_of(text_system, "a") + width_of(text_system, "\u20ac") + width_of(text_system, "b"));
    EXPECT_FLOAT_EQ(width_of(text_system, "x") * 2, shape(text_system, "xx").width());
    EXPECT_EQ(line.layout().length, 5u);
    EXPECT_GT(line.layout().ascent, 0);
}

TEST(ShapedLineLayout, BoldIsWiderThanRegular)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    Font bold;
    bold.weight = 700;
    EXPECT_GT(shape(text_system, "Kovex", bold).width(), shape(text_system, "Kovex").width());
}

TEST(ShapedLineHitTest, IndexForXPastTheEndIsTheLinesEnd)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    ShapedLine const line = shape(text_system, "Bid 101.25");
    // Hit testing clamps: an x at or beyond the right edge gives the end of the line, index 10 for
    // these ten bytes, and a negative x gives 0. The reverse lookup clamps as well, so index 14
    // lands on the line's width.
    for (Pixels x : { line.width(), line.width() + 0.5f, line.width() + 500 })
        EXPECT_EQ(line.index_for_x(x), line.length()) << x;
    EXPECT_EQ(line.index_for_x(-3), 0u);
    EXPECT_EQ(line.x_for_index(line.length()), line.width());
    EXPECT_EQ(line.x_for_index(line.length() + 4), line.width());
}

TEST(ShapedLineHitTest, XForIndexAndIndexForXRoundTrip)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    struct Case {
        std::string_view text;
        std::vector<std::size_t> edges;
    };
    for (auto const& [text, edges] : std::array<Case, 4> { {
             { "Hello, world", { 0, 1, 5, 6, 7, 11, 12 } },
             { "a\u20acb \u00e7", { 0, 1, 4, 5, 6, 8 } },
             { "1234.50", { 0, 3, 4, 5, 7 } },
             { "", { 0 } },
         } }) {
        ShapedLine const line = shape(text_system, text);
        for (std::size_t index : edges)
            EXPECT_EQ(line.index_for_x(line.x_for_index(index)), index) << text << " at " << index;
    }
}

TEST(ShapedLineHitTest, AnIndexInsideACharacterTakesItsX)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    ShapedLine const line = shape(text_system, "a\u20acb");
    // Bytes 2 and 3 belong to the euro sign that starts at byte 1, so both take the x of index 1.
    // The caret moves on at index 4, where the next character begins.
    EXPECT_EQ(line.x_for_index(2), line.x_for_index(1));
    EXPECT_EQ(line.x_for_index(3), line.x_for_index(1));
    EXPECT_GT(line.x_for_index(4), line.x_for_index(1));
}

TEST(ShapedLineHitTest, IndexForXSnapsAtTheMiddleOfACharacter)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    ShapedLine const line = shape(text_system, "MW");
    // Half of the first character's advance, since its left edge is at 0. A tenth of a pixel to
    // either side is enough to flip the result between the caret before the character and the one
    // after it.
    Pixels const middle = line.x_for_index(1) / 2;
    EXPECT_EQ(line.index_for_x(middle - 0.1f), 0u);
    EXPECT_EQ(line.index_for_x(middle + 0.1f), 1u);
}

TEST(ShapedLineHitTest, IndexAtXIsTheCharacterUnderIt)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    ShapedLine const line = shape(text_system, "a\u20acb");
    struct Case {
        Pixels x;
        // This lookup does not snap and does not clamp. Just left of index 4 it still answers 1,
        // the euro sign under the point, where index_for_x would round to the nearer caret, 4.
        // Left of the line or past its end there is no character and the result is empty.
        std::optional<std::size_t> expected;
    };
    for (auto const& [x, expected] : std::array<Case, 6> { {
             { -1, std::nullopt },
             { 0, 0 },
             { line.x_for_index(1) + 0.1f, 1 },
             { line.x_for_index(4) - 0.1f, 1 },
             { line.width() - 0.1f, 4 },
             { line.width() + 1, std::nullopt },
         } })
        EXPECT_EQ(line.index_at_x(x), expected) << x;
}

// The lines HarfBuzz shapes are cached ("€" keeps these off the composing path).
TEST(ShapedLineCache, ReturnsTheSameLayoutForTheSameInput)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    std::string_view const text = "Last 4182.50 \xE2\x82\xAC";
    ShapedLine const first = shape(text_system, text);
    // The addresses are compared because equal contents would also come from shaping twice. One
    // address means that the second call was served from the cache.
    EXPECT_EQ(&shape(text_system, text).layout(), &first.layout());

    // Colours do not change the shape; the size and the font do.
    TextRun red = run_of(text);
    red.color = rgb(0xff0000);
    EXPECT_EQ(&text_system.shape_line(text, kSize, std::span(&red, 1)).layout(), &first.layout());
    EXPECT_NE(&text_system.shape_line(text, 20, std::span(&red, 1)).layout(), &first.layout());
    Font bold;
    bold.weight = 700;
    EXPECT_NE(&shape(text_system, text, bold).layout(), &first.layout());
}

TEST(ShapedLineCache, EvictsLinesAfterTwoFramesWithoutUse)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    std::string_view const text = "Volume \xE2\x89\xA5 1";
    ShapedLine const first = shape(text_system, text);
    text_system.finish_frame(); // the frame that used it
    text_system.finish_frame(); // one frame without use: kept
    // This lookup counts as a use and starts the count of idle frames again. Without it the line
    // would already be gone after the next finish_frame, and the three calls below would prove
    // less.
    ShapedLine const again = shape(text_system, text);
    EXPECT_EQ(&again.layout(), &first.layout());

    text_system.finish_frame(); // the frame that used it
    text_system.finish_frame();
    text_system.finish_frame(); // two frames without use: dropped
    // `first` keeps the old layout alive, so a new one cannot take its address.
    EXPECT_NE(&shape(text_system, text).layout(), &first.layout());
}

// Dropped lines, and composed lines no line holds any more, lend their storage to the lines
// shaped after them: what those get is what a text system that never drops a line gives
// (`fresh` never ends a frame), and a layout a line still holds is left alone.
TEST(ShapedLineCache, LinesShapedIntoDroppedStorageAreShapedAnew)
{
    // Both systems get the same requests in the same order. They differ in that `recycling` ends
    // frames and so reuses storage, which makes any leftover from an earlier line show up as a
    // difference.
    TextSystem recycling;
    TextSystem fresh;
    ASSERT_NO_FATAL_FAILURE(load_inter(recycling));
    ASSERT_NO_FATAL_FAILURE(load_inter(fresh));
    Font bold;
    bold.weight = 700;
    // Shapes a text as two runs cut at byte `split`. When the split is the end of the text, the
    // second run has length 0 and the size becomes 20 instead of 16, so those entries also vary
    // the font size in the reused storage.
    auto const shape_runs = [](TextSystem& text_system, std::string_view text, std::size_t split, Font const& second) {
        std::array<TextRun, 2> runs { run_of(text.substr(0, split)), run_of(text.substr(split), second) };
        return text_system.shape_line(text, split < text.size() ? kSize : 20, std::span(runs.data(), 2));
    };
    // Held across all the rounds, so its layout must not be given away. The first entry below has
    // the same text but is shaped at size 20, since its split of 17 is its full length, so it asks
    // for a different layout than this one.
    ShapedLine const held = shape(recycling, "Bid 4182.25 x 300");
    LineLayout const copy_of_held = held.layout();
    // Lines of one run and of two, fast-composed and shaped by HarfBuzz, longer and shorter
    // than the ones whose storage they take.
    std::vector<std::pair<std::string, std::size_t>> const texts {
        { "Bid 4182.25 x 300", 17 },
        { "Ask 99.5", 4 },
        { "Straße ﬁnal → 12", 7 },
        { "1", 1 },
        { "Last 4182.50 Chg +0.25", 12 },
        { "", 0 },
    };
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Each round starts one entry later, so a text is shaped into storage left by
            // different texts over time. Round 0 begins with "Bid 4182.25 x 300" and round 1 with
            // "Ask 99.5", which puts longer lines into shorter storage and the reverse.
            auto const& [text, split] = texts[(i + static_cast<std::size_t>(round)) % texts.size()];
            // Odd rounds use Bold for the second run and even rounds the default face, so a font
            // id left over from the round before would be caught by the comparison of runs below.
            ShapedLine const line = shape_runs(recycling, text, split, round % 2 ? bold : Font {});
            ShapedLine const expected = shape_runs(fresh, text, split, round % 2 ? bold : Font {});
            LineLayout const& got = line.layout();
            LineLayout const& want = expected.layout();
            // Exact equality is intended here: both systems do the same arithmetic on the same
            // input, so even a small difference points to state carried over from a dropped line.
            EXPECT_EQ(got.width, want.width) << text;
            EXPECT_EQ(got.ascent, want.ascent) << text;
            EXPECT_EQ(got.descent, want.descent) << text;
            EXPECT_EQ(got.font_size, want.font_size) << text;
            // The counts are asserted, not just expected, because the loops index both layouts
            // with the same numbers and would read past the end of the shorter one.
            ASSERT_EQ(got.runs.size(), want.runs.size()) << text;
            for (std::size_t r = 0; r < got.runs.size(); ++r) {
                EXPECT_EQ(got.runs[r].font, want.runs[r].font) << text;
                ASSERT_EQ(got.runs[r].glyphs.size(), want.runs[r].glyphs.size()) << text;
                for (std::size_t g = 0; g < got.runs[r].glyphs.size(); ++g) {
                    EXPECT_EQ(got.runs[r].glyphs[g].id, want.runs[r].glyphs[g].id) << text;
                    EXPECT_EQ(got.runs[r].glyphs[g].position, want.runs[r].glyphs[g].position) << text;
                    EXPECT_EQ(got.runs[r].glyphs[g].index, want.runs[r].glyphs[g].index) << text;
                }
            }
        }
        // Three frames: every line of the round is dropped, its storage kept for the next.
        for (int frame = 0; frame < 3; ++frame)
            recycling.finish_frame();
    }
    // By now `recycling` has ended twelve frames, three in each of four rounds. The held line was
    // not looked up again in that time, so what protects its layout is that a line still holds it.
    EXPECT_EQ(held.layout().width, copy_of_held.width);
    ASSERT_EQ(held.layout().runs.size(), copy_of_held.runs.size());
    EXPECT_EQ(held.layout().runs[0].glyphs.size(), copy_of_held.runs[0].glyphs.size());
}
TEST(WrapText, BreaksAfterSpacesAtTheWidth)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    auto const w = [&](std::string_view text) { return width_of(text_system, text); };
    struct Case {
        std::string_view text;
        Pixels width;
        // Byte offsets at which a new visual line starts. For "alpha beta gamma" a break before
        // "gamma" is 11, because the space stays on the line before it. An empty list means one
        // visual line.
        std::vector<std::size_t> expected;
    };
    // Most widths have half a pixel to spare, to keep rounding out of the result, while the third
    // case shows that an exact fit does not break. A word wider than the line is cut inside: ten m
    // at a width of four give 4 and 8. At width 0 each visual line still takes one character, and
    // "ab cd" breaks at 1, 3 and 4, with the space staying behind the b.
    for (auto const& [text, width, expected] : std::vector<Case> {
             { "alpha beta gamma", w("alpha beta") + 0.5f, { 11 } },
             { "alpha beta gamma", std::max(w("alpha"), w("gamma")) + 0.5f, { 6, 11 } },
             { "alpha beta gamma", w("alpha beta gamma"), {} },
             { "alpha beta gamma", 10000, {} },
             { "alpha   beta", w("alpha") + 0.5f, { 8 } },
             { "alpha beta", w("alpha ") + 1, { 6 } },
             { "mmmmmmmmmm", w("mmmm") + 0.5f, { 4, 8 } },
             { "ab mmmmmmmmmm", w("mmmm") + 0.5f, { 3, 7, 11 } },
             { "ab cd", 0, { 1, 3, 4 } },
             { "", 0, {} },
         }) {
        auto const lines = wrap(text_system, text, width);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(lines[0].wrap_boundaries(), expected) << '"' << text << "\" at " << width;
    }
}

TEST(WrapText, TrailingSpacesAtABreakDoNotCountTowardTheWidth)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    auto const lines = wrap(text_system, "alpha   beta", width_of(text_system, "alpha") + 0.5f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line_count(), 2u);
    // The argument is the line height, so two visual lines give 2 * 20 = 40. The width is that of
    // the widest visual line without the three spaces before the break, so it equals "alpha"
    // exactly.
    Size<Pixels> const size = lines[0].size(20);
    EXPECT_FLOAT_EQ(size.width, width_of(text_system, "alpha"));
    EXPECT_FLOAT_EQ(size.height, 40);
}

TEST(WrapText, LineFeedsSplitParagraphs)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    // The text ends in a line feed, which opens a fifth, empty paragraph after "alpha beta". The
    // carriage return before it is not part of the paragraph's text, and the narrow width wraps
    // that paragraph into two visual lines while the others keep one.
    auto const lines = wrap(text_system, "one\ntwo\n\nalpha beta\r\n", width_of(text_system, "alpha") + 0.5f);
    ASSERT_EQ(lines.size(), 5u);
    std::vector<std::string> texts;
    std::vector<std::size_t> counts;
    for (auto const& line : lines) {
        texts.push_back(line.unwrapped().text());
        counts.push_back(line.line_count());
    }
    EXPECT_EQ(texts, (std::vector<std::string> { "one", "two", "", "alpha beta", "" }));
    EXPECT_EQ(counts, (std::vector<std::size_t> { 1, 1, 1, 2, 1 }));
    EXPECT_GT(lines[2].unwrapped().layout().ascent, 0) << "an empty line keeps its font's height";
}

TEST(WrapText, RunsFollowTheirBytesIntoEachParagraph)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    Font bold;
    bold.weight = 700;
    // The first run covers four bytes, and the line feed is one of them. If the bytes of the
    // removed line feed were not counted, the runs would slip by one and the "c" of the second
    // paragraph would come out bold.
    std::array<TextRun, 2> const runs { run_of("ab\nc"), run_of("d", bold) }; // "ab\ncd"
    auto const lines = text_system.shape_text("ab\ncd", kSize, runs, std::nullopt);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[1].unwrapped().layout().runs.size(), 2u);
    EXPECT_EQ(lines[1].unwrapped().layout().runs[0].font, FontId { 0 });
    EXPECT_EQ(lines[1].unwrapped().layout().runs[1].font, FontId { 3 });
}

TEST(WrapText, LongestWordIsTheMinContentWidth)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    // The spaces between words and the one at the end do not count, so the result is the width of
    // "abcdef" alone. An empty line has no word and gives 0.
    EXPECT_FLOAT_EQ(longest_word_width(shape(text_system, "ab abcdef abc ")), width_of(text_system, "abcdef"));
    EXPECT_FLOAT_EQ(longest_word_width(shape(text_system, "word")), width_of(text_system, "word"));
    EXPECT_EQ(longest_word_width(shape(text_system, "")), 0);
}

TEST(TextTruncation, CutsAtTheLastCharacterThatLeavesRoomForTheEllipsis)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    auto const w = [&](std::string_view text) { return width_of(text_system, text); };
    Pixels const ellipsis = w("\u2026");
    // Caret positions inside the whole text, kerning included.
    auto const x = [&](std::size_t index) { return shape(text_system, "Hello world").x_for_index(index); };
    struct Case {
        std::string_view text;
        Pixels width;
        std::string_view ellipsis;
        std::string expected;
    };
    // The widths sit a tenth of a pixel beside a caret position. With room just short of index 7
    // the cut falls to 6, and the space before the ellipsis is kept. Text that fits, even exactly,
    // is returned unchanged. A width below the ellipsis itself still returns the ellipsis, so a
    // caller that must not overflow has to deal with that case. The euro signs show that cuts fall
    // between characters and not between bytes.
    for (auto const& [text, width, mark, expected] : std::vector<Case> {
             { "Hello world", w("Hello world"), "\u2026", "Hello world" },
             { "Hello world", 10000, "\u2026", "Hello world" },
             { "Hello world", x(5) + ellipsis + 0.1f, "\u2026", "Hello\u2026" },
             { "Hello world", x(7) + ellipsis - 0.1f, "\u2026", "Hello \u2026" },
             { "Hello world", ellipsis + 0.1f, "\u2026", "\u2026" },
             { "Hello world", ellipsis / 2, "\u2026", "\u2026" },
             { "Hello world", x(3) + w("...") + 0.1f, "...", "Hel..." },
             { "\u20ac\u20ac\u20ac\u20ac", w("\u20ac\u20ac") + ellipsis + 0.1f, "\u2026", "\u20ac\u20ac\u2026" },
         }) {
        TextRun const run = run_of(text);
        EXPECT_EQ(text_system.truncate_line(text, kSize, run, width, mark), expected) << text << " at " << width;
    }
}

TEST(TextTruncation, LongLineIsCutAtTheLastCharacterThatLeavesRoom)
{
    TextSystem text_system;
    ASSERT_NO_FATAL_FAILURE(load_inter(text_system));
    // Thirteen bytes for eleven characters, because the euro sign takes three. Byte and character
    // positions drift apart along the text, so mixing them up would miss the cut by thousands of
    // places in 26000 bytes.
    std::string_view const piece = "Bid \u20ac 12.5 ";
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += piece;
    auto const line = shape(text_system, text);
    Pixels const ellipsis = width_of(text_system, "\u2026");
    // The first cut, 1500 * 13 = 19500, falls between two pieces. The second, 1700 * 13 + 4 =
    // 22104, falls just before a euro sign, so the character that no longer fits is one of several
    // bytes.
    for (std::size_t const cut : { 1500 * piece.size(), 1700 * piece.size() + 4 }) {
        // Half a pixel to spare, less than any character's advance.
        Pixels const width = line.x_for_index(cut) + ellipsis + 0.5f;
        EXPECT_EQ(text_system.truncate_line(text, kSize, run_of(text), width), text.substr(0, cut) + "\u2026")
            << "cut at " << cut;
    }
}

TEST(FallbackFonts, AreAddedTheFirstTimeAFontIsNeededWithoutFaces)
{
    TextSystem text_system;
    // Shaped before any face or fallback exists, on purpose: the same text is measured again
    // further down, and a cached empty line would then still answer 0.
    EXPECT_EQ(width_of(text_system, "abc"), 0);
    int calls = 0;
    text_system.set_fallback_fonts([&] {
        ++calls;
        // The first path cannot be loaded and the second can, so one bad entry in the list must
        // not stop the rest from being tried.
        return std::vector<std::string> { "/nonexistent/font.otf", inter_path("Inter-Regular.otf") };
    });
    EXPECT_EQ(calls, 0);
    // The line shaped without faces is shaped again with the fallback face.
    EXPECT_GT(width_of(text_system, "abc"), 0);
    EXPECT_EQ(text_system.font_id(Font {}), FontId { 0 });
    EXPECT_EQ(text_system.family_names(), std::vector<std::string> { "Inter" });
    // The callback was not run when it was set, and the width, the font id and the family names
    // needed it once between them.
    EXPECT_EQ(calls, 1);
}

TEST(FallbackFonts, AreNotAskedForBesideRegisteredFacesNorAskedTwice)
{
    struct Case {
        char const* name;
        bool registered;
        std::vector<std::string> files;
        int expected_calls;
        bool expect_font;
    };
    for (auto const& c : std::vector<Case> {
             { "a face is registered", true, { inter_path("Inter-Bold.otf") }, 0, true },
             { "the fallback gives no usable face", false, { "/nonexistent/font.otf" }, 1, false },
         }) {
        SCOPED_TRACE(c.name);
        TextSystem text_system;
        if (c.registered) {
            ASSERT_FALSE(text_system.add_font_file(inter_path("Inter-Regular.otf")));
        }
        int calls = 0;
        text_system.set_fallback_fonts([&] {
            ++calls;
            return c.files;
        });
        // Asked three times over, because in the second case the fallback fails. The failure has
        // to be remembered: each further font_id or shape_line would otherwise run the callback
        // again.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(text_system.font_id(Font {}).has_value(), c.expect_font);
            EXPECT_EQ(width_of(text_system, "abc") > 0, c.expect_font);
        }
        EXPECT_EQ(calls, c.expected_calls);
        EXPECT_EQ(text_system.family_names().size(), c.expect_font ? 1u : 0u);
    }
}

namespace {

// Paints a prepared line at the top-left of a fixed box.
class LinePainter : public Element {
public:
    LinePainter(ShapedLine line, Pixels line_height)
        : m_line(std::move(line))
        , m_line_height(line_height)
    {
    }
    LayoutId request_layout(Window& window, App&) override
    {
        Style style;
        // The box has a set size instead of the line's own, so the expected positions in the test
        // depend on the line height and not on how wide the text is. The element has no children,
        // hence the empty list.
        style.size = { px(200), px(m_line_height) };
        return window.request_layout(style, {});
    }
    void prepaint(Bounds, Window&, App&) override { }
    void paint(Bounds bounds, Window& window, App&) override { m_line.paint(bounds.origin, m_line_height, window); }

private:
    ShapedLine m_line;
    Pixels m_line_height;
};

} // namespace

TEST(ShapedLinePaint, CentresTheBaselineInTheLineAndColoursEachRun)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    TextSystem& text_system = t.app().text_system();
    // The lengths are 4, 3 and 1 bytes and together cover the 8 bytes of "Bid Ask!". They share
    // one font, so the three separate glyph runs expected below come from their colours and not
    // from a change of face.
    std::array<TextRun, 3> runs { run_of("Bid "), run_of("Ask"), run_of("!") };
    runs[0].color = rgb(0x00ff00);
    runs[1].color = rgb(0xff0000);
    // A thickness of 2 and no colour of its own: the quad checked below is 2 pixels high and takes
    // the red of the text.
    runs[1].underline = UnderlineStyle { 2, std::nullopt };
    runs[1].background = rgb(0x0000ff);
    runs[2].color = rgb(0x00ff00);
    runs[2].strikethrough = true;
    ShapedLine const line = text_system.shape_line("Bid Ask!", kSize, runs);

    auto& window = t.draw({ 300, 100 }, [&] { return div().pt(px(5)).pl(px(10)).child(LinePainter(line, 30)); });

    auto const runs_painted = glyph_runs(window);
    ASSERT_EQ(runs_painted.size(), 3u);
    EXPECT_EQ(runs_painted[0].color, rgb(0x00ff00));
    EXPECT_EQ(runs_painted[0].glyphs.size(), 4u);
    EXPECT_EQ(runs_painted[1].color, rgb(0xff0000));
    EXPECT_EQ(runs_painted[1].glyphs.size(), 3u);
    EXPECT_EQ(runs_painted[2].color, rgb(0x00ff00));
    LineLayout const& layout = line.layout();
    // The text's height is centred in the 30 pixel line that starts at y 5, and the baseline lies
    // one ascent below the top of it, rounded to a whole pixel. With an ascent of 15 and a descent
    // of 4, for example, that is 5 + 5.5 + 15 = 25.5, rounded to 26.
    Pixels const baseline = std::round(5 + (30 - (layout.ascent + layout.descent)) / 2 + layout.ascent);
    for (auto const& run : runs_painted) {
        EXPECT_EQ(run.font_size, kSize);
        for (auto const& position : run.positions)
            EXPECT_FLOAT_EQ(position.y, baseline);
    }
    EXPECT_FLOAT_EQ(runs_painted[0].positions[0].x, 10);
    // Index 4 is the byte where "Ask" starts and index 7 the one where "!" starts. Each run begins
    // at the caret position of its first byte, moved right by the 10 pixels of padding.
    EXPECT_FLOAT_EQ(runs_painted[1].positions[0].x, 10 + line.x_for_index(4));

    // The background behind "Ask", then its underline and the strike-through of "!".
    auto const painted = quads(window);
    ASSERT_EQ(painted.size(), 3u);
    FontMetrics const metrics = text_system.metrics(FontId { 0 }, kSize);
    EXPECT_EQ(painted[0].background, Fill(rgb(0x0000ff)));
    // The background fills the full line height from the top of the line, not just the height of
    // the glyphs, and reaches from the caret before "Ask" to the caret after it.
    EXPECT_EQ(painted[0].bounds,
        (Bounds { { 10 + line.x_for_index(4), 5 }, { line.x_for_index(7) - line.x_for_index(4), 30 } }));
    EXPECT_EQ(painted[1].background, Fill(rgb(0xff0000)));
    EXPECT_FLOAT_EQ(painted[1].bounds.size.height, 2);
    EXPECT_FLOAT_EQ(painted[1].bounds.origin.y, std::round(baseline + metrics.underline_position));
    EXPECT_FLOAT_EQ(painted[1].bounds.size.width, line.x_for_index(7) - line.x_for_index(4));
    EXPECT_EQ(painted[2].background, Fill(rgb(0x00ff00)));
    EXPECT_LT(painted[2].bounds.origin.y, baseline);
    EXPECT_FLOAT_EQ(painted[2].bounds.origin.x, 10 + line.x_for_index(7));
}

TEST(TextElement, WrappedParagraphIsLinesTimesLineHeightTall)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    std::string const paragraph = "Order filled at the limit price of the day";
    // One pixel more than the first three words need, so that rounding in the layout cannot push
    // the third word onto the next line.
    Pixels const width = width_of(t.app().text_system(), "Order filled at") + 1;
    auto const lines = wrap(t.app().text_system(), paragraph, width);
    ASSERT_EQ(lines.size(), 1u);
    std::size_t const count = lines[0].line_count();
    // Guards the test itself: with a single line the height would be right even if the element
    // ignored the wrapping.
    ASSERT_GE(count, 3u);

    auto& window = t.draw({ 400, 400 }, [&] { return div().id("box").w(px(width)).child(text(paragraph)); });
    Pixels const line_height = kSize * 1.3f;
    EXPECT_FLOAT_EQ(t.bounds(window, "box")->size.height, line_height * static_cast<Pixels>(count));

    // Each visual line paints one glyph run, one line height below the last.
    auto const runs = glyph_runs(window);
    ASSERT_EQ(runs.size(), count);
    // Baselines are rounded to whole pixels while the lines are 20.8 apart, so neighbouring ones
    // differ by 20 or 21. The tolerance of one pixel allows for that.
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i].positions[0].y - runs[i - 1].positions[0].y, line_height, 1) << i;
    for (auto const& run : runs)
        EXPECT_FLOAT_EQ(run.positions[0].x, 0);
}

TEST(TextElement, StringsAreChildren)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    // One child is a string literal and the other a std::string, so both conversions to a text
    // element are covered. Five and four glyphs tell "Price" and "Size" apart below.
    auto& window = t.draw({ 400, 400 }, [] {
        return div().child(div().id("literal").child("Price")).child(div().id("owned").child(std::string("Size")));
    });
    EXPECT_FLOAT_EQ(t.bounds(window, "literal")->size.height, kSize * 1.3f);
    EXPECT_FLOAT_EQ(t.bounds(window, "owned")->size.height, kSize * 1.3f);
    auto const runs = glyph_runs(window);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].glyphs.size(), 5u);
    EXPECT_EQ(runs[1].glyphs.size(), 4u);
}

TEST(TextElement, LineFeedsStartNewLines)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    // The set line height replaces the default, so the three lines give 3 * 24 = 72 pixels.
    auto& window = t.draw({ 400, 400 }, [] { return div().id("box").line_height(px(24)).child("Bid\nAsk\nLast"); });
    EXPECT_FLOAT_EQ(t.bounds(window, "box")->size.height, 72);
}

TEST(TextElement, NowrapKeepsOneLineAtFullWidth)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    std::string const label = "Unrealized profit and loss";
    auto& window = t.draw({ 400, 400 },
        [&] { return div().flex().child(div().id("label").whitespace_nowrap().child(label)).child(div().w(px(10))); });
    EXPECT_FLOAT_EQ(t.bounds(window, "label")->size.height, kSize * 1.3f);
    EXPECT_FLOAT_EQ(t.bounds(window, "label")->size.width, width_of(t.app().text_system(), label));
}

TEST(TextElement, EllipsisKeepsNowrapTextInsideItsBox)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    TextSystem& text_system = t.app().text_system();
    std::string const label = "Consolidated account summary";
    auto& window = t.draw({ 400, 400 }, [&] {
        // The left padding moves the box away from x 0, so glyphs placed relative to the window
        // instead of the box would fail the check against its left edge.
        return div().pl(px(20)).child(div().id("box").w(px(90)).whitespace_nowrap().text_ellipsis().child(label));
    });
    Bounds const box = *t.bounds(window, "box");
    EXPECT_FLOAT_EQ(box.size.height, kSize * 1.3f);

    std::string const expected = text_system.truncate_line(label, kSize, run_of(label), 90);
    // Makes sure the label really is too long for 90 pixels. If it fitted, the checks below would
    // not be testing a cut text at all.
    ASSERT_NE(expected, label);
    ShapedLine const cut = shape(text_system, expected);
    auto const runs = glyph_runs(window);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].glyphs.size(), cut.layout().runs[0].glyphs.size());
    ShapedLine const ellipsis = shape(text_system, "\u2026");
    EXPECT_EQ(runs[0].glyphs.back(), ellipsis.layout().runs[0].glyphs[0].id);
    for (auto const& position : runs[0].positions) {
        EXPECT_GE(position.x, box.left());
        EXPECT_LT(position.x, box.right());
    }
    // The loop above looks at where glyphs start. The last one also has to end inside the box, so
    // its width is added, with a small allowance for float rounding.
    EXPECT_LE(runs[0].positions.back().x + ellipsis.width(), box.right() + 0.01f);

    // A box narrower than the ellipsis itself draws nothing of the label rather than a part of it.
    auto& narrow = t.draw({ 400, 400 }, [&] {
        return div().pl(px(20)).child(
            div().w(px(ellipsis.width() / 2)).whitespace_nowrap().text_ellipsis().child(label));
    });
    // Accepts both outcomes that show nothing: no glyph run in the scene, or runs without glyphs.
    // This is where the element differs from truncate_line, which returns the ellipsis even when
    // it does not fit.
    for (auto const& run : glyph_runs(narrow))
        EXPECT_TRUE(run.glyphs.empty()) << run.glyphs.size() << " glyphs";
}

TEST(TextElement, AlignsLinesWithinItsWidth)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    Pixels const width = width_of(t.app().text_system(), "Net");
    auto& window = t.draw({ 400, 400 }, [] {
        return div()
            .w(px(200))
            .child(div().text_right().child("Net"))
            .child(div().text_center().child("Net"))
            .child(div().child("Net"));
    });
    auto const runs = glyph_runs(window);
    ASSERT_EQ(runs.size(), 3u);
    // The free room is 200 minus the width of the text. Right alignment puts all of it before the
    // text, centring half of it, and the default none.
    EXPECT_FLOAT_EQ(runs[0].positions[0].x, 200 - width);
    EXPECT_FLOAT_EQ(runs[1].positions[0].x, (200 - width) / 2);
    EXPECT_FLOAT_EQ(runs[2].positions[0].x, 0);
}

TEST(TextElement, PaintsInTheInheritedStyle)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    auto& window = t.draw({ 400, 400 },
        [] { return div().text_color(rgb(0x336699)).text_size(px(20)).font_weight(600).underline().child("Filled"); });
    auto const runs = glyph_runs(window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].color, rgb(0x336699));
    EXPECT_EQ(runs[0].font_size, 20);
    // Weight 600 resolves to the third registered face, so the id also shows that the inherited
    // weight reached font matching and not just the size and colour.
    EXPECT_EQ(runs[0].font, FontId { 2 });
    auto const painted = quads(window);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].background, Fill(rgb(0x336699)));
    // Quads are placed by their top edge and glyphs by their baseline, so a larger y means that
    // the line is drawn below the text.
    EXPECT_GT(painted[0].bounds.origin.y, runs[0].positions[0].y);
}

TEST(TextElement, MinContentWidthIsTheLongestWord)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    auto& window
        = t.draw({ 400, 400 }, [] { return div().flex().w(px(10)).child(div().id("cell").child("Bid Quantity")); });
    Bounds const cell = *t.bounds(window, "cell");
    // The row is 10 pixels wide, far less than its text, yet the cell does not shrink below its
    // longest word. "Bid" and "Quantity" each take a line, which gives 2 * 20.8 = 41.6 pixels of
    // height.
    EXPECT_FLOAT_EQ(cell.size.width, width_of(t.app().text_system(), "Quantity"));
    EXPECT_FLOAT_EQ(cell.size.height, 2 * kSize * 1.3f);
}

namespace {

// Renders a wrapping paragraph and an ellipsised label across the window, counting renders.
struct Blotter {
    // Incremented on each render, so a test can tell a tree that was laid out again from one that
    // was built again.
    int renders { 0 };

    AnyElement render(Window&, Context<Blotter>&)
    {
        ++renders;
        return div()
            .w_full()
            .child(div().id("paragraph").child("Working order pending at the exchange"))
            .child(
                div().id("label").whitespace_nowrap().text_ellipsis().child("Working order pending at the exchange"));
    }
};

} // namespace

TEST(TextElement, CachedTreeLaysOutAgainAtANewWidth)
{
    TestApp t;
    ASSERT_NO_FATAL_FAILURE(load_inter(t.app().text_system()));
    TextSystem& text_system = t.app().text_system();
    auto view = t.app().new_entity(Blotter {});
    // The cached view sits in a box whose width the test changes; the view does not notify.
    Pixels width = 400;
    // The closure captures `width` by reference, so each later frame builds the outer box with the
    // value of that moment. The view inside is cached and keeps its own elements.
    auto& window = t.draw({ 400, 400 }, [&] { return div().w(px(width)).child(AnyView(view).cached()); });
    Pixels const line_height = kSize * 1.3f;
    EXPECT_FLOAT_EQ(t.bounds(window, "paragraph")->size.height, line_height);
    EXPECT_EQ(glyph_runs(window).size(), 2u);

    // The same element instances, measured and truncated again at the new width.
    width = 120;
    window.refresh();
    t.run_until_parked();
    // Still one render, so the new heights and the new cut below come from measuring the kept
    // elements again. A text element that held on to its first layout would fail here.
    EXPECT_EQ(view.read(t.app()).renders, 1);
    std::string const paragraph = "Working order pending at the exchange";
    auto const lines = wrap(text_system, paragraph, 120);
    ASSERT_GT(lines[0].line_count(), 1u);
    EXPECT_FLOAT_EQ(
        t.bounds(window, "paragraph")->size.height, line_height * static_cast<Pixels>(lines[0].line_count()));
    auto const runs = glyph_runs(window);
    // The wrapped paragraph paints one glyph run per visual line and the ellipsised label one
    // more. The label is painted after the paragraph, so it is the last run.
    ASSERT_EQ(runs.size(), lines[0].line_count() + 1);
    std::string const cut = text_system.truncate_line(paragraph, kSize, run_of(paragraph), 120);
    EXPECT_EQ(runs.back().glyphs.size(), shape(text_system, cut).layout().runs[0].glyphs.size());

    // And back: one line each, the label whole.
    width = 400;
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(view.read(t.app()).renders, 1);
    EXPECT_FLOAT_EQ(t.bounds(window, "paragraph")->size.height, line_height);
    auto const wide = glyph_runs(window);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[1].glyphs.size(), shape(text_system, paragraph).layout().runs[0].glyphs.size());
}

// A box of a fixed width whose one child is a text lays the text out in its own layout node. The
// text must come out as it does in the same box beside another child (an absolute one, which
// moves nothing): the same box, glyphs and places, in rows a list offsets.
TEST(TextElement, ABoxOfALoneTextPaintsItAsTheBoxWithAnotherChildDoes)
{
    // What a probe records of the bounds it is given.
    using Recorded = std::vector<Bounds>;
    struct Case {
        char const* name;
        // Takes the box by value and returns it styled, so the same styling can be applied to a
        // new div for each row and for both variants.
        std::function<Div(Div)> style;
        std::string text;
        // The box's child made of the text, else the text itself.
        std::function<AnyElement(std::string, Recorded&)> content {};
    };
    // Wraps an element so that the bounds it is given are appended to `recorded`. The list is held
    // by reference and must outlive the elements that write to it.
    auto const probed = [](AnyElement child, Recorded& recorded) {
        return AnyElement(
            bounds_probe(std::move(child), [&recorded](Bounds bounds, Window&, App&) { recorded.push_back(bounds); }));
    };
    std::vector<Case> const cases {
        { "padded, bordered and cut with an ellipsis",
            [](Div box) { return std::move(box).w(px(90)).p(px(6)).border(px(2)).whitespace_nowrap().text_ellipsis(); },
            "Consolidated account summary" },
        { "wrapped", [](Div box) { return std::move(box).w(px(120)).p_x(px(5)).pt(px(3)); },
            "Order filled at the limit price of the day" },
        { "aligned right", [](Div box) { return std::move(box).w(px(200)).pr(px(7.3f)).text_right(); }, "12,345.67" },
        { "centred at the row's height",
            [](Div box) { return std::move(box).w(px(80)).h_full().line_height(px(23)).p_x(px(4)).text_center(); },
            "Bid" },
        // Rows of one text that does not wrap: the text is the row's one item.
        { "a row's cell, its text centred across and at the end",
            [](Div box) {
                // The fractional height and padding, in rows 37.3 pixels apart, put the centred
                // text off whole pixels. A path that rounded at another step than the general
                // layout would then place the glyphs differently.
                return std::move(box)
                    .flex()
                    .w(px(90))
                    .h(px(23.4f))
                    .p_x(px(5.5f))
                    .border_r(px(1))
                    .items_center()
                    .justify_end()
                    .overflow_hidden()
                    .whitespace_nowrap();
            },
            "12,345.67" },
        { "a row's cell too narrow, its text cut with an ellipsis",
            [](Div box) {
                return std::move(box)
                    .flex()
                    .w(px(61))
                    .h_full()
                    .p_x(px(4))
                    .items_center()
                    .justify_end()
                    .whitespace_nowrap()
                    .text_ellipsis();
            },
            "Consolidated account summary" },
        { "a row's cell too narrow, its text centred and clipped",
            [](Div box) {
                return std::move(box)
                    .flex()
                    .w(px(47))
                    .h(px(30))
                    .items_center()
                    .justify_center()
                    .overflow_hidden()
                    .whitespace_nowrap();
            },
            "Consolidated account summary" },
        { "a row that grows, its text at the end, the row aligned right",
            [](Div box) {
                return std::move(box)
                    .flex()
                    .flex_1()
                    .min_w(px(52))
                    .h_full()
                    .justify_end()
                    .pr(px(7))
                    .whitespace_nowrap()
                    .text_right();
            },
            "452.50" },
        { "a row as wide as its text, padded and bordered, stretched",
            [](Div box) { return std::move(box).flex().p(px(3.3f)).border(px(2)).whitespace_nowrap(); }, "Bid x Ask" },
        { "a row as wide as its room, its text cut",
            [](Div box) { return std::move(box).flex().p_x(px(2)).whitespace_nowrap().text_ellipsis().items_end(); },
            "A line of text much longer than the window is wide, so that the row holding it has to shrink to the "
            "room" },
        { "a row taller than its text, the text at the end across",
            [](Div box) {
                return std::move(box).flex().w(px(100)).h(px(31)).items_end().justify_center().whitespace_nowrap();
            },
            "Last" },
        // Through what stands between a table's cell and its text: a probe, a div styling the text.
        { "a probe around a div that styles the text, in a cell at the end",
            [](Div box) {
                return std::move(box)
                    .flex()
                    .w(px(84))
                    .h(px(23.4f))
                    .p_x(px(5.5f))
                    .border_r(px(1))
                    .items_center()
                    .justify_end()
                    .overflow_hidden();
            },
            "101.25",
            [&](std::string text, Recorded& recorded) {
                // The inner div neither grows nor shrinks and starts from its content's width, so
                // the cell positions it like a plain text. Weight and colour are set here and not
                // on the cell, so they have to be picked up on the way down to the text.
                return probed(AnyElement(div()
                                             .flex_grow(0)
                                             .flex_shrink(0)
                                             .flex_basis(auto_length())
                                             .whitespace_nowrap()
                                             .font_weight(600)
                                             .text_color(rgba(0xcc2200ff))
                                             .child(std::move(text))),
                    recorded);
            } },
        { "a probe around a text cut with an ellipsis",
            [](Div box) {
                return std::move(box)
                    .flex()
                    .w(px(50))
                    .h(px(20))
                    .items_center()
                    .justify_end()
                    .whitespace_nowrap()
                    .text_ellipsis();
            },
            "Consolidated account summary",
            [&](std::string text, Recorded& recorded) { return probed(AnyElement(std::move(text)), recorded); } },
        { "a div that styles the text and keeps it from shrinking, overflowing the cell",
            [](Div box) { return std::move(box).flex().w(px(40)).h(px(22)).items_center().overflow_hidden(); },
            "Consolidated account summary",
            [](std::string text, Recorded&) {
                // The ellipsis is asked for on the inner div, which may not shrink, while the cell
                // clips. The smaller text size is also set on the inner div, so measuring with the
                // cell's style would give the wrong width.
                return AnyElement(
                    div().flex_shrink(0).whitespace_nowrap().text_ellipsis().text_size(px(11)).child(std::move(text)));
            } },
        { "a div that styles the text at the start across",
            [](Div box) { return std::move(box).flex().w(px(120)).h(px(26)).items_start().justify_center(); }, "Ask",
            [](std::string text, Recorded&) {
                return AnyElement(div().whitespace_nowrap().line_height(px(17)).child(std::move(text)));
            } },
    };
    for (auto const& one : cases) {
        SCOPED_TRACE(one.name);
        struct Drawn {
            std::vector<GlyphRun> runs;
            std::vector<Bounds> boxes;
            Recorded recorded;
        };
        // Draws one case in a new app, either with the text as the box's lone child or with
        // another child beside it, and returns what was painted. The two results have to match
        // exactly.
        auto const draw = [&](bool lone) {
            // Declared before the app, so it is destroyed after it: the probes inside the element
            // tree hold a reference to this list.
            Recorded recorded;
            TestApp t;
            // Not wrapped in ASSERT_NO_FATAL_FAILURE as elsewhere, because that macro returns
            // without a value and this lambda returns a Drawn.
            load_inter(t.app().text_system());
            auto& window = t.draw({ 400, 300 }, [&] {
                return div().size_full().flex().flex_col().child(
                    uniform_list("rows", 3, [&](std::size_t first, std::size_t last, Window&, App&) {
                        std::vector<AnyElement> rows;
                        // The list asks for a range of rows that excludes `last`. The index
                        // becomes part of each cell's id, which is how the bounds of the single
                        // cells are found again after the drawing.
                        for (auto i = first; i < last; ++i) {
                            auto box = one.style(div());
                            box.id(ElementId("cell", i))
                                .child(one.content ? one.content(one.text, recorded) : AnyElement(one.text));
                            // The extra child is absolute and so takes no room in the box. It
                            // changes nothing visible, but the text is no longer alone and goes
                            // through the general layout.
                            if (!lone)
                                box.child(div().absolute());
                            rows.emplace_back(div().flex().h(px(37.3f)).pl(px(3.7f)).child(std::move(box)));
                        }
                        return rows;
                    }).flex_1());
            });
            // The glyph runs and the recorded bounds are copied here, since the window and its
            // scene go away with the app when the lambda returns.
            Drawn drawn { glyph_runs(window), {}, recorded };
            for (std::size_t i = 0; i < 3; ++i)
                drawn.boxes.push_back(t.bounds(window, ElementId("cell", i)).value_or(Bounds {}));
            return drawn;
        };
        Drawn const lone = draw(true);
        Drawn const beside = draw(false);
        EXPECT_EQ(lone.boxes, beside.boxes);
        EXPECT_EQ(lone.recorded, beside.recorded);
        ASSERT_EQ(lone.runs.size(), beside.runs.size());
        // At least one run for each of the three rows. Without this, two drawings that both
        // painted nothing would count as equal.
        ASSERT_GE(lone.runs.size(), 3u);
        for (std::size_t i = 0; i < lone.runs.size(); ++i) {
            EXPECT_EQ(lone.runs[i].glyphs, beside.runs[i].glyphs) << i;
            EXPECT_EQ(lone.runs[i].positions, beside.runs[i].positions) << i;
        }
    }
}
