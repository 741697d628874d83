// A tiny HLS stream made on the spot, for web engine tests on a machine without an encoder: a
// playlist and one MPEG transport stream segment of H.264 pictures whose macroblocks carry their
// samples uncoded (I_PCM), which every H.264 decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovex::features::tv::testing {

struct FixtureVideo {
    int width_mbs { 4 }; // 16-pixel macroblocks across
    int height_mbs { 3 };
    int frames { 40 };
    int frames_per_second { 10 };
};

// The segment: one PAT and PMT, then every picture as an IDR access unit in a PES packet of its
// own, timed by its frame rate.
std::vector<std::uint8_t> pcm_h264_segment(FixtureVideo const& video);

// A finished media playlist of that one segment, named `segment`.
std::string hls_playlist(FixtureVideo const& video, std::string const& segment);

} // namespace kovex::features::tv::testing
