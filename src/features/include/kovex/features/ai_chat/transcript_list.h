// The transcript's list state: the rows it holds, its scroll position, and whether it follows
// its end (the newest row stays in view while rows grow or arrive).
#pragma once

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace kovex::features::ai_chat {

struct TranscriptFollow {
    bool follow_end { true };
    // The offset the list last scrolled itself to; any other offset was the user's.
    std::optional<float> placed_offset;
};

struct TranscriptListState {
    gui::ScrollHandle scroll;
    std::shared_ptr<TranscriptFollow> follow { std::make_shared<TranscriptFollow>() };
    std::size_t row_count { 0 };
    // Raised on each reset, so the rows' element state does not outlive it.
    std::uint64_t generation { 0 };
};

// Forgets the rows and the scroll position.
void reset_transcript_list(TranscriptListState& state, std::size_t row_count);
// Rows from `first` on replaced by `new_count - first` rows; the scroll position stays.
void splice_transcript_list(TranscriptListState& state, std::size_t first, std::size_t new_count);
void follow_transcript_end(TranscriptListState& state);

// Laid as the last child of the scrolled content: keeps the end in view while following, and
// stops following once the user scrolls away from the end.
gui::Canvas transcript_end_probe(TranscriptListState const& state);

} // namespace kovex::features::ai_chat
