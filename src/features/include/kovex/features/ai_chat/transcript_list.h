// The transcript's list state: its rows of differing heights with their measurements, the scroll
// position held on the first visible row, and whether the list follows its end (the newest row
// stays in view while rows grow or arrive).
#pragma once

#include <gui/elements/div.h>
#include <gui/elements/variable_list.h>

#include <cstddef>
#include <cstdint>

namespace kovex::features::ai_chat {

struct TranscriptListState {
    TranscriptListState();

    gui::VariableListState rows;
    // The rows' scroll position, for the scrollbar and readers of the offset.
    gui::ScrollHandle scroll;
    std::size_t row_count { 0 };
    // Raised on each reset, so the rows' element state does not outlive it.
    std::uint64_t generation { 0 };
};

// Forgets the rows and the scroll position.
void reset_transcript_list(TranscriptListState& state, std::size_t row_count);
// Rows from `first` on replaced by `new_count - first` rows; the first visible row stays in view.
void splice_transcript_list(TranscriptListState& state, std::size_t first, std::size_t new_count);
void follow_transcript_end(TranscriptListState& state);

} // namespace kovex::features::ai_chat
