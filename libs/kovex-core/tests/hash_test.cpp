// SHA-256 against the published test vectors, and the hexadecimal text of digests.
#include <kovex/core/hash.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

using namespace kovex::core;

TEST(Sha256, MatchesPublishedVectors)
{
    struct Case {
        std::string input;
        std::string_view hex;
    };
    // The 56-byte input leaves no room in its 64-byte block for the padding byte and the 8-byte
    // length, so a second block is needed. The million bytes run through many blocks.
    for (auto const& [input, hex] : std::array<Case, 4> { {
             { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
             { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
             { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                 "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
             { std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
         } }) {
        auto const digest = sha256(input);
        ASSERT_TRUE(digest.has_value()) << input.size();
        EXPECT_EQ(lower_hex(*digest), hex) << "input of " << input.size() << " bytes";
    }
}

TEST(Sha256, HashesBytesIncludingZeros)
{
    // The length 3 is given because a view made from the bare literal would end at the zero. A
    // hash that skipped the zero byte would give the digest of "ab".
    auto const digest = sha256(std::string_view("a\0b", 3));
    ASSERT_TRUE(digest.has_value());
    EXPECT_NE(lower_hex(*digest), lower_hex(*sha256("ab")));
}

TEST(LowerHex, WritesTwoLowercaseDigitsPerByte)
{
    // 0x00 and 0x0a show that small bytes keep their leading zero.
    std::array<std::uint8_t, 4> const bytes { 0x00, 0x0a, 0xf0, 0xff };
    EXPECT_EQ(lower_hex(bytes), "000af0ff");
    EXPECT_EQ(lower_hex({}), "");
}
