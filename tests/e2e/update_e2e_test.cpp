// Self-update in the running terminal: a terminal signed with a release key made for the test
// finds a signed second build on the sandbox's update server, downloads and stages it, shows it
// ready, swaps it in when it quits and runs it at the next start; packages whose program is
// signed by another key, changed after signing, or unsigned are refused and leave the installed
// program as it was. The sandbox runs in this process on a free loopback port.
#include "child_process.h"
#include "terminal_desktop.h"

#include <update_fixtures.h>

#include <kovex/testing/temp_folder.h>
#include <kovex/update/install_paths.h>
#include <kovex/update/manifest.h>

#include <running.h>

#include <gtest/gtest.h>

#include <zip.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace testing_update = kovex::update::testing;

std::string quoted(fs::path const& path)
{
    return "'" + path.string() + "'";
}

// A sandbox whose update server may serve the files of `folder`.
sandbox::Options serving(fs::path const& folder)
{
    sandbox::Options options;
    options.update_folder = folder;
    return options;
}

class UpdateOnScreen : public TerminalOnScreen {
protected:
    kovex::testing::TempFolder work { "kovex-e2e-update" };
    sandbox::Running server { serving(work.path()) };
    testing_update::TestKey key;
    fs::path pem = work.path() / "release.pem";
    fs::path program;
    fs::path previous;
    fs::path unsigned_build = work.path() / "unsigned" / "kovex-terminal";
    std::string installed;

    void SetUp() override
    {
        TerminalOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program folder, inside the home folder as an install for this user is; the old
        // program is kept in the staging folder's previous/.
        program = fs::path(desktop.environment().at("HOME")) / "Kovex" / "kovex-terminal";
        previous = fs::path(desktop.environment().at("XDG_DATA_HOME")) / "kovex-terminal" / "Updates" / "previous"
            / "kovex-terminal";
        std::ofstream(pem) << key.private_pem();
        fs::create_directories(unsigned_build.parent_path());
        fs::create_directories(program.parent_path());
        // Without its debug sections the package is small enough to zip in a moment.
        ASSERT_EQ(run("strip --strip-debug -o " + quoted(unsigned_build) + " " + quoted(KOVEX_E2E_UPDATE_TERMINAL)), 0);
        ASSERT_EQ(sign("0.8.1", key_of(pem), program), 0);
        installed = testing_update::read_all(program);
    }

    static int run(std::string const& command)
    {
        return WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str()));
    }
    static std::string key_of(fs::path const& file) { return quoted(file); }
    int sign(std::string const& version, std::string const& key_file, fs::path const& out)
    {
        return run(std::string("'") + KOVEX_SIGN_PROGRAM_SCRIPT + "' --key " + key_file + " --version " + version + " "
            + quoted(unsigned_build) + " " + quoted(out));
    }

    void control(std::string const& route, sandbox::Json const& body)
    {
        auto const answer = server.call(sandbox::http::verb::post, route, body.dump());
        ASSERT_EQ(answer.status, 200) << answer.body;
    }
    // Publishes 0.9.0 with a package that holds `exe` as its program file.
    void publish(fs::path const& exe)
    {
        auto const zip = work.path() / "Kovex-0.9.0.zip";
        testing_update::write_zip(
            zip, { { std::string(update::program_file_name), testing_update::read_all(exe), ZIP_CM_DEFLATE } });
        auto const package = testing_update::read_all(zip);
        control("/__sandbox/updates",
            { { "path", "/updates/stable/Kovex-0.9.0.zip" }, { "file", zip.filename().string() } });
        auto const manifest = testing_update::manifest_text(
            "0.9.0", testing_update::sha256_hex(package), package.size(), "Kovex-0.9.0.zip");
        auto const document = testing_update::signed_document(manifest, key);
        std::string hex;
        for (unsigned char c : document) {
            hex += "0123456789abcdef"[c >> 4];
            hex += "0123456789abcdef"[c & 15];
        }
        control(
            "/__sandbox/updates", { { "path", "/updates/stable/" + update::platform_id() + ".json" }, { "hex", hex } });
    }

    std::unique_ptr<ChildProcess> start(std::string const& name)
    {
        auto environment = desktop.environment();
        environment["KOVEX_E2E_RELEASE_KEY"] = key.public_text();
        environment["KOVEX_E2E_UPDATE_URL"] = "http://127.0.0.1:" + std::to_string(server.port()) + "/updates";
        // The program folder is not inside the temporary folder (a program run from there is
        // one unpacked from a zip, which updates leave alone).
        auto const temp = work.path() / "tmp";
        fs::create_directories(temp);
        environment["TMPDIR"] = temp.string();
        return std::make_unique<ChildProcess>(std::vector<std::string> { program.string() }, environment,
            desktop.artefact(name + ".out.log"), desktop.artefact(name + ".err.log"));
    }

    // Waits for the log line (the first check comes 20 s after the start).
    static ::testing::AssertionResult logs(ChildProcess& terminal, std::string const& line)
    {
        if (wait_until(150s, [&] { return terminal.err().find(line) != std::string::npos || !terminal.running(); })
            && terminal.err().find(line) != std::string::npos)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never logged: " << line << "\n" << terminal.err();
    }
    static ::testing::AssertionResult quits(ChildProcess& terminal)
    {
        terminal.signal(SIGTERM);
        auto const code = terminal.wait_for_exit(60s);
        if (code == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << code.value_or(-1) << "\n" << terminal.err();
    }
};

TEST_F(UpdateOnScreen, DownloadsASignedBuildAndSwapsItInAtQuit)
{
    auto const update = work.path() / "new" / "kovex-terminal";
    fs::create_directories(update.parent_path());
    ASSERT_EQ(sign("0.9.0", key_of(pem), update), 0);
    publish(update);

    auto first = start("first");
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(logs(*first, "updates: on (v0.8.1, channel stable"));
    EXPECT_TRUE(logs(*first, "updates: status: Kovex 0.9.0 is ready. It installs when you restart or quit."));
    ASSERT_TRUE(quits(*first));
    EXPECT_NE(first->err().find("updates: installed 0.9.0 at quit"), std::string::npos) << first->err();

    EXPECT_TRUE(testing_update::read_all(program) == testing_update::read_all(update)) << "the program was not swapped";
    ASSERT_TRUE(fs::exists(previous));
    EXPECT_TRUE(testing_update::read_all(previous) == installed) << "previous/ does not hold the old program";

    auto second = start("second");
    ASSERT_TRUE(second->started());
    EXPECT_TRUE(logs(*second, "updates: on (v0.9.0, channel stable"));
    EXPECT_TRUE(logs(*second, "updates: status: Kovex is up to date."));
    EXPECT_TRUE(quits(*second));
}

TEST_F(UpdateOnScreen, RefusesABuildSignedByAnotherKeyChangedAfterSigningOrUnsigned)
{
    testing_update::TestKey const other;
    auto const other_pem = work.path() / "other.pem";
    std::ofstream(other_pem) << other.private_pem();
    auto const by_other = work.path() / "other" / "kovex-terminal";
    auto const changed = work.path() / "changed" / "kovex-terminal";
    fs::create_directories(by_other.parent_path());
    fs::create_directories(changed.parent_path());
    ASSERT_EQ(sign("0.9.0", key_of(other_pem), by_other), 0);
    ASSERT_EQ(sign("0.9.0", key_of(pem), changed), 0);
    {
        auto bytes = testing_update::read_all(changed);
        bytes[bytes.size() / 2] ^= 1;
        std::ofstream(changed, std::ios::binary | std::ios::trunc) << bytes;
    }
    struct Case {
        std::string name;
        fs::path exe;
        std::string failure;
    };
    std::vector<Case> const cases {
        { "other-key", by_other,
            "the update's signature is invalid: the signature does not verify under a release key" },
        { "changed-byte", changed,
            "the update's signature is invalid: the signature does not verify under a release key" },
        { "no-block", unsigned_build, "the update has no version information: no version resource" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.exe);
        auto terminal = start(c.name);
        ASSERT_TRUE(terminal->started());
        EXPECT_TRUE(logs(*terminal, "updates: status: Update failed: " + c.failure));
        EXPECT_TRUE(quits(*terminal));
        EXPECT_TRUE(testing_update::read_all(program) == installed) << "the installed program changed";
        EXPECT_FALSE(fs::exists(previous));
    }
}

} // namespace
} // namespace kovex::e2e
