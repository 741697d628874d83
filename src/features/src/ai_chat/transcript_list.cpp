// The transcript's list state over the framework's list of rows of differing heights.
#include <kovex/features/ai_chat/transcript_list.h>

#include <algorithm>

namespace kovex::features::ai_chat {

namespace {
// A short exchange's height, until rows are measured.
constexpr gui::Pixels row_estimate = 80;
} // namespace

TranscriptListState::TranscriptListState()
    : rows(0, row_estimate)
    , scroll(rows.scroll())
{
    rows.set_follow_end(true);
}

void reset_transcript_list(TranscriptListState& state, std::size_t row_count)
{
    state.row_count = row_count;
    ++state.generation;
    state.rows.reset(row_count);
}

void splice_transcript_list(TranscriptListState& state, std::size_t first, std::size_t new_count)
{
    auto const old_count = state.rows.item_count();
    first = std::min(first, old_count);
    state.rows.splice(first, old_count - first, new_count > first ? new_count - first : 0);
    state.row_count = new_count;
}

void follow_transcript_end(TranscriptListState& state)
{
    state.rows.set_follow_end(true);
}

} // namespace kovex::features::ai_chat
