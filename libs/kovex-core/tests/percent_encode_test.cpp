// Values written into request addresses.
#include <kovex/core/percent_encode.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kovex::core {
namespace {

// Runs a table of texts through percent_encode and compares whole results: unreserved bytes stay,
// and the others become % and two uppercase hex digits.
TEST(PercentEncode, LeavesOnlyUnreservedBytesAsTheyAre)
{
    struct Case {
        std::string_view text;
        std::string_view encoded;
    };
    // The NUL case gives its length, since a view made from the bare literal would end there.
    Case const cases[] = {
        { "AAPL", "AAPL" },
        { "a-b._~", "a-b._~" },
        { "A&limit=1", "A%26limit%3D1" },
        { "X#frag", "X%23frag" },
        { "BRK B", "BRK%20B" },
        { "a?b/c+d%e", "a%3Fb%2Fc%2Bd%25e" },
        { std::string_view("\0\x7f", 2), "%00%7F" },
        { "\xc3\xa9", "%C3%A9" },
        { "", "" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(percent_encode(c.text), c.encoded) << c.text;
}

} // namespace
} // namespace kovex::core
