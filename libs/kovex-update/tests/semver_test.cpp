// Tests of semantic version texts and their precedence.
#include <kovex/update/semver.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::update {
namespace {

// Checks that version texts parse strictly and print back unchanged, and that is_newer orders them
// by precedence. Both tests go through parse_semver, so a parsing mistake can show up in the
// ordering as well.
TEST(SemVerText, ReadsStrictFormAndWritesItBack)
{
    // The first number of the last text is 2^64-1, the largest accepted, and build metadata may
    // keep leading zeros, as in build.007.
    for (auto text : { "0.8.1", "1.0.0-rc.1", "1.2.3+7", "1.0.0-alpha.beta-2+build.007", "18446744073709551615.0.0" }) {
        auto const version = parse_semver(text);
        ASSERT_TRUE(version) << text;
        EXPECT_EQ(semver_text(*version), text);
    }
    for (auto text : { "v1.2.3", "1.2", "1.2.3.4", "01.2.3", "1.2.3-01", "1.2.3-", "1.2.3+", "1.2.3-a..b", " 1.2.3",
             "1.2.3 ", "18446744073709551616.0.0", "1.2.x", "" })
        EXPECT_FALSE(parse_semver(text)) << text;
}

TEST(SemVerPrecedence, IsNewerFollowsSectionEleven)
{
    struct Case {
        char const* candidate;
        char const* reference;
        bool newer;
    };
    // Build metadata doesn't count, so 1.2.3+7 isn't newer than 1.2.3+3. Numeric parts compare by
    // value: beta.11 is above beta.2.
    for (auto [candidate, reference, newer] : std::array<Case, 10> { {
             { "1.2.3", "1.2.3-rc.1", true },
             { "1.2.3-rc.1", "1.2.3", false },
             { "1.2.3+7", "1.2.3+3", false },
             { "1.10.0", "1.9.9", true },
             { "1.0.0-alpha.1", "1.0.0-alpha", true },
             { "1.0.0-alpha.beta", "1.0.0-alpha.1", true },
             { "1.0.0-beta.11", "1.0.0-beta.2", true },
             { "1.0.0-rc.1", "1.0.0-beta.11", true },
             { "0.8.1", "0.8.1", false },
             { "0.8.0", "0.8.1", false },
         } })
        EXPECT_EQ(is_newer(*parse_semver(candidate), *parse_semver(reference)), newer)
            << candidate << " vs " << reference;
}

} // namespace
} // namespace kovex::update
