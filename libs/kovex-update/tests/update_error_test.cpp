// The update error's texts and the kind each step's failures carry.
#include "update_fixtures.h"

#include <kovex/update/download.h>
#include <kovex/update/program_swap.h>
#include <kovex/update/staging.h>

#include <kovex/testing/temp_folder.h>

#include <running.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kovex::update {
namespace {

namespace fs = std::filesystem;

// Checks how a chain of update errors turns into text, and which UpdateErrorKind the failure of
// each step carries. The first test nests errors by hand. The second runs a table of small
// functions that each make one step fail and return its error, sharing a sandbox server, a
// temporary folder and a key that live until the loop is done.
TEST(UpdateError, ShowsTheMessageAloneOrWithEachCause)
{
    auto const error = update_error(UpdateErrorKind::Install, "can't replace /p",
        update_error(
            UpdateErrorKind::System, "busy", update_error(UpdateErrorKind::System, "Device or resource busy")));
    EXPECT_EQ(error.message, "can't replace /p");
    EXPECT_EQ(error.to_string(), "can't replace /p: busy: Device or resource busy");
    // Converting to the general error type flattens the chain into one message, and as_kind
    // changes the kind without losing a cause from the text.
    EXPECT_EQ(kovex::Error(error).message, error.to_string());
    EXPECT_EQ(as_kind(UpdateErrorKind::Staging, error).to_string(), error.to_string());
}

TEST(UpdateErrorKind, NamesTheStepThatFailed)
{
    sandbox::Running server;
    kovex::testing::TempFolder folder;
    testing::TestKey key;
    InstallPaths const paths { folder.path() / "app" / std::string(program_file_name), folder.path() / "staging",
        folder.path() / "downloads" };
    fs::create_directories(paths.staging_dir);
    fs::create_directories(paths.downloads_dir);
    auto const version = *parse_semver("0.9.0");
    auto const loopback = "http://127.0.0.1:" + std::to_string(server.port());

    struct Case {
        std::string what;
        // Runs only when the loop calls it, so the locals captured by reference must outlive the
        // table. The step has to fail, since error() needs a result that holds one.
        std::function<UpdateError()> failure;
        UpdateErrorKind kind;
    };
    std::vector<Case> const cases {
        { "a release key", [] { return parse_release_key("AAAA").error(); }, UpdateErrorKind::Setting },
        { "the update channel", [] { return manifest_url("https://u.example", "b c", platform_id()).error(); },
            UpdateErrorKind::Setting },
        { "the update address's scheme",
            [] { return manifest_url("http://u.example", "stable", platform_id()).error(); },
            UpdateErrorKind::Setting },
        { "the manifest's signature",
            [&] { return verify_update_manifest("{}", { key.public_key() }, testing::test_target()).error(); },
            UpdateErrorKind::Verification },
        { "the package address's scheme",
            [] {
                // The base address is https, so the refusal comes from the package address in the
                // manifest. The same scheme fault counts as Setting for the configured address and
                // as Verification here.
                Manifest manifest;
                manifest.archive.url = "http://cdn.example/K.zip";
                return archive_url(manifest, *parse_url("https://u.example/stable/x.json")).error();
            },
            UpdateErrorKind::Verification },
        { "the package download",
            [&] {
                // The settings hold plain pointers to this client and the manifest below; both
                // locals live until download_archive has returned.
                auto const client = *make_http_client();
                Manifest manifest;
                manifest.version = version;
                // The relative name resolves beside the manifest address, where this server has
                // been given no file, so the request itself fails before the hash or size matters.
                manifest.archive = { "missing.zip", std::string(64, 'a'), 10 };
                DownloadSettings settings;
                settings.client = client.get();
                settings.manifest = &manifest;
                settings.manifest_address = *parse_url(loopback + "/updates/stable/x.json");
                settings.folder = paths.downloads_dir;
                settings.clock = &core::system_clock();
                return download_archive(settings).error();
            },
            UpdateErrorKind::Download },
        { "the package's unpacking",
            [&] {
                auto const archive = paths.downloads_dir / "Kovex-0.9.0.zip";
                std::ofstream(archive) << "not a zip";
                return unpack_update(paths, archive, version, { { key.public_key() }, "Kovex" }).error();
            },
            UpdateErrorKind::Staging },
        { "the program file swap",
            [&] {
                // Neither the version folder nor the file "gone" is ever created, so the swap has
                // no program file to put in place.
                StagedUpdate staged { paths.staging_dir / "0.9.0", paths.staging_dir / "0.9.0" / "gone", {}, version };
                return swap_program_file(staged, paths, core::ManualClock()).error();
            },
            UpdateErrorKind::Install },
    };
    for (auto const& [what, failure, kind] : cases) {
        auto const error = failure();
        // The message goes into the output because a wrong kind alone wouldn't show which failure
        // really happened.
        EXPECT_EQ(error.kind, kind) << what << ": " << error.to_string();
    }
}

} // namespace
} // namespace kovex::update
