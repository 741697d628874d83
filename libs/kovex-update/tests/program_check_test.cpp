// The product name and version read from a program file's information block.
#include "update_fixtures.h"

#include <kovex/update/program_check.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <fstream>

namespace kovex::update {
namespace {

TEST(VersionInfo, ReadsTrimmedTextsAndNamesTheMissingKey)
{
    kovex::testing::TempFolder folder;
    // Writes to the same path each time. Truncating makes the second file replace the first
    // completely, so no bytes of an earlier block remain.
    auto const read = [&](testing::ProgramFile const& file) {
        auto const path = folder.path() / "kovex-terminal";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << testing::program_file_bytes(file);
        return read_version_info(path);
    };
    testing::ProgramFile padded;
    // The tab and the blanks must be gone from the texts that are read back.
    padded.name = " Kovex\t";
    padded.version = "0.9.0   ";
    auto const info = read(padded);
    ASSERT_TRUE(info) << info.error().to_string();
    EXPECT_EQ(info->product_name, "Kovex");
    EXPECT_EQ(info->product_version, "0.9.0");

    testing::ProgramFile no_version;
    // Leaves the version out altogether, which is different from an empty text. The error names
    // the missing key.
    no_version.version.reset();
    auto const missing = read(no_version);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "no ProductVersion in the version resource");
}

} // namespace
} // namespace kovex::update
