// Member tables: keys, walking in order, stopping at the first failure, and equality by codec.
#include <kovex/core/record_members.h>
#include <kovex/core/result.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

// Exercises one constant member table over a plain record, then over a record derived from it. The
// table pairs each key with a pointer to a member and, for one of them, a codec that decides
// equality. The first tests walk the table with generic callbacks, to the end or up to a failure,
// and the later ones compare whole records through it. The tests share the table but build their
// own records, so they can run in any order.
struct Sample {
    std::string name;
    int count { 0 };
    double ratio { 0 };
};

// Compares ratios to two decimals, as a codec with its own equality would.
struct RatioCodec {
    // Both sides are rounded to whole hundredths: 0.5 and 0.501 both give 50 and count as equal,
    // while 0.6 gives 60 and does not.
    bool equal(double left, double right) const { return std::lround(left * 100) == std::lround(right * 100); }
};

MemberTable const sample_members {
    member("name", &Sample::name),
    member("count", &Sample::count),
    member("ratio", &Sample::ratio, RatioCodec {}),
};

TEST(MemberTable, KeysAndWalksFollowTheDeclaredOrder)
{
    EXPECT_EQ(sample_members.keys(), (std::array<std::string_view, 3> { "name", "count", "ratio" }));
    std::vector<std::string_view> walked;
    sample_members.for_each([&](auto const& member) { walked.push_back(member.key); });
    EXPECT_EQ(walked, (std::vector<std::string_view> { "name", "count", "ratio" }));

    Sample sample;
    sample_members.for_each([&](auto const& member) {
        // The callback is instantiated once per member type, and only the int member takes the
        // assignment. The decay is needed because decltype(member) is a const reference, through
        // which value_type cannot be named.
        if constexpr (std::is_same_v<typename std::decay_t<decltype(member)>::value_type, int>)
            member.of(sample) = 7;
    });
    EXPECT_EQ(sample.count, 7);
}

TEST(MemberTable, TryEachStopsAtTheFirstFailure)
{
    std::vector<std::string_view> visited;
    // The explicit return type lets both the failure and the empty braces convert to Result<void>.
    auto const outcome = sample_members.try_each([&](auto const& member) -> Result<void> {
        visited.push_back(member.key);
        if (member.key == "count")
            return fail("count refused");
        return {};
    });
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message, "count refused");
    // The missing "ratio" shows that the walk ended at the failing member.
    EXPECT_EQ(visited, (std::vector<std::string_view> { "name", "count" }));

    EXPECT_TRUE(sample_members.try_each([](auto const&) -> Result<void> { return {}; }));
}

TEST(MemberTable, EqualityComparesEveryMemberWithItsCodec)
{
    Sample const base { "a", 1, 0.5 };
    struct Case {
        char const* what;
        Sample other;
        bool equal;
    };
    for (auto const& [what, other, equal] : std::vector<Case> {
             { "same", base, true },
             { "name", { "b", 1, 0.5 }, false },
             { "count", { "a", 2, 0.5 }, false },
             { "ratio beyond the codec's precision", { "a", 1, 0.501 }, true },
             { "ratio", { "a", 1, 0.6 }, false },
         })
        EXPECT_EQ(sample_members.equal(base, other), equal) << what;
}

// A record that shares its first members with others through a common sub-record.
struct Labelled : Sample {
    std::string label;
};

TEST(MemberTable, JoinedTablesWalkEveryPartInOrder)
{
    auto const labelled_members = join_members(sample_members, MemberTable { member("label", &Labelled::label) });
    EXPECT_EQ(labelled_members.keys(), (std::array<std::string_view, 4> { "name", "count", "ratio", "label" }));

    Labelled base;
    base.name = "a";
    base.label = "x";
    Labelled other = base;
    EXPECT_TRUE(labelled_members.equal(base, other));
    other.label = "y";
    EXPECT_FALSE(labelled_members.equal(base, other));
    // Restoring the label first leaves the ratio as the only difference, 0 against 60 hundredths,
    // so a failure to compare the first part of the joined table would show here.
    other = base;
    other.ratio = 0.6;
    EXPECT_FALSE(labelled_members.equal(base, other));
}

TEST(MemberTableDeathTest, AKeyNamedTwiceStopsTheProgram)
{
    // A constant table naming a key twice does not compile; one built at run time aborts.
    auto const build = [] {
        // This view is not constexpr, so the table using it cannot be a constant expression and
        // the duplicate is met at run time.
        std::string_view const twice = "name";
        MemberTable const table { member(twice, &Sample::name), member(twice, &Sample::count) };
        (void)table;
    };
    EXPECT_DEATH(build(), "member table names the key \"name\" twice");
}

} // namespace
} // namespace kovex::core
