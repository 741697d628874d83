// Composed shaping of short ASCII runs against HarfBuzz: the same glyphs, positions and widths
// over a corpus of prices, numbers, times, tickers, words and punctuation, and which texts take
// which path.
#include <gui/text.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace gui;

namespace {

constexpr std::array kFaces { "Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf" };
constexpr std::array kWeights { std::uint16_t { 400 }, std::uint16_t { 500 }, std::uint16_t { 600 },
    std::uint16_t { 700 } };
// The comparisons are exact, so a size that is not a whole number also checks that both paths
// scale and round alike.
constexpr std::array kSizes { Pixels { 11 }, Pixels { 12 }, Pixels { 13.5f }, Pixels { 16 } };

// Which path a text must take: composed, HarfBuzz, or either (the face decides).
enum class Expected { Composed, HarfBuzz, Either };

// A case built from its text alone keeps `Either`: its layout is still compared, but the path it
// took is not checked.
struct Case {
    std::string text;
    Expected path { Expected::Either };
};

// Returns void because gtest's ASSERT macros leave the function with a plain `return`.
// `add_font_file` gives back an error that tests false on success.
void load_inter(TextSystem& text_system)
{
    for (char const* face : kFaces) {
        auto const error = text_system.add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/" + face);
        ASSERT_FALSE(error) << face << ": " << error->message;
    }
}

// A small deterministic generator, so that the corpus is the same on every run.
struct Random {
    std::uint32_t state { 12345 };
    std::uint32_t next(std::uint32_t bound)
    {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The low bits of
        // such a generator repeat after short periods, so the shift discards eight of them.
        // `bound` must not be 0, and results run from 0 to bound - 1. An added or removed call
        // changes every value drawn after it.
        state = state * 1'103'515'245u + 12'345u;
        return (state >> 8) % bound;
    }
};

// The values must fit the pattern's conversions in type and number. Output is cut at 63
// characters, far more than the patterns here produce, and the returned string is a copy made
// before the buffer goes away.
std::string format(char const* pattern, auto... values)
{
    std::array<char, 64> buffer {};
    std::snprintf(buffer.data(), buffer.size(), pattern, values...);
    return buffer.data();
}

std::vector<Case> corpus()
{
    Random random;
    std::vector<Case> cases;
    // Contains pairs that are commonly kerned, such as "AV" and "To", and letter sequences that
    // fonts may join, such as the "ffi" in "office".
    constexpr std::array kWords { "Bid", "Ask", "Last", "Volume", "Open", "High", "Low", "Close", "To", "AV", "office",
        "Waterfall", "fill", "quantity", "Typography", "jump", "x", "WAVE" };
    constexpr std::array kTickers { "AAPL", "MSFT", "TSLA", "BRK.B", "ES=F", "SPY", "NVDA", "QQQ", "T", "VTI" };
    constexpr std::array kPunctuation { "(1.25)", "[x]", "a/b", "x->y", "1x2", "#1", "$12.00", "@ 10",
        "<=", "!=", "a:b", "12:30", "{ok}", "~5", "*", "A-Z", "50/50", "5+5", "\"q\"", "it's", "a_b", "^", "|", "`",
        "&" };
    // Each text holds at least one byte outside the printable ASCII range 0x20 to 0x7E. Some
    // literals are split because a hex escape takes in every hex digit that follows: joined up,
    // the "2" after \x94 would be read as part of the escape.
    constexpr std::array kRefused { "12.50\xE2\x82\xAC", "\xC2\xB5s", "caf\xC3\xA9",
        "1\xE2\x80\x94"
        "2",
        "a\tb",
        "\xE2\x88\x92"
        "1.5",
        "line\n", "\x7F" };
    // 2600 is 200 rounds of 13 kinds. Plain prices take three of the 13 and so make up 600 cases;
    // each other kind has 200.
    for (int i = 0; i < 2600; ++i) {
        switch (i % 13) {
        case 0:
        case 1:
        case 2: {
            // Drawn as whole cents and split, with the remainder padded to two digits. The first
            // draw from the fixed seed is 3884438, which gives "38844.38".
            std::uint32_t const cents = random.next(10'000'000);
            cases.push_back({ format("%u.%02u", cents / 100, cents % 100), Expected::Composed });
            break;
        }
        case 3: {
            // The thousands may be 0, which gives texts like "0,005.07"; the path depends on the
            // characters and not on whether the number is well formed.
            std::uint32_t const thousands = random.next(1000);
            std::uint32_t const rest = random.next(1000);
            cases.push_back({ format("%u,%03u.%02u", thousands, rest, random.next(100)), Expected::Composed });
            break;
        }
        case 4: cases.push_back({ format("%u.%02u%%", random.next(100), random.next(100)), Expected::Composed }); break;
        // No path is stated for signed figures, nor for the times below: the face decides, and the
        // layouts must agree either way.
        case 5:
            cases.push_back({ format("%c%u.%u%%", random.next(2) ? '+' : '-', random.next(100), random.next(10)) });
            break;
        case 6: cases.push_back({ format("%02u:%02u:%02u", random.next(24), random.next(60), random.next(60)) }); break;
        case 7: cases.push_back({ kTickers[random.next(kTickers.size())] }); break;
        case 8:
            cases.push_back(
                { std::string(kWords[random.next(kWords.size())]) + " " + kWords[random.next(kWords.size())] });
            break;
        case 9: cases.push_back({ kPunctuation[random.next(kPunctuation.size())] }); break;
        case 10: cases.push_back({ format("%u %s", random.next(5000), kWords[random.next(kWords.size())]) }); break;
        case 11: {
            // Any printable ASCII characters, in any order.
            std::string text;
            // Lengths run from 1 to 12, and 0x20 plus 0 to 94 spans the space up to the tilde,
            // leaving out control characters and 0x7F.
            for (std::uint32_t length = 1 + random.next(12); length > 0; --length)
                text += static_cast<char>(0x20 + random.next(95));
            cases.push_back({ text });
            break;
        }
        default: cases.push_back({ kRefused[random.next(kRefused.size())], Expected::HarfBuzz }); break;
        }
    }
    return cases;
}

// Equality is exact, with no tolerance, so composing has to arrive at the very same numbers as
// HarfBuzz. The sizes are checked with ASSERT because the loops index both layouts by the first
// one's size.
void expect_same_layout(LineLayout const& composed, LineLayout const& reference, std::string const& label)
{
    EXPECT_EQ(composed.width, reference.width) << label;
    EXPECT_EQ(composed.ascent, reference.ascent) << label;
    EXPECT_EQ(composed.descent, reference.descent) << label;
    ASSERT_EQ(composed.runs.size(), reference.runs.size()) << label;
    for (std::size_t r = 0; r < composed.runs.size(); ++r) {
        auto const& a = composed.runs[r];
        auto const& b = reference.runs[r];
        EXPECT_EQ(a.font, b.font) << label;
        ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << label;
        for (std::size_t g = 0; g < a.glyphs.size(); ++g) {
            EXPECT_EQ(a.glyphs[g].id, b.glyphs[g].id) << label << " glyph " << g;
            EXPECT_EQ(a.glyphs[g].position.x, b.glyphs[g].position.x) << label << " glyph " << g;
            EXPECT_EQ(a.glyphs[g].position.y, b.glyphs[g].position.y) << label << " glyph " << g;
            EXPECT_EQ(a.glyphs[g].index, b.glyphs[g].index) << label << " glyph " << g;
        }
    }
}

// Shapes `text` in one run and says whether the fast path composed it.
bool shaped_fast(TextSystem& text_system, std::string_view text, Font const& font, ShapedLine& line, Pixels size = 12)
{
    TextRun run;
    run.length = text.size();
    run.font = font;
    // The counter only adds up, so the difference across the call tells the path. A false result
    // means the line was not composed; it may have come from HarfBuzz or from the line cache.
    auto const before = text_system.shaping_stats().fast_runs;
    line = text_system.shape_line(text, size, std::span(&run, 1));
    return text_system.shaping_stats().fast_runs > before;
}

// Asks for digits of equal width, the OpenType feature used for figures in columns.
Font tabular()
{
    Font font;
    font.features = { FontFeature { "tnum", 1 } };
    return font;
}

} // namespace

TEST(FastShaping, ComposesWhatHarfBuzzShapesOverACorpus)
{
    TextSystem fast;
    TextSystem reference;
    load_inter(fast);
    load_inter(reference);
    // The only difference between the two systems, so a mismatch in layout points to the fast
    // path.
    reference.set_fast_shaping(FastShaping::Off);
    std::array<FontFeatures, 3> const feature_sets { FontFeatures {}, FontFeatures { { "tnum", 1 } },
        FontFeatures { { "tnum", 1 }, { "zero", 1 } } };

    auto const cases = corpus();
    std::size_t shaped = 0;
    std::size_t composed = 0;
    // Over four rounds each case meets all four weights and all four sizes; with three feature
    // sets, the fourth round uses the same set as the first.
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            auto const& [text, path] = cases[i];
            Font font;
            // Weight, features and size advance at different rates (each case, every third, every
            // fifth), so they do not move in step. For i = 7 in round 1 the indices are 0, 0 and
            // 2: weight 400, no features, size 13.5.
            font.weight = kWeights[(i + round) % kWeights.size()];
            font.features = feature_sets[(i / 3 + round) % feature_sets.size()];
            Pixels const size = kSizes[(i / 5 + round) % kSizes.size()];
            std::string const label = "\"" + text + "\" weight " + std::to_string(font.weight) + " features "
                + std::to_string(font.features.size()) + " size " + std::to_string(size);

            ShapedLine line;
            bool const was_fast = shaped_fast(fast, text, font, line, size);
            ShapedLine reference_line;
            // If the reference composed as well, the comparison would set the fast path against
            // itself.
            ASSERT_FALSE(shaped_fast(reference, text, font, reference_line, size)) << label;
            expect_same_layout(line.layout(), reference_line.layout(), label);
            if (path == Expected::Composed) {
                EXPECT_TRUE(was_fast) << label;
            } else if (path == Expected::HarfBuzz) {
                EXPECT_FALSE(was_fast) << label;
            }
            ++shaped;
            composed += was_fast ? 1 : 0;
        }
        // Each round shapes every text again in a new combination, not from the cache.
        fast.finish_frame();
        fast.finish_frame();
        reference.finish_frame();
        reference.finish_frame();
    }
    // 2600 cases over 4 rounds make 10400, so the bound notices if the corpus shrinks noticeably.
    EXPECT_GE(shaped, 10'000u);
    EXPECT_EQ(fast.shaping_stats().fast_runs, composed);
    // Composed lines bypass the cache; every other line was looked up there, and those it
    // missed went to HarfBuzz.
    EXPECT_EQ(fast.shaping_stats().line_cache_hits + fast.shaping_stats().line_cache_misses, shaped - composed);
    // A missed line costs at least one HarfBuzz run, and a line of several runs costs more, as the
    // text in two fonts in the next test does; hence no equality.
    EXPECT_GE(fast.shaping_stats().harfbuzz_runs, fast.shaping_stats().line_cache_misses);
    EXPECT_EQ(reference.shaping_stats().fast_runs, 0u);
}

TEST(FastShaping, RefusedTextsGoToHarfBuzz)
{
    TextSystem text_system;
    load_inter(text_system);
    ShapedLine line;
    // Shows that plain digits compose in this setup, so the refusals that follow come from the
    // texts themselves.
    EXPECT_TRUE(shaped_fast(text_system, "123.45", tabular(), line));
    // Not ASCII; a character a contextual alternate of Inter changes ("->" is an arrow); a tab.
    for (std::string_view text : { "123.45\xE2\x82\xAC", "1->2", "1\t2" }) {
        // Taken anew for each text. None has been shaped before, so none can come from the cache
        // and each adds exactly one HarfBuzz run.
        auto const before = text_system.shaping_stats().harfbuzz_runs;
        EXPECT_FALSE(shaped_fast(text_system, text, tabular(), line)) << text;
        EXPECT_EQ(text_system.shaping_stats().harfbuzz_runs, before + 1) << text;
    }

    // Two runs in different fonts.
    std::array<TextRun, 2> runs;
    // The lengths add up to the six characters of the text. Each half is only digits, but the
    // differing weight makes two runs, and such a line is not composed: HarfBuzz shapes both.
    runs[0].length = 3;
    runs[1].length = 3;
    runs[1].font.weight = 700;
    auto const before = text_system.shaping_stats();
    text_system.shape_line("123456", 12, runs);
    EXPECT_EQ(text_system.shaping_stats().fast_runs, before.fast_runs);
    EXPECT_EQ(text_system.shaping_stats().harfbuzz_runs, before.harfbuzz_runs + 2);
}

TEST(FastShaping, AppliesKerningPairs)
{
    TextSystem text_system;
    load_inter(text_system);
    TextSystem reference;
    load_inter(reference);
    reference.set_fast_shaping(FastShaping::Off);
    for (std::string_view pair : { "AV", "To", "Ty", "LT" }) {
        ShapedLine line;
        ShapedLine first;
        ShapedLine second;
        ShapedLine reference_line;
        bool const composed = shaped_fast(text_system, pair, {}, line);
        shaped_fast(text_system, pair.substr(0, 1), {}, first);
        shaped_fast(text_system, pair.substr(1), {}, second);
        shaped_fast(reference, pair, {}, reference_line);
        // Without kerning the pair would be exactly as wide as its two letters shaped alone, so a
        // smaller width shows that the adjustment was applied. Comparing with the reference then
        // shows that its amount is right.
        EXPECT_LT(line.width(), first.width() + second.width()) << pair;
        expect_same_layout(line.layout(), reference_line.layout(), std::string(pair));
        // For "AV" the path is left open and just the width and the layout are checked.
        if (pair != "AV") {
            EXPECT_TRUE(composed) << pair;
        }
    }
}

TEST(FastShaping, ComposedLinesBypassTheCacheOthersAreCached)
{
    TextSystem text_system;
    load_inter(text_system);
    ShapedLine line;
    // The digits are composed both times and never touch the cache. The text with a character
    // beyond ASCII misses once, goes to HarfBuzz and is stored, so its repeat is a hit: four lines
    // give two fast runs, one miss, one hit and one HarfBuzz run.
    shaped_fast(text_system, "99.50", tabular(), line);
    shaped_fast(text_system, "99.50", tabular(), line);
    shaped_fast(text_system, "99.50\xE2\x82\xAC", tabular(), line);
    shaped_fast(text_system, "99.50\xE2\x82\xAC", tabular(), line);
    auto const stats = text_system.shaping_stats();
    EXPECT_EQ(stats.fast_runs, 2u);
    EXPECT_EQ(stats.line_cache_misses, 1u);
    EXPECT_EQ(stats.line_cache_hits, 1u);
    EXPECT_EQ(stats.harfbuzz_runs, 1u);
}
