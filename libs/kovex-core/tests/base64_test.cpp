// Strict base64 against the RFC 4648 vectors and the texts it refuses.
#include <kovex/core/base64.h>

#include <gtest/gtest.h>

#include <array>

using namespace kovex::core;

TEST(Base64, EncodesAndDecodesTheRfcVectors)
{
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    // Lengths 0 to 6 take the padding through two, one and no equals signs twice.
    for (auto [bytes, text] : std::array<Case, 7> { {
             { "", "" },
             { "f", "Zg==" },
             { "fo", "Zm8=" },
             { "foo", "Zm9v" },
             { "foob", "Zm9vYg==" },
             { "fooba", "Zm9vYmE=" },
             { "foobar", "Zm9vYmFy" },
         } }) {
        EXPECT_EQ(base64_encode(bytes), text) << bytes;
        EXPECT_EQ(base64_decode(text), std::string(bytes)) << text;
    }
    // The length is passed because the first byte is zero, which would otherwise end the literal
    // there.
    EXPECT_EQ(base64_decode(base64_encode(std::string("\x00\xff\xfe", 3))), std::string("\x00\xff\xfe", 3));
}

TEST(Base64, RefusesTextsThatAreNotStrict)
{
    // Zh== and Zm9= have set bits beneath the padding; a lenient decoder would read them as f and
    // fo.
    for (std::string_view text : { "Zg", "Zg=", "Zh==", "Zm9=", "Zg==Zg==", "Zm9v\n", "Zm-v", "Z===", "=Zg=" })
        EXPECT_FALSE(base64_decode(text)) << text;
}
