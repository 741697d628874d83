// The transcript's list state and the probe that keeps its end in view.
#include <kovex/features/ai_chat/transcript_list.h>

#include <cmath>

namespace kovex::features::ai_chat {

void reset_transcript_list(TranscriptListState& state, std::size_t row_count)
{
    state.row_count = row_count;
    ++state.generation;
    state.scroll.set_offset({ 0, 0 });
    state.follow->placed_offset.reset();
}

// The rows are drawn from the panel's messages each frame, so the rows before `first` keep their
// element state and the scroll position stays; only the count is kept here.
void splice_transcript_list(TranscriptListState& state, std::size_t /*first*/, std::size_t new_count)
{
    state.row_count = new_count;
}

void follow_transcript_end(TranscriptListState& state)
{
    state.follow->follow_end = true;
    state.follow->placed_offset.reset();
}

gui::Canvas transcript_end_probe(TranscriptListState const& state)
{
    auto probe = gui::canvas(
        [scroll = state.scroll, follow = state.follow](gui::Bounds, gui::Window& window, gui::App&) mutable {
            float const current = scroll.offset().y;
            float const end = -scroll.max_offset().height;
            // A position the list did not place itself was the user's: following goes on only
            // while that position is the end.
            if (follow->placed_offset && std::fabs(*follow->placed_offset - current) > 0.5f)
                follow->follow_end = std::fabs(current - end) <= 0.5f;
            if (!follow->follow_end)
                return;
            if (std::fabs(current - end) > 0.5f) {
                scroll.set_offset({ scroll.offset().x, end });
                window.refresh();
            }
            follow->placed_offset = scroll.offset().y;
        },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    probe.w_full().h(gui::px(0));
    return probe;
}

} // namespace kovex::features::ai_chat
