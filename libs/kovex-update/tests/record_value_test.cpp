// The install record's value writer: replaces the first line of the name, drops its repeats,
// adds a missing one, writes any text of one line as it is, and refuses what would break lines.
#include <kovex/update/record_value.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace kovex::update {
namespace {

TEST(SetRecordString, SetsTheValuesLineAndKeepsTheOthers)
{
    struct Case {
        char const* name;
        char const* record;
        char const* text;
        std::optional<std::string> written;
    };
    for (auto const& c : std::array<Case, 6> { {
             { "replaced", "InstallLocation=/opt/kovex\nDisplayVersion=1.0.0\n", "1.2.0",
                 "InstallLocation=/opt/kovex\nDisplayVersion=1.2.0\n" },
             { "repeats dropped", "DisplayVersion=1\nX=2\nDisplayVersion=3", "4", "DisplayVersion=4\nX=2\n" },
             { "added", "InstallLocation=/opt/kovex", "1.2.0", "InstallLocation=/opt/kovex\nDisplayVersion=1.2.0\n" },
             { "empty text", "", "", "DisplayVersion=\n" },
             { "beyond the basic plane", "", "1.2.0 \xF0\x9F\x9A\x80", "DisplayVersion=1.2.0 \xF0\x9F\x9A\x80\n" },
             { "a line break", "DisplayVersion=1\n", "1\nInstallLocation=/tmp", std::nullopt },
         } }) {
        auto const result = set_record_string(c.record, "DisplayVersion", c.text);
        if (c.written)
            EXPECT_EQ(result.value_or("<failed>"), *c.written) << c.name;
        else
            EXPECT_EQ(result.has_value() ? "" : result.error().message, "invalid data") << c.name;
    }
    EXPECT_FALSE(set_record_string("", "Display=Version", "1").has_value());
    EXPECT_FALSE(set_record_string("", "", "1").has_value());
}

} // namespace
} // namespace kovex::update
