// The made-up HLS stream: H.264 Baseline pictures of I_PCM macroblocks in an MPEG transport
// stream, and its playlists.
#include <kovex/testing/hls_stream.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <map>

namespace kovex::testing {

namespace {

class BitWriter {
public:
    void bits(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bit((value >> i) & 1U);
    }
    void bit(std::uint32_t value)
    {
        m_current = static_cast<std::uint8_t>((m_current << 1) | (value & 1U));
        if (++m_filled == 8) {
            m_bytes.push_back(m_current);
            m_current = 0;
            m_filled = 0;
        }
    }
    // Exp-Golomb codes.
    void ue(std::uint32_t value)
    {
        std::uint32_t const coded = value + 1;
        int length = 0;
        while ((coded >> length) > 1)
            ++length;
        bits(0, length);
        bits(coded, length + 1);
    }
    void se(std::int32_t value)
    {
        ue(value > 0 ? static_cast<std::uint32_t>(2 * value - 1) : static_cast<std::uint32_t>(-2 * value));
    }
    void align_with_zeros()
    {
        while (m_filled != 0)
            bit(0);
    }
    void byte(std::uint8_t value) { bits(value, 8); }
    // rbsp_trailing_bits: a one, then zeros to the byte boundary.
    std::vector<std::uint8_t> finish()
    {
        bit(1);
        align_with_zeros();
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint8_t m_current { 0 };
    int m_filled { 0 };
};

// A NAL unit with its Annex B start code; payload bytes that could read as a start code are escaped.
void append_nal(std::vector<std::uint8_t>& out, std::uint8_t header, std::vector<std::uint8_t> const& rbsp)
{
    out.insert(out.end(), { 0, 0, 0, 1, header });
    int zeros = 0;
    for (auto const b : rbsp) {
        if (zeros == 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
}

std::vector<std::uint8_t> sequence_parameters(PcmVideo const& video)
{
    BitWriter w;
    w.byte(66); // Baseline
    w.byte(0xC0); // constrained: set 0 and set 1
    w.byte(30); // level 3.0
    w.ue(0); // seq_parameter_set_id
    w.ue(0); // log2_max_frame_num_minus4
    w.ue(2); // pic_order_cnt_type: output order is decoding order
    w.ue(1); // max_num_ref_frames
    w.bit(0); // gaps_in_frame_num_value_allowed_flag
    w.ue(static_cast<std::uint32_t>(video.width_mbs - 1));
    w.ue(static_cast<std::uint32_t>(video.height_mbs - 1));
    w.bit(1); // frame_mbs_only_flag
    w.bit(1); // direct_8x8_inference_flag
    w.bit(0); // frame_cropping_flag
    w.bit(0); // vui_parameters_present_flag
    return w.finish();
}

std::vector<std::uint8_t> picture_parameters()
{
    BitWriter w;
    w.ue(0); // pic_parameter_set_id
    w.ue(0); // seq_parameter_set_id
    w.bit(0); // CAVLC
    w.bit(0); // bottom_field_pic_order_in_frame_present_flag
    w.ue(0); // num_slice_groups_minus1
    w.ue(0); // num_ref_idx_l0_default_active_minus1
    w.ue(0); // num_ref_idx_l1_default_active_minus1
    w.bit(0); // weighted_pred_flag
    w.bits(0, 2); // weighted_bipred_idc
    w.se(0); // pic_init_qp_minus26
    w.se(0); // pic_init_qs_minus26
    w.se(0); // chroma_qp_index_offset
    w.bit(0); // deblocking_filter_control_present_flag
    w.bit(0); // constrained_intra_pred_flag
    w.bit(0); // redundant_pic_cnt_present_flag
    return w.finish();
}

// One IDR picture: a grey field with a light bar that moves with the frame. Samples stay within
// 16..235, never 0.
std::vector<std::uint8_t> idr_slice(PcmVideo const& video, std::uint64_t frame)
{
    BitWriter w;
    w.ue(0); // first_mb_in_slice
    w.ue(7); // slice_type: I, as every slice of the picture
    w.ue(0); // pic_parameter_set_id
    w.bits(0, 4); // frame_num
    w.ue(static_cast<std::uint32_t>(frame % 2)); // idr_pic_id: differs between neighbouring IDR pictures
    w.bit(0); // no_output_of_prior_pics_flag
    w.bit(0); // long_term_reference_flag
    w.se(0); // slice_qp_delta
    auto const bar = static_cast<int>(frame % static_cast<std::uint64_t>(video.width_mbs));
    for (int y = 0; y < video.height_mbs; ++y) {
        for (int x = 0; x < video.width_mbs; ++x) {
            w.ue(25); // mb_type I_PCM
            w.align_with_zeros();
            std::uint8_t const luma = x == bar ? 200 : static_cast<std::uint8_t>(60 + 10 * y);
            for (int i = 0; i < 256; ++i)
                w.byte(luma);
            for (int i = 0; i < 128; ++i)
                w.byte(128);
        }
    }
    return w.finish();
}

std::vector<std::uint8_t> access_unit(PcmVideo const& video, std::uint64_t frame)
{
    std::vector<std::uint8_t> unit;
    BitWriter delimiter;
    delimiter.bits(0, 3); // primary_pic_type: I
    append_nal(unit, 0x09, delimiter.finish());
    append_nal(unit, 0x67, sequence_parameters(video));
    append_nal(unit, 0x68, picture_parameters());
    append_nal(unit, 0x65, idr_slice(video, frame));
    return unit;
}

// MPEG-2 systems CRC: polynomial 0x04C11DB7, not reflected, no final inversion.
std::uint32_t crc32_mpeg(std::vector<std::uint8_t> const& bytes, std::size_t from)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000U) ? (crc << 1) ^ 0x04C11DB7U : crc << 1;
    }
    return crc;
}

constexpr std::size_t packet_size = 188;
constexpr std::uint16_t pmt_pid = 0x1000;
constexpr std::uint16_t video_pid = 0x100;
constexpr std::uint64_t clock_hz = 90000;
constexpr std::uint64_t pts_mask = (std::uint64_t { 1 } << 33) - 1;

class TransportStream {
public:
    // A PSI section (from its table id on) in one packet, with its CRC.
    void section(std::uint16_t pid, std::vector<std::uint8_t> body)
    {
        auto const crc = crc32_mpeg(body, 0);
        for (int shift = 24; shift >= 0; shift -= 8)
            body.push_back(static_cast<std::uint8_t>(crc >> shift));
        std::vector<std::uint8_t> payload { 0 }; // pointer_field
        payload.insert(payload.end(), body.begin(), body.end());
        packet(pid, true, payload, {}, 0xFF);
    }

    // A PES packet split over packets; the first carries the clock and the random access mark.
    void pes(std::vector<std::uint8_t> const& pes, std::uint64_t pcr)
    {
        std::size_t at = 0;
        bool first = true;
        while (at < pes.size()) {
            std::vector<std::uint8_t> adaptation;
            if (first) {
                adaptation = { 0x50 }; // random_access_indicator, PCR_flag
                std::uint64_t const base = pcr & pts_mask;
                adaptation.push_back(static_cast<std::uint8_t>(base >> 25));
                adaptation.push_back(static_cast<std::uint8_t>(base >> 17));
                adaptation.push_back(static_cast<std::uint8_t>(base >> 9));
                adaptation.push_back(static_cast<std::uint8_t>(base >> 1));
                adaptation.push_back(static_cast<std::uint8_t>(((base & 1) << 7) | 0x7E));
                adaptation.push_back(0);
            }
            std::size_t const header = 4 + (adaptation.empty() ? 0 : 1 + adaptation.size());
            std::size_t const room = packet_size - header;
            // The last piece leaves room that the adaptation field stuffs.
            std::size_t const take = std::min(room, pes.size() - at);
            std::vector<std::uint8_t> const piece(
                pes.begin() + static_cast<std::ptrdiff_t>(at), pes.begin() + static_cast<std::ptrdiff_t>(at + take));
            packet(video_pid, first, piece, adaptation, 0);
            at += take;
            first = false;
        }
    }

    std::vector<std::uint8_t> bytes() && { return std::move(m_bytes); }

private:
    void packet(std::uint16_t pid, bool unit_start, std::vector<std::uint8_t> const& payload,
        std::vector<std::uint8_t> adaptation, std::uint8_t fill)
    {
        std::size_t const start = m_bytes.size();
        auto& counter = m_counters[pid];
        std::size_t const free = packet_size - 4 - payload.size();
        bool const adapt = !adaptation.empty() || (fill == 0 && free > 0);
        m_bytes.push_back(0x47);
        m_bytes.push_back(static_cast<std::uint8_t>((unit_start ? 0x40 : 0) | (pid >> 8)));
        m_bytes.push_back(static_cast<std::uint8_t>(pid & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>((adapt ? 0x30 : 0x10) | (counter++ & 0x0F)));
        if (adapt) {
            // The adaptation field takes every byte the payload leaves.
            std::size_t const length = free - 1;
            m_bytes.push_back(static_cast<std::uint8_t>(length));
            if (length > 0) {
                if (adaptation.empty())
                    adaptation.push_back(0); // no flags
                adaptation.resize(length, 0xFF);
                m_bytes.insert(m_bytes.end(), adaptation.begin(), adaptation.end());
            }
        }
        m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        m_bytes.resize(start + packet_size, fill);
    }

    std::vector<std::uint8_t> m_bytes;
    std::map<std::uint16_t, std::uint8_t> m_counters;
};

std::vector<std::uint8_t> program_association()
{
    std::vector<std::uint8_t> body { 0x00, 0xB0, 13, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01 };
    body.push_back(static_cast<std::uint8_t>(0xE0 | (pmt_pid >> 8)));
    body.push_back(static_cast<std::uint8_t>(pmt_pid & 0xFF));
    return body;
}

std::vector<std::uint8_t> program_map()
{
    std::vector<std::uint8_t> body { 0x02, 0xB0, 18, 0x00, 0x01, 0xC1, 0x00, 0x00 };
    body.push_back(static_cast<std::uint8_t>(0xE0 | (video_pid >> 8))); // PCR_PID
    body.push_back(static_cast<std::uint8_t>(video_pid & 0xFF));
    body.insert(body.end(), { 0xF0, 0x00 }); // no program descriptors
    body.push_back(0x1B); // H.264
    body.push_back(static_cast<std::uint8_t>(0xE0 | (video_pid >> 8)));
    body.push_back(static_cast<std::uint8_t>(video_pid & 0xFF));
    body.insert(body.end(), { 0xF0, 0x00 });
    return body;
}

std::vector<std::uint8_t> video_pes(std::vector<std::uint8_t> const& unit, std::uint64_t pts)
{
    std::vector<std::uint8_t> pes { 0, 0, 1, 0xE0 };
    std::size_t const length = 3 + 5 + unit.size();
    // Zero (unbounded) where the length does not fit, as video streams may.
    std::size_t const field = length <= 0xFFFF ? length : 0;
    pes.push_back(static_cast<std::uint8_t>(field >> 8));
    pes.push_back(static_cast<std::uint8_t>(field & 0xFF));
    pes.insert(pes.end(), { 0x84, 0x80, 5 }); // data aligned; PTS only
    pes.push_back(static_cast<std::uint8_t>(0x21 | ((pts >> 29) & 0x0E)));
    pes.push_back(static_cast<std::uint8_t>(pts >> 22));
    pes.push_back(static_cast<std::uint8_t>(0x01 | ((pts >> 14) & 0xFE)));
    pes.push_back(static_cast<std::uint8_t>(pts >> 7));
    pes.push_back(static_cast<std::uint8_t>(0x01 | ((pts << 1) & 0xFE)));
    pes.insert(pes.end(), unit.begin(), unit.end());
    return pes;
}

} // namespace

std::vector<std::uint8_t> pcm_h264_segment(PcmVideo const& video, std::uint64_t first_frame)
{
    TransportStream ts;
    ts.section(0, program_association());
    ts.section(pmt_pid, program_map());
    std::uint64_t const step = clock_hz / static_cast<std::uint64_t>(video.frames_per_second);
    for (int i = 0; i < video.frames; ++i) {
        std::uint64_t const frame = first_frame + static_cast<std::uint64_t>(i);
        // The 33-bit clock wraps as a broadcast's does, after about 26 hours.
        std::uint64_t const pts = (clock_hz + frame * step) & pts_mask;
        ts.pes(video_pes(access_unit(video, frame), pts), (pts - clock_hz / 10) & pts_mask);
    }
    return std::move(ts).bytes();
}

std::string hls_media_playlist(
    PcmVideo const& video, std::uint64_t first_sequence, std::vector<std::string> const& segments, PlaylistEnd end)
{
    double const seconds = static_cast<double>(video.frames) / video.frames_per_second;
    int const target = static_cast<int>(seconds) + (seconds > static_cast<int>(seconds) ? 1 : 0);
    std::array<char, 32> duration {};
    std::snprintf(duration.data(), duration.size(), "%.3f", seconds);
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(target)
        + "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first_sequence) + "\n";
    if (end == PlaylistEnd::Ended)
        text += "#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (auto const& segment : segments)
        text += std::string("#EXTINF:") + duration.data() + ",\n" + segment + "\n";
    if (end == PlaylistEnd::Ended)
        text += "#EXT-X-ENDLIST\n";
    return text;
}

} // namespace kovex::testing
