// The live TV channel's playlist and segments, by the time since the sandbox started.
#include "tv_stream.h"

#include <charconv>
#include <vector>

namespace kovex::sandbox {

namespace {

// Turns the time since the start into a segment number, and from that number derives the playlist
// window, the segment names and which segments can still be fetched. Nothing runs in the
// background: each call works from the `now` it is given, and segment() alone changes state, the
// store of made segments.
constexpr std::string_view segment_prefix = "segment-";
constexpr std::string_view segment_suffix = ".ts";

// 1000 * 20 / 10 gives 2000 ms; multiplying first keeps the integer division exact.
constexpr auto segment_length = std::chrono::milliseconds(1000 * tv_video.frames / tv_video.frames_per_second);

} // namespace

std::string tv_segment_name(std::uint64_t sequence)
{
    return std::string(segment_prefix) + std::to_string(sequence) + std::string(segment_suffix);
}

std::optional<std::uint64_t> tv_segment_sequence(std::string_view name)
{
    if (!name.starts_with(segment_prefix) || !name.ends_with(segment_suffix))
        return std::nullopt;
    // The lengths can't wrap: prefix and suffix can't overlap, so a name that passed both checks
    // has at least 11 characters. "segment-.ts" leaves no digits and is refused below.
    auto const digits = name.substr(segment_prefix.size(), name.size() - segment_prefix.size() - segment_suffix.size());
    std::uint64_t sequence = 0;
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sequence);
    // One way to write each number: no sign, no leading zeros.
    if (digits.empty() || error != std::errc {} || end != digits.data() + digits.size()
        || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    return sequence;
}

TvStream::TvStream(Clock::time_point start)
    : m_start(start)
{
}

std::uint64_t TvStream::newest(Clock::time_point now) const
{
    // A `now` before the start counts as the start, since a negative quotient would become a huge
    // unsigned number.
    auto const elapsed = now > m_start ? now - m_start : Clock::duration::zero();
    // Five seconds in, 5 / 2 gives 2 and the newest is 3 + 2 = 5; the playlist then lists 2 to 5.
    return tv_window_segments - 1 + static_cast<std::uint64_t>(elapsed / segment_length);
}

std::string TvStream::playlist(Clock::time_point now) const
{
    auto const first = newest(now) + 1 - tv_window_segments;
    std::vector<std::string> names;
    for (auto sequence = first; sequence < first + tv_window_segments; ++sequence)
        names.push_back(tv_segment_name(sequence));
    return testing::hls_media_playlist(tv_video, first, names, testing::PlaylistEnd::Open);
}

std::optional<std::string> TvStream::segment(std::uint64_t sequence, Clock::time_point now)
{
    auto const last = newest(now);
    auto const kept = 2 * tv_window_segments;
    // With 5 as the newest, 6 is not above 8, so the oldest is 0 and nothing wraps; with 9 it is
    // 2.
    auto const oldest = last + 1 > kept ? last + 1 - kept : 0;
    if (sequence > last || sequence < oldest)
        return std::nullopt;
    // Dropping old segments can't remove the one asked for, which is at least `oldest`.
    m_made.erase(m_made.begin(), m_made.lower_bound(oldest));
    auto found = m_made.find(sequence);
    if (found == m_made.end()) {
        // The frame offset goes on from segment to segment: segment 3 passes 60.
        auto const bytes = testing::pcm_h264_segment(tv_video, sequence * static_cast<std::uint64_t>(tv_video.frames));
        found = m_made.emplace(sequence, std::string(bytes.begin(), bytes.end())).first;
    }
    return found->second;
}

} // namespace kovex::sandbox
