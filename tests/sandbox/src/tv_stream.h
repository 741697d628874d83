// The sandbox's live TV channel: a live HLS stream of small uncoded pictures that runs with the
// clock, two seconds a segment, in a playlist of the newest four. A segment is made when it is
// first asked for and kept while players may still ask for it.
#pragma once

#include "state.h"

#include <kovex/testing/hls_stream.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::sandbox {

inline constexpr std::string_view tv_path_prefix = "/tv/";
inline constexpr std::string_view tv_playlist_path = "/tv/live.m3u8";

// A 64 x 48 picture, ten a second, twenty to a segment.
inline constexpr testing::PcmVideo tv_video { 4, 3, 20, 10 };
inline constexpr std::uint64_t tv_window_segments = 4;

// "segment-12.ts" for sequence number 12, and back; none for any other name.
std::string tv_segment_name(std::uint64_t sequence);
std::optional<std::uint64_t> tv_segment_sequence(std::string_view name);

class TvStream {
public:
    // The stream seems to have run one window's length already at `start`, so its first
    // playlist is full.
    explicit TvStream(Clock::time_point start);

    // The live playlist at `now`: the newest segments the stream has reached, oldest first.
    std::string playlist(Clock::time_point now) const;
    // The segment's transport stream bytes; none for a segment still to come or one older than
    // the two newest windows.
    std::optional<std::string> segment(std::uint64_t sequence, Clock::time_point now);

private:
    // The newest segment the stream has reached at `now`.
    std::uint64_t newest(Clock::time_point now) const;

    Clock::time_point m_start;
    std::map<std::uint64_t, std::string> m_made;
};

} // namespace kovex::sandbox
