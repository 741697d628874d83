// Bytes appended as hexadecimal text.
#include <kovex/core/hex_text.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

TEST(AppendHex, AppendsTwoLowercaseDigitsPerByte)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
        std::string expected;
    };
    // The texts "id-" and "kept" show that what was there before stays in front, also when there
    // are no bytes to add.
    Case const cases[] = {
        { { 0x00, 0x0f, 0xa0, 0xff }, "", "000fa0ff" },
        { { 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef }, "id-", "id-0123456789abcdef" },
        { {}, "kept", "kept" },
    };
    // Each case is copied, since append_hex writes into its text and the table is const.
    for (auto c : cases) {
        append_hex(c.bytes, c.text);
        EXPECT_EQ(c.text, c.expected);
    }
}

} // namespace
} // namespace kovex::core
