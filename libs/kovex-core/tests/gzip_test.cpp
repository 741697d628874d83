// gzip members made and read in memory: header form, round trips, trailers and the output cap.
#include <kovex/core/gzip.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

using namespace kovex::core;

namespace {

// The fixed seed makes the same bytes on every run, so a failure can be repeated. A size of 0
// gives an empty string.
std::string random_bytes(std::size_t size)
{
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

} // namespace

TEST(Gzip, HeaderHasNoTimeNoNameAndUnknownSystem)
{
    auto const compressed = gzip_compress("hello", 6);
    ASSERT_TRUE(compressed.has_value());
    // A gzip member has at least 10 header bytes and 8 trailer bytes. Asserting this first keeps
    // the indexing below inside the string.
    ASSERT_GE(compressed->size(), 18u);
    std::array<std::uint8_t, 10> const expected { 0x1f, 0x8b, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0xff };
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(static_cast<std::uint8_t>((*compressed)[index]), expected[index]) << "header byte " << index;
}

TEST(Gzip, RoundTripsContentOfManySizes)
{
    // 32768 and 32769 stand on either side of deflate's 32 KiB window. Each size is tried with one
    // repeated byte, which shrinks well, and with random bytes, which hardly shrink at all.
    for (std::size_t size : { 0u, 1u, 100u, 32768u, 32769u, 300000u }) {
        for (auto const& content : { std::string(size, 'x'), random_bytes(size) }) {
            auto const compressed = gzip_compress(content);
            ASSERT_TRUE(compressed.has_value()) << size;
            // The cap is exactly the content's size, so this also shows that a full output is
            // accepted, down to a cap of 0 for empty content.
            auto const back = gzip_decompress(*compressed, content.size());
            ASSERT_TRUE(back.has_value()) << size << ": " << back.error().message;
            EXPECT_EQ(*back, content) << size;
        }
    }
}

TEST(Gzip, RefusesOutputPastTheLimit)
{
    std::string const content(1 << 20, 'z');
    auto const compressed = gzip_compress(content);
    ASSERT_TRUE(compressed.has_value());
    EXPECT_TRUE(gzip_decompress(*compressed, content.size()).has_value());
    // One byte short of the 1048576 that come out must already fail, rather than return a
    // shortened result.
    EXPECT_FALSE(gzip_decompress(*compressed, content.size() - 1).has_value());
    EXPECT_FALSE(gzip_decompress(*compressed, 0).has_value());
}

TEST(Gzip, IgnoresBytesAfterTheFirstMember)
{
    auto compressed = *gzip_compress("first");
    compressed += *gzip_compress("second");
    compressed += "trailing junk";
    // The cap of 100 would leave room for "firstsecond" too, so the result shows that reading
    // stops at the end of the first member and not at the cap.
    auto const back = gzip_decompress(compressed, 100);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, "first");
}

TEST(Gzip, RefusesDamagedMembers)
{
    auto const good = *gzip_compress("some content worth checking");
    auto bad_crc = good;
    // The last 8 bytes are the CRC and then the length, both with the low byte first. Index size -
    // 5 is therefore the CRC's top byte and size - 1 the length's: flipping its lowest bit turns
    // 27 into 16777243.
    bad_crc[bad_crc.size() - 5] ^= 0x01;
    auto bad_length = good;
    bad_length[bad_length.size() - 1] ^= 0x01;
    auto bad_magic = good;
    bad_magic[0] = 0x1e;
    // Cutting 4 bytes removes just the length field and leaves data and CRC whole. The cap of 1000
    // is far above the 27 bytes of content, so it cannot be what causes a refusal.
    for (auto const& [name, input] : std::array<std::pair<char const*, std::string>, 5> { {
             { "crc", bad_crc },
             { "length", bad_length },
             { "magic", bad_magic },
             { "truncated", good.substr(0, good.size() - 4) },
             { "empty", "" },
         } })
        EXPECT_FALSE(gzip_decompress(input, 1000).has_value()) << name;
}

TEST(Gzip, RefusesLevelsOutsideZeroToNine)
{
    EXPECT_FALSE(gzip_compress("x", 10).has_value());
    EXPECT_FALSE(gzip_compress("x", -2).has_value());
    // Level 0 stores the data without compressing it and is still a valid level.
    EXPECT_TRUE(gzip_compress("x", 0).has_value());
}
