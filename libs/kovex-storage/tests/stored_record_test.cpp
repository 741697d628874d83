// Tests of records described by their member tables: reading in the order of the text, the
// required members, the written order and omissions, and equality by the members' codecs.
#include <kovex/storage/stored_record.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

// Of these members only name is required. A text that leaves out the others still reads, and the
// 2.5 given to scale is also what the writer puts down when scale is NaN.
struct Probe {
    std::string name;
    std::optional<double> limit;
    double scale { 2.5 };
    bool hidden { false };
    std::vector<std::string> tags;
};

// The order of the entries is a rule of the format. It is the order in which members are written
// and the order in which the array form fills them, so `["a", null, 1]` sets name, limit and
// scale. Moving an entry changes both. An empty limit is written as null, while empty tags are
// left out.
constexpr auto probe_record = stored_record<Probe>("Probe", ArrayForm::Accepted,
    core::MemberTable(core::member("name", &Probe::name, required(stored_text)),
        core::member("limit", &Probe::limit, optional_of(stored_float, WhenEmpty::Written)),
        core::member("scale", &Probe::scale, stored_finite_float), core::member("hidden", &Probe::hidden, stored_flag),
        core::member("tags", &Probe::tags, list_of(stored_text, WhenEmpty::LeftOut))));

ReadResult<Probe> read_probe(std::string_view text)
{
    return read_record_text(text, [](Node node) { return probe_record.read(node); });
}

// The first two cases hold the same two faults in swapped order, and the error names whichever
// stands first in the text. `{"hidden": 1}` also lacks name, yet the wrong type is told, because
// missing members are looked for only after the whole text is read.
TEST(StoredRecord, ReadsMembersInTheOrderOfTheTextThenChecksTheRequiredOnes)
{
    struct Case {
        std::string_view text;
        std::optional<ReadErrorKind> kind; // none: the text reads
        std::string_view path;
    };
    // The array form may stop early: three of five elements read. An unknown key such as "other"
    // is passed over together with its nested value.
    for (auto const& [text, kind, path] : std::array<Case, 8> { {
             { R"({"scale": "x", "limit": "y"})", ReadErrorKind::WrongType, "scale" },
             { R"({"limit": "y", "scale": "x"})", ReadErrorKind::WrongType, "limit" },
             { R"({"hidden": 1})", ReadErrorKind::WrongType, "hidden" },
             { R"({"hidden": true})", ReadErrorKind::MissingKey, "" },
             { R"({"name": "a", "name": "b"})", ReadErrorKind::RepeatedKey, "" },
             { "[]", ReadErrorKind::WrongLength, "" },
             { R"(["a", null, 1])", std::nullopt, "" },
             { R"({"other": [1, {}], "name": "a"})", std::nullopt, "" },
         } }) {
        auto const probe = read_probe(text);
        if (!kind) {
            EXPECT_TRUE(probe) << text << ": " << probe.error().to_string();
            // A probe that read has no error, so the checks below must not be reached for it.
            continue;
        }
        ASSERT_FALSE(probe) << text;
        EXPECT_EQ(probe.error().kind, *kind) << text << ": " << probe.error().to_string();
        EXPECT_EQ(probe.error().path, path) << text << ": " << probe.error().to_string();
    }
}

TEST(StoredRecord, WritesTheMembersInDeclaredOrderWithTheirOmissions)
{
    constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Probe probe;
        std::string_view written;
    };
    // In the first case hidden is false and tags are empty, so both are missing from the text,
    // while the empty limit still shows as null.
    for (auto const& [probe, written] : std::array<Case, 3> { {
             { { "a", {}, 2.5, false, {} }, R"({"name":"a","limit":null,"scale":2.5})" },
             { { "a", 3.0, 1.0, true, { "x" } }, R"({"name":"a","limit":3.0,"scale":1.0,"hidden":true,"tags":["x"]})" },
             // A scale that is not finite writes the default; an optional member leaves it out.
             { { "a", not_a_number, not_a_number, false, {} }, R"({"name":"a","scale":2.5})" },
         } })
        EXPECT_EQ(write_compact(probe_record.value(probe)), written) << written;
}

TEST(StoredRecord, ComparesEveryMemberByItsCodecAndNaNNeverEqual)
{
    Probe const probe { "a", 3.0, 1.0, true, { "x" } };
    EXPECT_TRUE(probe_record.equal(probe, probe));
    // Each call changes a fresh copy, so the compared records differ in one member only.
    auto const with = [&](auto change) {
        auto changed = probe;
        change(changed);
        return changed;
    };
    EXPECT_FALSE(probe_record.equal(probe, with([](Probe& p) { p.limit.reset(); })));
    EXPECT_FALSE(probe_record.equal(probe, with([](Probe& p) { p.tags.push_back("y"); })));
    auto const not_a_number = with([](Probe& p) { p.scale = std::numeric_limits<double>::quiet_NaN(); });
    // The same object stands on both sides, so an identity shortcut in equal would break this.
    EXPECT_FALSE(probe_record.equal(not_a_number, not_a_number));
}

} // namespace
} // namespace kovex::storage
