// Tests of the program file swap: the previous file kept, a busy file put back, the install record.
#include "update_fixtures.h"

#include <kovex/update/program_swap.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace kovex::update {
namespace {

namespace fs = std::filesystem;

// Sets up an installed program, a staged 0.9.0 and a folder for the install record. The record
// itself is not written, so a test that needs one creates it.
class SwapTest : public ::testing::Test {
protected:
    kovex::testing::TempFolder folder;
    InstallPaths paths { folder.path() / "app" / std::string(program_file_name), folder.path() / "staging",
        folder.path() / "downloads", folder.path() / "config" / "install-record.txt" };
    StagedUpdate staged;
    // Dates what blocks the install record's temporary file.
    core::ManualClock const clock;

    void SetUp() override
    {
        fs::create_directories(paths.exe.parent_path());
        fs::create_directories(paths.staging_dir / "0.9.0");
        fs::create_directories(paths.install_record->parent_path());
        std::ofstream(paths.exe) << "old program";
        auto const dir = paths.staging_dir / "0.9.0";
        std::ofstream(dir / std::string(program_file_name)) << "new program";
        // Must come after the staged file is written, since it notes what the file holds now; the
        // swap compares the file with that again.
        staged = *staged_update_from(dir, *parse_semver("0.9.0"));
    }
};

TEST_F(SwapTest, PutsTheStagedFileInPlaceAndKeepsThePreviousOne)
{
    // A program kept by an earlier update is already there, so the swap has to replace it and not
    // stop at it.
    fs::create_directories(paths.staging_dir / "previous");
    std::ofstream(paths.staging_dir / "previous" / std::string(program_file_name)) << "older program";
    ASSERT_TRUE(swap_program_file(staged, paths, clock));
    EXPECT_EQ(testing::read_all(paths.exe), "new program");
    EXPECT_EQ(testing::read_all(paths.staging_dir / "previous" / std::string(program_file_name)), "old program");
    EXPECT_FALSE(fs::exists(staged.dir));
}

TEST_F(SwapTest, RefusesAGoneOrChangedStagedFile)
{
    // The new text has 20 bytes, the staged one had 11, so the size gives the change away.
    std::ofstream(staged.exe) << "new program, changed";
    EXPECT_EQ(swap_program_file(staged, paths, clock).error().to_string(),
        "the staged update changed since it was verified: " + staged.exe.string()
            + " is 20 bytes, the manifest says 11");
    fs::remove(staged.exe);
    EXPECT_EQ(swap_program_file(staged, paths, clock).error().message, "the staged update is gone");
    EXPECT_EQ(testing::read_all(paths.exe), "old program");
}

TEST_F(SwapTest, PutsTheRunningFileBackWhenTheStagedOneStaysBusy)
{
    // Renaming the staged file always fails as busy, while other renames really happen. The
    // running file is thus truly moved aside and must be moved back. The empty sleep lets the
    // retries run without waiting.
    RenameOps const busy_staged {
        [&](fs::path const& from, fs::path const& to) {
            if (from == staged.exe)
                return EBUSY;
            return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        },
        [](std::chrono::milliseconds) {},
    };
    auto const swapped = swap_program_file(staged, paths, clock, busy_staged);
    ASSERT_FALSE(swapped);
    EXPECT_TRUE(swapped.error().to_string().starts_with("can't replace " + paths.exe.string() + ": "));
    EXPECT_EQ(testing::read_all(paths.exe), "old program");
    // The staged file stays, so the swap can be tried again later.
    EXPECT_TRUE(fs::exists(staged.exe));
}

TEST_F(SwapTest, UpdatesTheInstallRecordOfThisFolderOnly)
{
    struct Case {
        std::string record;
        std::string expected;
    };
    auto const here = paths.exe.parent_path().string();
    // The record is changed only if its InstallLocation is this program's folder, with or without
    // a closing slash. A missing DisplayVersion is then added at the end. A record for another
    // folder, or one without a location, stays as it is.
    for (auto const& [record, expected] : std::vector<Case> {
             { "InstallLocation=" + here + "/\nDisplayVersion=0.8.1\nPublisher=Kovex\n",
                 "InstallLocation=" + here + "/\nDisplayVersion=0.9.0\nPublisher=Kovex\n" },
             { "InstallLocation=" + here + "\n", "InstallLocation=" + here + "\nDisplayVersion=0.9.0\n" },
             { "InstallLocation=/elsewhere\nDisplayVersion=0.8.1\n",
                 "InstallLocation=/elsewhere\nDisplayVersion=0.8.1\n" },
             { "DisplayVersion=0.8.1\n", "DisplayVersion=0.8.1\n" },
         }) {
        // Opening the file for writing empties it, so each case starts from its own text.
        std::ofstream(*paths.install_record) << record;
        update_install_record(*paths.install_record, paths.exe, *parse_semver("0.9.0"), clock);
        EXPECT_EQ(testing::read_all(*paths.install_record), expected) << record;
    }
    // A missing record neither fails the swap nor is created by it.
    fs::remove(*paths.install_record);
    ASSERT_TRUE(swap_program_file(staged, paths, clock));
    EXPECT_FALSE(fs::exists(*paths.install_record));
}

} // namespace
} // namespace kovex::update
