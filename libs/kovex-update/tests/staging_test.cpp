// Tests of staging: the archive rules, the check of the unpacked program file, finding a staged update.
#include "update_fixtures.h"

#include <kovex/update/staging.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <zip.h>

namespace kovex::update {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFile;
using testing::ZipEntry;

// Builds signed program files and zip archives in a temporary folder, gives them to unpack_update
// and find_staged_update, and compares the outcome or the full error text. The fixture's paths,
// fresh key, expected version and signer name go into both calls, so a test mostly varies the
// archive or the program bytes. SetUp makes the staging and downloads folders before an archive is
// written. The tests also look at what a call leaves on disk, because success, refusal and a local
// failure treat the archive differently.
class StagingTest : public ::testing::Test {
protected:
    // folder and key must stay declared above paths and check, whose initializers read them:
    // members are initialized in declaration order.
    kovex::testing::TempFolder folder;
    testing::TestKey key;
    InstallPaths paths { folder.path() / "app" / std::string(program_file_name), folder.path() / "staging",
        folder.path() / "downloads" };
    ProgramCheck check { { key.public_key() }, "Kovex" };
    SemVer version = *parse_semver("0.9.0");

    void SetUp() override
    {
        fs::create_directories(paths.staging_dir);
        fs::create_directories(paths.downloads_dir);
    }
    std::string good_program() const
    {
        ProgramFile file;
        file.key = &key;
        return testing::program_file_bytes(file);
    }
    fs::path archive(std::vector<ZipEntry> const& entries) const
    {
        // The path is the same for each call, so a new archive overwrites the one before it.
        auto const path = paths.downloads_dir / "Kovex-0.9.0.zip";
        testing::write_zip(path, entries);
        return path;
    }
    // Success gives the text "(staged)", so a table can expect success and failure in the same
    // column.
    std::string unpack_error(fs::path const& archive_path)
    {
        auto const staged = unpack_update(paths, archive_path, version, check);
        return staged ? std::string("(staged)") : staged.error().to_string();
    }
    // What is left in the staging folder besides nothing.
    std::size_t staging_entries() const
    {
        // Counts direct children only: one staged version folder is one entry, whatever it holds.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(paths.staging_dir), fs::directory_iterator()));
    }
};

TEST_F(StagingTest, StagesTheOneProgramFile)
{
    auto const program = good_program();
    // The second pass unpacks while the 0.9.0 folder of the first is still there, so staging has
    // to replace it. The count of one entry then also shows that no working folder stays beside
    // it.
    for (int method : { ZIP_CM_STORE, ZIP_CM_DEFLATE }) {
        auto const staged
            = unpack_update(paths, archive({ { std::string(program_file_name), program, method } }), version, check);
        ASSERT_TRUE(staged) << staged.error().to_string();
        EXPECT_EQ(staged->dir, paths.staging_dir / "0.9.0");
        EXPECT_EQ(testing::read_all(staged->exe), program);
        EXPECT_EQ(staged->exe_digest, (Archive { "", testing::sha256_hex(program), program.size() }));
        // The fixture sets no file mode on the zip entry, so the execute bit has to come from the
        // unpacking.
        EXPECT_EQ(fs::status(staged->exe).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
        EXPECT_EQ(staging_entries(), 1u);
        // A staged archive stays in the downloads folder, while a refused one is deleted.
        EXPECT_TRUE(fs::exists(paths.downloads_dir / "Kovex-0.9.0.zip"));
    }
}

TEST_F(StagingTest, RefusesAnyArchiveButOneStoredOrDeflatedProgramFile)
{
    auto const program = good_program();
    auto const name = std::string(program_file_name);
    struct Case {
        std::string what;
        std::vector<ZipEntry> entries;
        std::string error;
    };
    std::vector<Case> cases {
        { "readme after", { { name, program }, { "readme.txt", "r" } }, "unexpected readme.txt in the update archive" },
        { "readme before", { { "readme.txt", "r" }, { name, program } },
            "unexpected readme.txt in the update archive" },
        { "in a folder", { { "bin/" + name, program } }, "unexpected bin/" + name + " in the update archive" },
        { "folder entry", { { name + "/", "" } }, "unexpected " + name + "/ in the update archive" },
        { "climbing", { { "../" + name, program } }, "unexpected ../" + name + " in the update archive" },
        { "absolute", { { "/" + name, program } }, "unexpected /" + name + " in the update archive" },
        { "upper case", { { "KOVEX-TERMINAL", program } }, "unexpected KOVEX-TERMINAL in the update archive" },
        { "twice", { { name, program }, { name, program } }, "the update archive has more than one " + name },
        { "empty", {}, "the update archive has no " + name + " in it" },
    };
    // libzip may be built without LZMA, BZIP2 or AES. These cases join the table only where the
    // library can write such an archive.
    if (zip_compression_method_supported(ZIP_CM_LZMA, 1))
        cases.push_back({ "lzma", { { name, program, ZIP_CM_LZMA } },
            "unpacking the update failed: the update archive uses an unsupported compression method" });
    if (zip_compression_method_supported(ZIP_CM_BZIP2, 1))
        cases.push_back({ "bzip2", { { name, program, ZIP_CM_BZIP2 } },
            "unpacking the update failed: the update archive uses an unsupported compression method" });
    if (zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        cases.push_back({ "encrypted", { { name, program, ZIP_CM_STORE, true } },
            "unpacking the update failed: the update archive is encrypted" });
    // The table holds the short texts; the common start is put in front here. "unexpected
    // readme.txt in the update archive" becomes "unpacking the update failed: unexpected
    // readme.txt in the update archive", and the three optional cases already carry it.
    for (auto& c : cases) {
        if (!c.error.starts_with("unpacking"))
            c.error = "unpacking the update failed: " + c.error;
        auto const path = archive(c.entries);
        EXPECT_EQ(unpack_error(path), c.error) << c.what;
        EXPECT_EQ(staging_entries(), 0u) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
    }
    auto const not_zip = paths.downloads_dir / "Kovex-0.9.0.zip";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // unpacking reads them.
    std::ofstream(not_zip) << "not a zip";
    EXPECT_TRUE(unpack_error(not_zip).starts_with("unpacking the update failed: not a zip archive: "))
        << unpack_error(not_zip);
}

TEST_F(StagingTest, ChecksTheProgramFileItself)
{
    // A working key that check doesn't list, so its signatures are well formed but belong to no
    // release key.
    testing::TestKey stranger;
    auto const name = std::string(program_file_name);
    struct Case {
        std::string what;
        std::string bytes;
        std::string error;
    };
    // The change is made before program_file_bytes signs, so an altered name, version or signer is
    // covered by the signature. Those cases therefore fail on the field itself and not on a broken
    // signature.
    auto const signed_file = [&](auto change) {
        ProgramFile file;
        file.key = &key;
        change(file);
        return testing::program_file_bytes(file);
    };
    std::vector<Case> const cases {
        { "no block", "plain program", "the update has no version information: no version resource" },
        { "no name", signed_file([](ProgramFile& f) { f.name.reset(); }),
            "the update has no version information: no ProductName in the version resource" },
        { "other case", signed_file([](ProgramFile& f) { f.name = "KOVEX"; }), "the update is for KOVEX, not Kovex" },
        { "not semver", signed_file([](ProgramFile& f) { f.version = "0.9"; }),
            "the update's version 0.9 isn't SemVer: expected major.minor.patch" },
        { "pre-release", signed_file([](ProgramFile& f) { f.version = "0.9.0-rc.1"; }),
            "the update exe is version 0.9.0-rc.1, the manifest says 0.9.0" },
        { "build metadata", signed_file([](ProgramFile& f) { f.version = "0.9.0+build.7"; }), "(staged)" },
        { "unsigned", signed_file([](ProgramFile& f) { f.key = nullptr; }), "the update isn't signed by Kovex" },
        { "other signer", signed_file([](ProgramFile& f) { f.signer = "Someone"; }),
            "the update is signed by Someone, not Kovex" },
        { "other key", signed_file([&](ProgramFile& f) { f.key = &stranger; }),
            "the update's signature is invalid: the signature does not verify under a release key" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(unpack_error(archive({ { name, c.bytes } })), c.error) << c.what;
        // The build metadata case succeeds and leaves its folder; removing it lets the next case
        // start with none. The error code keeps a failed removal from throwing.
        std::error_code ignored;
        fs::remove_all(paths.staging_dir / "0.9.0", ignored);
    }
    // Changed after signing: the program bytes no longer match their signature.
    auto tampered = good_program();
    // Index 1 is the 'E' of the body. The information block and footer stay whole, so the file
    // still reads as signed and only the body's hash differs.
    tampered[1] = 'X';
    EXPECT_EQ(unpack_error(archive({ { name, tampered } })),
        "the update's signature is invalid: the signature does not verify under a release key");
}

TEST_F(StagingTest, FindsAStagedUpdateOnlyWhileItStillPasses)
{
    EXPECT_FALSE(find_staged_update(paths, version, check));
    auto const staged
        = unpack_update(paths, archive({ { std::string(program_file_name), good_program() } }), version, check);
    ASSERT_TRUE(staged);
    // The update found on disk must equal the one unpack_update returned, field for field as its
    // comparison defines it.
    EXPECT_EQ(find_staged_update(paths, version, check), *staged);
    {
        // Opening for both reading and writing keeps the content; writing alone would truncate the
        // file. The block closes the stream, so the changed byte is on disk before the next
        // search.
        std::fstream file(staged->exe, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(1);
        file.put('X');
    }
    EXPECT_FALSE(find_staged_update(paths, version, check));
    // A failed search also cleans up: the folder that no longer passes is removed.
    EXPECT_FALSE(fs::exists(staged->dir));
}

TEST_F(StagingTest, KeepsTheArchiveWhenNoUnpackFolderCanBeMade)
{
    auto const path = archive({ { std::string(program_file_name), good_program() } });
    // The archive is written first, then a plain file takes the staging folder's place, so no
    // folder can be made below it. The archive itself is good, and this failure must not delete
    // it.
    fs::remove_all(paths.staging_dir);
    std::ofstream(paths.staging_dir) << "a file where the folder should be";
    EXPECT_FALSE(unpack_update(paths, path, version, check));
    EXPECT_TRUE(fs::exists(path));
}

} // namespace
} // namespace kovex::update
