// A tiny HLS stream made on the spot, for web engine tests and the sandbox's live TV on a machine
// without an encoder: playlists and MPEG transport stream segments of H.264 pictures whose
// macroblocks carry their samples uncoded (I_PCM), which every H.264 decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovex::testing {

struct PcmVideo {
    int width_mbs { 4 }; // 16-pixel macroblocks across
    int height_mbs { 3 };
    int frames { 40 }; // pictures in a segment
    int frames_per_second { 10 };
};

// A segment: one PAT and PMT, then every picture as an IDR access unit in a PES packet of its
// own. Its pictures are those from `first_frame` on, timed from there by the frame rate, so the
// segment that starts where another ends continues its picture and its clock.
std::vector<std::uint8_t> pcm_h264_segment(PcmVideo const& video, std::uint64_t first_frame = 0);

enum class PlaylistEnd { Open, Ended };

// A media playlist of `segments`, each one segment of `video` long, the first with the media
// sequence number `first_sequence`. An ended playlist is a finished stream; an open one is live
// and players fetch it again for the segments that follow.
std::string hls_media_playlist(
    PcmVideo const& video, std::uint64_t first_sequence, std::vector<std::string> const& segments, PlaylistEnd end);

} // namespace kovex::testing
