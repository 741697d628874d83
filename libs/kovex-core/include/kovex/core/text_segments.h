// Unicode text segmentation of UTF-8 text, in byte offsets: extended grapheme clusters and
// word-boundary segments (UAX #29).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kovex::core {

// The end of the grapheme cluster at `offset`; the text length at the end.
std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset);
// The start of the grapheme cluster before `offset`; 0 at the start.
std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset);

struct TextSegment {
    std::size_t start { 0 };
    std::size_t end { 0 };
    bool operator==(TextSegment const&) const = default;
};

// The text split at its word boundaries into consecutive segments (a word, a run of spaces, a
// punctuation mark, ...).
std::vector<TextSegment> word_segments(std::string_view text);

// Whether the segment holds a letter or digit (ASCII, Unicode alphabetic or numeric) or an
// underscore.
bool is_word_segment(std::string_view segment);

} // namespace kovex::core
