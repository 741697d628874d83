// The signing step of a built program (scripts/sign-program) against the program file check:
// what the script signs with a release key passes, and a file it did not sign as it stands
// does not.
#include "update_fixtures.h"

#include <kovex/update/program_check.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace kovex::update {
namespace {

namespace fs = std::filesystem;

// Gives the script a private key file and a pretend program in a folder of its own. The folder
// member must stay first, because pem and program are initialised from it.
class SigningScript : public ::testing::Test {
protected:
    kovex::testing::TempFolder folder;
    testing::TestKey key;
    fs::path pem = folder.path() / "release.pem";
    fs::path program = folder.path() / "built" / "kovex-terminal";

    void SetUp() override
    {
        fs::create_directories(program.parent_path());
        std::ofstream(pem) << key.private_pem();
        // The literal is split after \x7f because the E of ELF is a hex digit and would be read as
        // part of the escape. The length 7 covers 4 + 3 header bytes, and the filler brings the
        // file to 5007.
        std::ofstream(program, std::ios::binary) << std::string("\x7f"
                                                                "ELF\x02\x01\x01",
            7) << std::string(5000, 'p');
    }
    // The script's exit status.
    int sign(std::string const& arguments)
    {
        // The arguments go to the shell as they are, so callers quote their paths and may add a
        // redirection. std::system returns a wait status, from which WEXITSTATUS takes the exit
        // code.
        auto const command = std::string("'") + KOVEX_SIGN_PROGRAM_SCRIPT + "' " + arguments + " 2>/dev/null";
        return WEXITSTATUS(std::system(command.c_str()));
    }
    // Single quotes keep blanks in a path together; a path that holds a single quote itself would
    // break out of them.
    std::string quoted(fs::path const& path) { return "'" + path.string() + "'"; }
};

TEST_F(SigningScript, SignsABuiltProgramThatTheUpdateCheckAccepts)
{
    auto const signed_file = folder.path() / "signed";
    // The version given here must be the one passed to verify_update_signer below.
    ASSERT_EQ(sign("--key " + quoted(pem) + " --version 1.2.0-rc.1 " + quoted(program) + " " + quoted(signed_file)), 0);
    // The program bytes come first, unchanged.
    auto const original = testing::read_all(program);
    EXPECT_EQ(testing::read_all(signed_file).substr(0, original.size()), original);

    auto const info = read_version_info(signed_file);
    ASSERT_TRUE(info) << info.error().to_string();
    EXPECT_EQ(info->product_name, "Kovex");
    EXPECT_EQ(info->product_version, "1.2.0-rc.1");
    ProgramCheck const check { { key.public_key() }, "Kovex" };
    auto const verified = verify_update_signer(signed_file, *parse_semver("1.2.0-rc.1"), check);
    EXPECT_TRUE(verified) << verified.error().to_string();

    // The public half the script prints is the key the build setting takes.
    auto const printed = folder.path() / "public.txt";
    // The redirection is part of the arguments and sends the printed key to a file.
    // parse_release_key trims the text, so a line break at its end does no harm.
    ASSERT_EQ(sign("--public-key " + quoted(pem) + " > " + quoted(printed)), 0);
    auto const parsed = parse_release_key(testing::read_all(printed));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, key.public_key());

    // Another key's check, one byte changed after signing, and a second block are refused.
    testing::TestKey const other;
    EXPECT_FALSE(verify_update_signer(signed_file, *parse_semver("1.2.0-rc.1"), { { other.public_key() }, "Kovex" }));
    auto bytes = testing::read_all(signed_file);
    // Byte 100 lies in the filler, behind the 7 header bytes and before the signed block, so a "p"
    // turns into a "q". The block stays readable, and the error is about the signature rather than
    // the format.
    bytes[100] ^= 1;
    auto const changed = folder.path() / "changed";
    std::ofstream(changed, std::ios::binary) << bytes;
    auto const refused = verify_update_signer(changed, *parse_semver("1.2.0-rc.1"), check);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
        "the update's signature is invalid: the signature does not verify under a release key");
    // The input is the file that already carries a block.
    EXPECT_NE(sign("--key " + quoted(pem) + " --version 1.2.0 " + quoted(signed_file) + " "
                  + quoted(folder.path() / "twice")),
        0);
}

TEST_F(SigningScript, RefusesWhatItCannotSignSafely)
{
    auto const out = quoted(folder.path() / "out");
    // In turn: a version of two numbers, a double quote in the version, a double quote in the
    // signer's name, a key file that does not exist, and no key at all.
    for (auto const& arguments : {
             "--key " + quoted(pem) + " --version 0.9 " + quoted(program) + " " + out,
             "--key " + quoted(pem) + " --version '0.9.0\"x' " + quoted(program) + " " + out,
             "--key " + quoted(pem) + " --version 0.9.0 --signer 'K\"ovex' " + quoted(program) + " " + out,
             "--key " + quoted(folder.path() / "no-key.pem") + " --version 0.9.0 " + quoted(program) + " " + out,
             "--version 0.9.0 " + quoted(program) + " " + out,
         }) {
        SCOPED_TRACE(arguments);
        EXPECT_NE(sign(arguments), 0);
        // A refusal must not leave an output file. The cases share this path, so a file left by
        // one would also fail those after it.
        EXPECT_FALSE(fs::exists(folder.path() / "out"));
    }
}

} // namespace
} // namespace kovex::update
