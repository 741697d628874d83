// The live TV channel: its playlist rolling on with the clock, segments that continue each
// other's pictures and clock, and the channel over a real loopback socket as a web page of
// another origin fetches it; and the local-development configuration naming it.
#include "running.h"
#include "sandbox.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace kovex::sandbox {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

using namespace std::chrono_literals;

// The presentation time of the first picture of a transport stream: the PES header of the first
// packet that starts one on the video PID.
std::optional<std::uint64_t> first_pts(std::string const& ts)
{
    // Walks the stream in fixed steps of 188 bytes, the transport packet size. A trailing piece
    // shorter than a packet is not looked at.
    for (std::size_t at = 0; at + 188 <= ts.size(); at += 188) {
        // Going through unsigned char keeps bytes from 0x80 up from turning negative, and the
        // 64-bit result leaves room for the shift by 30 below.
        auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(ts[at + i])); };
        bool const starts = (byte(1) & 0x40) != 0;
        auto const pid = ((byte(1) & 0x1F) << 8) | byte(2);
        if (!starts || pid != 0x100)
            continue;
        // The payload follows the 4 header bytes and, where flag 0x20 is set, an adaptation field:
        // one length byte and that many more. A field of length 7 puts the PES header at 4 + 1 + 7
        // = 12.
        std::size_t pes = 4 + ((byte(3) & 0x20) != 0 ? 1 + byte(4) : 0);
        // The first unit start on the video PID decides the answer: without the 00 00 01 start
        // code or the PTS flag the result is empty, and later packets are not tried.
        if (byte(pes) != 0 || byte(pes + 1) != 0 || byte(pes + 2) != 1 || (byte(pes + 7) & 0x80) == 0)
            return std::nullopt;
        // Skips the fixed part of the PES header: start code 3, stream id 1, length 2, flags 2,
        // header length 1. The PTS comes straight after it.
        pes += 9;
        // The 33 bits lie in five bytes as 3, 8, 7, 8 and 7 bits, and the right shifts drop the
        // marker bits between them. Bytes 21 00 05 BF 21 give 2 << 15 | 191 << 7 | 16 = 90000.
        return ((byte(pes) >> 1) & 7) << 30 | byte(pes + 1) << 22 | (byte(pes + 2) >> 1) << 15 | byte(pes + 3) << 7
            | byte(pes + 4) >> 1;
    }
    return std::nullopt;
}

// Gives the segment names in playlist order by dropping the tags and blank lines, so a comparison
// with an expected list checks count and order at once.
std::vector<std::string> playlist_segments(std::string const& playlist)
{
    std::vector<std::string> names;
    std::istringstream lines(playlist);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() != '#')
            names.push_back(line);
    return names;
}

TEST(TvStream, ItsLivePlaylistHoldsTheNewestFourSegmentsAndRollsOnEveryTwoSeconds)
{
    // The start is taken once and each question passes its own time, so an hour of rolling is
    // tested without waiting.
    auto const start = Clock::now();
    TvStream stream(start);
    struct Case {
        Clock::duration after;
        std::uint64_t first;
    };
    // The first segment is the whole number of two-second steps elapsed: 1999 ms is still 0, and 9
    // s gives 4, so segments 4 to 7 are listed.
    for (auto [after, first] : std::array<Case, 5> { {
             { 0s, 0 },
             { 1999ms, 0 },
             { 2s, 1 },
             { 9s, 4 },
             { 3600s, 1800 },
         } }) {
        auto const playlist = stream.playlist(start + after);
        std::vector<std::string> expected;
        for (auto sequence = first; sequence < first + 4; ++sequence)
            expected.push_back(tv_segment_name(sequence));
        EXPECT_EQ(playlist_segments(playlist), expected) << playlist;
        // The closing newline belongs to the match; without it a first segment of 1 would also be
        // found in 18.
        EXPECT_NE(playlist.find("#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n"), std::string::npos)
            << playlist;
        EXPECT_NE(playlist.find("#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE"), std::string::npos) << playlist;
        EXPECT_NE(playlist.find("#EXTINF:2.000,\n"), std::string::npos) << playlist;
        EXPECT_EQ(playlist.find("#EXT-X-ENDLIST"), std::string::npos) << "a live playlist has no end";
        EXPECT_EQ(playlist.find("#EXT-X-PLAYLIST-TYPE"), std::string::npos) << playlist;
    }
}

TEST(TvStream, EachSegmentContinuesTheClockOfTheOneBeforeAndOnlyReachedRecentOnesAreServed)
{
    auto const start = Clock::now();
    TvStream stream(start);
    // Ten steps have passed by 20 s, so the window is 10 to 13. The loop starts at 6 because the
    // window before it, 6 to 9, is still served.
    auto const now = start + 20s; // the newest segment is 13
    for (std::uint64_t sequence = 6; sequence <= 13; ++sequence) {
        auto const segment = stream.segment(sequence, now);
        ASSERT_TRUE(segment) << sequence;
        ASSERT_EQ(segment->size() % 188, 0u) << sequence;
        for (std::size_t at = 0; at < segment->size(); at += 188)
            ASSERT_EQ(static_cast<unsigned char>((*segment)[at]), 0x47) << "packet at " << at;
        // Twenty pictures of 9000 ticks of the 90 kHz clock a segment, the first at one second.
        EXPECT_EQ(first_pts(*segment), 90'000 + sequence * 20 * 9'000) << sequence;
        EXPECT_EQ(stream.segment(sequence, now), segment) << "made once, the same when asked again";
    }
    EXPECT_FALSE(stream.segment(14, now)) << "a segment still to come";
    // Two seconds more move the window to 11 to 14, which brings the segment just refused into
    // reach.
    EXPECT_TRUE(stream.segment(14, now + 2s));
    EXPECT_FALSE(stream.segment(5, now)) << "older than the two newest windows";
    // This time lies before those already asked about: the answer must follow the time passed in,
    // not the latest one seen.
    EXPECT_TRUE(stream.segment(0, start)) << "at start every segment of the first window is there";
}

TEST(TvStream, ASegmentNameReadsBackOnlyInTheOneSpellingTheStreamGives)
{
    struct Case {
        std::string_view name;
        std::optional<std::uint64_t> sequence;
    };
    // A general number parser such as std::stoull would take "+1" and stop quietly at the x of
    // "1x"; the name parser must refuse both, as well as a leading zero. The long number is 2^64,
    // one more than the sequence type holds.
    for (auto [name, sequence] : std::array<Case, 9> { {
             { "segment-12.ts", 12 },
             { "segment-0.ts", 0 },
             { "segment-012.ts", std::nullopt },
             { "segment-.ts", std::nullopt },
             { "segment-+1.ts", std::nullopt },
             { "segment-1x.ts", std::nullopt },
             { "segment-18446744073709551616.ts", std::nullopt },
             { "segment-3.mp4", std::nullopt },
             { "live.m3u8", std::nullopt },
         } })
        EXPECT_EQ(tv_segment_sequence(name), sequence) << name;
    // The largest 64-bit sequence must survive the trip to a name and back, so the overflow check
    // may not refuse it.
    EXPECT_EQ(tv_segment_sequence(tv_segment_name(18446744073709551615ULL)), 18446744073709551615ULL);
}

struct Fetched {
    int status { 0 };
    // Keys keep the spelling the server sent and the map is case-sensitive, so lookups must match
    // it exactly. Of a repeated header the last value stays.
    std::map<std::string, std::string> headers;
    std::string body;
};

// What a web page of another origin gets: no key, no token, its origin named.
Fetched fetch(std::uint16_t port, http::verb method, std::string const& target)
{
    // All calls here block, so the io_context is never run. Each fetch opens its own connection,
    // and a failed connect, write or read throws and fails the test.
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
    http::request<http::empty_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::origin, "kovex://tv");
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Caps the body at 8 MiB; a longer one makes the read throw.
    parser.body_limit(8 << 20);
    http::read(stream, buffer, parser);
    Fetched out { static_cast<int>(parser.get().result_int()), {}, parser.get().body() };
    for (auto const& field : parser.get())
        out.headers[std::string(field.name_string())] = std::string(field.value());
    return out;
}

TEST(TvStream, IsServedWithoutKeyOrTokenToAnyOriginWithItsPreflightAnswered)
{
    Running sandbox;
    auto const playlist = fetch(sandbox.port(), http::verb::get, std::string(tv_playlist_path));
    ASSERT_EQ(playlist.status, 200) << playlist.body;
    EXPECT_EQ(playlist.headers.at("Content-Type"), "application/vnd.apple.mpegurl");
    EXPECT_EQ(playlist.headers.at("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(playlist.headers.at("Cache-Control"), "no-cache");
    auto const names = playlist_segments(playlist.body);
    ASSERT_EQ(names.size(), 4u) << playlist.body;

    // The playlist lists bare names, so the path prefix is put before them. The oldest listed name
    // still works if the playlist rolls between the two fetches, since the window before the
    // current one is served too.
    auto const segment = fetch(sandbox.port(), http::verb::get, std::string(tv_path_prefix) + names.front());
    EXPECT_EQ(segment.status, 200);
    EXPECT_EQ(segment.headers.at("Content-Type"), "video/mp2t");
    EXPECT_EQ(segment.headers.at("Access-Control-Allow-Origin"), "*");
    EXPECT_TRUE(first_pts(segment.body).has_value());

    struct Case {
        http::verb method;
        std::string target;
        int status;
    };
    // At two seconds a segment, number 1000000 is weeks away from a sandbox just started. The
    // refusals must carry the origin header as well, since a browser otherwise hides the answer
    // from the page.
    for (auto const& [method, target, status] : std::array<Case, 5> { {
             { http::verb::get, "/tv/" + tv_segment_name(1'000'000), 404 },
             { http::verb::get, "/tv/index.html", 404 },
             { http::verb::get, "/tv/a/b.ts", 404 },
             { http::verb::post, std::string(tv_playlist_path), 405 },
             { http::verb::options, std::string(tv_playlist_path), 204 },
         } }) {
        auto answer = fetch(sandbox.port(), method, target);
        EXPECT_EQ(answer.status, status) << target;
        // Indexing gives an empty string for a missing header, so the expectation fails with the
        // target named, where at() would throw and end the test.
        EXPECT_EQ(answer.headers["Access-Control-Allow-Origin"], "*") << target;
    }
    auto preflight = fetch(sandbox.port(), http::verb::options, "/tv/" + names.back());
    EXPECT_EQ(preflight.headers["Access-Control-Allow-Methods"], "GET, OPTIONS");
    EXPECT_EQ(preflight.headers["Access-Control-Allow-Headers"], "*");

    auto const received = sandbox.get("/__sandbox/received").json();
    for (auto const& record : received)
        EXPECT_FALSE(record["path"].get<std::string>().starts_with("/tv/")) << "the stream's fetches are not kept";
}

TEST(TvStream, TheLocalDevelopmentConfigurationNamesThisStreamOnTheSandboxsPort)
{
    // KOVEX_SOURCE_DIR must be a string literal, as it is joined to the path at compile time.
    std::ifstream file(KOVEX_SOURCE_DIR "/config/local-dev.toml");
    ASSERT_TRUE(file) << "config/local-dev.toml";
    std::string const text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch found;
    // The key has to begin a line, so a commented-out setting or a longer key ending in the same
    // words does not match.
    ASSERT_TRUE(std::regex_search(text, found, std::regex(R"re((?:^|\n)tv_stream_url = "([^"]*)")re")));
    EXPECT_EQ(found[1].str(), "http://127.0.0.1:18080" + std::string(tv_playlist_path));
}

} // namespace
} // namespace kovex::sandbox
