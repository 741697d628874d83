// Grapheme clusters and word segments of UTF-8 text in byte offsets.
#include <kovex/core/text_segments.h>

#include <gmock/gmock.h>

#include <string>

namespace kovex::core {
namespace {

TEST(TextSegments, GraphemeStepsCrossWholeClusters)
{
    // A thumbs-up with a skin-tone modifier (8 bytes), an e with a combining acute (3 bytes), a
    // flag of two regional indicators (8 bytes), then "x".
    std::string const text = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                             "e\xCC\x81"
                             "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"
                             "x";
    std::vector<std::size_t> forward;
    for (std::size_t at = 0; at < text.size(); at = next_grapheme_boundary(text, at))
        forward.push_back(at);
    EXPECT_THAT(forward, ::testing::ElementsAre(0, 8, 11, 19));
    EXPECT_EQ(next_grapheme_boundary(text, text.size()), text.size());
    EXPECT_EQ(previous_grapheme_boundary(text, 19), 11u);
    EXPECT_EQ(previous_grapheme_boundary(text, 11), 8u);
    EXPECT_EQ(previous_grapheme_boundary(text, 8), 0u);
    EXPECT_EQ(previous_grapheme_boundary(text, 0), 0u);
}

TEST(TextSegments, WordSegmentsSplitWordsSpacesNumbersAndPunctuation)
{
    std::string const text = "foo  12,  bar_baz";
    std::vector<std::string> words;
    std::vector<std::string> others;
    for (auto const& segment : word_segments(text)) {
        auto const piece = text.substr(segment.start, segment.end - segment.start);
        (is_word_segment(piece) ? words : others).push_back(piece);
    }
    EXPECT_THAT(words, ::testing::ElementsAre("foo", "12", "bar_baz"));
    EXPECT_THAT(others, ::testing::ElementsAre("  ", ",", "  "));
    EXPECT_TRUE(word_segments("").empty());
    EXPECT_TRUE(is_word_segment("\xD0\xB4\xD0\xB0")) << "Cyrillic letters";
    EXPECT_TRUE(is_word_segment("\xE2\x85\xA2")) << "a Roman numeral (Nl)";
}

} // namespace
} // namespace kovex::core
