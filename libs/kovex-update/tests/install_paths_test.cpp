// Tests of the install location and its update folders, and of cleaning the folders of old updates.
#include <kovex/update/install_paths.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace kovex::update {
namespace {

namespace fs = std::filesystem;

// Builds a pretend install inside a temporary folder and describes it in an InstallEnvironment, so
// a test can change one fact at a time. The folder member must stay first, because home and
// program_folder are initialised from it.
class LocateInstallTest : public ::testing::Test {
protected:
    kovex::testing::TempFolder folder;
    fs::path home = folder.path() / "home";
    fs::path program_folder = home / "apps" / "kovex";
    InstallEnvironment environment;

    void SetUp() override
    {
        // The program file and the update folders are not created here, so a downloads folder
        // found after locate_install was made by that call.
        fs::create_directories(program_folder);
        fs::create_directories(folder.path() / "tmp");
        environment.exe = program_folder / std::string(program_file_name);
        environment.temp_dir = folder.path() / "tmp";
        environment.home = home;
        environment.local_data_dir = home / ".local" / "share" / "kovex-terminal";
        environment.config_dir = home / ".config" / "kovex-terminal";
        // A fixed process id makes the name of the write test file predictable:
        // .kovex-write-test-4242.
        environment.pid = 4242;
    }
    // Success becomes a text too, so a case that is wrongly accepted fails its comparison with
    // "(located)" instead of reading an error that is not there.
    std::string refusal()
    {
        auto const located = locate_install(environment);
        return located ? std::string("(located)") : located.error();
    }
};

TEST_F(LocateInstallTest, FindsTheFoldersOfAWritableInstallInTheProfile)
{
    // Running elevated is accepted here because the program lies under home. The refusal test
    // below moves home away to get the opposite answer.
    environment.elevated = true;
    auto const located = locate_install(environment);
    ASSERT_TRUE(located) << located.error();
    auto const updates = *environment.local_data_dir / "Updates";
    EXPECT_EQ(located->exe, program_folder / std::string(program_file_name));
    EXPECT_EQ(located->staging_dir, updates);
    EXPECT_EQ(located->downloads_dir, updates / "downloads");
    EXPECT_EQ(located->install_record, *environment.config_dir / "install-record.txt");
    EXPECT_TRUE(fs::is_directory(updates / "downloads"));
    // The folder is probed by writing a file, and the probe must not stay behind.
    EXPECT_FALSE(fs::exists(program_folder / ".kovex-write-test-4242"));
}

TEST_F(LocateInstallTest, RefusesWithTheSentenceOfTheFirstFailingStep)
{
    struct Case {
        std::string what;
        std::function<void(InstallEnvironment&)> change;
        std::string sentence;
    };
    // The changes follow the order of the steps, and each has its own sentence. The name
    // comparison is exact, letter case included. A file already present under the probe's name
    // makes the write test fail, which gives the sentence for a folder the user can't write to.
    std::vector<Case> const cases {
        { "unknown", [](auto& e) { e.exe = tl::unexpected(std::string("No such file")); },
            "Can't locate the app: No such file" },
        { "renamed", [&](auto& e) { e.exe = program_folder / "kovex-terminal (1)"; },
            "Updates are installed only into a packaged kovex-terminal." },
        { "upper case", [&](auto& e) { e.exe = program_folder / "Kovex-Terminal"; },
            "Updates are installed only into a packaged kovex-terminal." },
        { "temporary", [&](auto& e) { e.exe = e.temp_dir / "x" / std::string(program_file_name); },
            "Kovex is running from inside a zip file. Install it to get automatic updates." },
        { "elevated outside the profile",
            [&](auto& e) {
                // Both changes are needed: with home elsewhere the program folder is outside the
                // profile, and only then does being elevated lead to a refusal.
                e.home = folder.path() / "elsewhere";
                e.elevated = true;
            },
            "Kovex is running as administrator from a shared folder, so updates come from your administrator." },
        { "left-over write test", [&](auto&) { std::ofstream(program_folder / ".kovex-write-test-4242") << ""; },
            "Kovex is installed for all users of this PC, so updates come from your administrator." },
        { "no data folder", [](auto& e) { e.local_data_dir.reset(); }, "No cache folder for updates." },
    };
    for (auto const& c : cases) {
        // Restores the fields that SetUp assigns. It does not assign elevated, which stays true
        // after the case that sets it; later cases still get past that step because home contains
        // the program folder again.
        SetUp();
        c.change(environment);
        EXPECT_EQ(refusal(), c.sentence) << c.what;
        std::error_code ignored;
        // Without this the next case would stop at the write test instead of at its missing data
        // folder.
        fs::remove(program_folder / ".kovex-write-test-4242", ignored);
    }
}

TEST_F(LocateInstallTest, CannotCreateTheDownloadsFolderUnderAFile)
{
    fs::create_directories(environment.local_data_dir->parent_path());
    // A plain file now stands where the parent of the downloads folder belongs, so creating that
    // folder must fail. The sentence ends in a system message, hence the comparison of its start
    // alone.
    std::ofstream(*environment.local_data_dir) << "a file";
    EXPECT_TRUE(refusal().starts_with("Can't create the update folder: ")) << refusal();
}

TEST(CleanUpdateFolders, KeepsOnlyNewerStagedVersionsAndCompleteNewerDownloads)
{
    kovex::testing::TempFolder folder;
    InstallPaths const paths { folder.path() / "kovex-terminal", folder.path() / "staging",
        folder.path() / "downloads" };
    // Measured against 0.8.1, the folders 0.8.0 and 0.8.1 go and 0.8.2 stays, so an equal version
    // counts as old. The unpack folder goes although it names 0.8.2, while "previous" and "other"
    // are not versions and stay.
    for (auto name : { "0.8.0", "0.8.1", "0.8.2", ".unpack-0.8.2-1-2", "previous", "other" })
        fs::create_directories(paths.staging_dir / name);
    std::ofstream(paths.staging_dir / ".replaced-1-2.exe") << "old";
    fs::create_directories(paths.downloads_dir);
    // Downloads are judged more strictly than staged folders: a partial file goes even for a newer
    // version, and so does the unrelated notes.txt. The release candidate 0.9.0-rc.1 is newer than
    // 0.8.1 and stays.
    for (auto name :
        { "Kovex-0.8.1.zip", "Kovex-0.8.2.zip.part", "Kovex-0.8.2.zip", "Kovex-0.9.0-rc.1.zip", "notes.txt" })
        std::ofstream(paths.downloads_dir / name) << "x";
    clean_update_folders(paths, *parse_semver("0.8.1"));
    // A directory is listed in no fixed order, so the names are gathered in a set before they are
    // compared.
    auto names = [](fs::path const& dir) {
        std::set<std::string> found;
        for (auto const& entry : fs::directory_iterator(dir))
            found.insert(entry.path().filename().string());
        return found;
    };
    EXPECT_EQ(names(paths.staging_dir), (std::set<std::string> { "0.8.2", "previous", "other" }));
    EXPECT_EQ(names(paths.downloads_dir), (std::set<std::string> { "Kovex-0.8.2.zip", "Kovex-0.9.0-rc.1.zip" }));
}

TEST(PathComparison, ComparesCanonicalFormsWithOneTrailingSlash)
{
    kovex::testing::TempFolder folder;
    fs::create_directories(folder.path() / "a" / "b");
    EXPECT_EQ(comparable_path(folder.path() / "a" / ".." / "a" / "b"), comparable_path(folder.path() / "a" / "b" / ""));
    // A path that does not exist still gets a comparable form, with its slash added.
    EXPECT_EQ(comparable_path("/no/such/place"), "/no/such/place/");
    EXPECT_TRUE(path_is_within(folder.path() / "a" / "b", folder.path() / "a"));
    EXPECT_TRUE(path_is_within(folder.path() / "a", folder.path() / "a"));
    // The closing slash matters here: "/ab/" does not begin with "/a/", though "/ab" does begin
    // with "/a".
    EXPECT_FALSE(path_is_within(folder.path() / "ab", folder.path() / "a"));
    EXPECT_TRUE(same_volume(folder.path() / "a", folder.path() / "a" / "b"));
    EXPECT_FALSE(same_volume(folder.path() / "a", "/no/such/place"));
}

TEST(RenameRetry, RetriesBusyFilesTenTimesAndNothingElse)
{
    struct Case {
        std::vector<int> results;
        int calls;
        int sleeps;
        bool ok;
    };
    // A result is 0 for success or an errno value. Eleven busy results are the first try plus ten
    // retries, with ten sleeps between them and none after the last. EACCES is not a busy file, so
    // it ends the attempt at once.
    for (auto const& [results, calls, sleeps, ok] : std::vector<Case> {
             { { 0 }, 1, 0, true },
             { { EBUSY, ETXTBSY, 0 }, 3, 2, true },
             { { EACCES }, 1, 0, false },
             { std::vector<int>(11, EBUSY), 11, 10, false },
         }) {
        int call = 0;
        int slept = 0;
        // The fake rename plays back the listed results by call number. The index is not checked,
        // so a list needs an entry for every call the case may cause.
        RenameOps const ops {
            [&](fs::path const&, fs::path const&) { return results[static_cast<std::size_t>(call++)]; },
            [&](std::chrono::milliseconds wait) {
                // Checks the wait without sleeping; ten real waits of 200 ms would take two
                // seconds.
                EXPECT_EQ(wait, std::chrono::milliseconds(200));
                ++slept;
            },
        };
        EXPECT_EQ(rename_with_retry("a", "b", ops).has_value(), ok);
        EXPECT_EQ(call, calls);
        EXPECT_EQ(slept, sleeps);
    }
}

} // namespace
} // namespace kovex::update
